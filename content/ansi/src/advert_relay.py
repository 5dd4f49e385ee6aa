"""The Quiet Relay, US headquarters: a green phosphor monitor and a radio mast."""
import math
import random

from kit import *


def draw():
    rng = random.Random(64)
    c = Canvas(76, ADVERT_COLS)

    # the line as it connects
    c.put(1, 0, "ATDT 1 555 034 0119", GREEN)
    c.put(1, 1, "CONNECT 28800/ARQ/V34/LAPM/V42BIS", LGREEN)
    c.put(60, 0, "[ us headquarters ]", DGREY)

    # the monitor: a grey case around a phosphor screen with scanlines
    top, bottom = 3, 27
    c.fill(2, top, 76, bottom, "█", DGREY)
    c.box(2, top, 76, bottom, LGREY, style="heavy")
    for y in range(top + 2, bottom - 1):
        for x in range(5, 74):
            c.put(x, y, "▄" if y % 2 else " ", BLACK, GREEN if (y // 2) % 4 == 0 and False else BLACK)
    # faint scanlines across the glass
    for y in range(top + 2, bottom - 1):
        for x in range(5, 74):
            if rng.random() < 0.02:
                c.put(x, y, "∙", GREEN)
    # the glass darkens towards its curved edges
    for y in range(top + 2, bottom - 1):
        for x in range(5, 74):
            edge = min(x - 5, 73 - x, (y - top - 2) * 2, (bottom - 2 - y) * 2)
            if edge < 4 and c.get(x, y)[0] in " ∙":
                c.put(x, y, "▓▒░░"[edge], DGREY if edge < 2 else GREEN)
    c.put(34, bottom, " QR-34 ", LGREY, BLACK)
    # the modem's lights along the bezel: carrier, off hook, receive, send
    for i, (name, lit, blink) in enumerate([("HS", True, False), ("AA", True, False), ("CD", True, False),
                                            ("OH", True, False), ("RD", True, True), ("SD", True, True),
                                            ("TR", True, False), ("MR", True, False)]):
        x = 51 + i * 3
        c.put(x, bottom, "■", LRED if lit else RED, BLACK, blink)
        c.put(x, bottom + 1, name, DGREY)

    c.ramp_text(8, top + 3, "t h e", [GREEN, LGREEN, WHITE])

    def phosphor(px, py):
        if py == 0:
            return ("▀", WHITE, GREEN)
        return ("█", LGREEN, BLACK) if py % 2 else ("▓", LGREEN, GREEN)

    x0 = (ADVERT_COLS - word_width("QUIET") - word_width("RELAY") - 5) // 2
    w = cell_word(c, x0, top + 5, "QUIET", phosphor)
    cell_word(c, x0 + w + 5, top + 5, "RELAY", phosphor)
    # the glow under the letters
    for x in range(x0 - 1, x0 + 2 * w + 7):
        if c.get(x, top + 12)[0] in " ∙":
            c.put(x, top + 12, "▀" if x % 2 else "▄", GREEN)
    c.put(8, top + 15, "> whisper, then post_", LGREEN)
    c.put(29, top + 15, "█", LGREEN, BLACK, True)
    c.put(8, top + 17, "> the united states headquarters of nocturnix", GREEN)
    c.put(8, top + 19, "> three lines, always someone listening", GREEN)
    c.put(55, top + 21, "quillfire/umbra", DGREY)

    # the monitor's foot
    c.fill(30, bottom + 1, 48, bottom + 1, "▀", DGREY)
    c.fill(24, bottom + 2, 54, bottom + 2, "▄", DGREY)

    # the mast, with its signal spreading
    y0 = 32
    mast = 12
    for k in range(20):
        y = y0 + k
        half = k // 4
        c.put(mast - half, y, "/", LGREY)
        c.put(mast + half, y, "\\", LGREY)
        if k % 4 == 3:
            for x in range(mast - half + 1, mast + half):
                c.put(x, y, "─", DGREY)
        elif half > 0:
            c.put(mast, y, "│" if k % 2 else "┼", DGREY)
    c.put(mast, y0 - 1, "▄", LRED)
    c.put(mast, y0 - 2, "∙", RED, BLACK, True)
    for r in range(3, 12, 2):
        for a in range(-50, 51, 6):
            ang = math.radians(a)
            x = mast + int(round(math.cos(ang) * r * 2))
            y = y0 - 1 - int(round(math.sin(ang) * r))
            if y > 30 and x > mast and c.get(x, y)[0] == " ":
                c.put(x, y, "∙" if r > 7 else "·"[:0] or "∙", LGREEN if r < 6 else GREEN)

    # the facts, as a terminal would print them
    y = 32
    facts = [
        ("sysop", "Kestrel"),
        ("number", "+1 (555) 034-0119"),
        ("nodes", "3, all at 28.8 v.34"),
        ("hours", "24, the relay never sleeps"),
        ("software", "Relaymaster/2 1.9"),
        ("echoes", "umbranet, fluxlink, lantern"),
        ("since", "the second issue"),
    ]
    for i, (key, value) in enumerate(facts):
        row = y + i * 2
        c.put(30, row, key, GREEN)
        c.put(30 + len(key), row, " " + "." * (12 - len(key)) + " ", DGREY)
        c.put(44, row, value, WHITE if key in ("sysop", "number") else LGREEN)

    # the pitch
    y = 48
    c.box(28, y - 1, 76, y + 8, GREEN, style="single")
    pitch = [
        "a quiet board for people who write at night.",
        "no flame wars, no ratios, no handles in caps.",
        "the message bases are read by a real person",
        "before sunrise, and every poem gets an answer.",
        "nocturnix lives here on the east coast, issue",
        "by issue, with the umbra packs beside it.",
    ]
    for i, line in enumerate(pitch):
        c.put(30, y + i, line, LGREEN if i % 3 == 0 else GREEN)

    # a quill for the tag, and a line of signal
    y = 58
    quill = ["      ▄▄█▀", "    ▄▓▓▀▀ ", "  ▄▓▒▀    ", " ▄▓▀      ", "▐▀        "]
    for r, line in enumerate(quill):
        for i, ch in enumerate(line):
            if ch != " ":
                c.put(3 + i, y + r - 1, ch, WHITE if r == 0 else LGREEN if ch in "▓▒" else GREEN)
    c.put(13, y + 1, "quillfire", LGREEN)
    c.put(22, y + 1, "/", DGREY)
    c.put(23, y + 1, "umbra", GREEN)
    c.put(13, y + 2, "for the quiet relay, nocturnix #5", DGREY)
    # the carrier on a scope: the relay's whisper
    y = 64
    c.box(2, y, 76, y + 9, DGREY, style="single", title="carrier", title_fg=GREEN)
    for gy in range(y + 1, y + 9):
        for gx in range(3, 76):
            if gx % 8 == 0 and gy % 2 == 0:
                c.put(gx, gy, "∙", DGREY)
    grid = [[None] * 73 for _ in range(16)]
    for px in range(73):
        v = 7.5 + 6.5 * math.sin(px * 0.42) * math.sin(px * 0.043 + 0.4)
        for trail, colour in ((1.6, GREEN), (0.6, LGREEN)):
            for py in range(16):
                if abs(py - v) < trail and (grid[py][px] is None or colour == LGREEN):
                    grid[py][px] = colour
    half_blocks(c, 3, y + 1, grid)
    name_plate(c, "the quiet relay", "+1 (555) 034-0119", [BLACK], GREEN, GREEN)
    return c


if __name__ == "__main__":
    write(draw(), "../64-quiet-relay.ans", 18000)
