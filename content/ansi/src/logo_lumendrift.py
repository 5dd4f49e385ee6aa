"""HALCYON in soft rounded letters over their own reflection on still water."""
from kit import *

GLYPHS = {
    "H": [".##....##.", "###....###", "###....###", "###....###", "###....###", "##########",
          "##########", "###....###", "###....###", "###....###", "###....###", ".##....##."],
    "A": ["...####...", ".########.", "###....###", "###....###", "###....###", "##########",
          "##########", "###....###", "###....###", "###....###", "###....###", ".##....##."],
    "L": [".##.......", "###.......", "###.......", "###.......", "###.......", "###.......",
          "###.......", "###.......", "###.......", "###.....##", ".#########", "...######."],
    "C": ["...#####..", ".########.", "###.....##", "###.......", "###.......", "###.......",
          "###.......", "###.......", "###.......", "###.....##", ".########.", "...#####.."],
    "Y": [".##....##.", "###....###", "###....###", "###....###", "###....###", ".########.",
          "..######..", "...####...", "...####...", "...####...", "...####...", "....##...."],
    "O": ["...####...", ".########.", "###....###", "###....###", "###....###", "###....###",
          "###....###", "###....###", "###....###", "###....###", ".########.", "...####..."],
    "N": [".######...", "#########.", "###....###", "###....###", "###....###", "###....###",
          "###....###", "###....###", "###....###", "###....###", "###....###", ".##....##."],
}

ROW_COLOURS = [WHITE, LCYAN, LCYAN, LCYAN, LCYAN, CYAN, CYAN, CYAN, CYAN, BLUE, BLUE, BLUE]


def word_mask(word):
    width = sum(len(GLYPHS[ch][0]) + 1 for ch in word) - 1
    m = [[False] * width for _ in range(12)]
    x = 0
    for ch in word:
        for y, line in enumerate(GLYPHS[ch]):
            for i, c in enumerate(line):
                if c == "#":
                    m[y][x + i] = True
        x += len(GLYPHS[ch][0]) + 1
    return m


def colour_word(m):
    pix = []
    for y, row in enumerate(m):
        line = []
        for x, on in enumerate(row):
            if not on:
                line.append(None)
            elif y == 0 or (y < 3 and not m[y - 1][x]):
                line.append(WHITE)   # the light catches every upper rim
            else:
                line.append(ROW_COLOURS[y])
        pix.append(line)
    return pix


def reflection(c, x0, y0, m):
    """The word upside down, broken by ripples, fading into the dark."""
    shades = [(MEDIUM, BLUE), (LIGHT, BLUE), (LIGHT, DGREY)]
    height = len(m)
    for r, (ch, colour) in enumerate(shades):
        ripple = (r * 3) % 5
        for x in range(len(m[0])):
            rows = (height - 1 - 2 * r, height - 2 - 2 * r)
            if any(m[y][x] for y in rows) and (x + ripple) % 7 != 0:
                c.put(x0 + x + (r % 2), y0 + r, ch, colour)


# Thin streaks of haze drifting across the sky.
CLOUD = ["        ░░░▒▒▒▒▒░░░░", "░░░░▒▒▒░░░       ░░░░░░"]
SMALL_CLOUD = ["   ░░▒▒▒░░░░", "░░░░     ░░░░░"]


def cloud_colour(x, y, ch):
    """Moonlight on the cloud tops, the undersides lost in the dark."""
    if y == 0:
        return CYAN if ch == MEDIUM else BLUE
    return BLUE if ch == MEDIUM else DGREY


# A halcyon is a kingfisher: one sits on a branch by the water.
KINGFISHER = [
    "     ▄▄▄",
    " ▄▄▄██■█▄",
    "     ▐▓██▌",
    "     ▐▓▓██▌",
    "      ▀▓▓██▄",
    "        ▐▌ ▀▀▄▄",
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
]


def kingfisher_colour(x, y, ch):
    if y == 6:
        return BROWN                        # the branch
    if ch == "■":
        return (BLACK, CYAN)                # the eye
    if ch == DENSE:
        return BROWN                        # the rust-red breast
    if y == 1 and x < 5:
        return DGREY                         # the long beak
    if y == 5 and x < 10:
        return RED                          # the feet
    return LCYAN if y < 2 else (CYAN if x < 9 else BLUE)


MOON = ["  ▄▄▄▄", " ██▀", " ██▄", "  ▀▀▀▀"]

SPARKS = [(2, 3, "∙", DGREY), (24, 3, "+", CYAN), (30, 0, "∙", LGREY), (27, 2, "*", WHITE),
          (35, 1, "∙", DGREY), (44, 0, "+", LCYAN), (52, 3, "∙", LGREY), (58, 1, "∙", DGREY),
          (63, 2, "+", BLUE), (67, 3, "∙", DGREY), (15, 19, "∙", DGREY),
          (30, 21, "+", BLUE), (68, 18, "∙", DGREY)]


def draw():
    c = Canvas(24)
    for x, y, ch, colour in SPARKS:
        c.put(x, y, ch, colour)
    c.stamp(4, 1, CLOUD, cloud_colour)
    c.stamp(44, 2, SMALL_CLOUD, cloud_colour)
    # Slow swell along the bottom of the water.
    for x in range(0, 80, 8):
        c.put(x, 23, "▄▄▀▀▀▀▄▄"[: 80 - x], BLUE if (x // 8) % 3 else CYAN)
    m = word_mask("HALCYON")
    half_blocks(c, 2, 5, colour_word(m), blend=False)
    reflection(c, 2, 12, m)
    c.put(0, 11, "▄" * 80, BLUE)
    for x in range(3, 80, 9):
        c.put(x, 11, "▄", CYAN)
    c.stamp(70, 0, MOON, lambda x, y, ch: WHITE if x < 3 else LCYAN)
    c.put(14, 16, "─" * 14, BLUE)
    c.put(29, 16, "c y a n   d r i f t", LCYAN)
    c.put(50, 16, "─" * 20, BLUE)
    c.centre(18, "nocturnix #5  ∙  zorvanthelmix", CYAN)
    c.stamp(3, 16, KINGFISHER, kingfisher_colour)
    # Signature: a small rounded "ld" mark and the name.
    c.put(55, 20, "▄▀▄", LCYAN)
    c.put(55, 21, "▀▄▀", CYAN)
    c.put(59, 20, "lumen drift", WHITE)
    c.put(59, 21, "of halcyon", BLUE)
    return c

