"""The eleven full-screen pictures of NOCTURNIX #5, drawn on the content kit's canvas.

content/make_content.py writes them into their .pic sources (the files the build
compiles); the output is the same on every run (fixed seeds), so a diff shows exactly
what a change to a drawing did."""

import math
import os
import random
import sys

from kit import *
from letterforms import *


# ---------------------------------------------------------------- 1 Midnight Circuit
def menu1():
    c = Canvas(50, first=1)
    rnd = random.Random(1)
    # the chip that carries the name
    cx1, cx2, top, bottom = 6, 75, 5, 13
    wires = Wires()
    # pins on the chip's long sides, traces out to the screen's edges and to pads
    pads = []
    for i, px in enumerate(range(cx1 + 3, cx2 - 1, 4)):
        up_turn = rnd.choice([2, 3, 3, 4])
        if i % 3 == 1:
            wires.path((px, top - 1), (px, 1))
        else:
            tx = px + rnd.choice([-2, 2, 3, -3])
            wires.path((px, top - 1), (px, up_turn), (tx, up_turn), (tx, 1 if i % 2 else up_turn - 1))
            if i % 2 == 0:
                pads.append((tx, up_turn - 1))
        down = rnd.choice([15, 16, 17, 18, 19])
        if i % 4 == 0:
            wires.path((px, bottom + 1), (px, 22))
            pads.append((px, 22))
        else:
            tx = px + rnd.choice([-2, 2])
            end = rnd.choice([19, 20, 21, 22])
            wires.path((px, bottom + 1), (px, down), (tx, down), (tx, end))
            pads.append((tx, end))
    # a bus along the bottom edge, tapped by the side traces
    wires.path((1, 23), (80, 23))
    wires.path((3, 9), (3, 23))
    wires.path((78, 9), (78, 23))
    wires.path((3, 9), (cx1 - 1, 9))
    wires.path((cx2 + 1, 9), (78, 9))
    wires.draw_onto(c, BLUE)
    for x, y in pads:
        c.put(x, y, rnd.choice(["■", "○", "◘", "■"]), LBLUE)
    # glints of signal on the traces
    for (x, y), m in list(wires.mask.items()):
        if rnd.random() < 0.06 and y not in (23,):
            c.put(x, y, "∙" if m & (L | R) and not m & (U | D) else c.get(x, y)[0], LCYAN)
    # the chip
    c.fill(cx1, top, cx2, bottom)
    c.box(cx1, top, cx2, bottom, LBLUE, style="double")
    for px in range(cx1 + 3, cx2 - 1, 4):
        c.put(px, top, "╤", LBLUE)
        c.put(px, bottom, "╧", LBLUE)
        c.put(px, top - 1, "│", LBLUE)
        c.put(px, bottom + 1, "│", LBLUE)
    c.put(cx1 + 1, top + 1, "○", DGREY)
    c.put(cx1, 9, "╢", LBLUE)
    c.put(cx2, 9, "╟", LBLUE)
    # the name etched into the chip as traces between solder pads
    circuit_traces(c, 11, top + 1)
    c.put(cx1 + 3, bottom - 1, "N0X-05", DGREY)
    c.put(cx2 - 22, bottom - 1, "ISSUE #5", WHITE)
    c.put(cx2 - 13, bottom - 1, "\u2219 UMBRA '96", LBLUE)
    # credit plate and the way out, as parts on the board
    c.fill(24, 16, 57, 18)
    c.box(24, 16, 57, 18, BLUE)
    c.put(26, 17, "Midnight Circuit", WHITE)
    c.put(43, 17, "\u2219", BLUE)
    c.put(45, 17, "Vexkirra", LCYAN)
    c.fill(30, 20, 52, 22)
    c.box(30, 20, 52, 22, LBLUE, style="dh")
    c.put(32, 21, "◘", LCYAN)
    c.put(34, 21, "ESC", WHITE)
    c.put(38, 21, "to power down", LBLUE)
    return c



