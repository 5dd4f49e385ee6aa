#!/usr/bin/env python3
"""Draws the issue's art from its scripts: the eleven full-screen pictures
(content/pictures/*.pic, drawn by pictures/make_pictures.py) and the sixteen ANSI
pieces (content/ansi/*.ans, drawn by the scripts in ansi/src). Every drawing uses
fixed seeds, so the output is the same on every run.

  python3 content/make_content.py [NAME ...]     redraw everything, or the named pieces
                                                 (menu4, 62-lantern-basement, ...)
  python3 content/make_content.py --check        draw into a temporary folder and
                                                 compare with the committed files
  python3 content/make_content.py --letterforms  check that the designs letter the name
                                                 each in a way of its own
  python3 content/make_content.py --cells ANSIVIEW
                                                 play every ANSI piece in ansiview and
                                                 compare the cells it draws with the canvas
"""
import importlib
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folders clean under ctest
CONTENT = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [CONTENT, os.path.join(CONTENT, "pictures"), os.path.join(CONTENT, "ansi", "src")]

import kit  # noqa: E402

# file in content/ansi (named by its Item number), drawing module, and the rows the
# piece may use (the 80x25 pieces keep row 25 for the prompt; adverts scroll)
ANSI_PIECES = [
    ("03-member-list.ans", "member_list", 24),
    ("04-site-list.ans", "site_list", 24),
    ("05-vexkirra.ans", "logo_vexkirra", 24),
    ("06-ophidia.ans", "logo_ophidia", 24),
    ("07-lumen-drift.ans", "logo_lumendrift", 24),
    ("08-cobaltine.ans", "logo_cobaltine", 24),
    ("09-mothwing.ans", "logo_mothwing", 24),
    ("10-saltmarrow.ans", "logo_saltmarrow", 24),
    ("11-quillfire.ans", "logo_quillfire", 24),
    ("62-lantern-basement.ans", "advert_lantern", None),
    ("63-saltmarsh.ans", "advert_saltmarsh", None),
    ("64-quiet-relay.ans", "advert_relay", None),
    ("65-neon-catacombs.ans", "advert_catacombs", None),
    ("66-velvet-static.ans", "advert_velvet", None),
    ("67-frostgate.ans", "advert_frostgate", None),
    ("68-hollow-orbit.ans", "advert_orbit", None),
]


def catalogue_items():
    """[(kind, offset or None)] by Item number - 1, from program/catalogue.txt, the table
    the reader is built with."""
    items = []
    with open(os.path.join(CONTENT, os.pardir, "program", "catalogue.txt"), encoding="ascii") as f:
        for line in f:
            words = line.split(None, 2)
            if words and words[0] in ("article", "ansi", "picture", "design"):
                items.append((words[0], None if words[1] == "-" else int(words[1])))
    return items


def ansi_room(file_name):
    """The bytes the ANSI record of the piece's item may take, End marker included: up to
    and including the next offset in the file (as issue-pack packs it); None for the
    record that lies last."""
    items = catalogue_items()
    number = int(file_name[:2])
    kind, own = items[number - 1]
    if kind != "ansi":
        raise SystemExit(f"{file_name}: item {number} is no ANSI item but {kind}")
    later = [offset for k, offset in items if offset is not None and offset > own]
    return min(later) - own if later else None


def outputs():
    """(path relative to content/, name, function returning the file's bytes)."""
    pictures = importlib.import_module("make_pictures")
    for name, (draw, title) in pictures.PICTURES.items():
        yield (os.path.join("pictures", name + ".pic"), name,
               lambda draw=draw, title=title: kit.pic_source(draw(), title).encode("utf-8"))
    for file_name, module, max_rows in ANSI_PIECES:
        def piece(module=module, room=ansi_room(file_name), max_rows=max_rows,
                  file_name=file_name):
            try:
                return kit.ansi_piece(importlib.import_module(module).draw(), room, max_rows)
            except ValueError as e:
                raise SystemExit(f"{file_name}: {e}")
        yield os.path.join("ansi", file_name), file_name[:-4], piece


def canvases():
    """(path relative to content/, canvas) of every piece."""
    pictures = importlib.import_module("make_pictures")
    for name, (draw, _title) in pictures.PICTURES.items():
        yield os.path.join("pictures", name + ".pic"), draw()
    for file_name, module, _rows in ANSI_PIECES:
        yield os.path.join("ansi", file_name), importlib.import_module(module).draw()


def write_all(root, names=None, quiet=False):
    for path, name, make in outputs():
        if names and name not in names:
            continue
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(make())
        if not quiet:
            print(path)


