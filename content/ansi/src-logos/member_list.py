"""The members of NOCTURNIX and what each of them does, in a framed roster."""
import os
from ansicanvas import *

SMALL_FONT = {
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "####.", "#....", "#....", "#####"],
    "B": ["####.", "#...#", "####.", "#...#", "#...#", "####."],
    "R": ["####.", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", ".###.", "....#", "....#", "####."],
}
TITLE_COLOURS = [WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE]

GROUP_COLOURS = {"umbra": LRED, "flux": PINK, "halcyon": LCYAN}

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
    c.text(0, 0, "╔" + "═" * 78 + "╗", BLUE)
    c.text(0, 4, "╟" + "─" * 78 + "╢", BLUE)
    c.text(0, 23, "╚" + "═" * 78 + "╝", BLUE)
    for y in range(1, 23):
        if y != 4:
            c.set(0, y, "║", BLUE)
            c.set(79, y, "║", BLUE)
    for y in range(5, 23):
        c.set(40, y, "│", DARK)
    c.text(40, 4, "┬", BLUE)
    c.text(40, 23, "╧", BLUE)
    # Light catching the top corners.
    c.text(0, 0, "╔══", LBLUE)
    c.text(77, 0, "══╗", LBLUE)


def title(c):
    word = "MEMBERS"
    pix = [[None] * (len(word) * 6) for _ in range(6)]
    for n, ch in enumerate(word):
        for y, line in enumerate(SMALL_FONT[ch]):
            for i, on in enumerate(line):
                if on == "#":
                    pix[y][n * 6 + i] = TITLE_COLOURS[y]
    draw_pixels(c, 3, 1, pix)
    c.text(47, 1, "nocturnix #5", WHITE)
    c.text(60, 1, "'zorvanthelmix'", CYAN)
    c.text(47, 2, "the people behind the issue", GREY)
    c.text(47, 3, "in no particular order", DARK)


def role(c, x, y, text):
    """Role text in grey, a bracketed group name in its group's colour."""
    if "[" in text:
        head, tag = text.split("[")
        c.text(x, y, head, GREY)
        group = tag.rstrip("]")
        c.text(x + len(head), y, "[", DARK)
        c.text(x + len(head) + 1, y, group, GROUP_COLOURS[group])
        c.text(x + len(head) + 1 + len(group), y, "]", DARK)
    else:
        c.text(x, y, text, GREY if not text.startswith(("sysop", "ad:", "stories")) else CYAN)


def roster(c, x, entries, role_at):
    y = 5
    for n, entry in enumerate(entries):
        if entry is None:
            y += 1
            continue
        name, *lines = entry
        c.text(x, y, name, WHITE if n % 2 == 0 else LCYAN)
        for line in lines:
            role(c, x + role_at, y, line)
            y += 1
    assert y <= 23, "the roster runs into the frame"


def build():
    c = Canvas()
    frame(c)
    title(c)
    roster(c, 2, LEFT, 13)
    roster(c, 42, RIGHT, 14)
    # The artist's tag on the frame.
    c.text(63, 23, " vx!/umbra ", RED)
    return c


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write(build(), os.path.join(here, "..", "03-member-list.ans"), 2808)
