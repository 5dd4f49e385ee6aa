"""VELVET STATIC in interlaced grey stripes, torn by interference."""
import random
from kit import *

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
ROW_STYLE = [(UPPER, WHITE, LGREY), (UPPER, WHITE, LGREY), (UPPER, WHITE, LGREY),
             (FULL, LGREY, BLACK), (FULL, LGREY, BLACK), (FULL, LGREY, BLACK)]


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
                    c.put(x + i + shift, y0 + y, glyph, fg, bg)
                    if y == len(GLYPHS[ch]) - 1:
                        c.put(x + i + shift + 1, y0 + y + 1, UPPER, DGREY)
        x += len(GLYPHS[ch][0]) + 2


def snow(c, rng, count, top, bottom):
    """Static: a seeded scatter of specks in the empty cells."""
    specks = [(UPPER, DGREY), (LOWER, DGREY), ("∙", LGREY), ("∙", DGREY), (LIGHT, DGREY), (UPPER, LGREY)]
    placed = 0
    while placed < count:
        x, y = rng.randrange(80), rng.randrange(top, bottom)
        if c.get(x, y)[0] == " " and not (x == 79):
            ch, colour = rng.choice(specks)
            c.put(x, y, ch, colour)
            placed += 1


def draw():
    c = Canvas(24)
    rng = random.Random(1994)
    draw_word(c, 3, 2, "VELVET", {4: 1})
    draw_word(c, 22, 10, "STATIC", {2: -1})
    # Interference bars where the picture rolls.
    c.put(0, 9, "▀" * 14, DGREY)
    c.put(14, 9, "▀" * 9, LGREY)
    c.put(23, 9, "▀" * 5, DGREY)
    c.put(52, 17, "▀" * 6, DGREY)
    c.put(58, 17, "▀" * 14, LGREY)
    c.put(72, 17, "▀" * 8, DGREY)
    snow(c, rng, 70, 0, 18)
    c.put(3, 19, "g r e y s c a l e   r h a p s o d y", LGREY)
    c.put(3, 20, "velvet static  ∙  nocturnix #5", DGREY)
    # Signature: the artist's tag in the same striped hand.
    tag = [".##.##.#.", "#...#.#.#", "..#.#.#.#", "##..#.#.#"]
    half_blocks(c, 54, 21, [[(WHITE if y < 2 else LGREY) if ch == "#" else None for ch in row]
                            for y, row in enumerate(tag)], blend=False)
    c.put(64, 21, "saltmarrow", LGREY)
    c.put(64, 22, "halcyon", DGREY)
    return c

