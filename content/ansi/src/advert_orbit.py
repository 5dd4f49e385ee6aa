"""Hollow Orbit, distribution site: a ringed planet far out, and the board's
facts as a mission log."""
import math
import random

from kit import *


def planet_grid(radius_x, radius_y, tilt, rng):
    """A banded planet with a ring; pixels in colours, None for space."""
    w, h = int(radius_x * 4.2), int(radius_y * 3.2)
    cx, cy = w / 2, h / 2
    grid = [[None] * w for _ in range(h)]
    bands = [YELLOW, BROWN, BROWN, RED, BROWN, YELLOW, BROWN, RED, RED, BROWN]
    ring = lambda px, py: ((px - cx) / (radius_x * 2.0)) ** 2 + ((py - cy - (px - cx) * tilt) / (radius_y * 0.45)) ** 2
    for py in range(h):
        for px in range(w):
            body = ((px - cx) / radius_x) ** 2 + ((py - cy) / radius_y) ** 2
            r = ring(px, py)
            on_ring = 0.72 < r < 1.0
            in_front = py > cy + (px - cx) * tilt
            if on_ring and (in_front or body > 1):
                grid[py][px] = WHITE if 0.8 < r < 0.9 else LGREY
            elif body <= 1:
                lat = (py - cy) / radius_y + 0.15 * math.sin(px * 0.3)
                colour = bands[int((lat + 1) / 2 * (len(bands) - 1))]
                # the night side
                if (px - cx) / radius_x + 0.2 * (py - cy) / radius_y > 0.55:
                    colour = DGREY if colour != YELLOW else BROWN
                if (px - cx) / radius_x + 0.2 * (py - cy) / radius_y > 0.8:
                    colour = BLACK
                grid[py][px] = colour
            elif 0.72 < r < 1.0 and not in_front:
                grid[py][px] = None
    return grid


