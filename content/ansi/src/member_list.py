"""The members of NOCTURNIX and what each of them does, in a framed roster."""
from kit import *

SMALL_FONT = {
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "####.", "#....", "#....", "#####"],
    "B": ["####.", "#...#", "####.", "#...#", "#...#", "####."],
    "R": ["####.", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", ".###.", "....#", "....#", "####."],
}
TITLE_COLOURS = [WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE]

GROUP_COLOURS = {"umbra": LRED, "flux": LMAGENTA, "halcyon": LCYAN}

# (name, role lines); a [group] tag is coloured; None leaves a blank row.
LEFT = [
    ("Nightjar", "editor-in-chief, poetry", "sysop: lantern basement"),
    ("Palefox", "co-editor", "stories: the long signal"),
    ("Vexkirra", "ansi artist [umbra]", "ad: hollow orbit"),
    ("Ophidia", "ansi artist [umbra]", "ad: the lantern basement"),
    ("Quillfire", "ansi artist [umbra]", "ad: the quiet relay"),
    ("Cobaltine", "ansi artist [flux]", "sysop+ad: neon catacombs"),
    ("Mothwing", "ansi artist [flux]", "ad: saltmarsh"),
    ("Lumen Drift", "ansi artist [halcyon]", "ad: frostgate"),
    ("Saltmarrow", "ansi artist [halcyon]", "ad: velvet static"),
]
RIGHT = [
    ("Tidewhisper", "vga artist", "the pictures and menus"),
    ("Wren Halloway", "poetry"),
    ("Ashgrove", "poetry, stories"),
    ("Marisol Quint", "poetry, stories"),
    ("Kestrel", "poetry, stories", "sysop: the quiet relay"),
    ("Old Static", "poetry"),
    ("Juniper Vale", "poetry", "sysop: frostgate"),
    ("Halfmoon", "poetry"),
    None,
    ("Tallowreed", "sysop: saltmarsh"),
    ("Murmur", "sysop: velvet static"),
    ("Perigee", "sysop: hollow orbit"),
    None,
    ("You", "reader, caller, critic", "write us on any board"),
]


def frame(c):
    c.put(0, 0, "╔" + "═" * 78 + "╗", BLUE)
    c.put(0, 4, "╟" + "─" * 78 + "╢", BLUE)
    c.put(0, 23, "╚" + "═" * 78 + "╝", BLUE)
    for y in range(1, 23):
        if y != 4:
            c.put(0, y, "║", BLUE)
            c.put(79, y, "║", BLUE)
    for y in range(5, 23):
        c.put(40, y, "│", DGREY)
    c.put(40, 4, "┬", BLUE)
    c.put(40, 23, "╧", BLUE)
    # Light catching the top corners.
    c.put(0, 0, "╔══", LBLUE)
    c.put(77, 0, "══╗", LBLUE)


def title(c):
    word = "MEMBERS"
    pix = [[None] * (len(word) * 6) for _ in range(6)]
    for n, ch in enumerate(word):
        for y, line in enumerate(SMALL_FONT[ch]):
            for i, on in enumerate(line):
                if on == "#":
                    pix[y][n * 6 + i] = TITLE_COLOURS[y]
    half_blocks(c, 3, 1, pix, blend=False)
    c.put(47, 1, "nocturnix #5", WHITE)
    c.put(60, 1, "'zorvanthelmix'", CYAN)
    c.put(47, 2, "the people behind the issue", LGREY)
    c.put(47, 3, "in no particular order", DGREY)


def role(c, x, y, text):
    """Role text in grey, a bracketed group name in its group's colour."""
    if "[" in text:
        head, tag = text.split("[")
        c.put(x, y, head, LGREY)
        group = tag.rstrip("]")
        c.put(x + len(head), y, "[", DGREY)
        c.put(x + len(head) + 1, y, group, GROUP_COLOURS[group])
        c.put(x + len(head) + 1 + len(group), y, "]", DGREY)
    else:
        c.put(x, y, text, LGREY if not text.startswith(("sysop", "ad:", "stories")) else CYAN)


def roster(c, x, entries, role_at):
    y = 5
    for n, entry in enumerate(entries):
        if entry is None:
            y += 1
            continue
        name, *lines = entry
        c.put(x, y, name, WHITE if n % 2 == 0 else LCYAN)
        for line in lines:
            role(c, x + role_at, y, line)
            y += 1
    assert y <= 23, "the roster runs into the frame"


def draw():
    c = Canvas(24)
    frame(c)
    title(c)
    roster(c, 2, LEFT, 13)
    roster(c, 42, RIGHT, 14)
    # The artist's tag on the frame.
    c.put(63, 23, " vx!/umbra ", RED)
    return c

