"""Saltmarsh, distribution site: a night marsh under the moon, tide-table facts."""
import math
import random

from kit import *


def draw():
    rng = random.Random(63)
    c = Canvas(100, ADVERT_COLS)

    # night sky, deepening upwards, with a low moon
    for y in range(0, 22):
        for x in range(ADVERT_COLS):
            r = rng.random()
            if y < 10 and r < 0.65 - y * 0.06:
                c.put(x, y, "░", BLUE)
            elif r < 0.03:
                c.put(x, y, rng.choice("∙.+"), rng.choice([WHITE, LGREY, LCYAN]))
    # the moon, a clean disc with a few seas
    mx, my = 64, 4
    grid = []
    for py in range(-10, 11):
        row = []
        for px in range(-6, 7):
            d = (px / 5.6) ** 2 + (py / 9.6) ** 2
            sea = (px + 2) ** 2 + (py + 3) ** 2 < 5 or (px - 2) ** 2 + (py - 4) ** 2 < 4
            row.append(None if d > 1 else LGREY if sea else WHITE)
        grid.append(row)
    half_blocks(c, mx - 6, my - 5, grid)
    for y in range(0, 10):
        for x in range(48, 79):
            d = math.hypot(x - mx, (y - my))
            if c.get(x, y)[0] in " ░" and 5.5 < d < 9:
                c.put(x, y, "░", LGREY if d < 7 else BLUE)

    # the name, cold light over the water
    tide = [WHITE, WHITE, WHITE, LCYAN, LCYAN, LCYAN, CYAN, CYAN, CYAN, CYAN, BLUE, BLUE, BLUE, BLUE]
    x0 = (ADVERT_COLS - word_width("SALTMARSH", bold=True)) // 2 - 6
    big_word(c, x0, 7, "SALTMARSH", lambda px, py: tide[py], sy=2, bold=True)
    c.put(x0 + 1, 16, "d i s t r i b u t i o n   s i t e", CYAN)
    c.put(x0 + 40, 16, "of nocturnix", DGREY)

    # the marsh: reeds against the horizon and their reflections
    horizon = 25
    for x in range(ADVERT_COLS):
        c.put(x, horizon - 1, "▄", GREEN if x % 7 else BROWN)
    for x in range(ADVERT_COLS):
        height = int(2 + 2 * math.sin(x * 0.37) + rng.randrange(3))
        for k in range(height):
            if rng.random() < 0.75:
                ch = rng.choice("│║│▌▐") if k < height - 1 else rng.choice("┬∩τ")
                c.put(x, horizon - 1 - k, ch, BROWN if k < 2 else GREEN if k < 4 else LGREEN)
    # water in long swells, with the moon's road
    for y in range(horizon, horizon + 11):
        depth = y - horizon
        for x in range(ADVERT_COLS):
            road = abs(x - mx) < 2 + depth
            swell = math.sin(x * 0.21 + depth * 1.7) + 0.4 * math.sin(x * 0.57 - depth)
            if road and (x + depth) % 3:
                c.put(x, y, "▀" if (x + y) % 2 else "▄", WHITE if abs(x - mx) < 2 else LCYAN, BLUE)
            elif swell > 0.9:
                c.put(x, y, "≈", CYAN, BLUE)
            elif swell > 0.2:
                c.put(x, y, "~" if depth % 2 else "-", CYAN if depth < 4 else BLUE, BLACK)
            elif swell > -0.4 and depth < 6:
                c.put(x, y, " ", LGREY, BLUE)
    # a heron standing in the shallows, and its reflection
    heron = [
        "..ww.......",
        "Dwwww......",
        "..wwwyyyy..",
        "...w.......",
        "...ww......",
        "....w......",
        "....ww.....",
        "...gggg....",
        "..ggggDD...",
        ".gggggDDD..",
        ".ggggggDDD.",
        "..gggggDDD.",
        "...gggDD...",
        "....gD.....",
        "....l.l....",
        "....l.l....",
        "....l.l....",
        "....l.l....",
        "...ll.ll...",
        "...........",
    ]
    colours = {"w": WHITE, "g": LGREY, "D": DGREY, "y": YELLOW, "l": BROWN}
    hx, hy = 12, horizon - 8
    grid = [[colours.get(ch) for ch in row] for row in heron]
    half_blocks(c, hx, hy, grid)
    # its reflection, broken by the swell
    for y in range(4):
        for x, ch in enumerate(heron[12 - y * 3]):
            if ch != "." and (x + y) % 2 == 0:
                c.put(hx + x, horizon + 1 + y, "░", LGREY if y < 2 else DGREY, BLUE if y < 2 else BLACK)

    # reflections of the reeds
    for x in range(ADVERT_COLS):
        if rng.random() < 0.35:
            c.put(x, horizon, rng.choice("│:"), GREEN, BLUE)

    # the tide table: hours as tides
    y = 36
    c.box(6, y, 72, y + 15, CYAN, style="dh", title="tide table", title_fg=WHITE)
    rows = [
        ("high water", "22:00", "the board comes in with the tide"),
        ("low water", "07:00", "and goes out at breakfast"),
        ("sysop", "", "Tallowreed"),
        ("number", "", "+1 (555) 021-0162"),
        ("lines", "", "2 nodes, 14.4 v.32bis"),
        ("software", "", "Mudflat BBS 1.6"),
    ]
    for i, (key, when, value) in enumerate(rows):
        row = y + 2 + i * 2
        c.put(9, row, key, CYAN)
        c.put(21, row, when, WHITE)
        c.put(28, row, value, LCYAN if key in ("sysop", "number") else LGREY)
    # a tide curve along the side of the table
    for k in range(14):
        level = int(4 + 3 * math.sin(k / 13 * 2 * math.pi))
        for j in range(level):
            c.put(64 + j, y + 1 + k, "░▒▓"[min(2, j // 2)], BLUE if j < 4 else CYAN)

    # the pitch
    y = 53
    pitch = [
        "files from the tide: every nocturnix issue, every umbra, flux",
        "and halcyon pack, carried out here on the night boat from the",
        "lantern basement. slow lines, salt on the wires, no busy signals",
        "after midnight. leave a word for the herons in the message base.",
    ]
    for i, line in enumerate(pitch):
        c.put(8, y + i, line, LGREY if i % 2 else LCYAN)
    # waves to close it
    for y in range(y + 5, y + 9):
        for x in range(ADVERT_COLS):
            phase = math.sin(x * 0.3 + y * 1.3)
            if phase > 0.3:
                c.put(x, y, "▄" if phase > 0.8 else "▀", CYAN if y % 2 else BLUE)
            elif phase > -0.2:
                c.put(x, y, "~", BLUE)

    # what washed up this week
    y = 67
    c.put(6, y, "▐", CYAN)
    c.put(8, y, "washed up this week", WHITE)
    shade_bar(c, 28, 72, y, BLUE)
    files = [
        ("NOCTRNX5.ZIP", "1,204k", "nocturnix #5, the whole issue"),
        ("UMBRA-11.ZIP", "  611k", "umbra pack eleven, with the ads"),
        ("FLX-0994.ZIP", "  488k", "flux, september, mothwing inside"),
        ("HLCN-07.ZIP ", "  702k", "halcyon seven, frost and static"),
        ("LONGSIG.ZIP ", "   96k", "the long signal, parts 1 to 5"),
        ("TIDES.TXT   ", "    4k", "when the lines are up, by moon"),
    ]
    for i, (name, size, what) in enumerate(files):
        row = y + 2 + i
        c.put(8, row, name, LCYAN if i % 2 == 0 else CYAN)
        c.put(22, row, size, LGREY)
        c.put(30, row, "░", BLUE)
        c.put(32, row, what, LGREY if i % 2 else WHITE)
    # the night boat: where the files come from
    boats = [("from the lantern basement", "fri 23:00", "the new issue"),
             ("from neon catacombs", "sat 01:30", "flux, vga"),
             ("from frostgate", "sun 02:00", "halcyon")]
    for i, (where, when, what) in enumerate(boats):
        row = y + 9 + i
        c.put(8, row, "≈", BLUE)
        c.put(10, row, where, CYAN)
        c.put(37, row, when, WHITE)
        c.put(49, row, what, LGREY)
    y += 4
    # mud flats at low water
    for y in range(y + 9, y + 13):
        for x in range(ADVERT_COLS):
            r = rng.random()
            wet = math.sin(x * 0.13 + y) > 0.4
            if wet:
                c.put(x, y, "▒" if r < 0.5 else "░", BLUE, BLACK if r < 0.7 else BROWN)
            elif r < 0.8:
                c.put(x, y, "░▒▓"[int(r * 3.7) % 3], BROWN, BLACK)

    # a moth, the artist's mark, and the tag
    y = 89
    moth = [
        "..#...........#..",
        "...#.........#...",
        "ooo.#.......#.ooo",
        "oOOoo#.....#ooOOo",
        "oOxxOoo.#.ooOxxOo",
        ".oOxxOoo#ooOxxOo.",
        "..oOOoo.#.ooOOo..",
        "...ooo..#..ooo...",
        "..oooo..#..oooo..",
        ".oOOo...#...oOOo.",
        ".oOo.........oOo.",
        "..o...........o..",
    ]
    colours = {"#": LGREY, "o": MAGENTA, "O": LMAGENTA, "x": WHITE}
    grid = [[colours.get(ch) for ch in row] for row in moth]
    half_blocks(c, 52, y - 1, grid)
    c.put(8, y + 1, "mothwing", LMAGENTA)
    c.put(16, y + 1, "/", DGREY)
    c.put(17, y + 1, "flux", MAGENTA)
    c.put(8, y + 3, "for saltmarsh, nocturnix #5", DGREY)
    c.put(8, y + 5, "the tide is in. dial.", CYAN)
    name_plate(c, "saltmarsh", "+1 (555) 021-0162", [WHITE, LCYAN, LCYAN], BLUE, CYAN)
    return c


if __name__ == "__main__":
    write(draw(), "../63-saltmarsh.ans", 21568)
