#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates data/hanzi/stroke_names.tsv.gz: for every character of the
character table, the names of its strokes in writing order (横 竖 撇 点 横折
横折钩 ...), as `rariro-cli info --order` prints them.

Sources (licences in data/hanzi/):
  * npm cnchar-order 3.2.6: one letter per stroke, in writing order, for
    6,864 of the table's characters.                         MIT
  * where cnchar's letter stands for two stroke forms (横撇|横钩, 斜钩|卧钩,
    横撇弯钩|横折折折钩), the shape of that stroke's median line in the
    outline data decides (npm hanzi-writer-data 2.0.1, animCJK svgsZhHans;
    Arphic Public License); the rules are below, each with its reason.
  * npm hanzi 3.2.0 (cjk-decomp): which components a character holds, for
    竖弯 against 竖折.
  * the hand list NAME_FIX, each entry with its reason.

A character's names are kept only when their count equals Unihan's
kTotalStrokes (the mainland count) and, when the character has an outline,
the outline's stroke count; the others get none (reported).

Usage:
  npm install --prefix /tmp/npm-db cnchar-order@3.2.6 hanzi@3.2.0 hanzi-writer-data@2.0.1
  /usr/bin/python3 tools/make_stroke_names.py --npm /tmp/npm-db/node_modules --animcjk /tmp/animCJK
"""
import argparse
import collections
import gzip
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_strokes_dump as dump  # noqa: E402  (table order, Unihan counts, order fixes)
from make_hanzi_table import load_decomp  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# The stroke names the table uses (the 笔形 of the modern standard): the list
# the program numbers them by, read from its header.
with open(os.path.join(REPO, "src", "helper", "stroke_names_table.h"), encoding="utf-8") as _h:
    NAMES = re.findall(r'"([^"]+)"', re.search(r"kStrokeNames\[\] = \{(.*?)\};", _h.read(), re.S).group(1))

# cnchar's letters with one meaning each (its "点2" d is the short 点 of 宀 冖).
CNCHAR_PLAIN = {"j": "横", "i": "提", "f": "竖", "g": "竖钩", "s": "撇", "k": "点", "d": "点",
                "l": "捺", "c": "横折", "r": "横折钩", "n": "撇折", "m": "撇点", "h": "竖提",
                "u": "竖弯钩", "t": "弯钩", "o": "横斜钩", "p": "横折提", "q": "横折折折",
                "a": "横折折撇", "z": "竖折折钩"}

# b (竖折|竖弯): 竖弯 is the stroke of 四 西 酉 (and of what holds them); the
# median lines do not tell a sharp corner from a round one.
BEND_COMPONENTS = set("四西酉")
# x (竖折撇|竖折折): 竖折折 only in 鼎 and what holds it (专 传 转 ... are 竖折撇).
FOLD_FOLD_COMPONENTS = set("鼎")
# v (横折弯|横折折): 横折折 only in 凹; 殳 几 朵 沿 ... are 横折弯.
FOLD_FOLD_CHARS = set("凹")

# e (横撇|横钩): the part after the corner of a 横钩 is a short hook (宀 冖
# 皮 欠 尔), that of a 横撇 a long sweep (又 子 了 今 夕 水); a leg ratio
# below this is a hook.
HOOK_RATIO = 0.55
# y (斜钩|卧钩): a 卧钩 (心) lies flat, a 斜钩 (戈 弋) runs steeply down;
# height/width of the median below this is a 卧钩.
LYING_RATIO = 0.75
# w (横撇弯钩|横折折折钩): the ㇌ of 阝 is narrow (median width at most 240
# of 1024 in the sources), 乃 and the 𠃓 of 汤 场 are wide (at least 337).
EAR_WIDTH = 280

# Corrections of cnchar's letters, with the reason.
NAME_FIX = {
    "媾": ("msjjjffjfrfjj", "冓 is 一一丨丨一丨𠃌丨一一, as in 觏 篝 and 再; cnchar has 丨𠃌一丨一 here only"),
    "锺": ("sjjjhsjfcjjfjj", "重 is 丿一丨𠃍一一丨一一, as cnchar's own 重 董 and both outline sources"),
}


def load_cnchar_order(npm):
    src = open(os.path.join(npm, "cnchar-order", "cnchar.order.min.js"), encoding="utf-8").read()
    blobs = [json.loads(m) for m in re.findall(r"JSON\.parse\('(.*?)'\)", src, re.S)]
    return next(b for b in blobs if "一" in b)


def load_components(npm):
    """char -> its components, from npm hanzi's cjk-decomp data."""
    return {ch: parts for ch, (_, parts) in load_decomp(npm).items()}


def holds(ch, wanted, comps, depth=0):
    if ch in wanted:
        return True
    return depth < 8 and any(holds(c, wanted, comps, depth + 1) for c in comps.get(ch, []))


MEDIAN_RE = re.compile(r'clip-path="url\(#z(\d+)c(\d+)\)" d="([^"]*)"')
NUM_RE = re.compile(r"-?\d+(?:\.\d+)?")


