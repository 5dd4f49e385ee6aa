"""The magazine's name as each artist letters it: one letterform per design, each in
the manner of its scene, and the masthead of the chooser and the closing screen.

Every style is a function (canvas, x, y) that letters NOCTURNIX with its top-left cell
at column x, row y, and returns the cells it spans as (width, height). The pictures
record what they lettered where (canvas.lettering), so the content check can redraw a
name alone and compare the styles with each other.
"""
import math
import random

from kit import *


def glyph_run(font, word, gap):
    """(x offset, glyph rows) of each letter of word, and the total width in pixels."""
    placed, x = [], 0
    for i, letter in enumerate(word):
        rows = font[letter]
        placed.append((x, rows))
        x += len(rows[0]) + (gap if i < len(word) - 1 else 0)
    return placed, x


def lit(font, word, gap):
    """The lit pixels (x, y) of a word in a font of "#" rows."""
    placed, width = glyph_run(font, word, gap)
    pixels = [(x0 + dx, y) for x0, rows in placed
              for y, row in enumerate(rows) for dx, ch in enumerate(row) if ch == "#"]
    return pixels, width, len(font[word[0]])


def record(canvas, style, x, y, size, **options):
    """Notes on the canvas which style lettered the name where (and with which options),
    and returns the size."""
    canvas.lettering = getattr(canvas, "lettering", []) + [(style, x, y, options, size)]
    return size


# ------------------------------------------------------------------ 1 circuit traces
# Each letter as traces on a 5x5 grid of cells; the ends of a trace are solder pads.
TRACES = {
    "N": [[(0, 4), (0, 0), (1, 0), (1, 1), (2, 1), (2, 2), (3, 2), (3, 3), (4, 3)],
          [(4, 4), (4, 0)]],
    "O": [[(1, 0), (4, 0), (4, 4), (0, 4), (0, 0), (1, 0)]],
    "C": [[(4, 0), (0, 0), (0, 4), (4, 4)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 4)]],
    "U": [[(0, 0), (0, 4), (4, 4), (4, 0)]],
    "R": [[(0, 4), (0, 0), (4, 0), (4, 2), (0, 2)], [(2, 2), (2, 3), (4, 3), (4, 4)]],
    "I": [[(0, 0), (2, 0)], [(1, 0), (1, 4)], [(0, 4), (2, 4)]],
    "X": [[(0, 0), (0, 1), (1, 1), (1, 2), (3, 2), (3, 3), (4, 3), (4, 4)],
          [(4, 0), (4, 1), (3, 1), (3, 2)], [(1, 2), (1, 3), (0, 3), (0, 4)]],
}


def circuit_traces(c, x, y, trace=LCYAN, pad=WHITE):
    wires, ends, left = Wires(), [], x
    for letter in "NOCTURNIX":
        for path in TRACES[letter]:
            points = [(left + px, y + py) for px, py in path]
            wires.path(*points)
            if points[0] != points[-1]:
                ends += [points[0], points[-1]]
        left += max(px for path in TRACES[letter] for px, _ in path) + 3
    wires.draw_onto(c, trace)
    for px, py in ends:
        if wires.mask[(px, py)] in (U, D, L, R):  # a free end, not a joint
            c.put(px, py, "○", pad)
    return record(c, "circuit traces", x, y, (left - 2 - x, 5))