def disc(pix, cx, cy, r, colour_at, aspect=1.0):
    """A filled circle of half-block pixels; colour_at(dx, dy) may return None."""
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r * aspect) - 1, int(cx + r * aspect) + 2):
            dx, dy = (x - cx) / aspect, y - cy
            if dx * dx + dy * dy <= r * r:
                colour = colour_at(dx, dy)
                if colour is not None:
                    pix.set(x, y, colour)


def stars(c, rnd, rows, cols, count, palette, glyphs="∙∙··*+"):
    for _ in range(count):
        x, y = rnd.randint(*cols), rnd.randint(*rows)
        if c.get(x, y)[0] == " ":
            c.put(x, y, rnd.choice(glyphs), rnd.choice(palette))


# ---------------------------------------------------------------- 2 Deep Water
def menu2():
    c = Canvas(50, first=1)
    rnd = random.Random(2)
    sea = 10  # the surface row
    stars(c, rnd, (1, 8), (1, 80), 45, [DGREY, BLUE, LBLUE, WHITE])
    pix = Pixels()
    # a full moon low over the water at the left
    disc(pix, 8.5, 8, 7.5, lambda dx, dy: WHITE if dx + dy < -4 else LGREY if dx + 0.5 * dy < 2.5
         else DGREY, aspect=0.5)
    pix.draw_onto(c)
    x0 = 20
    # the sea, lighter under the surface and black in the deep
    bands = {sea: (LBLUE, BLUE, LIGHT), sea + 1: (CYAN, BLUE, LIGHT), sea + 2: (BLACK, BLUE, LIGHT),
             sea + 3: (BLACK, BLUE, " "), sea + 4: (BLACK, BLUE, " "), sea + 5: (BLACK, BLUE, LIGHT),
             sea + 6: (BLUE, BLACK, DENSE), sea + 7: (BLUE, BLACK, MEDIUM),
             sea + 8: (BLUE, BLACK, LIGHT), sea + 9: (BLUE, BLACK, LIGHT),
             sea + 10: (DGREY, BLACK, LIGHT)}
    for y, (fg, bg, ch) in bands.items():
        for x in range(1, 81):
            c.put(x, y, ch, fg, bg)
    # swell on the surface
    for x in range(1, 81):
        h = math.sin(x / 4.0) + 0.6 * math.sin(x / 1.7 + 1)
        c.put(x, sea - 1, "▄" if h > 0.2 else " ", LBLUE if h > 0.9 else BLUE)
    # the moon's path on the water
    for y in range(sea, sea + 5):
        for x in range(5, 13):
            if rnd.random() < 0.5 - 0.08 * (y - sea):
                c.put(x, y, rnd.choice("─=-"), WHITE if y < sea + 2 else LGREY, c.get(x, y)[2])
    # the name seen through the swell, and mirrored in the water below it
    c.fill(x0 - 1, 1, 80, 8)  # no star shines through the letters
    water_distorted(c, x0, 1, mirror_y=sea, mirror_rows=5)
    # the seabed: sand, kelp, a wreck's anchor, fish and bubbles
    for x in range(1, 81):
        c.put(x, 23, "▄" if (x * 7) % 5 else "▀", BROWN, BLACK)
    for kx in (3, 7, 11, 68, 73, 77):
        h = rnd.randint(4, 7)
        for k in range(h):
            c.put(kx + (k % 2), 22 - k, ")" if k % 2 else "(", GREEN if k < h - 2 else LGREEN,
                  c.get(kx + (k % 2), 22 - k)[2])
    for _ in range(16):
        x, y = rnd.randint(16, 64), rnd.randint(sea + 4, 21)
        c.put(x, y, rnd.choice("o°∙"), rnd.choice([LBLUE, CYAN, LCYAN]), c.get(x, y)[2])
    c.put(56, 17, "<°)))><", LCYAN)
    c.put(22, 15, "><>", CYAN)
    c.put(64, 18, "><>", BLUE)
    # the way up, written on a sunken plate
    c.fill(18, 19, 62, 22, " ", BLUE, BLACK)
    c.box(18, 19, 62, 22, BLUE)
    x = c.centre(20, "ESC to surface", LBLUE, x1=18, x2=62)
    c.put(x, 20, "ESC", WHITE)
    x = c.centre(21, "Deep Water \u2219 Ophidia / umbra \u2219 issue #5", LBLUE, x1=18, x2=62)
    c.put(x, 21, "Deep Water", LCYAN)
    return c


