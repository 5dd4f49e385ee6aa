"""The Lantern Basement, world headquarters: a hanging lantern over warm brick."""
import random

from kit import *


def lantern_grid():
    """Pixel colours of a hurricane lantern, 23 wide and 32 tall."""
    w, h, cx = 23, 32, 11
    grid = [[None] * w for _ in range(h)]

    def put(x, y, colour):
        if 0 <= x < w and 0 <= y < h:
            grid[y][x] = colour
    # the wire handle, an arch over the cap
    for x in range(w):
        for y in range(0, 7):
            d = ((x - cx) / 8.5) ** 2 + ((y - 7) / 6.5) ** 2
            if 0.82 < d < 1.12:
                put(x, y, LGREY if x < cx else DGREY)
    # cap: a stepped cone with a bright ridge
    for y, half in ((4, 2), (5, 3), (6, 5), (7, 6), (8, 7)):
        for x in range(cx - half, cx + half + 1):
            put(x, y, YELLOW if y == 4 or x == cx - half else BROWN if x < cx + half - 1 else DGREY)
    for x in range(cx - 8, cx + 9):
        put(x, 9, BROWN)
        put(x, 10, DGREY)
    # the glass globe, bulging, lit from the flame
    fy = 19
    for y in range(11, 27):
        half = 5 + 3.5 * (1 - ((y - 18.5) / 8.5) ** 2)
        for x in range(w):
            if abs(x - cx) <= half:
                d = ((x - cx) ** 2 + ((y - fy) * 0.8) ** 2) ** 0.5
                put(x, y, YELLOW if d < 4 else BROWN if d < 6.5 else RED)
    # the flame: a teardrop, white at its heart
    # (its colours change on even rows, where two pixels share a cell)
    for y in range(14, 24):
        half = [0, 0, 1, 1, 1, 1, 1, 1, 0, 0][y - 14]
        for x in range(cx - half, cx + half + 1):
            put(x, y, WHITE if 16 <= y <= 21 and (half or y < 20) else YELLOW)
    # guard wires over the glass
    for y in range(11, 27):
        for x in (cx - 7, cx + 7):
            if grid[y][x] is not None:
                put(x, y, DGREY)
    # the base and its wick knob
    for y in range(27, 32):
        half = 9 if y < 30 else 8
        for x in range(cx - half, cx + half + 1):
            put(x, y, YELLOW if y == 27 else BROWN if y < 30 else DGREY)
    put(cx + 10, 28, LGREY)
    put(cx + 11, 28, LGREY)
    return grid


