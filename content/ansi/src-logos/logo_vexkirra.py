"""NOCTURNIX in sharp chamfered letters, red-hot gradient, circuit traces."""
import os
from ansicanvas import *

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
                shade[y + 1][x + 1] = DARK if y < 8 else BLUE
    for y in range(height):
        for x in range(width):
            if pix[y][x] is None and shade[y][x] is not None:
                pix[y][x] = shade[y][x]
    return pix


def traces(c):
    """Thin circuit lines running in from the edges, dark with lit nodes."""
    c.text(0, 1, "─" * 9 + "┐", DARK)
    c.text(9, 2, "└" + "─" * 14 + "■", DARK)
    c.set(24, 2, "■", LRED)
    c.text(26, 0, "┌" + "─" * 18 + "┐", DARK)
    c.text(26, 1, "│", DARK)
    c.set(26, 2, "■", RED)
    c.text(44, 1, "└───────┐", DARK)
    c.text(52, 2, "└──────────────■", DARK)
    c.set(67, 2, "■", YELLOW)
    c.text(69, 2, "──────────", DARK)
    c.text(70, 1, "┌─────────", BLUE)
    c.set(70, 2, "┘", BLUE)
    # Under the logo, the bus runs out to the signature.
    c.text(0, 16, "═" * 6 + "╗", BLUE)
    c.text(6, 17, "╚═══════════════╤═══════════", BLUE)
    c.text(22, 18, "│", BLUE)
    c.text(22, 19, "│", BLUE)
    c.text(22, 20, "└────", BLUE)
    c.text(34, 17, "╤═══════════════════╗", BLUE)
    c.text(34, 18, "│", BLUE)
    # The chip at the heart of the circuit, with the code on it.
    c.text(28, 19, " ┬┬┬┬┬┬┬┬┬┬ ", DARK)
    c.set(34, 19, "┼", BLUE)
    c.text(28, 20, "▐", BLUE)
    c.text(29, 20, " ZRV-05 ░▒▓", WHITE, BLUE)
    c.text(40, 20, "▌", BLUE)
    c.set(37, 20, LIGHT, LBLUE, BLUE)
    c.set(38, 20, MEDIUM, LBLUE, BLUE)
    c.set(39, 20, DENSE, LBLUE, BLUE)
    c.text(28, 21, " ┴┴┴┴┴┴┴┴┴┴ ", DARK)
    c.set(30, 21, "┴", RED)
    c.text(41, 20, "──■", DARK)
    c.set(43, 20, "■", RED)
    c.text(54, 18, "║", BLUE)
    c.text(54, 19, "╚════════════════════", BLUE)
    c.text(75, 19, "═", DARK)
    c.text(76, 19, "═", DARK)


def build():
    c = Canvas()
    traces(c)
    draw_pixels(c, 3, 4, logo_pixels("NOCTURNIX"))
    # Hot sparks on the chamfers.
    for x, y in ((6, 4), (15, 4), (24, 4), (51, 4), (60, 4)):
        c.set(x, y, LOWER, WHITE, BLACK)
    c.text(13, 13, "m i d n i g h t", DARK)
    c.text(30, 13, "■", RED)
    c.text(33, 13, "c i r c u i t", GREY)
    c.text(48, 13, "■", RED)
    c.text(51, 13, "i s s u e  # 5", LRED)
    c.text(2, 22, "zorvanthelmix edition", DARK)
    # The artist's tag, drawn small in the corner.
    c.text(58, 22, "▄", RED)
    c.text(59, 22, "▀▄▀", LRED)
    c.text(62, 22, "▄▀▄", RED)
    c.text(66, 22, "vexkirra", YELLOW)
    c.text(75, 22, "▐", RED)
    c.text(66, 23, "[umbra]", MAGENTA)
    return c


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write(build(), os.path.join(here, "..", "05-vexkirra.ans"), 3777)
