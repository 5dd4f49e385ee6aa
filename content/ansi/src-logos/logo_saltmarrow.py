"""VELVET STATIC in interlaced grey stripes, torn by interference."""
import os
import random
from ansicanvas import *

GLYPHS = {
    "V": ["##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###.."],
    "E": ["#######", "##.....", "#####..", "##.....", "##.....", "#######"],
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....", "#######"],
    "T": ["########", "...##...", "...##...", "...##...", "...##...", "...##..."],
    "S": [".######", "##.....", ".#####.", ".....##", ".....##", "######."],
    "A": [".#####.", "##...##", "##...##", "#######", "##...##", "##...##"],
    "I": ["##", "##", "##", "##", "##", "##"],
    "C": [".######", "##.....", "##.....", "##.....", "##.....", ".######"],
}

# Per glyph row: (glyph, upper colour, lower colour). The top is lit solid;
# lower down the scanlines open up and the letters fade into the snow.
ROW_STYLE = [(UPPER, WHITE, GREY), (UPPER, WHITE, GREY), (UPPER, WHITE, GREY),
             (FULL, GREY, BLACK), (FULL, GREY, BLACK), (FULL, GREY, BLACK)]


def draw_word(c, x0, y0, word, tear):
    """Letters in scanlines: each cell's lower half is dimmer than its upper.

    tear maps a glyph row to a sideways shift, the picture slipping.
    """
    x = x0
    for ch in word:
        for y, line in enumerate(GLYPHS[ch]):
            shift = tear.get(y, 0)
            for i, on in enumerate(line):
                if on == "#":
                    glyph, fg, bg = ROW_STYLE[y]
                    c.set(x + i + shift, y0 + y, glyph, fg, bg)
                    if y == len(GLYPHS[ch]) - 1:
                        c.set(x + i + shift + 1, y0 + y + 1, UPPER, DARK)
        x += len(GLYPHS[ch][0]) + 2


def snow(c, rng, count, top, bottom):
    """Static: a seeded scatter of specks in the empty cells."""
    specks = [(UPPER, DARK), (LOWER, DARK), ("∙", GREY), ("∙", DARK), (LIGHT, DARK), (UPPER, GREY)]
    placed = 0
    while placed < count:
        x, y = rng.randrange(80), rng.randrange(top, bottom)
        if c.get(x, y)[0] == " " and not (x == 79):
            ch, colour = rng.choice(specks)
            c.set(x, y, ch, colour)
            placed += 1


def build():
    c = Canvas()
    rng = random.Random(1994)
    draw_word(c, 3, 2, "VELVET", {4: 1})
    draw_word(c, 22, 10, "STATIC", {2: -1})
    # Interference bars where the picture rolls.
    c.text(0, 9, "▀" * 14, DARK)
    c.text(14, 9, "▀" * 9, GREY)
    c.text(23, 9, "▀" * 5, DARK)
    c.text(52, 17, "▀" * 6, DARK)
    c.text(58, 17, "▀" * 14, GREY)
    c.text(72, 17, "▀" * 8, DARK)
    snow(c, rng, 70, 0, 18)
    c.text(3, 19, "g r e y s c a l e   r h a p s o d y", GREY)
    c.text(3, 20, "velvet static  ∙  nocturnix #5", DARK)
    # Signature: the artist's tag in the same striped hand.
    tag = [".##.##.#.", "#...#.#.#", "..#.#.#.#", "##..#.#.#"]
    draw_pixels(c, 54, 21, [[(WHITE if y < 2 else GREY) if ch == "#" else None for ch in row]
                            for y, row in enumerate(tag)])
    c.text(64, 21, "saltmarrow", GREY)
    c.text(64, 22, "halcyon", DARK)
    return c


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write(build(), os.path.join(here, "..", "10-saltmarrow.ans"), 2264)