# ---------------------------------------------------------------- 3 Blue Cathedral
def lancet(cx, half, spring, peak):
    """Half-widths of a pointed arch, pixel row by pixel row from its springing line up
    to its point: two arcs of an equilateral arch, squeezed to the height asked for."""
    rows = {}
    for y in range(peak, spring + 1):
        t = (spring - y) / max(1, spring - peak)
        rows[y] = half * (math.sqrt(4 - 3 * t * t) - 1)
    return rows


def menu3():
    c = Canvas(50, first=1)
    # the west front: stone in the background, openings cut into it
    for y in range(9, 22):
        for x in range(1, 81):
            c.put(x, y, LIGHT if (x + y) % 7 else MEDIUM, DGREY)
    openings = Pixels()
    outline = Pixels()
    arches = [(39.5, 15, 42, 16), (13.5, 7, 42, 24), (66.5, 7, 42, 24)]
    for cx, half, spring, peak in arches:
        for y, dx in lancet(cx, half, spring, peak).items():
            lo, hi = int(round(cx - dx)), int(round(cx + dx))
            for x in range(lo, hi + 1):
                openings.set(x, y, BLACK)
            outline.set(lo - 1, y, LBLUE)
            outline.set(hi + 1, y, LBLUE)
            if y == peak:
                outline.set(lo, y - 1, LBLUE)
        for y in range(spring + 1, 44):
            for x in range(int(cx - half), int(cx + half) + 1):
                openings.set(x, y, BLACK)
            outline.set(int(cx - half) - 1, y, LBLUE)
            outline.set(int(cx + half) + 1, y, LBLUE)
    openings.draw_onto(c)
    for y in range(9, 22):
        for x in range(1, 81):
            if c.get(x, y)[0] in (FULL, UPPER, LOWER) and c.get(x, y)[1] == BLACK:
                c.put(x, y, " ")
    # the rose window in the great arch, its glass in rings and spokes
    def glass(dx, dy):
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        if r < 1.5:
            return WHITE
        if r > 9.0:
            return LBLUE
        if abs(math.sin(a * 4)) < 0.22:
            return LCYAN
        if r < 5:
            return CYAN
        return BLUE if int((a + math.pi) * 8 / math.pi) % 2 else LBLUE
    glass_pix = Pixels()
    disc(glass_pix, 39.5, 2 * 14, 10, glass, aspect=0.5)
    glass_pix.draw_onto(c)
    outline.draw_onto(c)
    # tall lancet windows in the side arches: bands of stained glass
    for cx in (13, 66):
        for y in range(15, 22):
            c.put(cx - 1, y, "▐" + [DENSE, MEDIUM, FULL][y % 3] + "▌",
                  [BLUE, LBLUE, CYAN, LCYAN][y % 4])
    # the name over the door, the cornice under it
    gothic(c, 2, 1)
    c.put(1, 8, "▀▄" * 40, DGREY)
    # the nave's floor and the door's steps
    c.put(1, 22, "▄" * 80, DGREY)
    c.put(1, 23, "▀" * 80, DGREY)
    c.put(25, 22, "▄" * 31, LGREY)
    x = c.centre(20, "ESC leaves the nave", LBLUE)
    c.put(x, 20, "ESC", WHITE)
    c.put(2, 23, "Blue Cathedral", LBLUE, BLACK)
    c.put(17, 23, "\u2219 issue #5", LBLUE)
    c.put(64, 23, "cobaltine/flux", BLUE)
    return c