def draw():
    rng = random.Random(68)
    c = Canvas(96, ADVERT_COLS)

    # deep space
    for y in range(c.rows - 1):
        for x in range(ADVERT_COLS):
            r = rng.random()
            if r < 0.012:
                c.put(x, y, "∙", WHITE)
            elif r < 0.03:
                c.put(x, y, ".", LGREY if r < 0.022 else BLUE)
            elif r < 0.033:
                c.put(x, y, "+", LCYAN)

    # the planet, low on the right
    grid = planet_grid(9, 16, 0.18, rng)
    half_blocks(c, 38, 0, grid)

    # a thin nebula drifting behind everything
    for y in range(0, 19):
        for x in range(0, 40):
            cloud = math.sin(x * 0.15 + y * 0.3) + math.sin(y * 0.45 - x * 0.05) + rng.random() * 0.8
            if cloud > 1.3 and c.get(x, y)[0] == " ":
                c.put(x, y, "░" if cloud < 1.9 else "▒", MAGENTA if (x + y) % 7 else BLUE)

    # a small grey moon keeping its distance
    moon = [[None if ((px - 4.5) / 4.6) ** 2 + ((py - 9) / 9.2) ** 2 > 1 else
             WHITE if (px - 3) ** 2 + ((py - 6) / 2) ** 2 < 2 else
             (LGREY if (px * 3 + py) % 7 else DGREY) if px < 6 else DGREY for px in range(10)] for py in range(19)]
    half_blocks(c, 8, 2, moon)

    # HOLLOW ORBIT: hot letters with speed lines trailing to the left
    heat = [WHITE, YELLOW, YELLOW, YELLOW, LRED, LRED, LRED, LRED, RED, RED, RED, BROWN, RED, RED]
    for word, x, y in (("HOLLOW", 2, 20), ("ORBIT", 21, 29)):
        w = word_width(word, bold=True)
        for k in range(4):
            row = y + 1 + k * 2
            for xx in range(0, x - 1):
                if c.get(xx, row)[0] in " .∙+" and (xx + k * 3) % 5:
                    c.put(xx, row, "─" if xx > x - 12 else "-", RED if xx > x - 8 else DGREY)
        big_word(c, x, y, word, lambda px, py: heat[py], sy=2, bold=True, shadow=BLUE)

    c.put(60, 31, "dist site", LRED)
    c.put(60, 32, "of nocturnix", DGREY)

    # an orbit traced around the middle, with the board as its satellite
    oy = 46
    for a in range(0, 360, 4):
        t = math.radians(a)
        x = int(round(39 + 34 * math.cos(t)))
        y = int(round(oy + 6 * math.sin(t)))
        if c.inside(x, y):
            c.put(x, y, "∙" if a % 12 else "°", CYAN if math.sin(t) > 0 else BLUE)
    sat = ["▄█▄", "▀█▀"]
    for r, line in enumerate(sat):
        c.put(68, oy + 3 + r, line, WHITE)
    c.put(66, oy + 3, "═", LBLUE)
    c.put(71, oy + 3, "═", LBLUE)
    c.put(64, oy + 6, "you are here", DGREY)
    c.centre(oy - 1, "far out,", LGREY)
    c.centre(oy, "still on", WHITE)
    c.centre(oy + 1, "the last stop for nocturnix", LRED)

    # the mission log
    y = 56
    c.fill(3, y, 75, y + 17, " ", LGREY)
    c.box(3, y, 75, y + 17, RED, style="double", title="mission log", title_fg=YELLOW)
    log = [
        ("crew", "Perigee, sysop and only astronaut"),
        ("uplink", "+1 (555) 079-0108"),
        ("radio", "one node, 9600 baud v.32"),
        ("window", "weekends, friday dusk to monday dawn"),
        ("cargo", "nocturnix 1-5, umbra packs, the long signal"),
        ("software", "Apogee BBS 0.9 beta, forever beta"),
        ("status", "still on. still far out. still listening."),
    ]
    for i, (key, value) in enumerate(log):
        row = y + 2 + i * 2
        c.put(6, row, f"T+{i * 17:03d}", DGREY)
        c.put(13, row, key.rjust(8), LRED)
        c.put(22, row, "»", RED)
        c.put(24, row, value, WHITE if key in ("crew", "uplink") else LGREY)
    # a signal meter down the right side of the log
    for k in range(15):
        lit = k > 4
        c.put(72, y + 1 + k, "▬"[:0] or "■", LRED if lit and k > 10 else YELLOW if lit else DGREY)

    # the pitch
    y = 75
    pitch = [
        "the board at the edge of the map. one line, slow and steady,",
        "open when the week lets go. call when the other boards are busy",
        "and take the whole of nocturnix home with you, a byte at a time.",
    ]
    for i, line in enumerate(pitch):
        c.put(8, y + i, line, LRED if i == 1 else LGREY)

    # the artist's tag, trailing like a comet
    y = 81
    for x in range(8, 40):
        c.put(x, y, SHADES[min(4, (x - 8) // 7)], [BLUE, BLUE, RED, RED, LRED][min(4, (x - 8) // 7)])
    c.put(41, y, "vexkirra", YELLOW)
    c.put(49, y, "/", DGREY)
    c.put(50, y, "umbra", LRED)
    c.put(41, y + 2, "for hollow orbit, nocturnix #5", DGREY)

    # the asteroid belt the board's packets have to cross
    for yy in range(y + 5, y + 13):
        centre = y + 9 + 2 * math.sin(0.1 * 0)
        for x in range(ADVERT_COLS):
            band = abs(yy - (y + 9 + 1.5 * math.sin(x * 0.08)))
            if rng.random() < 0.8 - band * 0.22:
                r = rng.random()
                c.put(x, yy, "▄▀■▪"[:3][int(r * 3)] if r < 0.6 else rng.choice("░▒"),
                      rng.choice([BROWN, DGREY, LGREY, BROWN]), BLACK)
    name_plate(c, "hollow orbit", "+1 (555) 079-0108", [YELLOW, WHITE, YELLOW], RED, LRED)
    return c


if __name__ == "__main__":
    write(draw(), "../68-hollow-orbit.ans", 23055)
