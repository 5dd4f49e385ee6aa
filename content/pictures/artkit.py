"""Small drawing kit for the full-screen pictures: a 80x50 canvas of text cells,
half-block pixels, the NOCTURNIX letter shapes, and the writer of the .pic source."""

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)
NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "lightgrey",
         "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta",
         "yellow", "white"]

FULL, UPPER, LOWER, LEFT, RIGHT = "█", "▀", "▄", "▌", "▐"
LIGHT, MEDIUM, DARK = "░", "▒", "▓"

COLS, ROWS = 80, 50


class Canvas:
    def __init__(self):
        # each cell: [character, foreground, background]
        self.cells = [[[" ", LGREY, BLACK] for _ in range(COLS)] for _ in range(ROWS)]

    def inside(self, x, y):
        return 1 <= x <= COLS and 1 <= y <= ROWS

    def put(self, x, y, text, fg=LGREY, bg=BLACK):
        """Writes text from column x on row y (1-based); cells off the screen are dropped."""
        for i, ch in enumerate(text):
            if self.inside(x + i, y):
                self.cells[y - 1][x - 1 + i] = [ch, fg, bg]

    def put_keep_bg(self, x, y, text, fg):
        for i, ch in enumerate(text):
            if self.inside(x + i, y):
                cell = self.cells[y - 1][x - 1 + i]
                self.cells[y - 1][x - 1 + i] = [ch, fg, cell[2]]

    def fill(self, x1, y1, x2, y2, ch=" ", fg=LGREY, bg=BLACK):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                if self.inside(x, y):
                    self.cells[y - 1][x - 1] = [ch, fg, bg]

    def get(self, x, y):
        return self.cells[y - 1][x - 1]

    def box(self, x1, y1, x2, y2, fg, bg=BLACK, style="single"):
        h, v, tl, tr, bl, br = {"single": "─│┌┐└┘", "double": "═║╔╗╚╝",
                                "dh": "═│╒╕╘╛", "dv": "─║╓╖╙╜"}[style]
        self.put(x1, y1, tl + h * (x2 - x1 - 1) + tr, fg, bg)
        self.put(x1, y2, bl + h * (x2 - x1 - 1) + br, fg, bg)
        for y in range(y1 + 1, y2):
            self.put(x1, y, v, fg, bg)
            self.put(x2, y, v, fg, bg)

    def centre(self, y, text, fg=LGREY, bg=BLACK, x1=1, x2=COLS):
        x = x1 + (x2 - x1 + 1 - len(text)) // 2
        self.put(x, y, text, fg, bg)
        return x


class Pixels:
    """Half-block pixels: 80 columns by two pixels per text row. None is transparent."""

    def __init__(self, rows=ROWS):
        self.w, self.h = COLS, rows * 2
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
        for row in range(self.h // 2):
            for x in range(self.w):
                top, bot = self.p[2 * row][x], self.p[2 * row + 1][x]
                if top is None and bot is None:
                    continue
                cell = canvas.cells[row][x]
                if top is not None and top == bot:
                    cell[:] = [FULL, top, BLACK]
                elif top is None:
                    bg = cell[2]
                    cell[:] = [LOWER, bot, bg]
                elif bot is None:
                    bg = cell[2]
                    cell[:] = [UPPER, top, bg]
                elif bot <= 7:
                    cell[:] = [UPPER, top, bot]
                elif top <= 7:
                    cell[:] = [LOWER, bot, top]
                else:
                    # two bright pixels cannot share a cell: the lower one dims
                    cell[:] = [UPPER, top, bot - 8]


# Letter shapes, 6 pixels wide (I: 2) and 10 high, drawn for this magazine.
GLYPHS = {
    "N": ["#####.", "######", "##..##", "##..##", "##..##",
          "##..##", "##..##", "##..##", "##..##", "##..##"],
    "O": [".####.", "######", "##..##", "##..##", "##..##",
          "##..##", "##..##", "##..##", "######", ".####."],
    "C": [".#####", "######", "##....", "##....", "##....",
          "##....", "##....", "##....", "######", ".#####"],
    "T": ["######", "######", "..##..", "..##..", "..##..",
          "..##..", "..##..", "..##..", "..##..", "..##.."],
    "U": ["##..##", "##..##", "##..##", "##..##", "##..##",
          "##..##", "##..##", "##..##", "######", ".####."],
    "R": ["#####.", "######", "##..##", "##..##", "#####.",
          "####..", "##.##.", "##..##", "##..##", "##..##"],
    "I": ["##", "##", "##", "##", "##", "##", "##", "##", "##", "##"],
    "X": ["##..##", "##..##", "##..##", ".####.", "..##..",
          "..##..", ".####.", "##..##", "##..##", "##..##"],
    "#": ["......", ".#..#.", "######", ".#..#.", ".#..#.",
          ".#..#.", "######", ".#..#.", "......", "......"],
    "5": ["######", "######", "##....", "##....", "#####.",
          "######", "....##", "....##", "######", "#####."],
}


def word_width(word, gap):
    return sum(len(GLYPHS[c][0]) for c in word) + gap * (len(word) - 1)


def word_pixels(word, gap=2):
    """The set of lit pixels of a word, as (x, y) from its top-left corner."""
    lit, x = [], 0
    for c in word:
        g = GLYPHS[c]
        for y, line in enumerate(g):
            for dx, bit in enumerate(line):
                if bit == "#":
                    lit.append((x + dx, y))
        x += len(g[0]) + gap
    return lit


def write_pic(canvas, path, title):
    """Writes the picture source: legend, character layer and attribute layer."""
    attrs = {}
    for row in canvas.cells:
        for cell in row:
            if cell[0] == " " and cell[2] == BLACK:
                cell[1] = LGREY  # a blank cell's foreground does not show
            ch, fg, bg = cell
            assert 0 <= bg <= 7 and 0 <= fg <= 15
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
    out = ["# " + title, "# Regenerate with make_pictures.py; hand edits are fine too.", "",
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
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


# Line joints: which neighbours a cell connects to (up, down, left, right).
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


def draw_word(pix, x0, y0, word, colour_at, gap=2, shadow=None, shadow_offset=(1, 1)):
    """Draws a word of the letter shapes at pixel (x0, y0); colour_at(x, y) colours each
    lit pixel by its place in the word; an optional shadow colour falls behind it."""
    lit = word_pixels(word, gap)
    if shadow is not None:
        sx, sy = shadow_offset
        for x, y in lit:
            pix.set(x0 + x + sx, y0 + y + sy, shadow)
    for x, y in lit:
        colour = colour_at(x, y)
        if colour is not None:
            pix.set(x0 + x, y0 + y, colour)
