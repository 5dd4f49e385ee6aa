"""Regenerates the nine 80x25 pieces (member list, site list, seven logos).

Run from anywhere: python3 content/ansi/src-logos/make_all.py
Each piece's script checks its own room and the forbidden bytes; the output
is deterministic, so a rerun leaves the committed .ans files unchanged.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ansicanvas  # noqa: E402
import logo_cobaltine  # noqa: E402
import logo_lumendrift  # noqa: E402
import logo_mothwing  # noqa: E402
import logo_ophidia  # noqa: E402
import logo_quillfire  # noqa: E402
import logo_saltmarrow  # noqa: E402
import logo_vexkirra  # noqa: E402
import member_list  # noqa: E402
import site_list  # noqa: E402

# file name, module, room in bytes (content plus the end marker)
PIECES = [
    ("03-member-list.ans", member_list, 2808),
    ("04-site-list.ans", site_list, 3999),
    ("05-vexkirra.ans", logo_vexkirra, 3777),
    ("06-ophidia.ans", logo_ophidia, 1192),
    ("07-lumen-drift.ans", logo_lumendrift, 3857),
    ("08-cobaltine.ans", logo_cobaltine, 3524),
    ("09-mothwing.ans", logo_mothwing, 3421),
    ("10-saltmarrow.ans", logo_saltmarrow, 2264),
    ("11-quillfire.ans", logo_quillfire, 3057),
]

if __name__ == "__main__":
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    for name, module, room in PIECES:
        ansicanvas.write(module.build(), os.path.join(out_dir, name), room)