# ------------------------------------------------------------------ 2 water-distorted
# Heavy round capitals, 8 pixels high; every pixel row is pushed aside by the swell.
WAVE = {
    "N": ["##..##", "###.##", "######", "##.###", "##..##", "##..##", "##..##", "##..##"],
    "O": [".####.", "######", "##..##", "##..##", "##..##", "##..##", "######", ".####."],
    "C": [".#####", "######", "##....", "##....", "##....", "##....", "######", ".#####"],
    "T": ["######", "######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."],
    "U": ["##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "######", ".####."],
    "R": ["#####.", "######", "##..##", "#####.", "####..", "##.##.", "##..##", "##..##"],
    "I": ["##", "##", "##", "##", "##", "##", "##", "##"],
    "X": ["##..##", "##..##", ".####.", "..##..", "..##..", ".####.", "##..##", "##..##"],
}


def water_distorted(c, x, y, mirror_y=None, mirror_rows=0):
    """The name as seen through moving water; with mirror_y, also mirror_rows of its
    reflection from that row down, upside down, every other line lost in the swell."""
    font_pixels, width, font_height = lit(WAVE, "NOCTURNIX", 1)
    pixels = [(px, 2 * py + k) for px, py in font_pixels for k in (0, 1)]  # twice as tall
    height = 2 * font_height
    ramp = [WHITE] * 3 + [LCYAN] * 7 + [CYAN] * 3 + [LBLUE] * 3
    grid = [[None] * (width + 4) for _ in range(height)]
    mirror = [[None] * (width + 4) for _ in range(mirror_rows * 2)]

    def swell(row):  # the sideways push of a pixel row: bands that lean one way, then back
        return (0, 1, 1, 0)[(row // 3) % 4]

    for px, py in pixels:
        grid[py][px + 1 + swell(py)] = ramp[py]
        depth = height - 1 - py
        if depth < mirror_rows * 2 and depth % 2 == 0:
            mirror[depth][px + 1 - 2 * swell(py + 3)] = LCYAN if depth < 4 else CYAN
    half_blocks(c, x - 1, y, grid)
    if mirror_y is not None:
        half_blocks(c, x - 1, mirror_y, mirror)
    return record(c, "water-distorted", x, y, (width + 1, height // 2))  # the mirror is scenery


# ------------------------------------------------------------------ 3 gothic
# Textura: broad stems with lozenge feet and pointed heads, 12 pixels high.
TEXTURA = {
    "N": ["##...##.", "###..##.", ".##...#.", ".###..#.", ".####.#.", ".#.####.",
          ".#..###.", ".#...##.", ".#...##.", ".#....#.", "##....##", "#......#"],
    "O": ["...##...", "..####..", ".##..##.", "##....##", "##....##", "##....##",
          "##....##", "##....##", "##....##", ".##..##.", "..####..", "...##..."],
    "C": ["...####.", "..##..##", ".##....#", "##......", "##......", "##......",
          "##......", "##......", "##......", ".##....#", "..##..##", "...####."],
    "T": ["########", "#..##..#", "...##...", "...##...", "...##...", "...##...",
          "...##...", "...##...", "...##...", "...##...", "..####..", ".##..##."],
    "U": ["##....##", ".#....#.", ".##...#.", ".##...#.", ".##...#.", ".##...#.",
          ".##...#.", ".##...#.", ".##...#.", ".##..##.", "..####.#", "...##..#"],
    "R": ["#####...", ".##.##..", ".##..##.", ".##..##.", ".##.##..", ".####...",
          ".##.##..", ".##..#..", ".##..##.", ".##...#.", ".##...##", "####...#"],
    "I": ["####", ".##.", ".##.", ".##.", ".##.", ".##.",
          ".##.", ".##.", ".##.", ".##.", ".##.", "####"],
    "X": ["##....##", ".##...#.", "..##.#..", "..###...", "...##...", "...###..",
          "..#.##..", "..#..##.", ".#....#.", ".#....##", "##.....#", "#......."],
}


def gothic(c, x, y, ink=WHITE, shade=LBLUE, edge=BLUE):
    pixels, width, height = lit(TEXTURA, "NOCTURNIX", 1)
    grid = [[None] * (width + 1) for _ in range(height + 1)]
    for px, py in pixels:  # the stone edge the letters are cut into
        grid[py + 1][px + 1] = edge
    for px, py in pixels:
        grid[py][px] = ink if py < 4 else shade if py > 8 else LCYAN
    half_blocks(c, x, y, grid)
    return record(c, "gothic", x, y, (width + 1, (height + 2) // 2))


# ------------------------------------------------------------------ 4 neon script
# Bent glass tube: a monoline lower case, leaning like handwriting and joined along the
# baseline.
NEON = {
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "c": [".....", ".....", ".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", "#....", "#...."],
    "i": ["#", ".", "#", "#", "#", "#", "#", "#", "#"],
    "x": [".....", ".....", "#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
}


def neon_script(c, x, y, tube=LMAGENTA, core=WHITE):
    font_pixels, width, font_height = lit(NEON, "nocturnix", 2)
    pixels = [(px, 2 * py + k) for px, py in font_pixels for k in (0, 1)]  # twice as tall
    height = 2 * font_height
    lean = 1  # the whole word leans: its upper half one pixel to the right
    grid = [[None] * (width + lean + 2) for _ in range(height + 1)]
    slant = [(px + (1 if py < height // 2 else 0), py) for px, py in pixels]
    for px, py in slant:
        grid[py][px] = tube if py % 6 else core  # the tube catches the light at its bends
    # the tube runs on from letter to letter along the baseline
    placed, _ = glyph_run(NEON, "nocturnix", 2)
    for (x0, rows), (x1, _r) in zip(placed, placed[1:]):
        for gx in range(x0 + len(rows[0]), x1):
            for gy in (height - 2, height - 1):
                if grid[gy][gx] is None:
                    grid[gy][gx] = tube
    half_blocks(c, x, y, grid)
    return record(c, "neon script", x, y, (width + lean + 1, (height + 2) // 2))


# ------------------------------------------------------------------ 5 drifting sand
# Wide capitals, one cell per grain, 6 high; the wind takes grains off every right edge.
SAND = {
    "N": ["##...##", "###..##", "####.##", "##.####", "##..###", "##...##"],
    "O": [".#####.", "##...##", "##...##", "##...##", "##...##", ".#####."],
    "C": [".######", "##.....", "##.....", "##.....", "##.....", ".######"],
    "T": ["#######", "..###..", "..###..", "..###..", "..###..", "..###.."],
    "U": ["##...##", "##...##", "##...##", "##...##", "##...##", ".#####."],
    "R": ["######.", "##...##", "######.", "##.##..", "##..##.", "##...##"],
    "I": ["##", "##", "##", "##", "##", "##"],
    "X": ["##...##", ".##.##.", "..###..", "..###..", ".##.##.", "##...##"],
}


def drifting_sand(c, x, y, light=WHITE, sand=LCYAN, shadow=CYAN):
    rnd = random.Random(5)
    pixels, width, height = lit(SAND, "NOCTURNIX", 2)
    solid = set(pixels)
    for px, py in pixels:
        # packed grains to windward, looser to leeward
        edge = (px + 1, py) not in solid
        ch = MEDIUM if edge else DENSE if (px - 1, py) in solid else FULL
        c.put(x + px, y + py, ch, light if py < 2 else sand if py < 4 else shadow)
    for px, py in pixels:
        if (px + 1, py) not in solid:
            for k in range(1, 4):  # grains blown off the edge
                if rnd.random() < 0.55 - 0.15 * k and (px + 1 + k, py) not in solid:
                    cx, cy = x + px + k, y + py
                    c.put(cx, cy, LIGHT if k == 1 else "∙", sand if k == 1 else shadow)
    return record(c, "drifting sand", x, y, (width + 3, height))


# ------------------------------------------------------------------ 6 piano keys
# Tall narrow capitals, one text cell per pixel, built of keys: a stroke across is a
# row of white keys with grey gaps, black keys between them in the upper part.
PIANO = {
    "N": ["#..#", "##.#", "##.#", "#.##", "#.##", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", "#..#", ".##."],
    "C": [".###", "#...", "#...", "#...", "#...", ".###"],
    "T": ["###", ".#.", ".#.", ".#.", ".#.", ".#."],
    "U": ["#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "R": ["###.", "#..#", "#..#", "###.", "#.#.", "#..#"],
    "I": ["#", "#", "#", "#", "#", "#"],
    "X": ["#..#", "#..#", ".##.", ".##.", "#..#", "#..#"],
}


def piano_keys(c, x, y, key=WHITE, gap=LGREY, black=BLACK):
    pixels, width, height = lit(PIANO, "NOCTURNIX", 2)
    solid = set(pixels)
    for px, py in pixels:
        if (px + 1, py) in solid:
            c.put(x + px, y + py, LEFT, key, black if py < 3 else gap)
        elif py == height - 1 or (px, py + 1) not in solid:
            c.put(x + px, y + py, UPPER, key)  # the key's rounded front
        else:
            c.put(x + px, y + py, FULL, key)
    return record(c, "piano keys", x, y, (width, height))


# ------------------------------------------------------------------ 7 phosphor dot matrix
MATRIX = {
    "N": ["#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
}


def dot_matrix(c, x, y, dot=LGREEN, hot=WHITE):
    """A 5x7 character cell per letter, one text cell per dot, the top row brightest."""
    pixels, width, height = lit(MATRIX, "NOCTURNIX", 1)
    placed, _ = glyph_run(MATRIX, "NOCTURNIX", 1)
    for x0, rows in placed:
        for py, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    c.put(x + x0 + dx, y + py, "■", hot if py == 0 else dot)

    return record(c, "phosphor dot matrix", x, y, (width, height))


# ------------------------------------------------------------------ 8 silver serif
# Roman capitals with serifs, thick and thin strokes, 10 pixels high.
ROMAN = {
    "N": ["##..##", ".##..#", ".##..#", ".###.#", ".#.#.#", ".#.###", ".#..##", ".#..##",
          ".#...#", "##...#"],
    "O": ["..##..", ".#..#.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##",
          ".#..#.", "..##.."],
    "C": ["..###.", ".#...#", "##....", "##....", "##....", "##....", "##....", "##....",
          ".#...#", "..###."],
    "T": ["######", "#.##.#", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..",
          "..##..", ".####."],
    "U": ["###.##", ".##..#", ".##..#", ".##..#", ".##..#", ".##..#", ".##..#", ".##..#",
          "..#.#.", "...#.."],
    "R": ["#####.", ".##..#", ".##..#", ".##..#", ".####.", ".##.#.", ".##..#", ".##..#",
          ".##..#", "###.##"],
    "I": ["####", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", "####"],
    "X": ["##..##", ".#..#.", ".##.#.", "..##..", "..##..", "..##..", ".#.##.", ".#..#.",
          ".#..##", "##..##"],
}


def silver_serif(c, x, y, plate=LGREY):
    """Letters of light on the screen's grey cloth, with a grey shadow to the lower right."""
    pixels, width, height = lit(ROMAN, "NOCTURNIX", 1)
    ramp = [WHITE] * 10
    grid = [[plate] * (width + 1) for _ in range(height + 2)]
    for px, py in pixels:
        grid[py + 1][px + 1] = DGREY
    for px, py in pixels:
        grid[py][px] = ramp[py]
    half_blocks(c, x, y, grid)
    return record(c, "silver serif", x, y, (width + 1, (height + 2) // 2))


# ------------------------------------------------------------------ the masthead
# The magazine's own letters on its chooser and its closing screen: a bold italic that
# leans forward, with a deep extrusion behind it.
MAST = {
    "N": ["###..##", "###..##", "####.##", "##.####", "##..###", "##..###", "##...##", "##...##"],
    "O": [".#####.", "###.###", "##...##", "##...##", "##...##", "##...##", "###.###", ".#####."],
    "C": [".######", "###....", "##.....", "##.....", "##.....", "##.....", "###....", ".######"],
    "T": ["#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###..", "..###.."],
    "U": ["##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "###.###", ".#####."],
    "R": ["######.", "##..###", "##...##", "##..###", "######.", "##.###.", "##..###", "##...##"],
    "I": ["###", "###", "###", "###", "###", "###", "###", "###"],
    "X": ["##...##", "###.###", ".#####.", "..###..", "..###..", ".#####.", "###.###", "##...##"],
}


def masthead(c, x, y, tall=False, depth=(BLUE, DGREY)):
    """tall doubles every pixel row, for the square cells of the 80x50 screen."""
    pixels, width, height = lit(MAST, "NOCTURNIX", 1)
    ramp = [WHITE, WHITE, LCYAN, LCYAN, LCYAN, CYAN, CYAN, CYAN]
    if tall:
        pixels = [(px, 2 * py + k) for px, py in pixels for k in (0, 1)]
        ramp = [colour for colour in ramp for _ in (0, 1)]
        height *= 2
    lean = height // 4  # one pixel to the right for every four pixel rows up
    w = width + lean + len(depth) + 1
    grid = [[None] * w for _ in range(height + len(depth))]
    slant = [(px + (height - 1 - py) // 4, py) for px, py in pixels]
    for k in range(len(depth), 0, -1):  # the extrusion, down and to the right
        for px, py in slant:
            grid[py + k][px + k] = depth[k - 1]
    for px, py in slant:
        grid[py][px] = ramp[py]
    half_blocks(c, x, y, grid)
    return record(c, "masthead", x, y, (w, (height + len(depth) + 1) // 2), tall=tall,
                  depth=depth)


STYLES = {
    "circuit traces": circuit_traces,
    "water-distorted": water_distorted,
    "gothic": gothic,
    "neon script": neon_script,
    "drifting sand": drifting_sand,
    "piano keys": piano_keys,
    "phosphor dot matrix": dot_matrix,
    "silver serif": silver_serif,
    "masthead": masthead,
}
