"""Drawing kit for the board adverts: a cell canvas, a pixel font drawn with half
blocks, a few textures, and an encoder to ANSI.SYS bytes.

The canvas is 79 columns wide on purpose: a row that reaches column 80 wraps at
once on the DOS console, so 79 columns keep every CR LF honest.
"""
import random

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK, LBLUE, LGREEN, LCYAN, LRED, PINK, YELLOW, WHITE = range(8, 16)
VGA_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
WIDTH = 79

FULL, UPPER, LOWER, LEFT, RIGHT = "█▀▄▌▐"
SHADES = " ░▒▓█"

# 5x7 capitals, drawn for these adverts.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".####", "#....", "#....", "#..##", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


class Canvas:
    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(" ", GREY, BLACK, False) for _ in range(WIDTH)] for _ in range(rows)]

    def inside(self, x, y):
        return 0 <= x < WIDTH and 0 <= y < self.rows

    def put(self, x, y, ch, fg, bg=BLACK, blink=False):
        if self.inside(x, y):
            self.cells[y][x] = (ch, fg, bg, blink)

    def get(self, x, y):
        return self.cells[y][x]

    def text(self, x, y, s, fg, bg=BLACK, blink=False):
        for i, ch in enumerate(s):
            if ch != "\0":
                self.put(x + i, y, ch, fg, bg, blink)

    def centre(self, y, s, fg, bg=BLACK):
        self.text((WIDTH - len(s)) // 2, y, s, fg, bg)

    def ramp_text(self, x, y, s, colours):
        """Text whose colour steps through `colours` from left to right."""
        for i, ch in enumerate(s):
            self.put(x + i, y, ch, colours[i * len(colours) // max(1, len(s))])

    def fill(self, x0, y0, x1, y1, ch, fg, bg=BLACK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, ch, fg, bg)

    def box(self, x0, y0, x1, y1, fg, style="single", bg=BLACK, title=None, title_fg=None):
        h, v, tl, tr, bl, br = {
            "single": "─│┌┐└┘", "double": "═║╔╗╚╝", "mixed": "═│╒╕╘╛", "heavy": "▀█▄▄▀▀",
        }[style]
        if style == "heavy":
            for x in range(x0, x1 + 1):
                self.put(x, y0, "▄", fg, bg)
                self.put(x, y1, "▀", fg, bg)
            for y in range(y0 + 1, y1):
                self.put(x0, y, "█", fg, bg)
                self.put(x1, y, "█", fg, bg)
        else:
            for x in range(x0 + 1, x1):
                self.put(x, y0, h, fg, bg)
                self.put(x, y1, h, fg, bg)
            for y in range(y0 + 1, y1):
                self.put(x0, y, v, fg, bg)
                self.put(x1, y, v, fg, bg)
            self.put(x0, y0, tl, fg, bg)
            self.put(x1, y0, tr, fg, bg)
            self.put(x0, y1, bl, fg, bg)
            self.put(x1, y1, br, fg, bg)
        if title:
            self.text(x0 + 2, y0, f" {title} ", title_fg if title_fg is not None else fg, bg)


def glyph_row(letter, r, bold):
    """One pixel row of a letter; bold letters are a pixel wider, every stroke doubled."""
    bits = [c == "#" for c in FONT[letter][r]]
    if bold:
        bits = [bits[i] or (i > 0 and bits[i - 1]) for i in range(5)] + [bits[4]]
    return bits


def word_pixels(word, sx=1, gap=1, bold=False):
    """The pixel grid (rows of booleans) of a word in the 5x7 font, scaled sx wide."""
    rows = []
    for r in range(7):
        row = []
        for i, letter in enumerate(word):
            for bit in glyph_row(letter, r, bold):
                row.extend([bit] * sx)
            if i < len(word) - 1:
                row.extend([False] * gap * sx)
        rows.append(row)
    return rows


def scale_rows(pixels, sy):
    return [row for row in pixels for _ in range(sy)]


def draw_grid(canvas, x, y, grid):
    """Draws a grid of pixel colours (None: transparent) with half blocks, two pixel
    rows per cell row. Where the two pixels of a cell differ, the lower one goes into
    the background, which holds only colours 0-7; bright pairs fall back to its dim twin.
    """
    for cy in range(0, len(grid), 2):
        top_row = grid[cy]
        bottom_row = grid[cy + 1] if cy + 1 < len(grid) else [None] * len(top_row)
        for px in range(len(top_row)):
            top, bottom = top_row[px], bottom_row[px]
            cx, row = x + px, y + cy // 2
            if (top is None and bottom is None) or not canvas.inside(cx, row):
                continue
            under = canvas.get(cx, row)[2]
            if bottom is None:
                canvas.put(cx, row, UPPER, top, under)
            elif top is None:
                canvas.put(cx, row, LOWER, bottom, under)
            elif top == bottom:
                canvas.put(cx, row, FULL, top)
            elif bottom < 8:
                canvas.put(cx, row, UPPER, top, bottom)
            elif top < 8:
                canvas.put(cx, row, LOWER, bottom, top)
            else:
                canvas.put(cx, row, UPPER, top, bottom & 7)


def word_grid(word, colour, sx=1, sy=1, gap=1, shadow=None, glow=None, bold=False):
    """Colour grid of a word: letters coloured by colour(px, py), an optional shadow one
    pixel right and down, an optional glow around every lit pixel."""
    pixels = scale_rows(word_pixels(word, sx, gap, bold), sy)
    h, w = len(pixels) + 2, len(pixels[0]) + 2
    grid = [[None] * w for _ in range(h)]
    if glow is not None:
        for py in range(len(pixels)):
            for px in range(len(pixels[0])):
                if pixels[py][px]:
                    for dy in (-1, 0, 1):
                        for dx in (-1, 0, 1):
                            gy, gx = py + 1 + dy, px + 1 + dx
                            if 0 <= gy < h and 0 <= gx < w:
                                grid[gy][gx] = glow
    if shadow is not None:
        for py in range(len(pixels)):
            for px in range(len(pixels[0])):
                if pixels[py][px]:
                    grid[py + 2][px + 2] = shadow
    for py in range(len(pixels)):
        for px in range(len(pixels[0])):
            if pixels[py][px]:
                grid[py + 1][px + 1] = colour(px, py)
    return grid


def big_word(canvas, x, y, word, colour, sx=1, sy=1, gap=1, shadow=None, glow=None, bold=False):
    """A word in half-block capitals. The grid's one-pixel margin stands at column x - 1
    and row y, so the letters start in column x, half a cell below row y's top."""
    grid = word_grid(word, colour, sx, sy, gap, shadow, glow, bold)
    draw_grid(canvas, x - 1, y, grid)
    return len(grid[0]) - 2


def cell_word(canvas, x, y, word, cell, sx=1, gap=1, bold=False):
    """A word with one cell per pixel; cell(px, py) gives (char, fg, bg)."""
    pixels = word_pixels(word, sx, gap, bold)
    for py, row in enumerate(pixels):
        for px, lit in enumerate(row):
            if lit:
                canvas.put(x + px, y + py, *cell(px, py))
    return len(pixels[0])


def word_width(word, sx=1, gap=1, bold=False):
    return len(word) * (6 if bold else 5) * sx + (len(word) - 1) * gap * sx


def row_ramp(ramp, height):
    """colour(px, py) that steps through `ramp` from the top pixel row to the bottom."""
    return lambda px, py: ramp[min(len(ramp) - 1, py * len(ramp) // height)]


def shade_bar(canvas, x0, x1, y, fg, bg=BLACK, reverse=False):
    """A horizontal fade from solid fg to bg across columns x0..x1."""
    n = x1 - x0 + 1
    for i in range(n):
        level = 4 - (i * 5 // n)
        if reverse:
            level = 4 - level
        canvas.put(x0 + i, y, SHADES[level], fg, bg)


def noise(canvas, x0, y0, x1, y1, density, chars, colours, rng):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if rng.random() < density and canvas.get(x, y)[0] == " ":
                canvas.put(x, y, rng.choice(chars), rng.choice(colours))


def encode(canvas):
    """ANSI.SYS bytes of the canvas: rows joined by CR LF, trailing blanks dropped,
    runs of blank cells skipped with a cursor move, colours changed only when needed.
    Every row ends on a black background so a scroll never paints a coloured row."""
    out = bytearray(b"\x1b[0m")
    state = [GREY, BLACK, False]  # fg, bg, blink after ESC[0m

    def set_attr(fg, bg, blink):
        nonlocal state
        if [fg, bg, blink] == state:
            return
        params = []
        cur = list(state)
        if (cur[0] >= 8 and fg < 8) or (cur[2] and not blink):
            params.append("0")  # the only way to drop bright or blink
            cur = [GREY, BLACK, False]
        if fg >= 8 and cur[0] < 8:
            params.append("1")
        if blink and not cur[2]:
            params.append("5")
        if fg & 7 != cur[0] & 7:
            params.append(str(30 + VGA_TO_ANSI[fg & 7]))
        if bg != cur[1]:
            params.append(str(40 + VGA_TO_ANSI[bg]))
        out.extend(f"\x1b[{';'.join(params)}m".encode())
        state = [fg, bg, blink]

    def blank(cell):
        return cell[0] == " " and cell[2] == BLACK

    for y, row in enumerate(canvas.cells):
        last = max((x for x, cell in enumerate(row) if not blank(cell)), default=-1)
        x = 0
        while x <= last:
            cell = row[x]
            if blank(cell):
                run = x
                while run <= last and blank(row[run]):
                    run += 1
                if run - x >= 4:
                    out.extend(f"\x1b[{run - x}C".encode())
                else:
                    set_attr(state[0], BLACK, state[2])
                    out.extend(b" " * (run - x))
                x = run
                continue
            ch, fg, bg, blink = cell
            if ch == " " or ch == FULL:
                # a space shows only its background, a full block only its foreground
                if ch == " ":
                    fg, blink = state[0], state[2]
                elif bg != state[1]:
                    bg = state[1]
            set_attr(fg, bg, blink)
            out.extend(ch.encode("cp437"))
            x += 1
        if y < canvas.rows - 1:
            set_attr(state[0], BLACK, state[2])
            out.extend(b"\r\n")
    out.extend(b"\x1b[0m")
    for byte in (0xFA, 0xFF):
        if byte in out:
            raise ValueError(f"byte {byte:#x} in the output")
    for b in out:
        if b < 0x20 and b not in (0x1B, 0x0D, 0x0A):
            raise ValueError(f"control byte {b:#x} in the output")
    return bytes(out)


def write(canvas, path, room):
    data = encode(canvas)
    with open(path, "wb") as f:
        f.write(data)
    share = 100 * (len(data) + 1) / room
    print(f"{path}: {len(data) + 1} of {room} bytes ({share:.0f}%), {canvas.rows} rows")
    if len(data) + 1 > room:
        raise SystemExit(f"{path} does not fit its room")


def grow(canvas, rows):
    """Adds blank rows at the bottom."""
    canvas.cells.extend([(" ", GREY, BLACK, False) for _ in range(WIDTH)] for _ in range(rows))
    canvas.rows += rows


def name_plate(canvas, name, number, ramp, plate, edge):
    """Closes an advert with the board's name and number on a plate, so the screen the
    art scrolls to still says whose it is. Takes four new rows; the last stays blank."""
    grow(canvas, 4)
    y = canvas.rows - 4
    spaced = " ".join(name.upper())
    width = len(spaced) + len(number) + 9
    x0 = (WIDTH - width) // 2
    for x in range(x0, x0 + width):
        canvas.put(x, y, LOWER, edge)
        canvas.put(x, y + 1, " ", GREY, plate)
        canvas.put(x, y + 2, UPPER, edge)
    for i, ch in enumerate(spaced):
        canvas.put(x0 + 2 + i, y + 1, ch, ramp[i * len(ramp) // len(spaced)], plate)
    canvas.put(x0 + len(spaced) + 4, y + 1, "│", edge, plate)
    canvas.text(x0 + len(spaced) + 6, y + 1, number, WHITE, plate)
    shade_bar(canvas, 0, x0 - 2, y + 1, edge, reverse=True)
    shade_bar(canvas, x0 + width + 1, WIDTH - 1, y + 1, edge)
