"""Draws the seven board adverts into content/ansi (run from anywhere):
python3 content/ansi/src/make_adverts.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
os.chdir(HERE)

import advert_catacombs, advert_frostgate, advert_lantern, advert_orbit  # noqa: E402
import advert_relay, advert_saltmarsh, advert_velvet  # noqa: E402
from advert_kit import write  # noqa: E402

ADVERTS = [
    (advert_lantern, "../62-lantern-basement.ans", 41748),
    (advert_saltmarsh, "../63-saltmarsh.ans", 21568),
    (advert_relay, "../64-quiet-relay.ans", 18000),
    (advert_catacombs, "../65-neon-catacombs.ans", 18630),
    (advert_velvet, "../66-velvet-static.ans", 27248),
    (advert_frostgate, "../67-frostgate.ans", 24127),
    (advert_orbit, "../68-hollow-orbit.ans", 23055),
]

for module, path, room in ADVERTS:
    write(module.draw(), path, room)