# ---------------------------------------------------------------- 4 Violet Hours
def menu4():
    c = Canvas(50, first=1)
    rnd = random.Random(4)
    stars(c, rnd, (1, 14), (1, 80), 55, [MAGENTA, LMAGENTA, DGREY, WHITE], "∙∙·*+☼")
    # a crescent moon, drawn by hand in half blocks
    for y, (text, colour) in enumerate([("  ▄▄█▀", WHITE), (" ██▀", WHITE), ("███", LMAGENTA),
                                         (" ██▄", LMAGENTA), ("  ▀▀█▄", MAGENTA)], start=1):
        for i, ch in enumerate(text):
            c.put(4 + i, y, ch, colour)
    c.fill(10, 3, 74, 12)  # the sign hangs in the dark
    neon_script(c, 11, 3)
    # dusk behind the rooftops: black above, violet at the horizon
    for x in range(1, 81):
        for y, shade in ((13, LIGHT), (14, LIGHT), (15, MEDIUM), (16, MEDIUM), (17, DENSE)):
            c.put(x, y, shade, MAGENTA)
        c.fill(x, 18, x, 23, " ", BLACK, MAGENTA)
    rnd2 = random.Random(44)
    x = 1
    while x <= 80:
        w = rnd2.randint(4, 9)
        h = rnd2.randint(3, 7)
        top = 23 - h + 1
        c.put(x, top, "▄" * min(w, 81 - x), BLACK, MAGENTA)
        for y in range(top + 1, 24):
            for bx in range(x, min(81, x + w)):
                lit = rnd2.random() < 0.22 and bx not in (x, x + w - 1)
                c.put(bx, y, "■" if lit else " ", rnd2.choice([LMAGENTA, LMAGENTA, YELLOW]) if lit
                      else LGREY, BLACK)
        x += w + rnd2.randint(0, 2)
    # clock tower at the right, where the hours are told
    c.put(76, 12, "▄", DGREY)
    c.put(75, 13, "▄█▄", DGREY, MAGENTA)
    for y in range(14, 24):
        c.put(73, y, "█▓▓▓▓▓█", DGREY)
    c.put(74, 15, "╔═══╗", LMAGENTA)
    c.put(74, 16, "║ ┼ ║", LMAGENTA)
    c.put(74, 17, "╚═══╝", LMAGENTA)
    c.put(75, 16, "∙", WHITE)
    c.put(77, 16, "∙", WHITE)
    c.put(76, 16, "┘", WHITE)
    # a neon sign on the street
    c.fill(18, 20, 53, 22)
    c.box(18, 20, 53, 22, MAGENTA)
    c.put(20, 21, "ESC", WHITE)
    c.put(24, 21, "closes the hours", LMAGENTA)
    c.put(42, 21, "\u2219", MAGENTA)
    c.put(44, 21, "open 24h", MAGENTA)
    c.put(18, 2, "Violet Hours", LMAGENTA)
    c.put(31, 2, "by mothwing / flux", MAGENTA)
    c.put(62, 2, "issue #5", LMAGENTA)
    return c


