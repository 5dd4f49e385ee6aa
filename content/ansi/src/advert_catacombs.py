"""Neon Catacombs, European headquarters: a neon sign hung in stone vaults."""
import math
import random

from kit import *


def stone(c, x0, y0, x1, y1, rng):
    """Rough-cut stone: dark blocks with lighter faces here and there."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            r = rng.random()
            if (x + (y // 2) * 3) % 7 == 0 and y % 2 == 0:
                c.put(x, y, "▄", BLACK, BLACK if r < 0.5 else BLACK)
            elif r < 0.55:
                c.put(x, y, "▓", DGREY, BLACK)
            elif r < 0.85:
                c.put(x, y, "▒", DGREY, BLACK)
            else:
                c.put(x, y, "▓", LGREY, BLACK)


def arch(c, x0, y0, width, height, rng):
    """Cuts an arched opening into the stone: a half-round top, straight sides."""
    r = width / 2
    cx = x0 + r - 0.5
    for y in range(y0, y0 + height):
        for x in range(x0, x0 + width):
            dy = (y0 + r / 2 - y) * 2  # cells are square; the top is a half circle
            inside = y >= y0 + r / 2 or (x - cx) ** 2 + dy ** 2 <= r * r
            if inside:
                c.put(x, y, " ", LGREY)
    # the arch stones
    for x in range(x0 - 1, x0 + width + 1):
        for y in range(y0 - 1, y0 + height):
            if c.get(x, y)[0] != " " and any(
                    c.inside(x + dx, y + dy) and c.get(x + dx, y + dy)[0] == " "
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                c.put(x, y, "█", LGREY if (x + y) % 3 else DGREY)


def draw():
    rng = random.Random(65)
    c = Canvas(84, ADVERT_COLS)

    # the vault: stone everywhere, then the sign's niche cut out of it
    stone(c, 0, 0, ADVERT_COLS - 1, 33, rng)
    arch(c, 6, 2, 67, 31, rng)

    # NEON, in tubes of light with a halo; the last N flickers
    x0 = (ADVERT_COLS - word_width("NEON", sx=2, gap=2)) // 2
    tube = lambda px, py: WHITE if py in (6, 7) else LMAGENTA
    grid = word_grid("NEON", tube, sx=2, sy=2, gap=2, glow=MAGENTA)
    half_blocks(c, x0 - 1, 9, grid)
    flicker_from = x0 + 3 * (10 + 4)
    for y in range(9, 17):
        for x in range(flicker_from - 1, flicker_from + 13):
            ch, fg, bg, _ = c.get(x, y)
            if fg == LMAGENTA or fg == WHITE:
                c.put(x, y, ch, fg, bg, True)
    # the wire the sign hangs from
    for y in range(3, 9):
        c.put(x0 + 6, y, "│", DGREY)
        c.put(x0 + 56, y, "│", DGREY)
    c.put(x0 + 5, 8, "┴", LGREY)
    c.put(x0 + 55, 8, "┴", LGREY)

    c.put(24, 18, "e u r o   h e a d q u a r t e r s", MAGENTA)
    shade_bar(c, 8, 22, 18, BLUE, reverse=True)
    shade_bar(c, 59, 71, 18, BLUE)

    # CATACOMBS cut into the stone
    def carved(px, py):
        return ("█" if py < 2 else "▓" if py < 5 else "▒", [LGREY, LGREY, LGREY, DGREY, DGREY, DGREY, DGREY][py],
                BLACK)
    x0 = (ADVERT_COLS - word_width("CATACOMBS")) // 2
    cell_word(c, x0, 21, "CATACOMBS", carved)
    # blue neon light pooling on the floor
    for x in range(8, 71):
        d = abs(x - 39) / 31
        c.put(x, 30, "▄" if d < 0.5 else "▂"[:0] or "_", BLUE if d < 0.7 else DGREY)
        c.put(x, 31, "▀" if d < 0.3 else " ", BLUE)

    # three niches, one fact each
    y = 36
    stone(c, 0, y, ADVERT_COLS - 1, y + 16, rng)
    niches = [
        (4, "the sysop", ["Cobaltine", "who also", "drew this"]),
        (29, "the line", ["+1 (555)", "048-0175", "2 nodes, hst"]),
        (54, "the hours", ["24 of them", "every day", "candles lit"]),
    ]
    for x, title, lines in niches:
        arch(c, x, y + 1, 21, 15, rng)
        c.put(x + (21 - len(title)) // 2, y + 7, title, MAGENTA)
        for i, line in enumerate(lines):
            c.put(x + (21 - len(line)) // 2, y + 9 + i * 2, line,
                   WHITE if i == 0 else LCYAN if title == "the line" else LGREY)
        # a candle at the foot of each niche
        c.put(x + 10, y + 15, "█", WHITE)
        c.put(x + 10, y + 14, "▄", YELLOW, BLACK, True)

    # the pitch
    y = 55
    pitch = [
        "art under the city. the euro headquarters of nocturnix keeps",
        "the whole archive in the cold, where the disks last longest:",
        "every issue, every flux pack, the vga gallery of tidewhisper.",
        "",
        "software   Cryptwalk BBS 3.0",
        "networks   fluxlink, umbranet, the lantern echo",
        "new users  one call and you are in; bring a candle",
    ]
    for i, line in enumerate(pitch):
        if i < 3:
            c.put(9, y + i, line, LCYAN if i == 1 else CYAN)
        elif line:
            c.put(9, y + i, line[:11], MAGENTA)
            c.put(20, y + i, line[11:], LGREY)

    # bones of the catacomb wall and the artist's neon tag
    y = 64
    for x in range(ADVERT_COLS):
        c.put(x, y, "═" if x % 6 else "╬", DGREY)
    tag = "cobaltine/flux"
    grid_y = y + 3
    for i, ch in enumerate(tag):
        c.put(32 + i, grid_y, ch, LMAGENTA if ch != "/" else MAGENTA)
    for x in range(30, 32 + len(tag) + 2):
        c.put(x, grid_y - 1, "▄", MAGENTA)
        c.put(x, grid_y + 1, "▀", MAGENTA)
    c.put(30, grid_y, "█", MAGENTA)
    c.put(31 + len(tag) + 2, grid_y, "█", MAGENTA)
    c.put(47, grid_y, "_", WHITE, BLACK, True)
    c.put(24, grid_y + 3, "for neon catacombs, nocturnix #5", DGREY)
    for x in range(ADVERT_COLS):
        c.put(x, grid_y + 5, "═" if x % 6 else "╬", DGREY)
    # the way down, stairs into the dark
    for k in range(8):
        for x in range(20 + k * 2, 59 - k * 2):
            c.put(x, grid_y + 7 + k, "▀", [LGREY, LGREY, DGREY, DGREY, BLUE, BLUE, BLUE, BLUE][k])
    name_plate(c, "neon catacombs", "+1 (555) 048-0175", [LMAGENTA, WHITE, LMAGENTA], BLUE, MAGENTA)
    return c


if __name__ == "__main__":
    write(draw(), "../65-neon-catacombs.ans", 18630)
