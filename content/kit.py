"""The content kit: one cell canvas for every piece of the issue's art, half-block
pixels, line joints, the 5x7 advert capitals, the ANSI encoder for the .ans pieces and
the writer of the .pic picture sources.

A canvas counts its cells from `first`: the full-screen pictures count from 1, like
the screen routines that show them; the ANSI pieces count from 0. A cell is
[character, foreground 0-15, background 0-7, blink].
"""

import os

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)
NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "lightgrey",
         "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta",
         "yellow", "white"]

FULL, UPPER, LOWER, LEFT, RIGHT = "█▀▄▌▐"
LIGHT, MEDIUM, DENSE = "░▒▓"
SHADES = " ░▒▓█"

# The board adverts are 79 columns wide: a row that reaches column 80 wraps at once on
# the DOS console, so 79 columns keep every line end honest while the piece scrolls.
ADVERT_COLS = 79


class Canvas:
    def __init__(self, rows, cols=80, first=0):
        self.rows, self.cols, self.first = rows, cols, first
        self.cells = [[[" ", LGREY, BLACK, False] for _ in range(cols)] for _ in range(rows)]

    def inside(self, x, y):
        return 0 <= x - self.first < self.cols and 0 <= y - self.first < self.rows

    def get(self, x, y):
        return self.cells[y - self.first][x - self.first]

    def get_bg(self, x, y):
        return self.get(x, y)[2] if self.inside(x, y) else BLACK

    def put(self, x, y, text, fg=LGREY, bg=BLACK, blink=False):
        """Writes text from column x on row y; cells off the canvas and "\\0" are skipped."""
        for i, ch in enumerate(text):
            if ch != "\0" and self.inside(x + i, y):
                self.cells[y - self.first][x + i - self.first] = [ch, fg, bg, blink]

    def put_keep_bg(self, x, y, text, fg):
        for i, ch in enumerate(text):
            if self.inside(x + i, y):
                self.put(x + i, y, ch, fg, self.get(x + i, y)[2])

    def fill(self, x1, y1, x2, y2, ch=" ", fg=LGREY, bg=BLACK):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, ch, fg, bg)

    def box(self, x1, y1, x2, y2, fg, bg=BLACK, style="single", title=None, title_fg=None):
        """A frame; "heavy" is drawn with half and full blocks. A title sits in the top edge."""
        if style == "heavy":
            self.put(x1, y1, LOWER * (x2 - x1 + 1), fg, bg)
            self.put(x1, y2, UPPER * (x2 - x1 + 1), fg, bg)
            h = v = FULL
        else:
            h, v, tl, tr, bl, br = {"single": "─│┌┐└┘", "double": "═║╔╗╚╝",
                                    "dh": "═│╒╕╘╛", "dv": "─║╓╖╙╜"}[style]
            self.put(x1, y1, tl + h * (x2 - x1 - 1) + tr, fg, bg)
            self.put(x1, y2, bl + h * (x2 - x1 - 1) + br, fg, bg)
        for y in range(y1 + 1, y2):
            self.put(x1, y, v, fg, bg)
            self.put(x2, y, v, fg, bg)
        if title:
            self.put(x1 + 2, y1, f" {title} ", title_fg if title_fg is not None else fg, bg)

    def centre(self, y, text, fg=LGREY, bg=BLACK, x1=None, x2=None):
        x1 = self.first if x1 is None else x1
        x2 = self.first + self.cols - 1 if x2 is None else x2
        x = x1 + (x2 - x1 + 1 - len(text)) // 2
        self.put(x, y, text, fg, bg)
        return x

    def ramp_text(self, x, y, text, colours):
        """Text whose colour steps through `colours` from left to right."""
        for i, ch in enumerate(text):
            self.put(x + i, y, ch, colours[i * len(colours) // max(1, len(text))])

    def stamp(self, x, y, lines, colour, skip=" "):
        """Draws lines of text; colour(col, row, ch) gives (fg, bg) or a fg alone (the
        background then stays). Characters in skip leave the canvas as it is."""
        for r, line in enumerate(lines):
            for c, ch in enumerate(line):
                if ch in skip:
                    continue
                got = colour(c, r, ch)
                fg, bg = got if isinstance(got, tuple) else (got, self.get_bg(x + c, y + r))
                self.put(x + c, y + r, ch, fg, bg)

    def grow(self, rows):
        """Adds blank rows at the bottom."""
        self.cells.extend([[" ", LGREY, BLACK, False] for _ in range(self.cols)]
                          for _ in range(rows))
        self.rows += rows

    def used_rows(self):
        """The number of rows down to the last one that is not blank."""
        last = -1
        for y, row in enumerate(self.cells):
            if any(not is_blank(cell) for cell in row):
                last = y
        return last + 1


def is_blank(cell):
    """A space on black: what an empty screen shows."""
    return cell[0] == " " and cell[2] == BLACK


def frame_touches(canvas):
    """Places (column, row, counted from 1) where a letter or digit stands beside a
    box-drawing character on its row: text reads best with a blank cell before its frame."""
    def letter(ch):
        return ch.isascii() and ch.isalnum()

    def frame(ch):
        return "\u2500" <= ch <= "\u257f"

    found = []
    for y, row in enumerate(canvas.cells):
        for x, cell in enumerate(row):
            if letter(cell[0]) and any(0 <= x + d < canvas.cols and frame(row[x + d][0])
                                       for d in (-1, 1)):
                found.append((x + 1, y + 1))
    return found


# ------------------------------------------------------------------ half-block pixels
def half_blocks(canvas, x, y, grid, blend=True):
    """Draws a grid of pixel colours (None: see-through) with half blocks, two pixel
    rows per cell from row y, one pixel column per cell from column x. Where the two
    pixels of a cell differ, the lower one goes into the background, which holds only
    colours 0-7; of two bright pixels the lower one falls back to its dim twin, or
    without blend the upper one fills the whole cell."""
    def pixel(px, py):
        if py < len(grid) and px < len(grid[py]):
            return grid[py][px]
        return None

    width = max((len(row) for row in grid), default=0)
    for cy in range((len(grid) + 1) // 2):
        for px in range(width):
            top, bottom = pixel(px, 2 * cy), pixel(px, 2 * cy + 1)
            cx, row = x + px, y + cy
            if (top is None and bottom is None) or not canvas.inside(cx, row):
                continue
            under = canvas.get(cx, row)[2]
            if top == bottom:
                canvas.put(cx, row, FULL, top)
            elif top is None:
                canvas.put(cx, row, LOWER, bottom, under)
            elif bottom is None:
                canvas.put(cx, row, UPPER, top, under)
            elif bottom < 8:
                canvas.put(cx, row, UPPER, top, bottom)
            elif top < 8:
                canvas.put(cx, row, LOWER, bottom, top)
            elif blend:
                canvas.put(cx, row, UPPER, top, bottom & 7)
            else:
                canvas.put(cx, row, FULL, top)


class Pixels:
    """A whole canvas of half-block pixels: its columns by two pixels per row."""

    def __init__(self, rows=50, cols=80):
        self.w, self.h = cols, rows * 2
        self.p = [[None] * self.w for _ in range(self.h)]

    def set(self, x, y, colour):
        """Pixel (x, y), 0-based."""
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = colour

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def draw_onto(self, canvas):
        half_blocks(canvas, canvas.first, canvas.first, self.p)


def mask_grid(lines, colour_at, on="#"):
    """A pixel grid from lines of text: colour_at(x, y) where the character is in on."""
    return [[colour_at(x, y) if ch in on else None for x, ch in enumerate(line)]
            for y, line in enumerate(lines)]


# ------------------------------------------------------------------ line joints
U, D, L, R = 1, 2, 4, 8
SINGLE_JOINTS = {U | D: "│", L | R: "─", D | R: "┌", D | L: "┐", U | R: "└", U | L: "┘",
                 U | D | R: "├", U | D | L: "┤", D | L | R: "┬", U | L | R: "┴",
                 U | D | L | R: "┼", U: "│", D: "│", L: "─", R: "─"}
DOUBLE_JOINTS = {U | D: "║", L | R: "═", D | R: "╔", D | L: "╗", U | R: "╚", U | L: "╝",
                 U | D | R: "╠", U | D | L: "╣", D | L | R: "╦", U | L | R: "╩",
                 U | D | L | R: "╬", U: "║", D: "║", L: "═", R: "═"}


class Wires:
    """Orthogonal lines through points; crossings and corners get their joint glyphs."""

    def __init__(self):
        self.mask = {}

    def path(self, *points):
        for (x1, y1), (x2, y2) in zip(points, points[1:]):
            assert x1 == x2 or y1 == y2
            dx = (x2 > x1) - (x2 < x1)
            dy = (y2 > y1) - (y2 < y1)
            x, y = x1, y1
            while (x, y) != (x2, y2):
                nx, ny = x + dx, y + dy
                self._link(x, y, nx, ny)
                x, y = nx, ny

    def _link(self, x, y, nx, ny):
        if nx > x:
            a, b = R, L
        elif nx < x:
            a, b = L, R
        elif ny > y:
            a, b = D, U
        else:
            a, b = U, D
        self.mask[(x, y)] = self.mask.get((x, y), 0) | a
        self.mask[(nx, ny)] = self.mask.get((nx, ny), 0) | b

    def draw_onto(self, canvas, fg, bg=BLACK, joints=SINGLE_JOINTS):
        for (x, y), m in self.mask.items():
            canvas.put(x, y, joints[m], fg, bg)


# ------------------------------------------------------------------ 5x7 capitals
FONT5X7 = {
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


def glyph_row(letter, r, bold):
    """One pixel row of a letter; bold letters are a pixel wider, every stroke doubled."""
    bits = [c == "#" for c in FONT5X7[letter][r]]
    if bold:
        bits = [bits[i] or (i > 0 and bits[i - 1]) for i in range(5)] + [bits[4]]
    return bits


def word_pixels(word, sx=1, gap=1, bold=False):
    """The pixel grid (rows of booleans) of a word in the 5x7 capitals, scaled sx wide."""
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


def word_width(word, sx=1, gap=1, bold=False):
    return len(word) * (6 if bold else 5) * sx + (len(word) - 1) * gap * sx


def word_grid(word, colour, sx=1, sy=1, gap=1, shadow=None, glow=None, bold=False):
    """Colour grid of a word: letters coloured by colour(px, py), an optional shadow one
    pixel right and down, an optional glow around every lit pixel."""
    pixels = [row for row in word_pixels(word, sx, gap, bold) for _ in range(sy)]
    h, w = len(pixels) + 2, len(pixels[0]) + 2
    grid = [[None] * w for _ in range(h)]
    lit = [(px, py) for py in range(len(pixels)) for px in range(len(pixels[0]))
           if pixels[py][px]]
    if glow is not None:
        for px, py in lit:
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    gy, gx = py + 1 + dy, px + 1 + dx
                    if 0 <= gy < h and 0 <= gx < w:
                        grid[gy][gx] = glow
    if shadow is not None:
        for px, py in lit:
            grid[py + 2][px + 2] = shadow
    for px, py in lit:
        grid[py + 1][px + 1] = colour(px, py)
    return grid


def big_word(canvas, x, y, word, colour, sx=1, sy=1, gap=1, shadow=None, glow=None, bold=False):
    """A word in half-block capitals. The grid's one-pixel margin stands at column x - 1
    and row y, so the letters start in column x, half a cell below row y's top."""
    grid = word_grid(word, colour, sx, sy, gap, shadow, glow, bold)
    half_blocks(canvas, x - 1, y, grid)
    return len(grid[0]) - 2


def cell_word(canvas, x, y, word, cell, sx=1, gap=1, bold=False):
    """A word with one cell per pixel; cell(px, py) gives (char, fg, bg)."""
    pixels = word_pixels(word, sx, gap, bold)
    for py, row in enumerate(pixels):
        for px, lit in enumerate(row):
            if lit:
                canvas.put(x + px, y + py, *cell(px, py))
    return len(pixels[0])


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


# ------------------------------------------------------------------ ANSI encoder
def _colour_order():
    """The ANSI colour number of VGA colour 0-7, from the table the C++ code is built
    with (platform/colour_order.txt)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "platform",
                        "colour_order.txt")
    with open(path, encoding="ascii") as table:
        return next([int(n) for n in line.split()] for line in table if line[:1].isdigit())


VGA_TO_ANSI = _colour_order()

# Bytes that would end a record early (0xFA, 0xFF), start a SAUCE record for some
# viewers (0x1A) or act as controls; ESC, CR and LF are the only controls written.
FORBIDDEN = {0xFA, 0xFF, 0x1A, 0x7F} | (set(range(0x00, 0x20)) - {0x1B, 0x0D, 0x0A})

# A piece taller than this scrolls on the 80x25 screen (row 25 holds the prompt).
SCREEN_ROWS = 24


def cp437(ch):
    """The code page 437 byte of one character."""
    data = ch.encode("cp437")
    if len(data) != 1:
        raise ValueError(f"{ch!r} is not one code page 437 byte")
    return data[0]


def sgr(state, fg, bg, blink):
    """The escape that moves the colour state (fg, bg, blink) to the wanted one (None:
    any value will do), and the new state."""
    cf, cb, cbl = state
    fg = cf if fg is None else fg
    bg = cb if bg is None else bg
    blink = cbl if blink is None else blink
    if (fg, bg, blink) == state:
        return b"", state
    params = []
    if (cf >= 8 and fg < 8) or (cbl and not blink):
        params.append("0")  # the only way to drop bright or blink
        cf, cb, cbl = LGREY, BLACK, False
    if fg >= 8 and cf < 8:
        params.append("1")
    if blink and not cbl:
        params.append("5")
    if fg & 7 != cf & 7:
        params.append(str(30 + VGA_TO_ANSI[fg & 7]))
    if bg != cb:
        params.append(str(40 + VGA_TO_ANSI[bg]))
    return ("\x1b[" + ";".join(params) + "m").encode("ascii"), (fg, bg, blink)


def alternatives(cell):
    """Ways to show one cell: (byte, fg, bg, blink), None meaning any value."""
    ch, fg, bg, blink = cell
    if ch == " ":
        return [(0x20, None, bg, None), (cp437(FULL), bg, None, False)]
    if ch == FULL:
        out = [(cp437(FULL), fg, None, blink)]
        if fg < 8 and not blink:
            out.append((0x20, None, fg, None))
        return out
    out = [(cp437(ch), fg, bg, blink)]
    swapped = {UPPER: LOWER, LOWER: UPPER, LEFT: RIGHT, RIGHT: LEFT}.get(ch)
    if swapped and fg < 8 and not blink:
        out.append((cp437(swapped), bg, fg, False))
    return out


def encode(canvas):
    """ANSI.SYS bytes that draw the canvas on a blank screen from the top-left cell.

    Colours change only where needed (a cell is drawn in whichever of its equivalent
    forms costs least with the next cell), runs of blank cells become cursor moves where
    that is shorter, and a row that reaches column 80 needs no line end (the cursor
    wraps). A canvas taller than the screen scrolls: then every row ends on a black
    background, so a scroll never paints a coloured row, and blank rows are line ends
    (a cursor move cannot scroll), down to the canvas's last row."""
    scrolls = canvas.rows > SCREEN_ROWS
    last_row = canvas.rows if scrolls else canvas.used_rows()
    out = bytearray(b"\x1b[0m")
    state = (LGREY, BLACK, False)
    pending = 0  # blank rows not yet moved over
    for y in range(last_row):
        row = canvas.cells[y]
        end = max((x + 1 for x in range(canvas.cols) if not is_blank(row[x])), default=0)
        if end == 0 and not scrolls:
            pending += 1
            continue
        if pending:
            move = f"\x1b[{pending}B".encode()
            out += move if len(move) < 2 * pending else b"\r\n" * pending
            pending = 0
        x = 0
        while x < end:
            if is_blank(row[x]):
                run = x
                while run < end and is_blank(row[run]):
                    run += 1
                n = run - x
                skip = f"\x1b[{n}C".encode()
                to_black, _ = sgr(state, None, BLACK, None)
                if len(skip) < n + 2 * len(to_black):
                    out += skip
                else:
                    code, state = sgr(state, None, BLACK, None)
                    out += code + b" " * n
                x = run
                continue
            best = None
            for byte, fg, bg, blink in alternatives(row[x]):
                code, new_state = sgr(state, fg, bg, blink)
                ahead = 0  # prefer the form that also suits the next cell
                if x + 1 < end and not is_blank(row[x + 1]):
                    ahead = min(len(sgr(new_state, *alt[1:])[0])
                                for alt in alternatives(row[x + 1]))
                cost = len(code) + ahead
                if best is None or cost < best[0]:
                    best = (cost, byte, code, new_state)
            _, byte, code, state = best
            out += code + bytes([byte])
            x += 1
        if y < last_row - 1:
            if scrolls:
                code, state = sgr(state, None, BLACK, None)
                out += code
            if end < 80:
                out += b"\r\n"
    out += b"\x1b[0m"
    bad = [i for i, b in enumerate(out) if b in FORBIDDEN]
    if bad:
        raise ValueError(f"byte 0x{out[bad[0]]:02X} at {bad[0]} would break the record")
    return bytes(out)


def ansi_piece(canvas, room, max_rows=None):
    """The encoded piece, refused when it does not fit its room (content plus the end
    marker; None: the record lies last in the file, unbounded) or draws below max_rows
    (the rows above the prompt)."""
    data = encode(canvas)
    if room is not None and len(data) + 1 > room:
        raise ValueError(f"{len(data)} bytes and the end marker exceed the room of {room}")
    if max_rows is not None and canvas.used_rows() > max_rows:
        raise ValueError(f"{canvas.used_rows()} rows: row {max_rows + 1} belongs to the prompt")
    if canvas.rows > SCREEN_ROWS and canvas.used_rows() == canvas.rows:
        # a piece that scrolls ends with its last row on the bottom row, the prompt's
        raise ValueError("the last row is not blank: the prompt would hide it")
    return data


# ------------------------------------------------------------------ .pic writer
def pic_source(canvas, title):
    """The picture source text: legend, character layer and attribute layer."""
    attrs = {}
    for row in canvas.cells:
        for cell in row:
            if cell[0] == " " and cell[2] == BLACK:
                cell[1] = LGREY  # a blank cell's foreground does not show
            ch, fg, bg, blink = cell
            assert 0 <= bg <= 7 and 0 <= fg <= 15 and not blink
            key = (fg, bg)
            attrs[key] = attrs.get(key, 0) + 1
    letters = iter("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
    legend = {}
    blank_key = (LGREY, BLACK)
    if blank_key in attrs:
        legend[blank_key] = "."
    for key, _ in sorted(attrs.items(), key=lambda kv: -kv[1]):
        if key not in legend:
            legend[key] = next(letters)
    out = ["# " + title, "# Drawn by pictures/make_pictures.py: python3 content/make_content.py", "",
           "[legend]"]
    for (fg, bg), letter in sorted(legend.items(), key=lambda kv: kv[1]):
        out.append(f"{letter} = {NAMES[fg]} on {NAMES[bg]}")
    out.append("")
    out.append("[chars]")
    for row in canvas.cells:
        out.append("".join(c[0] for c in row))
    out.append("[attrs]")
    for row in canvas.cells:
        out.append("".join(legend[(c[1], c[2])] for c in row))
    return "\n".join(out) + "\n"


def name_plate(canvas, name, number, ramp, plate, edge):
    """Closes an advert with the board's name and number on a plate, so the screen the
    art scrolls to still says whose it is. Takes four new rows; the last stays blank."""
    canvas.grow(4)
    y = canvas.rows - 4
    spaced = " ".join(name.upper())
    width = len(spaced) + len(number) + 9
    x0 = (canvas.cols - width) // 2
    for x in range(x0, x0 + width):
        canvas.put(x, y, LOWER, edge)
        canvas.put(x, y + 1, " ", LGREY, plate)
        canvas.put(x, y + 2, UPPER, edge)
    for i, ch in enumerate(spaced):
        canvas.put(x0 + 2 + i, y + 1, ch, ramp[i * len(ramp) // len(spaced)], plate)
    canvas.put(x0 + len(spaced) + 4, y + 1, "│", edge, plate)
    canvas.put(x0 + len(spaced) + 6, y + 1, number, WHITE, plate)
    shade_bar(canvas, 0, x0 - 2, y + 1, edge, reverse=True)
    shade_bar(canvas, x0 + width + 1, canvas.cols - 1, y + 1, edge)