# ---------------------------------------------------------------- 5 Cyan Drift
def menu5():
    c = Canvas(50, first=1)
    rnd = random.Random(5)
    # wind-blown grains streaming across the sky in long shallow curves
    for stream in range(6):
        phase = stream * 1.3
        base = 2 + stream * 2.2
        for x in range(1, 81):
            y = base + 1.6 * math.sin(x / 11.0 + phase) + x / 40.0
            yi = int(round(y))
            if 1 <= yi <= 14 and rnd.random() < 0.45:
                c.put(x, yi, "∙" if rnd.random() < 0.55 else "·",
                      [CYAN, DGREY, CYAN, BLUE, LCYAN, DGREY][stream])
    # two dunes: the far one dim, the near one with a lit rim and a shadowed lee
    pix = Pixels()
    for x in range(80):
        far = 2 * 13 + 3.0 * math.sin(x / 9.0 + 2.0) + 1.5 * math.sin(x / 3.7)
        near = 2 * 17 + 3.5 * math.sin(x / 13.0 - 0.6) + 1.2 * math.sin(x / 5.3 + 1)
        slope = math.cos(x / 13.0 - 0.6)
        for y in range(int(far), 46):
            pix.set(x, y, BLUE)
        for y in range(int(near), 46):
            pix.set(x, y, CYAN)
        pix.set(x, int(near), LCYAN if slope < 0.3 else CYAN)
        if slope < -0.5:
            pix.set(x, int(near) + 1, LCYAN)
    pix.draw_onto(c)
    # the name in sand, the wind taking grains off every letter
    drifting_sand(c, 2, 3)
    # grain in the near dune's body
    for y in range(18, 24):
        for x in range(1, 81):
            ch, fg, bg, _ = c.get(x, y)
            if ch == FULL and fg == CYAN and rnd.random() < 0.3:
                c.put(x, y, rnd.choice([LIGHT, LIGHT, MEDIUM]), LCYAN, CYAN)
    c.put(3, 1, "Cyan Drift", LCYAN)
    c.put(14, 1, "\u2219 lumen drift / halcyon", CYAN)
    c.put(66, 1, "issue #5", LCYAN)
    c.put(48, 22, " drift home with ", BLACK, CYAN)
    c.put(65, 22, " ESC ", WHITE, BLUE)
    c.put(70, 22, " »» ", BLACK, CYAN)
    return c


# ---------------------------------------------------------------- 6 Greyscale Rhapsody
def menu6():
    c = Canvas(50, first=1)
    # a staff with notes running across the top, under its tempo
    c.put(5, 1, "adagio notturno", DGREY)
    c.put(21, 1, "♪ = 60", LGREY)
    c.put(56, 1, "issue #5", LGREY)
    c.put(65, 1, "op. 5, no. 6", DGREY)
    for y in (2, 3, 4, 5, 6):
        c.put(1, y, "─" * 80, DGREY)
    c.put(3, 3, "§", WHITE)
    c.put(3, 4, "§", LGREY)
    rnd = random.Random(6)
    x = 8
    while x < 78:
        y = rnd.randint(2, 6)
        c.put(x, y, rnd.choice("♪♫♪"), rnd.choice([WHITE, LGREY]))
        x += rnd.randint(3, 6)
    for bar in (25, 45, 65):
        for y in range(2, 7):
            c.put(bar, y, "│", DGREY)
    piano_keys(c, 17, 7)
    c.put(3, 13, "Greyscale Rhapsody", WHITE)
    c.put(22, 13, "\u2219 saltmarrow / halcyon", LGREY)
    c.put(59, 13, "ESC", WHITE)
    c.put(63, 13, "ends the recital", DGREY)
    # the keyboard: white keys three columns wide, black keys over their joints
    top, bottom = 15, 23
    for x in range(1, 81):
        edge = (x - 1) % 3 == 2
        for y in range(top, bottom):
            c.put(x, y, "│" if edge else "█", DGREY if edge else WHITE, LGREY if edge else BLACK)
        c.put(x, bottom, "▀", DGREY if edge else LGREY)
    black_after = {0, 1, 3, 4, 5}  # C D _ F G A _
    for key in range(26):
        if key % 7 in black_after:
            joint = key * 3 + 3
            for y in range(top, top + 5):
                c.put(joint - 1, y, "▌", WHITE, BLACK)
                c.put(joint, y, " ", BLACK, BLACK)
                c.put(joint + 1, y, "▐", WHITE, BLACK)
            c.put(joint, top + 5, "▀", DGREY, LGREY)
    c.put(1, top - 1, "▄" * 80, DGREY)
    return c



