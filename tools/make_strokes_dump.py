#!/usr/bin/python3
"""Writes data/strokes/strokes.txt.gz, the repository form of the stroke-outline
database, from npm hanzi-writer-data 2.0.1 (derived from the Make Me a Hanzi
data; Arphic Public License, text in data/strokes/ARPHICPL.TXT).

One line per character of GB2312 levels 1 and 2, in code order:
    <character> TAB <stroke 1> TAB <stroke 2> ...
each stroke being the source's SVG outline path, verbatim, in its own
1024-unit em box with y upwards (baseline offset 900). The build turns this
into the SQLite file res10.dat (tools/build_strokes_db.cpp), scaling to the
17-point step box; keeping the source units here keeps the dump small and
exactly traceable to the source.

Usage:
  npm install --prefix /tmp/npm-db hanzi-writer-data@2.0.1
  /usr/bin/python3 tools/make_strokes_dump.py --data /tmp/npm-db/node_modules/hanzi-writer-data
"""
import argparse
import gzip
import json
import os
import re
import shutil
import sys
import tempfile

PATH_RE = re.compile(r"^(?:[MLQCZ](?: -?\d+(?:\.\d+)?)*\s*)+$")
NEEDS = {"M": 2, "L": 2, "Q": 4, "C": 6, "Z": 0}


def gb2312_chars():
    out = []
    for b1 in range(0xB0, 0xF8):
        for b2 in range(0xA1, 0xFF):
            try:
                out.append(bytes([b1, b2]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def check_path(ch, path):
    """Refuses a path the build tool could not read, naming the character."""
    if not PATH_RE.match(path) or "\t" in path:
        raise SystemExit("malformed stroke path for %s: %r" % (ch, path[:60]))
    for cmd, args in re.findall(r"([MLQCZ])([^MLQCZ]*)", path):
        if len(args.split()) != NEEDS[cmd]:
            raise SystemExit("wrong argument count for %s in %s" % (cmd, ch))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--data", required=True, help="the hanzi-writer-data package folder")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    ap.add_argument("--out", default=os.path.join(root, "data", "strokes", "strokes.txt.gz"))
    args = ap.parse_args()

    lines, missing = [], []
    for ch in gb2312_chars():
        path = os.path.join(args.data, ch + ".json")
        if not os.path.exists(path):
            missing.append(ch)
            continue
        with open(path, encoding="utf-8") as f:
            strokes = json.load(f)["strokes"]
        for s in strokes:
            check_path(ch, s)
        lines.append(ch + "\t" + "\t".join(strokes))
    if missing:
        print("no outline for %d characters: %s" % (len(missing), "".join(missing)), file=sys.stderr)

    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".tmp-")
    with os.fdopen(fd, "wb") as raw:
        # mtime 0 and no file name: the same input gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as gz:
            gz.write(("\n".join(lines) + "\n").encode("utf-8"))
    os.chmod(tmp, 0o644)
    os.replace(tmp, args.out)

    licence = os.path.join(out_dir, "ARPHICPL.TXT")
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".tmp-")
    os.close(fd)
    shutil.copyfile(os.path.join(args.data, "ARPHICPL.TXT"), tmp)
    os.chmod(tmp, 0o644)
    os.replace(tmp, licence)
    print("%d characters -> %s" % (len(lines), args.out))


if __name__ == "__main__":
    main()
