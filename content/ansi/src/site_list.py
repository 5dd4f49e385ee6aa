"""The boards that carry NOCTURNIX: a lantern-lit title over a ruled table."""
from kit import *

FONT = {
    "S": [".######.", "##....##", "##......", "###.....", ".######.",
          ".....###", "......##", "......##", "##....##", ".######."],
    "I": ["######", "..##..", "..##..", "..##..", "..##..",
          "..##..", "..##..", "..##..", "..##..", "######"],
    "T": ["########"] + ["...##..."] * 9,
    "E": ["########", "##......", "##......", "##......", "######..",
          "######..", "##......", "##......", "##......", "########"],
}
ROW_COLOURS = [YELLOW, YELLOW, YELLOW, BROWN, BROWN, BROWN, BROWN, RED, RED, RED]

# name, status, sysop, number, nodes, tagline, modem, hours
BOARDS = [
    ("The Lantern Basement", "world hq", "Nightjar", "+1 (555) 013-0147", "4",
     "the lamp stays lit", "28.8 v.34", "24 hours"),
    ("Saltmarsh", "dist site", "Tallowreed", "+1 (555) 021-0162", "2",
     "files from the tide", "14.4 v32b", "22:00 - 07:00"),
    ("The Quiet Relay", "us hq", "Kestrel", "+1 (555) 034-0119", "3",
     "whisper, then post", "28.8 v.34", "24 hours"),
    ("Neon Catacombs", "euro hq", "Cobaltine", "+1 (555) 048-0175", "2",
     "art under the city", "14.4 hst", "24 hours"),
    ("Velvet Static", "dist site", "Murmur", "+1 (555) 052-0133", "1",
     "soft noise all night", "14.4 v32b", "21:00 - 06:00"),
    ("Frostgate", "canada hq", "Juniper Vale", "+1 (555) 067-0191", "2",
     "cold nights, warm art", "28.8 v.34", "24 hours"),
    ("Hollow Orbit", "dist site", "Perigee", "+1 (555) 079-0108", "1",
     "far out, still on", "9600 v.32", "weekends"),
]

# Column starts and widths of the table, inside the vertical rules.
COLUMNS = [(1, 23), (25, 11), (37, 14), (52, 19), (72, 7)]
STATUS_COLOURS = {"world hq": YELLOW, "us hq": LRED, "euro hq": LRED,
                  "canada hq": LRED, "dist site": BROWN}


def title(c):
    word = "SITES"
    width = sum(len(FONT[ch][0]) + 2 for ch in word)
    pix = [[None] * width for _ in range(10)]
    x = 0
    for ch in word:
        for y, line in enumerate(FONT[ch]):
            for i, on in enumerate(line):
                if on == "#":
                    pix[y][x + i] = ROW_COLOURS[y]
        x += len(FONT[ch][0]) + 2
    half_blocks(c, 2, 0, pix, blend=False)
    c.put(53, 1, "where to call for", LGREY)
    c.put(53, 2, "nocturnix #5", WHITE)
    c.put(66, 2, "and the rest", LGREY)
    c.put(53, 3, "'zorvanthelmix'", BROWN)


RULES = (0, 24, 36, 51, 71, 79)   # the columns of the vertical lines


def rule(c, y, left, mid, right, line):
    c.put(0, y, left + line * 78 + right, BROWN)
    for x in RULES[1:-1]:
        c.put(x, y, mid, BROWN)


def cell(c, col, y, text, colour):
    x, _w = COLUMNS[col]
    c.put(x + 1, y, text, colour)


def draw():
    c = Canvas(24)
    title(c)
    rule(c, 5, "┌", "┬", "┐", "─")
    for n, head in enumerate(("board", "status", "sysop", "number", "nodes")):
        cell(c, n, 6, head, DGREY)
    rule(c, 7, "├", "┼", "┤", "─")
    for n, (name, status, sysop, number, nodes, tagline, modem, hours) in enumerate(BOARDS):
        y = 8 + 2 * n
        cell(c, 0, y, name, WHITE)
        cell(c, 1, y, status, STATUS_COLOURS[status])
        cell(c, 2, y, sysop, LCYAN)
        cell(c, 3, y, number, LGREY)
        cell(c, 4, y, nodes.center(5), YELLOW)
        cell(c, 0, y + 1, tagline, DGREY)
        cell(c, 1, y + 1, modem, DGREY)
        cell(c, 3, y + 1, hours, DGREY)
    for y in range(6, 22):
        if y != 7:
            for x in RULES:
                c.put(x, y, "│", BROWN)
    rule(c, 22, "└", "┴", "┘", "─")
    # The lamp's glow on the first line.
    c.put(0, 8, "│", YELLOW)
    c.put(2, 23, "every board carries every issue", LGREY)
    c.put(34, 23, "∙", BROWN)
    c.put(36, 23, "new sites: page nightjar", LGREY)
    c.put(66, 23, "ld/halcyon", CYAN)
    return c