# ---------------------------------------------------------------- 7 Green Phosphor
def menu7():
    c = Canvas(50, first=1)
    # the monitor's case, rows 2 to 19, on a neck and a foot (rows 20 and 21)
    left, right, top, bottom = 3, 78, 2, 19
    c.fill(left, top, right, bottom, " ", BLACK, LGREY)
    c.put(left, top, " " + "▄" * (right - left - 1) + " ", LGREY)
    c.put(left, bottom, " " + "▀" * (right - left - 1) + " ", LGREY)
    for y in range(top + 1, bottom):
        c.put(left, y, "▐", LGREY)
        c.put(right, y, "▌", LGREY)
    c.put(33, 20, "▐" + "█" * 14 + "▌", DGREY)
    c.put(26, 21, "▀" * 30, LGREY)
    # the glass, sunk into a dark bevel
    gl, gr, gt, gb = 7, 74, 4, 16
    c.fill(gl, gt, gr, gb, " ", BLACK, BLACK)
    c.put(gl - 1, gt - 1, "▄" * (gr - gl + 3), DGREY, LGREY)
    c.put(gl - 1, gb + 1, "▀" * (gr - gl + 3), DGREY, LGREY)
    for y in range(gt, gb + 1):
        c.put(gl - 1, y, "▐", DGREY, LGREY)
        c.put(gr + 1, y, "▌", DGREY, LGREY)
    # what the screen shows
    c.put(gl + 2, gt, "C:\\NOCTURNIX>", GREEN)
    c.put(gl + 16, gt, "type issue.05", LGREEN)
    # the name as the terminal's character generator draws it, dot by dot
    dot_matrix(c, 14, gt + 2)
    c.put(gl + 2, gt + 9, "░▒▓█", GREEN)
    c.put(gl + 7, gt + 9, "green phosphor", LGREEN)
    c.put(gl + 22, gt + 9, "\u2219 quillfire / umbra \u2219 issue #5", GREEN)
    c.put(gl + 2, gt + 10, "8 menus ∙ 76 items ∙ 0 carriers lost", GREEN)
    c.put(gl + 2, gt + 11, "Press", GREEN)
    c.put(gl + 8, gt + 11, "ESC", LGREEN)
    c.put(gl + 12, gt + 11, "to log off.", GREEN)
    c.put(gl + 2, gt + 12, "C:\\NOCTURNIX>", GREEN)
    c.put(gl + 15, gt + 12, "▄", LGREEN)
    # the bezel below the glass: badge, vents and the power lamp
    c.put(gl, 18, "QUILL-14", DGREY, LGREY)
    c.put(32, 18, "▐▌▐▌▐▌▐▌▐▌▐▌▐▌▐▌", DGREY, LGREY)
    c.put(67, 18, "■", LGREEN, LGREY)
    c.put(69, 18, "power", DGREY, LGREY)
    return c


# ---------------------------------------------------------------- 8 Silver Screen
def menu8():
    c = Canvas(50, first=1)
    # curtains drawn back at both sides, gathered by a tie-back half way down
    folds = [" ", LIGHT, MEDIUM, DENSE, FULL, DENSE, MEDIUM, LIGHT]
    tie = 12
    for y in range(2, 23):
        width = 5 + round(4 * abs(y - tie) / 10) + (1 if y > tie + 6 else 0)
        for x in range(1, width + 1):
            ch = folds[(width - x) % len(folds)]
            c.put(x, y, ch, DGREY if ch == FULL else LGREY)
            c.put(81 - x, y, ch, DGREY if ch == FULL else LGREY)
    for x, rope in ((1, "════╕"), (76, "╒════")):
        c.put(x, tie, rope, WHITE)
    c.put(6, tie + 1, "\u2666", WHITE)
    c.put(75, tie + 1, "\u2666", WHITE)
    # the valance along the top
    for x in range(1, 81):
        c.put(x, 2, "▀", DGREY, BLACK)
        c.put(x, 3, "▀" if x % 6 in (0, 1, 5) else "█", DGREY, BLACK)
    # the screen
    sl, sr, st, sb = 10, 71, 5, 16
    c.fill(sl, st, sr, sb, " ", BLACK, LGREY)
    for x in range(sl, sr + 1):
        c.put(x, st, "▄", WHITE, BLACK)
        c.put(x, sb, "▀", DGREY, BLACK)
    # the silver screen: the name in light on the grey cloth
    silver_serif(c, sl + 1, st + 3)
    c.centre(st + 1, "t i d e w h i s p e r   p r e s e n t s", DGREY, LGREY, sl, sr)
    c.centre(sb - 1, "issue #5  \u2219  in glorious greyscale", DGREY, LGREY, sl, sr)
    # film running along the floor of the hall
    for x in range(1, 81):
        c.put(x, 18, "▄", DGREY)
        c.put(x, 19, " " if x % 3 == 1 else FULL, DGREY)
        c.put(x, 20, "▀", DGREY)
    for fx in range(4, 80, 12):
        c.put(fx, 19, "▐▒▒▒▒▒▌", LGREY)
    c.fill(26, 21, 55, 22)
    c.centre(21, "Silver Screen  \u2219  NOCTURNIX", LGREY)
    c.put(28, 22, "ESC", WHITE)
    c.put(32, 22, "\u2219 house lights up", LGREY)
    return c


