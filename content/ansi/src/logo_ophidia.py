"""UMBRA, small and tight: thin wide letters over a coiled snake."""
from kit import *

GLYPHS = {
    "U": ["#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"],
    "B": ["###.", "#..#", "###.", "#..#", "#..#", "###."],
    "R": ["###.", "#..#", "###.", "#.#.", "#..#", "#..#"],
    "A": [".##.", "#..#", "#..#", "####", "#..#", "#..#"],
}
ROW_COLOURS = [WHITE, LCYAN, LCYAN, CYAN, CYAN, BLUE]


def word_pixels(word, xscale=2):
    cols = sum(len(GLYPHS[ch][0]) + 1 for ch in word) - 1
    pix = [[None] * (cols * xscale) for _ in range(6)]
    x = 0
    for ch in word:
        for y, line in enumerate(GLYPHS[ch]):
            for i, c in enumerate(line):
                if c == "#":
                    for k in range(xscale):
                        pix[y][(x + i) * xscale + k] = ROW_COLOURS[y]
        x += len(GLYPHS[ch][0]) + 1
    return pix


SNAKE = [
    "  ▄▄▀▀▀▀▄▄        ▄▄▀▀▀▀▄▄        ▄▄▀▀▀▀▄▄            ▄▄▄▄",
    "▀▀        ▀▀▄▄▄▄▀▀        ▀▀▄▄▄▄▀▀        ▀▀▄▄▄▄▄▄▄▄▄█████▀",
]


def draw():
    c = Canvas(24)
    left = 15
    half_blocks(c, left, 8, word_pixels("UMBRA"), blend=False)
    # The snake: green scales, light where the coil catches the light.
    c.stamp(left - 4, 12, SNAKE, lambda x, y, ch: LGREEN if (x // 8) % 2 == 0 and y == 0 else GREEN)
    head_end = left - 4 + len(SNAKE[1])         # the cell after the nose
    c.put(head_end - 3, 13, UPPER, YELLOW, GREEN)  # the eye
    c.put(head_end, 13, "─<", LRED)              # the tongue
    # Ripples of the deep water below, and tight corner brackets.
    c.put(left - 2, 14, "≈  ~ ≈≈   ≈  ~≈     ≈ ~   ≈≈ ~  ≈   ~≈ ≈    ≈~  ≈", BLUE)
    for x, y, s in ((left - 7, 6, "┌──"), (left + 55, 6, "──┐"), (left - 7, 16, "└──"), (left + 55, 16, "──┘")):
        c.put(x, y, s, DGREY)
    c.put(left - 7, 7, "│", DGREY)
    c.put(left + 57, 7, "│", DGREY)
    c.put(left - 7, 15, "│", DGREY)
    c.put(left + 57, 15, "│", DGREY)
    c.put(left + 1, 16, "deep water", DGREY)
    c.put(left + 40, 16, "oph", CYAN)
    c.put(left + 43, 16, "!", WHITE)
    c.put(left + 45, 16, "umbra", BLUE)
    return c

