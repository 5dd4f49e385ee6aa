#!/usr/bin/env python3
"""A 20,000-row piece for the peak-memory figure of bench/png/README.md, on standard
output: rows of 80 cells, runs of 30 to 70 shades and blocks or letters, most after a
change of colour (1.78 MB; the same bytes every time)."""
import random
import sys

ROWS = 20000
SHADES = [0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF]
LETTERS = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;"


def piece():
    rng = random.Random(7)
    out = bytearray()
    for _ in range(ROWS):
        col = 0
        while col < 80:  # a full row wraps by itself: no CR LF
            n = min(rng.randint(30, 70), 80 - col)
            if rng.random() < 0.6:
                out += b"\x1b[%d;3%dm" % (rng.randint(0, 1), rng.randint(0, 7))
            if rng.random() < 0.5:
                out += bytes(rng.choice(SHADES) for _ in range(n))
            else:
                out += bytes(rng.choice(LETTERS) for _ in range(n))
            col += n
    return bytes(out)


if __name__ == "__main__":
    sys.stdout.buffer.write(piece())
