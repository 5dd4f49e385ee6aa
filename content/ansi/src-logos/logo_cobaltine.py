"""FLUX in tall block letters filled with a dithered blue gradient."""
import os
from ansicanvas import *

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
                    c.set(x + i, y0 + y, glyph, fg, bg)
        x += len(GLYPHS[ch][0]) + gap
    # A soft shadow down and to the right, only where the letters leave room.
    for (x, y) in sorted(cells):
        if (x + 1, y + 1) not in cells and (x + 2, y + 1) not in cells:
            c.set(x + 2, y + 1, LIGHT, DARK)
    for (x, y) in sorted(cells):
        if (x + 1, y) not in cells and (x + 1, y + 1) not in cells:
            c.set(x + 1, y + 1, MEDIUM, DARK)


def pillar(c, x, top, bottom):
    """A slim column of the cathedral: a shaded shaft with a capital and a base."""
    c.text(x, top, "▄██▄", BLUE)
    for y in range(top + 1, bottom):
        c.text(x, y, "▐", CYAN)
        c.text(x + 1, y, DENSE, LBLUE, BLUE)
        c.text(x + 2, y, MEDIUM, BLUE)
        c.text(x + 3, y, "▌", DARK)
    c.text(x, bottom, "▀██▀", BLUE)


def arch(c):
    """The pointed vault rising from both pillars to a peak over the letters."""
    pix = [[None] * 80 for _ in range(6)]
    for x in range(2, 40):
        y = 5 - round((x - 2) * 5 / 37)
        for px in (x, 79 - x):
            pix[y][px] = LBLUE
            if y + 1 < 6:
                pix[y + 1][px] = BLUE
    draw_pixels(c, 0, 0, pix)
    c.text(39, 0, "▀▀", WHITE, BLUE)


def build():
    c = Canvas()
    arch(c)
    pillar(c, 0, 2, 17)
    pillar(c, 76, 2, 17)
    draw_word(c, 6, 3, "FLUX")
    c.text(8, 18, "░▒▓█", BLUE)
    c.text(13, 18, "b l u e   c a t h e d r a l", LBLUE)
    c.text(43, 18, "█▓▒░", BLUE)
    c.text(49, 18, "nocturnix #5", CYAN)
    # The tag: a shaded bar with the artist's name knocked out of it.
    c.text(52, 21, "░▒▓", BLUE)
    c.text(55, 21, " cobaltine ", WHITE, BLUE)
    c.text(66, 21, "▓▒░", BLUE)
    c.text(70, 21, "[flux]", CYAN)
    return c


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write(build(), os.path.join(here, "..", "08-cobaltine.ans"), 3524)
