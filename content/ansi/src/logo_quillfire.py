"""UMBRA in leaning letters that glow like a green phosphor screen."""
from kit import *

SIDES = "###.....###"
GLYPHS = {
    "U": [SIDES] * 11 + ["####...####", ".#########.", "..#######.."],
    "M": ["####...####", "#####.#####", "###.###.###", "###..#..###"] + [SIDES] * 10,
    "B": ["#########..", "##########.", SIDES, SIDES, SIDES, "##########.", "#########..",
          "##########.", SIDES, SIDES, SIDES, SIDES, "##########.", "#########.."],
    "R": ["#########..", "##########.", SIDES, SIDES, SIDES, "##########.", "#########..",
          "###..###...", "###...###..", "###....###.", SIDES, SIDES, SIDES, SIDES],
    "A": ["..#######..", ".#########.", SIDES, SIDES, SIDES, SIDES, SIDES,
          "###########", "###########", SIDES, SIDES, SIDES, SIDES, SIDES],
}
HEIGHT = 14
ROW_COLOURS = [WHITE, WHITE, LGREEN, LGREEN, LGREEN, LGREEN, LGREEN,
               LGREEN, GREEN, GREEN, GREEN, GREEN, GREEN, GREEN]


def lean(y):
    """Italic: the higher the pixel row, the further right it sits."""
    return (HEIGHT - 1 - y) // 3


def word_pixels(word, gap=2):
    width = sum(len(GLYPHS[ch][0]) + gap for ch in word) + lean(0) + 2
    pix = [[None] * width for _ in range(HEIGHT + 1)]
    x = 0
    for ch in word:
        for y, line in enumerate(GLYPHS[ch]):
            for i, on in enumerate(line):
                if on == "#":
                    pix[y][x + i + lean(y)] = ROW_COLOURS[y]
        x += len(GLYPHS[ch][0]) + gap
    return pix


def glow(c, x0, y0, rows):
    """Phosphor burn: a dim trail below and right of the letters."""
    lit = {(x, y) for y in range(y0, y0 + rows) for x in range(80) if c.get(x, y)[0] != " "}
    for (x, y) in sorted(lit):
        for dx, dy in ((1, 1),):
            n = (x + dx, y + dy)
            if n not in lit and c.inside(*n) and c.get(*n)[0] == " ":
                c.put(n[0], n[1], LIGHT, GREEN)


QUILL = [
    "               ▄▄▄",
    "           ▄▄▓▓▒▒▀",
    "        ▄▓▓▒▒░░▀",
    "      ▄▓▓▒░░▀▀",
    "    ▄▓▒▒░▀▀",
    "   ▄▓▀▀",
    "  ▄▀",
    " ▀",
]


def draw():
    c = Canvas(24)
    half_blocks(c, 3, 2, word_pixels("UMBRA"), blend=False)
    glow(c, 1, 2, 8)
    c.stamp(60, 11, QUILL, lambda x, y, ch: {DENSE: WHITE, MEDIUM: LGREEN, LIGHT: GREEN}.get(ch, YELLOW if y > 4 else LGREEN))
    # The monitor: a dark bezel round a few lines of the session.
    c.put(2, 11, "▄" * 56, DGREY)
    c.put(2, 20, "▀" * 56, DGREY)
    for y in range(12, 20):
        c.put(1, y, "█", DGREY)
        c.put(58, y, "█", DGREY)
    c.put(1, 11, " ", BLACK)
    prompt = "C:\\NOCTURNIX\\ISSUE5>"
    c.put(3, 12, prompt, GREEN)
    c.put(24, 12, "dir /w", LGREEN)
    c.put(3, 13, "[ANSI]   [POEMS]   [STORIES]   [VGA]   ZEB1.DAT", GREEN)
    c.put(3, 14, prompt, GREEN)
    c.put(24, 14, "type umbra.nfo", LGREEN)
    c.put(3, 15, "green phosphor", WHITE)
    c.put(18, 15, "- an umbra production for nocturnix #5", GREEN)
    c.put(3, 16, "'zorvanthelmix' ... still burning in at 3 a.m.", DGREY)
    c.put(3, 17, "vexkirra  ophidia  quillfire: umbra, all night", GREEN)
    c.put(3, 18, prompt, GREEN)
    c.put(24, 18, "_", WHITE)
    c.put(52, 20, "▀", LGREEN)   # the power light on the bezel
    # Signature.
    c.put(48, 21, "▄▀▀▄ ▄▀▀", LGREEN)
    c.put(48, 22, "▀▄▄█ █▀", GREEN)
    c.put(48, 23, "   ▀ ▀", GREEN)
    c.put(57, 21, "quillfire", WHITE)
    c.put(57, 22, "umbra '94", GREEN)
    return c

