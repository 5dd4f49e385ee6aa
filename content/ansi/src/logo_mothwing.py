"""NOCTURNIX traced in double lines, with a dusty moth below."""
from kit import *

# Letters on a coarse grid: each '#' is a square two columns wide, one row tall.
GLYPHS = {
    "N": ["###.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "C": [".##", "#..", "#..", "#..", "#..", "#..", ".##"],
    "T": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."],
    "U": ["#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "R": ["###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"],
    "I": ["#", "#", "#", "#", "#", "#", "#"],
    "X": ["#..#", "#..#", ".##.", ".##.", ".##.", "#..#", "#..#"],
}

DOUBLE = {  # (up, down, left, right) -> the double-line glyph
    (1, 1, 0, 0): "║", (0, 0, 1, 1): "═", (0, 1, 0, 1): "╔", (0, 1, 1, 0): "╗",
    (1, 0, 0, 1): "╚", (1, 0, 1, 0): "╝", (1, 1, 0, 1): "╠", (1, 1, 1, 0): "╣",
    (0, 1, 1, 1): "╦", (1, 0, 1, 1): "╩", (1, 1, 1, 1): "╬",
    (1, 0, 0, 0): "║", (0, 1, 0, 0): "║", (0, 0, 1, 0): "═", (0, 0, 0, 1): "═",
}

ROW_COLOURS = [WHITE, LMAGENTA, LMAGENTA, LMAGENTA, MAGENTA, MAGENTA, MAGENTA, BLUE]


def word_grid(word):
    width = sum(len(GLYPHS[ch][0]) + 1 for ch in word) - 1
    grid = [[False] * width for _ in range(7)]
    x = 0
    for ch in word:
        for y, line in enumerate(GLYPHS[ch]):
            for i, on in enumerate(line):
                grid[y][x + i] = on == "#"
        x += len(GLYPHS[ch][0]) + 1
    return grid


def trace(c, x0, y0, grid):
    """Draws the edges of the coarse squares: lattice points on even columns."""
    h, w = len(grid), len(grid[0])

    def on(i, j):
        return 0 <= i < w and 0 <= j < h and grid[j][i]

    for j in range(h + 1):
        colour = ROW_COLOURS[j]
        for i in range(w + 1):
            # Edge from point (i, j) rightwards is boundary when the squares
            # above and below it differ; likewise for the edge downwards.
            right = on(i, j - 1) != on(i, j)
            left = on(i - 1, j - 1) != on(i - 1, j)
            down = on(i - 1, j) != on(i, j)
            up = on(i - 1, j - 1) != on(i, j - 1)
            key = (int(up), int(down), int(left), int(right))
            if any(key):
                c.put(x0 + 2 * i, y0 + j, DOUBLE[key], colour)
            if right:
                c.put(x0 + 2 * i + 1, y0 + j, "═", colour)
            elif on(i, j - 1) and on(i, j) and i < w:
                # Inside a stroke: moth dust.
                c.put(x0 + 2 * i + 1, y0 + j, LIGHT if (i + j) % 3 else MEDIUM, MAGENTA)


MOTH = [
    "       ▀▄ ▄▀       ",
    " ▄▄▄▄   ▐█▌   ▄▄▄▄ ",
    "▐▓▓▒▒░▀▄▐█▌▄▀░▒▒▓▓▌",
    " ▀▓▒░░▒░▐█▌░▒░░▒▓▀ ",
    "   ▀▀▄░▒▐█▌▒░▄▀▀   ",
    "    ▐▓▒░ ▀ ░▒▓▌    ",
    "     ▀▀▀   ▀▀▀     ",
]


LANTERN = [
    "   │",
    "  ┌┴┐",
    " ▄███▄",
    "▐▓▒░▒▓▌",
    "▐▒░▄░▒▌",
    "▐▓▒█▒▓▌",
    " ▀███▀",
]


def lantern_colour(x, y, ch):
    if y < 2:
        return DGREY
    if ch in "▄█" and y in (4, 5):
        return WHITE if ch == "▄" else YELLOW   # the flame
    if y in (2, 6):
        return BROWN
    return {DENSE: BROWN, MEDIUM: YELLOW, LIGHT: YELLOW}.get(ch, BROWN)


def moth_colour(x, y, ch):
    if 8 <= x <= 10 and 1 <= y <= 5:
        return YELLOW if ch == "█" else BROWN
    if y == 0:
        return LGREY
    return {DENSE: LMAGENTA, MEDIUM: MAGENTA, LIGHT: MAGENTA}.get(ch, LMAGENTA if y < 3 else MAGENTA)


def draw():
    c = Canvas(24)
    trace(c, 0, 2, word_grid("NOCTURNIX"))
    c.stamp(30, 13, MOTH, moth_colour)
    # Dust falling from the wings.
    for x, y in ((27, 17), (25, 19), (52, 16), (55, 18), (29, 20), (50, 20)):
        c.put(x, y, "∙", MAGENTA)
    c.put(2, 12, "v i o l e t   h o u r s", LMAGENTA)
    c.put(2, 13, "───────────────────────", MAGENTA)
    c.put(2, 14, "nocturnix #5", LGREY)
    c.put(2, 15, "'zorvanthelmix'", DGREY)
    c.stamp(64, 10, LANTERN, lantern_colour)
    for x, y in ((61, 13), (72, 13), (60, 15), (73, 15), (62, 17), (71, 17)):
        c.put(x, y, "∙", BROWN)
    c.put(62, 21, "╔═╗", LMAGENTA)
    c.put(62, 22, "╚═╝", MAGENTA)
    c.put(66, 21, "mothwing", WHITE)
    c.put(66, 22, "of flux", MAGENTA)
    return c