def check_drift():
    """Every generated file equals its committed copy, nothing committed lacks a script,
    and no text touches its frame."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        write_all(tmp, quiet=True)
        generated = set()
        for path, _name, _make in outputs():
            generated.add(path)
            committed = os.path.join(CONTENT, path)
            if not os.path.exists(committed):
                problems.append(f"{path}: drawn by its script but not committed")
                continue
            with open(committed, "rb") as a, open(os.path.join(tmp, path), "rb") as b:
                if a.read() != b.read():
                    problems.append(f"{path}: differs from what its script draws")
    for path, canvas in canvases():
        for column, row in kit.frame_touches(canvas)[:3]:
            problems.append(f"{path}: row {row}, column {column}: text touches its frame")
    for folder, ext in (("pictures", ".pic"), ("ansi", ".ans")):
        for f in sorted(os.listdir(os.path.join(CONTENT, folder))):
            if f.endswith(ext) and os.path.join(folder, f) not in generated:
                problems.append(f"{folder}/{f}: no script draws it")
    for p in problems:
        print(p)
    if problems:
        print("redraw with: python3 content/make_content.py")
        return 1
    print("every picture and ANSI piece equals what its script draws")
    return 0


def check_letterforms():
    """A letterform of the name for each design: each design letters it in a style of
    its own (the chooser and the closing screen share the masthead), shows it as the
    style draws it, and no row of one style's lettering recurs in another's or in one of
    the 80x25 pieces (the logos, the member and site lists)."""
    letterforms = importlib.import_module("letterforms")
    pictures = importlib.import_module("make_pictures").PICTURES
    problems, rows_of, owner_of = [], {}, {}
    for name, (draw, _title) in pictures.items():
        canvas = draw()
        lettering = getattr(canvas, "lettering", [])
        if name.startswith("menu") or name in ("openmenu", "showcloser"):
            if len(lettering) != 1:
                problems.append(f"{name}: letters the name {len(lettering)} times, not once")
                continue
        if not lettering:
            continue
        style, x, y, options, (width, height) = lettering[0]
        alone = kit.Canvas(canvas.rows, canvas.cols, canvas.first)
        letterforms.STYLES[style](alone, x, y, **options)
        rows = []
        for row in range(y, y + height):
            cells = [alone.get(col, row) for col in range(x, min(x + width, 81))]
            shown = [canvas.get(col, row) for col in range(x, min(x + width, 81))]
            for col, (a, b) in enumerate(zip(cells, shown), x):
                if not kit.is_blank(a) and a[0] != b[0]:
                    problems.append(f"{name}: row {row}, column {col}: art over the lettering")
                    break
            rows.append("".join(c[0] for c in cells).strip())
        rows_of.setdefault(style, set()).update(r for r in rows if r)
        owner = "the masthead" if name in ("openmenu", "showcloser") else name
        if owner_of.setdefault(style, owner) != owner:
            problems.append(f"{name}: letters the name in the {style} of {owner_of[style]}")
    styles = list(rows_of)
    designs = sum(1 for name in pictures if name.startswith("menu"))
    if len(styles) != designs + 1:
        problems.append(f"{len(styles)} letterforms of the name, not {designs} and the masthead")
    for i, a in enumerate(styles):
        for b in styles[i + 1:]:
            if rows_of[a] & rows_of[b]:
                problems.append(f"the letterforms {a} and {b} share a lettering row")
    for file_name, module, _rows in [p for p in ANSI_PIECES if p[2] is not None]:
        canvas = importlib.import_module(module).draw()
        logo_rows = {"".join(c[0] for c in row).strip() for row in canvas.cells}
        for style in styles:
            if rows_of[style] & logo_rows:
                problems.append(f"{file_name} shares a lettering row with the {style} design")
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(styles)} letterforms: " + ", ".join(styles))
    return 1 if problems else 0


def looks(ch, attr):
    """What a cell shows: half blocks as their two colours, so equivalent forms agree."""
    fg, bg, blink = attr & 15, (attr >> 4) & 7, bool(attr & 0x80)
    if ch == " ":
        return ("solid", bg, False)
    if ch == kit.FULL:
        return ("solid", fg, blink)
    if ch in (kit.UPPER, kit.LOWER, kit.LEFT, kit.RIGHT):
        first, second = (fg, bg) if ch in (kit.UPPER, kit.LEFT) else (bg, fg)
        side = "tb" if ch in (kit.UPPER, kit.LOWER) else "lr"
        if first == second:
            return ("solid", first, False)
        blinking = ("first" if ch in (kit.UPPER, kit.LEFT) else "second") if blink else None
        return (side, first, second, blinking)
    return (ch, fg, bg, blink)


def check_cells(ansiview):
    """Plays each piece on ansiview's tall canvas and compares every cell with the canvas
    the script drew: a fault in the encoder shows up as a mismatch."""
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        ans, cells_path = os.path.join(tmp, "piece.ans"), os.path.join(tmp, "piece.cells")
        for file_name, module, _rows in ANSI_PIECES:
            canvas = importlib.import_module(module).draw()
            with open(ans, "wb") as f:
                f.write(kit.encode(canvas))
            subprocess.run([ansiview, ans, "--tall", "--cells", cells_path], check=True)
            with open(cells_path, "rb") as f:
                cells = f.read()
            shown_rows = len(cells) // 160
            mismatches = 0
            for y in range(max(canvas.rows, shown_rows)):
                for x in range(80):
                    if y < shown_rows:
                        i = (y * 80 + x) * 2
                        got = looks(bytes([cells[i]]).decode("cp437"), cells[i + 1])
                    else:
                        got = looks(" ", 0x07)
                    if y < canvas.rows and x < canvas.cols:
                        ch, fg, bg, blink = canvas.cells[y][x]
                        want = looks(ch, fg | bg << 4 | (0x80 if blink else 0))
                    else:
                        want = looks(" ", 0x07)
                    if got != want:
                        mismatches += 1
                        if mismatches <= 5:
                            print(f"{file_name} row {y + 1} column {x + 1}: shows {got}, "
                                  f"drawn {want}")
            bad += mismatches
            print(f"{file_name}: {mismatches} cells differ")
    return 1 if bad else 0


def main(args):
    if args[:1] == ["--check"]:
        return check_drift()
    if args[:1] == ["--letterforms"]:
        return check_letterforms()
    if args[:1] == ["--cells"] and len(args) == 2:
        return check_cells(args[1])
    if any(a.startswith("-") for a in args):
        print(__doc__)
        return 2
    write_all(CONTENT, set(args))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