def medians(ch, npm, animcjk):
    """The median line of every stroke (y upwards, 1024 units), in the
    order of the committed outline, or None."""
    path = os.path.join(npm, "hanzi-writer-data", ch + ".json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            return dump.reorder(ch, json.load(f)["medians"], "hanzi-writer-data")
    path = os.path.join(animcjk or "", "svgsZhHans", "%d.svg" % ord(ch))
    if animcjk and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            found = sorted((int(n), d) for cp, n, d in MEDIAN_RE.findall(f.read()) if int(cp) == ord(ch))
        out = []
        for _, d in found:
            v = [float(x) for x in NUM_RE.findall(d)]
            out.append([[x, 900 - y] for x, y in zip(v[0::2], v[1::2])])
        return out
    return None


def legs(m):
    """Lengths of the median before and after its corner (the point
    farthest from the line from its start to its end)."""
    (x0, y0), (x1, y1) = m[0], m[-1]
    chord = math.hypot(x1 - x0, y1 - y0) or 1
    k = max(range(len(m)), key=lambda i: abs((m[i][0] - x0) * (y1 - y0) - (m[i][1] - y0) * (x1 - x0)) / chord)
    seg = [math.hypot(m[i + 1][0] - m[i][0], m[i + 1][1] - m[i][1]) for i in range(len(m) - 1)]
    return sum(seg[:k]), sum(seg[k:])


def box(m):
    xs, ys = [p[0] for p in m], [p[1] for p in m]
    return max(xs) - min(xs), max(ys) - min(ys)


def names_for(ch, letters, med, comps, guessed):
    out = []
    for i, c in enumerate(letters):
        if c in CNCHAR_PLAIN:
            out.append(CNCHAR_PLAIN[c])
        elif c == "b":
            out.append("竖弯" if holds(ch, BEND_COMPONENTS, comps) else "竖折")
        elif c == "x":
            out.append("竖折折" if holds(ch, FOLD_FOLD_COMPONENTS, comps) else "竖折撇")
        elif c == "v":
            out.append("横折折" if ch in FOLD_FOLD_CHARS else "横折弯")
        elif c in "eyw":
            if med is None:
                guessed[c] += 1  # no outline: the commoner form
                out.append({"e": "横撇", "y": "斜钩", "w": "横撇弯钩"}[c])
            elif c == "e":
                a, b = legs(med[i])
                out.append("横钩" if b < HOOK_RATIO * max(a, 1) else "横撇")
            elif c == "y":
                w, h = box(med[i])
                out.append("卧钩" if h < LYING_RATIO * max(w, 1) else "斜钩")
            else:
                w, _ = box(med[i])
                out.append("横撇弯钩" if w <= EAR_WIDTH else "横折折折钩")
        else:
            raise SystemExit("unknown cnchar stroke letter %r in %s" % (c, ch))
    return out


def outline_counts(path):
    out = {}
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            out[fields[0]] = len(fields) - 1
    return out


def render(chars, table):
    """The names as data/hanzi/stroke_names.tsv.gz; the build compiles them into
    the program (tools/buildDataTables.cpp), numbering the names by the list in
    src/helper/stroke_names_table.h."""
    out = ["# Stroke names in writing order, one row per character of the character table\n",
           "# (data/hanzi/table.tsv), in its order. Generated by tools/make_stroke_names.py -- do\n",
           "# not edit by hand.\n",
           "# Sources and licences: data/hanzi/README.md (npm cnchar-order 3.2.6; the\n",
           "# median lines of hanzi-writer-data 2.0.1 and animCJK where a letter of it\n",
           "# stands for two stroke forms; hand corrections).\n",
           "#\n",
           "# character <TAB> its stroke names separated by blanks (empty when it has none)\n"]
    for ch in chars:
        names = table.get(ch, [])
        for n in names:
            if n not in NAMES:
                raise SystemExit("unknown stroke name %s for %s" % (n, ch))
        out.append("%s\t%s\n" % (ch, " ".join(names)))
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--npm", required=True, help="node_modules with cnchar-order, hanzi and hanzi-writer-data")
    ap.add_argument("--animcjk", help="an animCJK checkout (svgsZhHans/), for the outlines taken from it")
    ap.add_argument("--unihan", default="/usr/share/unicode")
    ap.add_argument("--strokes", default=os.path.join(REPO, "data", "strokes", "strokes.txt.gz"))
    ap.add_argument("--out", default=os.path.join(REPO, "data", "hanzi", "stroke_names.tsv.gz"))
    args = ap.parse_args()

    chars, tgh = dump.table_chars(args.unihan)
    counts = dump.total_strokes(args.unihan)
    outlines = outline_counts(args.strokes)
    cn = load_cnchar_order(args.npm)
    comps = load_components(args.npm)
    level = lambda c: 0 if c not in tgh else 1 if tgh[c] <= 3500 else 2 if tgh[c] <= 6500 else 3
    table, refused, guessed = {}, [], collections.Counter()
    have = collections.Counter()
    for ch in chars:
        letters = NAME_FIX[ch][0] if ch in NAME_FIX else cn.get(ch)
        if not letters:
            continue
        if len(letters) != counts[ch] or (ch in outlines and outlines[ch] != len(letters)):
            refused.append("%s(%d, Unihan %d, outline %s)" % (ch, len(letters), counts[ch], outlines.get(ch, "-")))
            continue
        med = medians(ch, args.npm, args.animcjk) if ch in outlines else None
        if med is not None and len(med) != len(letters):
            med = None
        table[ch] = names_for(ch, letters, med, comps, guessed)
        have[level(ch)] += 1
    total = collections.Counter(level(c) for c in chars)
    for lv in (1, 2, 3, 0):
        print("level %d: stroke names for %d of %d" % (lv, have[lv], total[lv]))
    print("refused (count differs): %d %s" % (len(refused), " ".join(refused)))
    print("two-form letters without an outline to decide them (commoner form taken): %s" % dict(guessed))
    write_gz(args.out, render(chars, table))


def write_gz(out, text):
    """Written whole, gzip without a time stamp, so the bytes depend on the data only."""
    path = os.path.abspath(out)
    tmp = path + ".tmp"
    with open(tmp, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=0) as f:
        f.write(text.encode("utf-8"))
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
