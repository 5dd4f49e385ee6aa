"""A cell canvas for 80-column text art and a compact ANSI.SYS encoder.

Pieces are drawn into a Canvas (characters in Unicode, colours as VGA numbers
0-15 for the foreground and 0-7 for the background), then encoded into code
page 437 bytes with the fewest colour changes and cursor skips over black.
"""

# VGA colour numbers to ANSI colour offsets (the two orders are each other's inverse).
VGA_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK, LBLUE, LGREEN, LCYAN, LRED, PINK, YELLOW, WHITE = range(8, 16)

FULL, UPPER, LOWER, LEFT, RIGHT = "█▀▄▌▐"
LIGHT, MEDIUM, DENSE = "░▒▓"

# Bytes that would end the record early or confuse a viewer (0x1A starts a
# SAUCE record for some viewers); every other control byte is also kept out.
FORBIDDEN = {0xFA, 0xFF, 0x1A, 0x7F} | set(range(0x00, 0x20))


def cp437(ch):
    """The code page 437 byte of one character."""
    data = ch.encode("cp437")
    if len(data) != 1:
        raise ValueError(f"{ch!r} is not one code page 437 byte")
    return data[0]


class Canvas:
    def __init__(self, rows=24, cols=80):
        self.rows = rows
        self.cols = cols
        self.cells = [[(" ", GREY, BLACK) for _ in range(cols)] for _ in range(rows)]

    def inside(self, x, y):
        return 0 <= x < self.cols and 0 <= y < self.rows

    def set(self, x, y, ch, fg, bg=BLACK):
        if self.inside(x, y):
            self.cells[y][x] = (ch, fg, bg)

    def get(self, x, y):
        return self.cells[y][x]

    def text(self, x, y, s, fg, bg=BLACK):
        for i, ch in enumerate(s):
            self.set(x + i, y, ch, fg, bg)

    def centre(self, y, s, fg, bg=BLACK):
        self.text((self.cols - len(s)) // 2, y, s, fg, bg)

    def stamp(self, x, y, lines, colour, skip=" "):
        """Draws lines of text; colour(col, row, ch) gives (fg, bg) or a fg alone.

        col and row count from the stamp's own top-left corner. Characters in
        skip leave the canvas untouched, so stamps can overlap.
        """
        for r, line in enumerate(lines):
            for c, ch in enumerate(line):
                if ch in skip:
                    continue
                got = colour(c, r, ch)
                fg, bg = got if isinstance(got, tuple) else (got, self.get_bg(x + c, y + r))
                self.set(x + c, y + r, ch, fg, bg)

    def get_bg(self, x, y):
        return self.cells[y][x][2] if self.inside(x, y) else BLACK

    def used_rows(self):
        last = -1
        for y in range(self.rows):
            if any(not is_blank(cell) for cell in self.cells[y]):
                last = y
        return last + 1


def is_blank(cell):
    ch, _fg, bg = cell
    return ch == " " and bg == BLACK


def alternatives(cell):
    """Ways to show one cell: (byte, fg or None, bg or None), None = any."""
    ch, fg, bg = cell
    out = [(cp437(ch), fg, bg)]
    if ch == " ":
        out = [(0x20, None, bg)]
        out.append((cp437(FULL), bg, None))
    elif ch == FULL:
        out = [(cp437(FULL), fg, None)]
        if fg < 8:
            out.append((0x20, None, fg))
    elif ch in (UPPER, LOWER) and fg < 8:
        other = LOWER if ch == UPPER else UPPER
        out.append((cp437(other), bg, fg))
    elif ch in (LEFT, RIGHT) and fg < 8:
        other = RIGHT if ch == LEFT else LEFT
        out.append((cp437(other), bg, fg))
    return out


def sgr(state, fg, bg):
    """The escape that moves the colour state to fg/bg, and the new state."""
    cf, cb = state
    fg = cf if fg is None else fg
    bg = cb if bg is None else bg
    if (fg, bg) == (cf, cb):
        return b"", state
    params = []
    if cf >= 8 and fg < 8:
        params.append("0")
        cf, cb = GREY, BLACK
    if fg >= 8 and cf < 8:
        params.append("1")
    if fg & 7 != cf & 7:
        params.append(str(30 + VGA_TO_ANSI[fg & 7]))
    if bg != cb:
        params.append(str(40 + VGA_TO_ANSI[bg]))
    return ("\x1b[" + ";".join(params) + "m").encode("ascii"), (fg, bg)


def encode(canvas, top_skip=True):
    """Encodes the canvas for a blank screen with the cursor top-left.

    Rows end with CR LF unless they fill column 80 (the cursor wraps by
    itself then); the last row gets no line end, so nothing scrolls. Runs of
    black cells become cursor skips where that is shorter.
    """
    out = bytearray()
    state = (GREY, BLACK)
    last_row = canvas.used_rows()
    pending_down = 0
    for y in range(last_row):
        row = canvas.cells[y]
        end = max((x + 1 for x in range(canvas.cols) if not is_blank(row[x])), default=0)
        if end == 0:
            pending_down += 1
            continue
        if pending_down:
            # Empty rows: CR LF each, or one cursor move down when shorter.
            move = f"\x1b[{pending_down}B".encode()
            out += move if len(move) < 2 * pending_down else b"\r\n" * pending_down
            pending_down = 0
        x = 0
        while x < end:
            if is_blank(row[x]):
                run = x
                while run < end and is_blank(row[run]):
                    run += 1
                n = run - x
                skip = f"\x1b[{n}C".encode()
                spaces_cost = n + len(sgr(state, None, BLACK)[0]) * (2 if state[1] != BLACK else 0)
                if len(skip) < spaces_cost:
                    out += skip
                else:
                    code, state = sgr(state, None, BLACK)
                    out += code + b" " * n
                x = run
                continue
            best = None
            for byte, fg, bg in alternatives(row[x]):
                code, new_state = sgr(state, fg, bg)
                # Prefer the choice that also suits the next cell.
                nxt = 0
                if x + 1 < end and not is_blank(row[x + 1]):
                    nxt = min(len(sgr(new_state, f2, b2)[0]) for _, f2, b2 in alternatives(row[x + 1]))
                cost = len(code) + nxt
                if best is None or cost < best[0]:
                    best = (cost, byte, code, new_state)
            _, byte, code, state = best
            out += code + bytes([byte])
            x += 1
        if y < last_row - 1 and end < canvas.cols:
            out += b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def check(data, room, rows):
    """Fails loudly if the piece would not fit or would end its record early."""
    bad = [i for i, b in enumerate(data) if b in FORBIDDEN and b not in (0x1B, 0x0D, 0x0A)]
    if bad:
        raise SystemExit(f"forbidden byte 0x{data[bad[0]]:02X} at {bad[0]}")
    if len(data) + 1 > room:
        raise SystemExit(f"{len(data)} bytes + end marker exceed the room of {room}")
    if rows > 24:
        raise SystemExit(f"{rows} rows: row 25 belongs to the prompt")


def write(canvas, path, room):
    data = encode(canvas)
    check(data, room, canvas.used_rows())
    with open(path, "wb") as f:
        f.write(data)
    print(f"{path}: {len(data)} bytes, room {room} ({len(data) + 1} used), {canvas.used_rows()} rows")
    return data


def mask(lines, on="#"):
    """A pixel mask from lines of text: True where the character is in on."""
    return [[ch in on for ch in line] for line in lines]


def draw_pixels(canvas, x0, y0, pixels):
    """Draws square pixels, two per cell (upper and lower half).

    pixels[py][px] is a colour or None (see-through). y0 is a text row; the
    pixel rows pair up from it. A cell can hold one bright colour only (the
    background is always dim), so a clash keeps the upper pixel's colour.
    """
    height = len(pixels)
    width = max(len(r) for r in pixels)

    def px(x, y):
        if y < height and x < len(pixels[y]):
            return pixels[y][x]
        return None

    for cy in range((height + 1) // 2):
        for x in range(width):
            top, bottom = px(x, 2 * cy), px(x, 2 * cy + 1)
            cx, ty = x0 + x, y0 + cy
            if not canvas.inside(cx, ty):
                continue
            under = canvas.get_bg(cx, ty)
            if top is None and bottom is None:
                continue
            if top is None:
                canvas.set(cx, ty, LOWER, bottom, under)
            elif bottom is None:
                canvas.set(cx, ty, UPPER, top, under)
            elif top == bottom:
                canvas.set(cx, ty, FULL, top, BLACK)
            elif bottom < 8:
                canvas.set(cx, ty, UPPER, top, bottom)
            elif top < 8:
                canvas.set(cx, ty, LOWER, bottom, top)
            else:
                canvas.set(cx, ty, FULL, top, BLACK)
