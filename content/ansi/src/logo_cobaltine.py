"""FLUX in tall block letters filled with a dithered blue gradient."""
from kit import *

GLYPHS = {
    "F": ["##############", "##############", "####..........", "####..........",
          "####..........", "##########....", "##########....", "####..........",
          "####..........", "####..........", "####..........", "####.........."],
    "L": ["####..........", "####..........", "####..........", "####..........",
          "####..........", "####..........", "####..........", "####..........",
          "####..........", "####..........", "##############", "##############"],
    "U": ["####......####", "####......####", "####......####", "####......####",
          "####......####", "####......####", "####......####", "####......####",
          "####......####", "####......####", ".############.", "..##########.."],
    "X": ["####......####", ".####....####.", "..####..####..", "...########...",
          "....######....", ".....####.....", ".....####.....", "....######....",
          "...########...", "..####..####..", ".####....####.", "####......####"],
}

# Top to bottom: white through cyan and blue into the dark, each step dithered.
GRADIENT = [
    (FULL, WHITE, BLACK), (DENSE, WHITE, CYAN), (MEDIUM, WHITE, CYAN), (LIGHT, WHITE, CYAN),
    (FULL, CYAN, BLACK), (DENSE, CYAN, BLUE), (MEDIUM, CYAN, BLUE), (LIGHT, CYAN, BLUE),
    (FULL, BLUE, BLACK), (DENSE, BLUE, BLACK), (MEDIUM, BLUE, BLACK), (LIGHT, BLUE, BLACK),
]


def draw_word(c, x0, y0, word, gap=4):
    x = x0
    cells = set()
    for ch in word:
        for y, line in enumerate(GLYPHS[ch]):
            for i, on in enumerate(line):
                if on == "#":
                    cells.add((x + i, y0 + y))
                    glyph, fg, bg = GRADIENT[y]
                    c.put(x + i, y0 + y, glyph, fg, bg)
        x += len(GLYPHS[ch][0]) + gap
    # A soft shadow down and to the right, only where the letters leave room.
    for (x, y) in sorted(cells):
        if (x + 1, y + 1) not in cells and (x + 2, y + 1) not in cells:
            c.put(x + 2, y + 1, LIGHT, DGREY)
    for (x, y) in sorted(cells):
        if (x + 1, y) not in cells and (x + 1, y + 1) not in cells:
            c.put(x + 1, y + 1, MEDIUM, DGREY)


def pillar(c, x, top, bottom):
    """A slim column of the cathedral: a shaded shaft with a capital and a base."""
    c.put(x, top, "▄██▄", BLUE)
    for y in range(top + 1, bottom):
        c.put(x, y, "▐", CYAN)
        c.put(x + 1, y, DENSE, LBLUE, BLUE)
        c.put(x + 2, y, MEDIUM, BLUE)
        c.put(x + 3, y, "▌", DGREY)
    c.put(x, bottom, "▀██▀", BLUE)


def arch(c):
    """The pointed vault rising from both pillars to a peak over the letters."""
    pix = [[None] * 80 for _ in range(6)]
    for x in range(2, 40):
        y = 5 - round((x - 2) * 5 / 37)
        for px in (x, 79 - x):
            pix[y][px] = LBLUE
            if y + 1 < 6:
                pix[y + 1][px] = BLUE
    half_blocks(c, 0, 0, pix, blend=False)
    c.put(39, 0, "▀▀", WHITE, BLUE)


def draw():
    c = Canvas(24)
    arch(c)
    pillar(c, 0, 2, 17)
    pillar(c, 76, 2, 17)
    draw_word(c, 6, 3, "FLUX")
    c.put(8, 18, "░▒▓█", BLUE)
    c.put(13, 18, "b l u e   c a t h e d r a l", LBLUE)
    c.put(43, 18, "█▓▒░", BLUE)
    c.put(49, 18, "nocturnix #5", CYAN)
    # The tag: a shaded bar with the artist's name knocked out of it.
    c.put(52, 21, "░▒▓", BLUE)
    c.put(55, 21, " cobaltine ", WHITE, BLUE)
    c.put(66, 21, "▓▒░", BLUE)
    c.put(70, 21, "[flux]", CYAN)
    return c