# ---------------------------------------------------------------- the design chooser
def openmenu():
    c = Canvas(50, first=1)
    left, right, top, bottom = 2, 79, 3, 22
    c.box(left, top, right, bottom, LBLUE, style="double")
    # an inner rule under the name and studs in the corners
    c.put(left + 2, 14, "─" * (right - left - 3), BLUE)
    for x, y in ((left, top), (right, top), (left, bottom), (right, bottom)):
        c.put(x, y, "■", WHITE)
    masthead(c, 4, top + 2, tall=True, depth=(BLUE,))
    c.centre(15, "the text-mode art & literature magazine  \u2219  issue #5", LGREY, x1=left,
             x2=right)
    # eight swatches, one per design, in the colours of its toolbar
    swatches = [(LBLUE, WHITE), (BLUE, LBLUE), (BLUE, LBLUE), (MAGENTA, LMAGENTA), (CYAN, LCYAN),
                (LGREY, WHITE), (GREEN, LGREEN), (LGREY, WHITE)]
    x = 21
    for n, (dim, bright) in enumerate(swatches, 1):
        c.put(x, 17, "▄▄▄", bright)
        c.put(x, 18, "▀▀▀", dim)
        c.put(x + 1, 19, str(n), LGREY)
        x += 5
    c.centre(20, "eight menu designs by eight artists ─ pick the one you like", DGREY,
             x1=left, x2=right)
    # the heading sits in the bottom edge of the frame
    heading = "M  E  N  U   O  P  T  I  O  N  S"
    c.put(18, bottom, "═══ ►►  " + " " * len(heading) + "  ◄◄ ═══", LBLUE)
    c.put(18 + 4, bottom, "►►", WHITE)
    c.put(18 + 8, bottom, heading, WHITE)
    c.put(18 + 8 + len(heading) + 2, bottom, "◄◄", WHITE)
    return c


# ---------------------------------------------------------------- the article viewer's frame
def showreader():
    c = Canvas(50, first=1)
    frame = BLUE
    # header: rows 1 to 4
    c.box(2, 1, 79, 4, frame)
    c.put(4, 2, "▓▒░", BLUE)
    c.put(8, 2, "NOCTURNIX", LCYAN)
    c.put(18, 2, "░▒▓", BLUE)
    c.put(4, 3, "issue #5 reader", DGREY)
    c.put(22, 1, "┬", frame)
    c.put(22, 2, "│", frame)
    c.put(22, 3, "│", frame)
    c.put(22, 4, "┴", frame)
    c.put(24, 2, "Author:", LCYAN)
    c.put(24, 3, "Title :", LCYAN)
    # no divider before "Read:": the title field ends in column 62 and "Read:" starts
    # in column 64, which leaves room for one blank cell only
    c.put(66, 2, "winter '96", DGREY)
    c.put(64, 3, "Read:", LCYAN)
    c.put(73, 3, "%", LCYAN)
    # footer: rows 22 and 23, the key legend on the lower edge
    c.box(2, 22, 79, 23, frame)
    c.put(4, 23, " Home End PgUp PgDn ", DGREY)
    c.put(36, 23, " ", frame)
    c.put(37, 23, "[", frame)
    c.put(38, 23, "ESC", WHITE)
    c.put(41, 23, "]", frame)
    c.put(42, 23, " back ", LGREY)
    c.put(50, 23, " [", frame)
    c.put(52, 23, "UP", WHITE)
    c.put(54, 23, "/", frame)
    c.put(55, 23, "DOWN", WHITE)
    c.put(59, 23, "]", frame)
    c.put(60, 23, " scroll ", LGREY)
    c.put(69, 23, " ∙ ∙ ∙ ", BLUE)
    return c


