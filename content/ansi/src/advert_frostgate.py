"""Frostgate, Canadian headquarters: northern lights over pines, icicled letters,
and the board behind an iron gate in the snow."""
import math
import random

from kit import *


def draw():
    rng = random.Random(67)
    c = Canvas(98, ADVERT_COLS)

    # the aurora: a bright hem low in the sky, rays rising from it and fading out
    for x in range(ADVERT_COLS):
        hem = 10 + 2.2 * math.sin(x * 0.09 + 0.5) + 1.2 * math.sin(x * 0.23)
        ray = 2 + 7 * max(0.0, math.sin(x * 0.55) * 0.5 + math.sin(x * 0.17 + 2) * 0.6) + rng.random() * 1.5
        for y in range(0, 15):
            d = hem - y  # how far above the hem
            if -0.5 <= d < 0.5:
                c.put(x, y, "▀", WHITE if rng.random() < 0.15 else LGREEN)
            elif 0.5 <= d < ray:
                f = d / ray
                if f < 0.3:
                    c.put(x, y, "▓", LGREEN, GREEN)
                elif f < 0.6:
                    c.put(x, y, "▒", GREEN if x % 7 else LGREEN)
                elif f < 0.85:
                    c.put(x, y, "░", CYAN if x % 4 else GREEN)
                else:
                    c.put(x, y, "░", MAGENTA if x % 3 == 0 else BLUE)
            elif d < -0.5 and d > -2 and rng.random() < 0.3:
                c.put(x, y, "░", GREEN)  # light falling below the hem
            elif rng.random() < 0.025:
                c.put(x, y, rng.choice(".+∙"), WHITE)

    # FROSTGATE with icicles hanging from it
    ice = [WHITE, WHITE, LCYAN, LCYAN, LCYAN, CYAN, CYAN, CYAN, LBLUE, LBLUE, BLUE, BLUE, BLUE, BLUE]
    x0 = (ADVERT_COLS - word_width("FROSTGATE", bold=True)) // 2
    grid = word_grid("FROSTGATE", lambda px, py: ice[py], sy=2, bold=True)
    # drips: below some bottom pixels, a tapering column of ice
    h = len(grid)
    grid.extend([[None] * len(grid[0]) for _ in range(6)])
    for px in range(len(grid[0])):
        if grid[h - 2][px] is not None and rng.random() < 0.45:
            for k in range(rng.randrange(1, 7)):
                grid[h - 1 + k][px] = [LCYAN, CYAN, CYAN, BLUE, BLUE, BLUE][k]
    half_blocks(c, x0 - 1, 16, grid)
    # snow resting on the letters' tops
    for x in range(x0, x0 + word_width("FROSTGATE", bold=True)):
        if c.get(x, 16)[0] != " ":
            c.put(x, 15, "▄", WHITE)

    c.put(22, 28, "c a n a d i a n   h e a d q u a r t e r s", LCYAN)
    c.put(28, 29, "cold nights, warm art", LGREY)

    # a line of pines, snow on their shoulders
    base = 40
    grid = [[None] * ADVERT_COLS for _ in range(24)]
    tx = 2
    while tx < 78:
        height = rng.randrange(12, 23)
        for py in range(height):
            half = py // 3 + (py % 3 == 2)
            for px in range(tx - half, tx + half + 1):
                if 0 <= px < ADVERT_COLS:
                    snowy = py % 3 == 0 and px <= tx and rng.random() < 0.8
                    grid[24 - height + py][px] = WHITE if snowy else GREEN
        for py in range(22, 24):
            grid[py][tx] = BROWN
        tx += rng.randrange(5, 9)
    half_blocks(c, 0, base - 11, grid)
    for x in range(ADVERT_COLS):
        c.put(x, base + 2, "▀" if x % 3 else "█", WHITE)
        c.put(x, base + 3, "▓" if rng.random() < 0.7 else "▒", WHITE, LCYAN & 7)

    # the gate: two stone pillars and a wrought iron arch; the facts inside
    y0 = 47
    for px in (6, 70):
        for y in range(y0, y0 + 24):
            for x in range(px, px + 4):
                mortar = y % 3 == 0 or (x - px + (y // 3) * 2) % 4 == 3
                c.put(x, y, "▄" if mortar else "█", DGREY if mortar else LGREY, LGREY if mortar else BLACK)
        c.fill(px - 1, y0 - 1, px + 4, y0 - 1, "▄", WHITE)
        c.put(px + 1, y0 - 2, "▄", LCYAN)
        c.put(px + 2, y0 - 2, "▄", LCYAN)
    for x in range(10, 70):
        t = (x - 10) / 59
        ay = y0 + 1 - int(round(3 * math.sin(t * math.pi)))
        c.put(x, ay, "▀", LGREY, BLACK)
        c.put(x, ay - 1, "▄", DGREY)
        if x % 4 == 0:
            for y in range(ay + 1, y0 + 24):
                c.put(x, y, "│" if y % 6 else "┼", DGREY)
    c.centre(y0 - 3, "F R O S T G A T E", WHITE)
    facts = [
        ("sysop", "Juniper Vale"),
        ("number", "+1 (555) 067-0191"),
        ("nodes", "two, 28.8 v.34"),
        ("hours", "24, through every storm"),
        ("software", "Icehall BBS 2.2"),
        ("storage", "1.2 gigs, kept cold"),
    ]
    for i, (key, value) in enumerate(facts):
        row = y0 + 4 + i * 3
        c.fill(15, row - 1, 64, row + 1, " ", LGREY)
        c.put(15, row, "▓", LBLUE)
        c.put(64, row, "▓", LBLUE)
        c.put(17, row, key.rjust(8), CYAN)
        c.put(27, row, "▐", LBLUE)
        c.put(29, row, value, WHITE if key in ("sysop", "number") else LCYAN)
    # drifts at the foot of the gate
    for x in range(ADVERT_COLS):
        drift = 2 + math.sin(x * 0.2) + (1 if x in range(6, 10) or x in range(70, 74) else 0)
        for k in range(int(drift)):
            c.put(x, y0 + 23 - k, "█" if k else "▄", WHITE)

    # a thermometer and the pitch beside it
    y = 74
    c.put(6, y, "┌─┐", LGREY)
    for k in range(1, 11):
        c.put(6, y + k, "│", LGREY)
        c.put(8, y + k, "│", LGREY)
        c.put(7, y + k, "█" if k > 7 else " ", LRED)
        c.put(10, y + k, ["", "+10", "", "  0", "", "-10", "", "-20", "", "-30"][k - 1], DGREY if k != 10 else LCYAN)
    c.put(5, y + 11, "(███)", LRED)
    pitch = [
        "minus thirty outside, and the modem still answers.",
        "frostgate is the canadian headquarters of nocturnix:",
        "every issue, the halcyon and umbra packs, and a poetry",
        "base kept by a poet. the lines stay up when the roads",
        "close. dial in, thaw out, read something by the fire.",
        "",
        "new callers: answer one question about snow.",
    ]
    for i, line in enumerate(pitch):
        c.put(18, y + 1 + i, line, LCYAN if i in (1, 6) else LGREY)

    # the artist's tag, and snow falling over the end
    y = 88
    c.put(18, y, "lumen drift", LCYAN)
    c.put(29, y, "/", DGREY)
    c.put(30, y, "halcyon", CYAN)
    c.put(18, y + 1, "for frostgate, nocturnix #5", DGREY)
    for yy in range(y + 3, c.rows - 1):
        for x in range(ADVERT_COLS):
            if rng.random() < 0.06:
                c.put(x, yy, rng.choice("*+.°"), WHITE if rng.random() < 0.5 else LCYAN)
    for yy in range(32, 46):
        for x in range(ADVERT_COLS):
            if c.get(x, yy)[0] == " " and rng.random() < 0.04:
                c.put(x, yy, rng.choice("*.°"), WHITE)
    name_plate(c, "frostgate", "+1 (555) 067-0191", [WHITE, LCYAN, WHITE], BLUE, LCYAN)
    return c


if __name__ == "__main__":
    write(draw(), "../67-frostgate.ans", 24127)
