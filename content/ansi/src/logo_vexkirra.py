"""NOCTURNIX in sharp chamfered letters, red-hot gradient, circuit traces."""
from kit import *

GLYPHS = {
    "N": ["...#####", "..######", ".##...##", "##....##", "##....##",
          "##....##", "##....##", "##....##", "##....##", "##....##"],
    "O": ["...#####", "..######", ".##...##", "##....##", "##....##",
          "##....##", "##....##", "##...##.", "######..", "#####..."],
    "C": ["...#####", "..######", ".##.....", "##......", "##......",
          "##......", "##......", "##......", "#######.", "######.."],
    "T": ["########", "########", "...##...", "...##...", "...##...",
          "...##...", "...##...", "...##...", "...##...", "...##..."],
    "U": ["##....##", "##....##", "##....##", "##....##", "##....##",
          "##....##", "##....##", "##...##.", "######..", "#####..."],
    "R": ["...#####", "..######", ".##...##", "##....##", "##...###",
          "#######.", "######..", "##...##.", "##....##", "##....##"],
    "I": ["##", "##", "##", "##", "##", "##", "##", "##", "##", "##"],
    # X is drawn at its full fourteen rows: its crossing must not stretch.
    "X": ["##....##", "##....##", "##....##", ".##..##.", ".##..##.", "..####..", "...##...",
          "...##...", "..####..", ".##..##.", ".##..##.", "##....##", "##....##", "##....##"],
}

# One colour per pixel row: white-hot top cooling to red and magenta.
ROW_COLOURS = [YELLOW, YELLOW, LRED, LRED, LRED, RED, RED, RED,
               RED, MAGENTA, MAGENTA, MAGENTA, MAGENTA, BLUE]

# Rows of the ten-row glyphs stretched to fourteen: the straight middle grows.
STRETCH = [0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9]


def logo_pixels(word):
    width = sum(len(GLYPHS[ch][0]) + 1 for ch in word) + 1
    height = len(STRETCH) + 2
    pix = [[None] * width for _ in range(height)]
    x = 0
    for ch in word:
        g = GLYPHS[ch]
        rows = range(len(g)) if len(g) == len(STRETCH) else STRETCH
        for y, row in enumerate(rows):
            for i, c in enumerate(g[row]):
                if c == "#":
                    pix[y][x + i] = ROW_COLOURS[y]
        x += len(g[0]) + 1
    # A hard shadow one pixel down and right, in the blue of the night.
    shade = [[None] * width for _ in range(height)]
    for y in range(height - 1):
        for x in range(width - 1):
            if pix[y][x] is not None and pix[y + 1][x + 1] is None:
                shade[y + 1][x + 1] = DGREY if y < 8 else BLUE
    for y in range(height):
        for x in range(width):
            if pix[y][x] is None and shade[y][x] is not None:
                pix[y][x] = shade[y][x]
    return pix


def traces(c):
    """Thin circuit lines running in from the edges, dark with lit nodes."""
    c.put(0, 1, "─" * 9 + "┐", DGREY)
    c.put(9, 2, "└" + "─" * 14 + "■", DGREY)
    c.put(24, 2, "■", LRED)
    c.put(26, 0, "┌" + "─" * 18 + "┐", DGREY)
    c.put(26, 1, "│", DGREY)
    c.put(26, 2, "■", RED)
    c.put(44, 1, "└───────┐", DGREY)
    c.put(52, 2, "└──────────────■", DGREY)
    c.put(67, 2, "■", YELLOW)
    c.put(69, 2, "──────────", DGREY)
    c.put(70, 1, "┌─────────", BLUE)
    c.put(70, 2, "┘", BLUE)
    # Under the logo, the bus runs out to the signature.
    c.put(0, 16, "═" * 6 + "╗", BLUE)
    c.put(6, 17, "╚═══════════════╤═══════════", BLUE)
    c.put(22, 18, "│", BLUE)
    c.put(22, 19, "│", BLUE)
    c.put(22, 20, "└────", BLUE)
    c.put(34, 17, "╤═══════════════════╗", BLUE)
    c.put(34, 18, "│", BLUE)
    # The chip at the heart of the circuit, with the code on it.
    c.put(28, 19, " ┬┬┬┬┬┬┬┬┬┬ ", DGREY)
    c.put(34, 19, "┼", BLUE)
    c.put(28, 20, "▐", BLUE)
    c.put(29, 20, " ZRV-05 ░▒▓", WHITE, BLUE)
    c.put(40, 20, "▌", BLUE)
    c.put(37, 20, LIGHT, LBLUE, BLUE)
    c.put(38, 20, MEDIUM, LBLUE, BLUE)
    c.put(39, 20, DENSE, LBLUE, BLUE)
    c.put(28, 21, " ┴┴┴┴┴┴┴┴┴┴ ", DGREY)
    c.put(30, 21, "┴", RED)
    c.put(41, 20, "──■", DGREY)
    c.put(43, 20, "■", RED)
    c.put(54, 18, "║", BLUE)
    c.put(54, 19, "╚════════════════════", BLUE)
    c.put(75, 19, "═", DGREY)
    c.put(76, 19, "═", DGREY)


def draw():
    c = Canvas(24)
    traces(c)
    half_blocks(c, 3, 4, logo_pixels("NOCTURNIX"), blend=False)
    # Hot sparks on the chamfers.
    for x, y in ((6, 4), (15, 4), (24, 4), (51, 4), (60, 4)):
        c.put(x, y, LOWER, WHITE, BLACK)
    c.put(13, 13, "m i d n i g h t", DGREY)
    c.put(30, 13, "■", RED)
    c.put(33, 13, "c i r c u i t", LGREY)
    c.put(48, 13, "■", RED)
    c.put(51, 13, "i s s u e  # 5", LRED)
    c.put(2, 22, "zorvanthelmix edition", DGREY)
    # The artist's tag, drawn small in the corner.
    c.put(58, 22, "▄", RED)
    c.put(59, 22, "▀▄▀", LRED)
    c.put(62, 22, "▄▀▄", RED)
    c.put(66, 22, "vexkirra", YELLOW)
    c.put(75, 22, "▐", RED)
    c.put(66, 23, "[umbra]", MAGENTA)
    return c