def draw():
    rng = random.Random(62)
    c = Canvas(164, ADVERT_COLS)

    # the ceiling beam and the hook
    for x in range(ADVERT_COLS):
        c.put(x, 0, "▄", BROWN)
        c.put(x, 1, rng.choice("▓▓▒"), BROWN, BLACK)
    shade_bar(c, 0, 15, 2, DGREY, reverse=True)
    c.put(39, 2, "╤", LGREY)

    # the lantern, drawn in half-block pixels: handle, cap, glass globe, base
    grid = lantern_grid()
    lx, ly = 39 - len(grid[0]) // 2, 3
    half_blocks(c, lx, ly, grid)
    # the glow on the dark around it
    for r in range(6, 17):
        for xs in (range(lx - 1, lx - 10, -1), range(lx + len(grid[0]), lx + len(grid[0]) + 9)):
            for k, x in enumerate(xs):
                level = 3 - k // 2 - abs(r - 12) // 2
                if level > 0 and c.get(x, r)[0] == " ":
                    c.put(x, r, SHADES[level], BROWN if level > 1 else RED)
    # warm dark around the lamp
    for y in range(3, 20):
        for x in range(ADVERT_COLS):
            if c.get(x, y)[0] == " ":
                near = 1 - ((x - 39) / 40) ** 2 - ((y - 12) / 10) ** 2
                if rng.random() < near * 0.9:
                    c.put(x, y, "░", RED if near > 0.55 else DGREY)
    c.put(4, 9, "the lamp stays lit", DGREY)
    c.put(5, 10, "all night, every night", DGREY)
    c.put(57, 14, "come down the steps", DGREY)
    c.put(60, 15, "mind the cables", DGREY)

    # THE
    c.ramp_text(31, 21, "t  h  e", [BROWN, YELLOW, WHITE, YELLOW, BROWN])
    shade_bar(c, 12, 27, 21, RED, reverse=True)
    shade_bar(c, 41, 56, 21, RED)

    fire = [WHITE, WHITE, YELLOW, YELLOW, YELLOW, BROWN, BROWN, BROWN, BROWN, RED, RED, RED, RED, RED]
    x0 = (ADVERT_COLS - word_width("LANTERN", bold=True)) // 2
    big_word(c, x0, 23, "LANTERN", lambda px, py: fire[py], sy=2, bold=True)
    x0 = (ADVERT_COLS - word_width("BASEMENT", bold=True)) // 2
    big_word(c, x0, 32, "BASEMENT", lambda px, py: fire[py], sy=2, bold=True)
    # embers behind the letters, thinning out to the sides
    for y in range(22, 41):
        for x in range(ADVERT_COLS):
            if c.get(x, y)[0] == " ":
                heat = 1 - abs(x - 39) / 40 - abs(y - 31) / 30
                if rng.random() < heat * 1.1:
                    c.put(x, y, "░" if rng.random() < 0.8 else "▒", RED if heat > 0.45 else DGREY)
    # sparks rising from the letters
    for _ in range(26):
        x, y = rng.randrange(8, 71), rng.randrange(17, 23)
        if c.get(x, y)[0] == " ":
            c.put(x, y, rng.choice("∙.'°"), rng.choice([YELLOW, BROWN, RED, LRED]))

    # the banner: world headquarters
    y = 42
    for x in range(ADVERT_COLS):
        c.put(x, y, "▄", RED)
        c.put(x, y + 2, "▀", RED)
    c.fill(0, y + 1, ADVERT_COLS - 1, y + 1, " ", LGREY, RED)
    c.put(9, y + 1, "▐ W O R L D   H E A D Q U A R T E R S ▌  of  nocturnix", YELLOW, RED)
    c.put(9, y + 1, "▐", BROWN, RED)
    c.put(47, y + 1, "▌", BROWN, RED)
    c.put(50, y + 1, "of", BROWN, RED)
    c.put(54, y + 1, "nocturnix", WHITE, RED)

    # the facts, in a double frame
    y = 47
    c.box(4, y, 74, y + 16, BROWN, style="double", title="the board", title_fg=YELLOW)
    facts = [
        ("sysop", "Nightjar, editor of nocturnix"),
        ("number", "+1 (555) 013-0147"),
        ("nodes", "4 lines, 28.8 v.34 on every node"),
        ("hours", "24 hours, 7 days, lamp never out"),
        ("software", "Lamplighter BBS 2.3, hand patched"),
        ("storage", "2.1 gigs online, the full archive"),
        ("nets", "umbranet, fluxlink, halcyon echo"),
    ]
    for i, (key, value) in enumerate(facts):
        row = y + 2 + i * 2
        c.put(8, row, key.rjust(9), BROWN)
        c.put(18, row, "░▒▓", RED)
        c.put(22, row, value, YELLOW if key in ("number", "sysop") else LGREY)
    for row in range(y + 1, y + 16):
        c.put(72, row, "░▒▓"[row % 3], BROWN)

    # the pitch, in the warm light
    y = 66
    pitch = [
        "every issue of nocturnix is born on these four lines.",
        "the editors read your poems here first, under a bare bulb,",
        "between the water heater and the shelf of dead modems.",
        "",
        "call in, leave a verse in the lantern log, take home the",
        "whole run of the magazine, the art packs of umbra, flux",
        "and halcyon, and the long signal from its first page.",
        "",
        "new callers get full access on the first night.",
        "no ratios. no upload quotas. just write something.",
    ]
    for i, line in enumerate(pitch):
        c.put(10, y + i, line, LGREY if i not in (8, 9) else WHITE)
        if line:
            c.put(7, y + i, "▌", [RED, BROWN, YELLOW][i % 3])

    # warm light spilling along the edges of the pitch
    for yy in range(66, 77):
        for x in list(range(0, 6)) + list(range(73, ADVERT_COLS)):
            d = min(x, ADVERT_COLS - 1 - x)
            if rng.random() < 0.9 - d * 0.12:
                c.put(x, yy, "░▒▓"[max(0, 2 - d // 2)], RED if d < 2 else DGREY)

    # the brick wall of the basement, warmest under the lamp; every brick is worn
    # differently, mortar between
    y = 78
    for r in range(22):
        offset = 0 if r % 2 == 0 else 4
        for x in range(ADVERT_COLS):
            brick = (x + offset) // 8
            seed = random.Random(brick * 31 + r * 7)
            warmth = 3 - abs(x - 39) // 12 - r // 8 + seed.choice([0, 0, 1, -1])
            warmth = max(0, min(4, warmth))
            if (x + offset) % 8 == 7:
                c.put(x, y + r, "│" if r % 2 else "┼", DGREY)
                continue
            worn = rng.random()
            if warmth >= 3:
                c.put(x, y + r, "▓" if worn < 0.7 else "▒", BROWN if warmth == 3 else YELLOW, RED)
            elif warmth >= 1:
                c.put(x, y + r, "▓" if worn < 0.6 else "▒", RED, BLACK if worn < 0.8 else BROWN)
            else:
                c.put(x, y + r, "▒" if worn < 0.6 else "░", RED if worn < 0.3 else DGREY, BLACK)
    # a plaque on the bricks
    c.fill(24, y + 8, 54, y + 12, " ", LGREY, BLACK)
    c.box(24, y + 8, 54, y + 12, YELLOW, style="single")
    c.centre(y + 9, "the lantern basement", WHITE)
    c.centre(y + 10, "+1 (555) 013-0147", YELLOW)
    c.centre(y + 11, "est. in a cellar", BROWN)

    # the lantern log: what callers left last week
    y = 102
    c.box(2, y, 76, y + 19, RED, style="single", title="from the lantern log", title_fg=YELLOW)
    log = [
        ("Wren Halloway", "left a poem about the radiator again. it is good."),
        ("Kestrel", "the relay is quiet tonight, so i came down here"),
        ("Old Static", "carrier lost twice, came back twice. worth it."),
        ("Tallowreed", "saltmarsh has the new issue. tide permitting."),
        ("Marisol Quint", "who keeps moving the lamp? it was on the left."),
        ("Perigee", "hollow orbit online this weekend. bring coffee."),
        ("Juniper Vale", "frostgate says hello. minus thirty and dialling."),
        ("Halfmoon", "read the long signal part 3 twice. no spoilers."),
        ("Nightjar", "lamp is on. door is open. write something."),
    ]
    for i, (who, said) in enumerate(log):
        row = y + 2 + i * 2
        c.put(5, row, f"{i + 1:2}", DGREY)
        c.put(8, row, who, [YELLOW, LRED, BROWN][i % 3])
        c.put(8 + len(who), row, ":", DGREY)
        c.put(24, row, said, LGREY if i % 2 else WHITE)

    # the file areas, as the menu shows them
    y = 124
    c.fill(8, y, 70, y + 1, "▄", BROWN)
    for x in range(8, 71):
        c.put(x, y, "▄", BROWN)
        c.put(x, y + 1, " ", LGREY, BROWN)
    c.put(10, y + 1, "file areas", YELLOW, BROWN)
    c.put(52, y + 1, "ratio: none", WHITE, BROWN)
    areas = [
        ("A", "nocturnix, issues 1 to 5", "all of it"),
        ("B", "umbra art packs", "ansi, ascii"),
        ("C", "flux art packs", "ansi, vga"),
        ("D", "halcyon art packs", "ansi, music"),
        ("E", "the long signal", "every part"),
        ("F", "poetry, unsorted", "your uploads"),
        ("G", "terminal programs", "and dialers"),
        ("H", "the cellar", "sysop's picks"),
    ]
    for i, (key, name, note) in enumerate(areas):
        row = y + 3 + i * 2
        c.put(10, row, "[", DGREY)
        c.put(11, row, key, WHITE)
        c.put(12, row, "]", DGREY)
        c.put(15, row, name, YELLOW if i % 2 == 0 else BROWN)
        c.put(15 + len(name) + 1, row, "." * (40 - len(name)), RED)
        c.put(57, row, note, LGREY)
    for x in range(8, 71):
        c.put(x, y + 19, "▀", BROWN)

    # a string of small lamps
    for x in range(4, 76, 6):
        c.put(x, y + 21, "╤", DGREY)
        c.put(x, y + 22, "▄", YELLOW if x % 12 == 4 else BROWN)
        for k in range(1, 6):
            c.put(x + k, y + 21, "─", DGREY)
    # who is on the four nodes right now
    y = 148
    c.put(8, y, "who's down here", YELLOW)
    shade_bar(c, 24, 70, y, RED)
    online = [
        ("1", "Nightjar", "reading the poem base", "28800"),
        ("2", "Wren Halloway", "uploading a poem", "14400"),
        ("3", "Palefox", "writing the long signal", "28800"),
        ("4", "waiting for you", "", ""),
    ]
    for i, (node, who, doing, speed) in enumerate(online):
        row = y + 2 + i
        c.put(8, row, "node " + node, BROWN)
        c.put(16, row, who, WHITE if doing else DGREY)
        c.put(32, row, doing, LGREY)
        c.put(58, row, speed, YELLOW)
        if speed:
            c.put(56, row, "■", LRED if i % 2 else YELLOW, BLACK, i == 1)

    # the artist's tag
    y = 156
    shade_bar(c, 0, 40, y, RED, reverse=True)
    c.put(44, y, "ophidia", LRED)
    c.put(51, y, "/", DGREY)
    c.put(52, y, "umbra", RED)
    c.put(58, y, "▄▀▄ ▀▄▀", BROWN)
    c.put(2, y + 2, "a nocturnix #5 advert", DGREY)
    c.put(52, y + 2, "for the world hq", DGREY)
    c.put(30, y + 4, "▄", RED)
    c.put(31, y + 4, "▄", BROWN)
    c.put(32, y + 4, "▄", YELLOW)
    c.put(34, y + 4, "lit by hand", DGREY)
    name_plate(c, "the lantern basement", "+1 (555) 013-0147", [YELLOW, WHITE, YELLOW], RED, BROWN)
    return c


if __name__ == "__main__":
    write(draw(), "../62-lantern-basement.ans", 41748)
