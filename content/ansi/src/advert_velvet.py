"""Velvet Static, distribution site: a stage between velvet curtains, and a
television that never quite tunes in."""
import math
import random

from kit import *


def static(c, y0, y1, rng, density=1.0, x0=0, x1=ADVERT_COLS - 1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            r = rng.random()
            if r > density:
                continue
            c.put(x, y, rng.choice("░░▒▒▓ "), rng.choice([DGREY, DGREY, LGREY, LGREY, WHITE]),
                  BLACK if rng.random() < 0.8 else DGREY & 7)


def curtain(c, x0, x1, y0, y1, rng, opening_right):
    """Velvet folds: each fold a bright ridge falling into shadow."""
    for x in range(x0, x1 + 1):
        fold = (x - x0) % 5
        for y in range(y0, y1 + 1):
            # the drape is gathered: the lower it hangs, the further it swings open
            edge = x1 - (y - y0) // 6 if opening_right else x0 + (y - y0) // 6
            if (opening_right and x > edge) or (not opening_right and x < edge):
                continue
            ch, fg, bg = [("▓", LMAGENTA, MAGENTA), ("█", MAGENTA, BLACK), ("▓", MAGENTA, RED),
                          ("▒", RED, BLACK), ("░", RED, BLACK)][fold]
            c.put(x, y, ch, fg, bg)
    # the tassels
    for x in range(x0, x1 + 1, 5):
        c.put(x, y1 + 1, "¥", YELLOW)


def draw():
    rng = random.Random(66)
    c = Canvas(102, ADVERT_COLS)

    # snow on the screen before the picture comes
    static(c, 0, 5, rng)
    for y in range(6, 9):
        static(c, y, y, rng, density=0.6 - (y - 6) * 0.2)

    # VELVET in deep pile, STATIC in snow
    pile = [WHITE, LMAGENTA, LMAGENTA, LMAGENTA, LMAGENTA, MAGENTA, MAGENTA, MAGENTA, MAGENTA, RED, RED, RED, RED, RED]
    x0 = (ADVERT_COLS - word_width("VELVET", bold=True)) // 2
    big_word(c, x0, 9, "VELVET", lambda px, py: pile[py], sy=2, bold=True, shadow=RED)

    def snow(px, py):
        r = rng.random()
        return (rng.choice("█▓▓▒"), WHITE if r < 0.3 else LGREY if r < 0.8 else DGREY,
                BLACK if r < 0.6 else LGREY)
    x0 = (ADVERT_COLS - word_width("STATIC", bold=True)) // 2
    cell_word(c, x0, 18, "STATIC", snow, bold=True)
    c.put(14, 26, "▄▄▄", MAGENTA)
    c.put(19, 26, "a nocturnix distribution site", LGREY)
    c.put(50, 26, "soft noise all night", LMAGENTA)
    c.put(71, 26, "▄▄▄", MAGENTA)

    # the stage: curtains on both sides, the facts in the light between them
    y0 = 29
    for x in range(ADVERT_COLS):
        c.put(x, y0, "▀", YELLOW if x % 4 else BROWN)
        c.put(x, y0 + 1, "▀" if x % 2 else "▄", MAGENTA, RED)
    curtain(c, 0, 16, y0 + 2, y0 + 27, rng, True)
    curtain(c, 62, 78, y0 + 2, y0 + 27, rng, False)
    # a spotlight on the floor of the stage
    for y in range(y0 + 3, y0 + 30):
        spread = 4 + (y - y0) // 2
        for x in range(39 - spread, 40 + spread):
            if c.get(x, y)[0] == " " and rng.random() < 0.22 * (1 - abs(x - 39) / (spread + 1)):
                c.put(x, y, "░", DGREY)
    lines = [
        ("", "the program tonight", WHITE),
        ("", "", LGREY),
        ("sysop", "Murmur", LMAGENTA),
        ("number", "+1 (555) 052-0133", WHITE),
        ("node", "one, 14.4 v.32bis", LGREY),
        ("on air", "21:00 to 06:00", LGREY),
        ("software", "Velour BBS 1.7", LGREY),
        ("", "", LGREY),
        ("", "every nocturnix issue,", LMAGENTA),
        ("", "the halcyon packs,", LMAGENTA),
        ("", "and whatever the static", LGREY),
        ("", "brings in after three.", LGREY),
    ]
    for i, (key, value, colour) in enumerate(lines):
        row = y0 + 5 + i * 2
        if key:
            c.put(20, row, key.rjust(8), MAGENTA)
            c.put(30, row, value, colour)
        else:
            c.put(39 - len(value) // 2, row, value, colour)
    for x in range(ADVERT_COLS):
        c.put(x, y0 + 30, "▀", BROWN)
        c.put(x, y0 + 31, "░", BROWN if x % 3 else DGREY)

    # the pitch, between two bands of snow
    y = 63
    static(c, y, y, rng, density=0.5)
    pitch = [
        "one node, one sysop, one lamp. velvet static is small and slow",
        "and stays up when the big boards sleep. call after nine, leave",
        "a poem in the night desk, pull the whole run of nocturnix, and",
        "let the modem hiss you to sleep. the hiss is free.",
    ]
    for i, line in enumerate(pitch):
        c.put(8, y + 2 + i, line, LGREY if i % 2 else WHITE)
    static(c, y + 7, y + 7, rng, density=0.5)

    # the test card for when the board is off the air
    y = 73
    bars = [LGREY, YELLOW, LCYAN, LGREEN, LMAGENTA, LRED, LBLUE]
    for i, colour in enumerate(bars):
        for x in range(4 + i * 10, 4 + i * 10 + 10):
            for r in range(10):
                c.put(x, y + r, "█", colour)
    for i in range(7):
        for x in range(4 + i * 10, 4 + i * 10 + 10):
            for r in range(10, 12):
                c.put(x, y + r, "█", [LBLUE, BLACK, LMAGENTA, BLACK, LCYAN, BLACK, LGREY][i])
    for x in range(4, 74):
        for r in range(12, 16):
            shade = (x - 4) * 5 // 70
            c.put(x, y + r, SHADES[shade] if shade else " ", WHITE, BLACK)
    # the caption box on the card
    c.fill(22, y + 3, 56, y + 6, " ", LGREY, BLACK)
    c.box(22, y + 3, 56, y + 6, WHITE, style="single")
    c.centre(y + 4, "VELVET STATIC  -  OFF THE AIR", WHITE)
    c.centre(y + 5, "back at 21:00, stay tuned", LGREY)

    # the artist's tag
    y = 92
    c.put(8, y, "saltmarrow", WHITE)
    c.put(18, y, "/", DGREY)
    c.put(19, y, "halcyon", LGREY)
    c.put(8, y + 1, "for velvet static, nocturnix #5", DGREY)
    static(c, y, y + 2, rng, density=0.5, x0=44, x1=74)
    static(c, y + 4, y + 6, rng, density=0.25)
    name_plate(c, "velvet static", "+1 (555) 052-0133", [WHITE, WHITE, LGREY], MAGENTA, DGREY)
    return c


if __name__ == "__main__":
    write(draw(), "../66-velvet-static.ans", 27248)