# ---------------------------------------------------------------- the closing screen
def showcloser():
    c = Canvas(50, first=1)
    masthead(c, 5, 1)
    c.put(5, 7, "─" * 55, BLUE)
    c.put(62, 7, "issue #5", LCYAN)
    c.put(71, 7, "\u2219 fin", DGREY)
    # the thank-you note
    c.box(8, 9, 73, 12, BLUE, style="dh")
    c.centre(10, "Thank you for reading NOCTURNIX issue #5!", WHITE)
    c.centre(11, "Stay up late, keep the carrier alive, and send us your art.", LGREY)
    # the headquarters board
    c.box(14, 14, 67, 19, DGREY)
    c.put(16, 14, " call the board ", LGREY)
    c.centre(15, "▒▓█  The Lantern Basement  █▓▒", LCYAN)
    c.centre(16, "NOCTURNIX World HQ  \u2219  sysop Nightjar", LGREY)
    c.centre(17, "+1 (555) 013-0147", WHITE)
    c.centre(18, "24 hours  \u2219  28800 baud  \u2219  nodes 1-4", DGREY)
    # a lantern hung on each side of the board, lit
    for lx in (4, 71):
        c.put(lx + 2, 13, "▄█▄", DGREY)
        c.put(lx + 3, 14, "│", DGREY)
        c.put(lx, 15, "▄█████▄", DGREY)
        for y, glow in ((16, "░▒▓▒░"), (17, "▒▓█▓▒"), (18, "░▒▓▒░")):
            c.put(lx, y, "█", DGREY)
            c.put(lx + 1, y, glow, YELLOW, BROWN)
            c.put(lx + 6, y, "█", DGREY)
        c.put(lx, 19, "▀█████▀", DGREY)
        c.put(lx + 2, 20, "▀▀▀", DGREY)
    # the art credit
    c.centre(21, "closing screen  ∙  letters and lantern by Tidewhisper [NOCTURNIX]", DGREY)
    c.put(2, 22, "─" * 78, BLUE)
    return c


PICTURES = {
    "menu1": (menu1, "Menu1: \"Midnight Circuit\" by Vexkirra [UMBRA], 80x50, art in rows 1-23"),
    "menu2": (menu2, "Menu2: \"Deep Water\" by Ophidia [UMBRA], 80x50, art in rows 1-23"),
    "menu3": (menu3, "Menu3: \"Blue Cathedral\" by Cobaltine [FLUX], 80x50, art in rows 1-23"),
    "menu4": (menu4, "Menu4: \"Violet Hours\" by Mothwing [FLUX], 80x50, art in rows 1-23"),
    "menu5": (menu5, "Menu5: \"Cyan Drift\" by Lumen Drift [HALCYON], 80x50, art in rows 1-23"),
    "menu6": (menu6, "Menu6: \"Greyscale Rhapsody\" by Saltmarrow [HALCYON], 80x50, art in rows 1-23"),
    "menu7": (menu7, "Menu7: \"Green Phosphor\" by Quillfire [UMBRA], 80x50, art in rows 2-21"),
    "menu8": (menu8, "Menu8: \"Silver Screen\" by Tidewhisper [NOCTURNIX], 80x50, art in rows 2-22"),
    "openmenu": (openmenu, "OpenMenu: the design chooser's background, 80x50, art in rows 3-22"),
    "showreader": (showreader, "ShowReader: the article viewer's frame, 80x25 (rows 26-50 blank)"),
    "showcloser": (showcloser, "ShowCloser: the closing screen, 80x25, art in rows 1-22"),
}


