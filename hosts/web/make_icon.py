#!/usr/bin/env python3
"""Draws the reader's icon for a phone's home screen: a block letter N in VGA
colours, cyan cooling to blue, over a bar, on black, as a square PNG.

    make_icon.py SIZE OUT.png
"""
import struct
import sys
import zlib

# The letter, one character a cell: '#' lit, '=' the bar, '.' black.
ART = [
    '##.......##',
    '###......##',
    '####.....##',
    '##.##....##',
    '##..##...##',
    '##...##..##',
    '##....##.##',
    '##.....####',
    '##......###',
    '##.......##',
    '...........',
    '===========',
]
# Rows of the letter from the top: bright cyan, cyan, light blue, blue (VGA colours).
LETTER = [(0x55, 0xFF, 0xFF)] * 3 + [(0x00, 0xAA, 0xAA)] * 3 + [(0x55, 0x55, 0xFF)] * 2 + [(0x00, 0x00, 0xAA)] * 2
BAR = (0xAA, 0x00, 0xAA)
# The art in the middle of a grid this many cells wide, inside a maskable icon's safe zone.
GRID = 21


def pixel_colour(col, row):
    left = (GRID - len(ART[0])) // 2
    top = (GRID - len(ART)) // 2
    r, c = row - top, col - left
    if not (0 <= r < len(ART) and 0 <= c < len(ART[0])):
        return (0, 0, 0)
    cell = ART[r][c]
    if cell == '#':
        return LETTER[r]
    if cell == '=':
        return BAR
    return (0, 0, 0)


def png(size):
    rows = []
    for y in range(size):
        line = bytearray([0])  # no filter
        for x in range(size):
            line.extend(pixel_colour(x * GRID // size, y * GRID // size))
        rows.append(bytes(line))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], 'wb') as f:
        f.write(png(int(sys.argv[1])))


if __name__ == '__main__':
    main()
