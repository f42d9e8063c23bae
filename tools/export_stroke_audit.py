#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Exports what a reviewer of the stroke data works from: for each character
its level, stroke count and stroke names in writing order as text (from the
committed data), and, with --pictures, the character sheet the program
draws for them (stroke steps included) as PNG pages.

Usage:
  /usr/bin/python3 tools/export_stroke_audit.py --level 1 --tsv /tmp/audit/level1_names.tsv
  /usr/bin/python3 tools/export_stroke_audit.py --chars 九乙兜 --tsv - \\
      --pictures /tmp/audit/pics --cli build/rariro-cli
    # writes /tmp/audit/pics-01.pdf and its pages /tmp/audit/pics-01-1.png ...
    # (pdftoppm -r 60, from poppler-utils), PER_SHEET characters to a sheet
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from audit_stroke_order import REPO, load_committed  # noqa: E402

PER_SHEET = 40


def rows_for(chars, rows, named):
    for ch in chars:
        count, level = rows.get(ch, (0, 0))
        yield ch, level, count, " ".join(named.get(ch, []))


def write_tsv(path, lines):
    text = "# character <TAB> level <TAB> stroke count <TAB> stroke names in writing order\n" + "".join(
        "%s\t%d\t%d\t%s\n" % line for line in lines)
    if path == "-":
        sys.stdout.write(text)
        return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(path)), prefix=".export-")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def pictures(chars, prefix, cli, resolution):
    """The character sheets for the characters, PER_SHEET to a sheet, and
    their pages as PNG images."""
    os.makedirs(os.path.dirname(os.path.abspath(prefix)), exist_ok=True)
    made = []
    for n, start in enumerate(range(0, len(chars), PER_SHEET), 1):
        part = "".join(chars[start:start + PER_SHEET])
        pdf = "%s-%02d.pdf" % (prefix, n)
        subprocess.run([cli, "sheet", "hanzi", "-o", pdf, "--text", part, "--title", part[:12]],
                       check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        subprocess.run(["pdftoppm", "-r", str(resolution), "-png", pdf, "%s-%02d" % (prefix, n)], check=True)
        made.append(pdf)
    return made


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--chars", help="the characters")
    ap.add_argument("--chars-file", help="the characters, from a file")
    ap.add_argument("--level", type=int, help="every character of this level of the 通用规范汉字表, in table order")
    ap.add_argument("--sample", type=int, help="a random sample of this many of them (seeded by --seed)")
    ap.add_argument("--seed", type=int, default=31)
    ap.add_argument("--tsv", default="-", help="the text export ('-': standard output)")
    ap.add_argument("--pictures", help="prefix of the sheets and PNG pages to write")
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "rariro-cli"))
    ap.add_argument("--resolution", type=int, default=60)
    ap.add_argument("--table", default=os.path.join(REPO, "data", "hanzi", "table.tsv"))
    ap.add_argument("--names", default=os.path.join(REPO, "data", "hanzi", "stroke_names.tsv.gz"))
    ap.add_argument("--strokes", default=os.path.join(REPO, "data", "strokes", "strokes.txt.gz"))
    args = ap.parse_args()
    rows, named, _ = load_committed(args.table, args.names, args.strokes)
    chars = []
    if args.chars:
        chars += [c for c in args.chars if not c.isspace()]
    if args.chars_file:
        with open(args.chars_file, encoding="utf-8") as f:
            chars += [c for c in f.read() if not c.isspace()]
    if args.level:
        chars += [c for c in rows if rows[c][1] == args.level]
    if args.sample:
        chars = random.Random(args.seed).sample(chars, min(args.sample, len(chars)))
    if not chars:
        ap.error("no characters: --chars, --chars-file or --level")
    write_tsv(args.tsv, rows_for(chars, rows, named))
    if args.pictures:
        for pdf in pictures(chars, args.pictures, args.cli, args.resolution):
            print(pdf, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
