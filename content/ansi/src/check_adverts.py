"""Plays every advert's canvas through ansiview, 49 rows at a time, and compares the
cells it draws with the canvas: a fault in the encoder shows up as a mismatch.
python3 check_adverts.py PATH/TO/ansiview"""
import importlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from advert_kit import Canvas, encode, WIDTH
bad = 0
work = tempfile.mkdtemp()
ans, cells_path = os.path.join(work, 'v.ans'), os.path.join(work, 'v.cells')
for m in ['advert_lantern','advert_saltmarsh','advert_relay','advert_catacombs','advert_velvet','advert_frostgate','advert_orbit']:
    c = importlib.import_module(m).draw()
    for start in range(0, c.rows, 49):
        part = Canvas(min(49, c.rows - start))
        part.cells = c.cells[start:start + 49]
        open(ans, 'wb').write(encode(part))
        subprocess.run([sys.argv[1], ans, '--rows', '50', '--cells', cells_path], check=True)
        cells = open(cells_path, 'rb').read()
        for y in range(part.rows):
            for x in range(80):
                ch, attr = cells[(y * 80 + x) * 2], cells[(y * 80 + x) * 2 + 1]
                if x >= WIDTH:
                    want_ch, want_attr = 0x20, None
                else:
                    t, fg, bg, blink = part.cells[y][x]
                    want_ch = t.encode('cp437')[0]
                    want_attr = fg | (bg << 4) | (0x80 if blink else 0)
                if ch != want_ch and not (want_ch == 0x20 and ch == 0):
                    bad += 1; print(m, start + y, x, 'char', hex(ch), hex(want_ch)); continue
                if want_attr is None: continue
                if want_ch == 0x20:  # only the background shows
                    if (attr >> 4) & 7 != (want_attr >> 4) & 7: bad += 1; print(m, start+y, x, 'bg', hex(attr), hex(want_attr))
                elif want_ch == 0xDB:  # only the foreground shows
                    if attr & 0x0F != want_attr & 0x0F: bad += 1; print(m, start+y, x, 'fg', hex(attr), hex(want_attr))
                elif attr != want_attr:
                    bad += 1; print(m, start+y, x, 'attr', hex(attr), hex(want_attr))
print('mismatches', bad)
sys.exit(1 if bad else 0)
