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
  * the forms a component keeps wherever it stands (COMPONENT_FORMS) and the
    hand list NAME_FIX, each entry with its reason and source.
  * for characters cnchar lacks: the names of the donor strokes a composed
    outline is made of (data/strokes/composed.txt), else the names named
    characters give the character's parts in the same places (IDS from
    cjkvi-ids, animCJK, Make Me a Hanzi; --ids).

A character's names are kept only when their count equals the table's
count (Unihan's kTotalStrokes, or the standard's own where Unihan counts
another form) and, when the character has an outline, the outline's
stroke count, and when each name fits the stroke drawn for it (misfits);
the others get none (reported).

Usage:
  npm install --prefix /tmp/npm-db cnchar-order@3.2.6 hanzi@3.2.0 hanzi-writer-data@2.0.1
  /usr/bin/python3 tools/make_stroke_names.py --npm /tmp/npm-db/node_modules --animcjk /tmp/animCJK \
      --ids ids.txt /tmp/animCJK/dictionaryZhHans.txt dictionary.txt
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
from make_hanzi_table import ids_split, load_decomp, load_ids  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# The stroke names the table uses (the 笔形 of the modern standard): the list
# the program numbers them by, read from its header.
with open(os.path.join(REPO, "src", "helper", "stroke_names_table.h"), encoding="utf-8") as _h:
    NAMES = re.findall(r'"([^"]+)"', re.search(r"kStrokeNames\[\] = \{(.*?)\};", _h.read(), re.S).group(1))

# cnchar's letters with one meaning each (its "点2" d is the short 点 of 宀 冖).
CNCHAR_PLAIN = {"j": "横", "i": "提", "f": "竖", "g": "竖钩", "s": "撇", "k": "点", "d": "点",
                "l": "捺", "c": "横折", "r": "横折钩", "n": "撇折", "m": "撇点", "h": "竖提",
                "u": "竖弯钩", "t": "弯钩", "p": "横折提", "q": "横折折折",
                "a": "横折折撇", "z": "竖折折钩"}

# o (横斜钩|横折弯钩): cnchar has one letter for both. The 折笔 list of GB
# 13000.1 and Unicode's CJK Strokes keep them apart: 横斜钩 (⺄ ㇠, HXWG)
# slants down in one sweep, the stroke of 风 飞 气 and of what is written
# like them (讯 迅 汛's 卂, 凤 夙 虱); 横折弯钩 (㇈, HZWG) turns down, then
# bends into a flat bottom: 九 几 乙 凡 丸 亿 吃 机 瓦 and the rest.
SLANT_HOOK_COMPONENTS = set("风飞气卂凤夙虱")
SLANT_HOOK_CHARS = {
    "凰": "the 几 frame round 皇 is 凤's (撇 横斜钩), its median as steep as 风's",
}
# How a 横斜钩 and a 横折弯钩 look (the median after its corner): the width
# of the part within a fifth of the stroke's height above its lowest point,
# over that height. 风 飞 气 and their family measure 0.16-0.60, 九 几 乙 凡
# 丸 吃 0.5-1.2; a name on the far side of the other's range is reported.
SLANT_HOOK_FLAT_MAX = 0.62
BEND_HOOK_FLAT_MIN = 0.15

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

# Forms a component keeps wherever it stands, found by cnchar's letters
# around the stroke (its d is the short 点 that begins 宀 冖 and 心); each
# overrides the shape rules above for the whole family: (pattern with the
# stroke as its group, name, reason and source). animCJK's mainland medians
# (svgsZhHans) measure the stroke after the corner of a 横钩 nearly upright
# (run over drop 0.07-0.38 for 宀 冖, 0.12-0.50 for 疋, Unicode's HG example),
# of a 横撇 thrown far left (又, Unicode's HP example: 0.81-1.66); the legs
# measure that HOOK_RATIO reads split these families where they stand narrow.
COMPONENT_FORMS = [
    (r"d(e)", "横钩", "宀 冖: the 乛 after their short 点 is the 横钩 of 宁 官 军 in every character "
                      "(measured upright in all 496: 0.07-0.38); CJK Strokes U+31D6 HG"),
    (r"s(e)gsk", "横钩", "尔: 撇 横钩 竖钩 撇 点 in 你 称 弥 猕 迩 祢 as in 尔 玺 您 (measured 0.13-0.38 but 尔 0.64); "
                         "CJK Strokes U+31D6 HG"),
    (r"(e)sfe[lk]", "横钩", "皮's first stroke is the 横钩 of 皮 被 波 in 坡 颇 皱 簸 帔 铍 too (measured 0.18-0.47); "
                         "CJK Strokes U+31D6 HG"),
    (r"d(y)k", "卧钩", "心 and 必 keep their 卧钩 in 闷 泌 秘 铋 铽 as in the 135 others; "
                       "CJK Strokes U+31C3 BXG (2nd stroke of 心) against U+31C2 XG (戈 我)"),
    (r"sk(b)f", "竖折", "凶's 竖折 (撇 点 竖折 竖, as in 凶 汹 胸) stays 竖折 beside 酉 (酗): the 竖弯 rule is for the "
                        "strokes of 四 西 酉"),
]

# Corrections of cnchar's letters, with the reason.
NAME_FIX = {
    "媾": ("msjjjffjfrfjj", "冓 is 一一丨丨一丨𠃌丨一一, as in 觏 篝 and 再; cnchar has 丨𠃌一丨一 here only"),
    "锺": ("sjjjhsjfcjjfjj", "重 is 丿一丨𠃍一一丨一一, as cnchar's own 重 董 and both outline sources"),
    # names in the order both outline sources draw (animCJK's mainland set
    # and hanzi-writer-data): the left 丿㇄ first, then 白, then the right ㇕一;
    # cnchar names 白 first, so its 横 fall on drawn 竖 and 撇
    "兜": ("shsfcjjcjsu", "the left 丿㇄, 白, the right ㇕一, then 儿, as both outline sources draw it"),
    "蔸": ("jffshsfcjjcjsu", "艹 over 兜, 兜 as both outline sources draw it"),
    "篼": ("sjksjkshsfcjjcjsu", "⺮ over 兜, 兜 as both outline sources draw it"),
    # the order's five classes of the mainland table (1 横 2 竖 3 撇 4 点 5 折) in
    # leo-liu/zhmakeindex CJK/sunwb_strokeorder.txt (海峰五笔's stroke table)
    "德": ("ssfjffcffjjdykk", "十's 竖 is a 竖, not a 撇: 332122522114544 in the mainland stroke table"),
    "膝": ("srjjjfskslgkisk", "氺 is 竖钩 点 提 撇 点, its 4th a 撇: 351112343424134 in the mainland stroke table"),
    "雌": ("fjfishsfkjjjfj", "此's 5th stroke is its 撇 (as in 此 紫 些): 21213532411121 "
                         "in the mainland stroke table"),
    "卩": ("rf", "横折钩 then 竖, as 卩 in 即 卯 印 叩 卬 爷 and as both outline sources draw it; "
                 "cnchar names 竖 first here only"),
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


def flatness(m):
    """Width of the median's bottom (within a fifth of its height above the
    lowest point) over its height: a flat bottom is wide."""
    low = min(p[1] for p in m)
    height = max(p[1] for p in m) - low or 1
    xs = [p[0] for p in m if p[1] <= low + 0.2 * height]
    return (max(xs) - min(xs)) / height


def box(m):
    xs, ys = [p[0] for p in m], [p[1] for p in m]
    return max(xs) - min(xs), max(ys) - min(ys)


def names_for(ch, letters, med, comps, guessed):
    out = []
    for i, c in enumerate(letters):
        if c in CNCHAR_PLAIN:
            out.append(CNCHAR_PLAIN[c])
        elif c == "o":
            slant = ch in SLANT_HOOK_CHARS or holds(ch, SLANT_HOOK_COMPONENTS, comps)
            out.append("横斜钩" if slant else "横折弯钩")
            if med is not None:
                flat = flatness(med[i])
                if (slant and flat > SLANT_HOOK_FLAT_MAX) or (not slant and flat < BEND_HOOK_FLAT_MIN):
                    guessed["o against its shape: %s %.2f" % (ch, flat)] += 1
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
    for pattern, name, _ in COMPONENT_FORMS:
        for m in re.finditer(pattern, letters):
            out[m.start(1)] = name
    return out


def load_outlines(path):
    """char -> its committed outline strokes (SVG paths, writing order)."""
    out = {}
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            out[fields[0]] = fields[1:]
    return out


# A name must fit the stroke drawn for it: a 横 is drawn wider than high, a
# 竖 higher than wide (by this factor; the shortest 横 of 言 and 竖 of 口
# keep it). A name that does not fit is a name of another stroke: the
# names and the outline are in different orders (兜).
STRAIGHT_RATIO = 1.2


def misfits(names_, paths):
    """Numbers of the strokes whose name the drawn stroke contradicts."""
    out = []
    for i, (name, path) in enumerate(zip(names_, paths)):
        v = [float(x) for x in NUM_RE.findall(path)]
        w, h = max(v[0::2]) - min(v[0::2]), max(v[1::2]) - min(v[1::2])
        if (name == "横" and w < STRAIGHT_RATIO * h) or (name == "竖" and h < STRAIGHT_RATIO * w):
            out.append(i)
    return out


COMPOSED_RE = re.compile(r"^(\S+): (\S+) from (\S+) \(strokes 1-(\d+)\), (\S+) from (\S+) \(last (\d+)\)")
FITTED_RE = re.compile(r"^(\S+): (\S+) from (\S+), (\S+) from \S+(?: composed outline)? fitted into the room")


def load_composed(path):
    """char -> the recipe of its composed outline (data/strokes/composed.txt)."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#") and "\t" in line:
                ch, recipe = line.rstrip("\n").split("\t", 1)
                out[ch] = recipe
    return out


def composed_names(recipe, count, named):
    """A composed outline's strokes are its donors' strokes: their names, in
    the same order (None when a donor has none)."""
    m = COMPOSED_RE.match(recipe)
    if m:
        first, na, last, nb = m.group(3), int(m.group(4)), m.group(6), int(m.group(7))
        if first in named and last in named and len(named[first]) > na and len(named[last]) > nb:
            return named[first][:na] + named[last][len(named[last]) - nb:]
        return None
    m = FITTED_RE.match(recipe)
    if m:
        ids, part, donor, whole = m.group(1), m.group(2), m.group(3), m.group(4)
        if donor not in named or whole not in named:
            return None
        n = count - len(named[whole])
        if n <= 0 or len(named[donor]) <= n:
            return None
        return named[donor][:n] + named[whole] if ids[1] == part else named[whole] + named[donor][len(named[donor]) - n:]
    return None


# The operators under which a description lists its parts in writing order
# (left to right, top to bottom, the outer 厂 广 门 冂 first); ⿺ with 辶 or
# 廴 is written inner part first, ⿺ with 走 是 足 outer part first.
IN_ORDER_OPS = set("⿰⿱⿲⿳⿸⿵")
LAST_WRITTEN = set("辶廴")
FIRST_WRITTEN = set("走是")
# Where a part stands, for the names of parts no named character holds in
# exactly the same place.
SIDE = {"⿰": "row", "⿲": "row", "⿱": "column", "⿳": "column", "⿸": "outer", "⿵": "outer",
        "⿺辶": "辶", "⿺走": "走"}


def in_order_split(ids):
    """(op, parts in writing order) of a description whose parts are written
    one after the other, else None; a part may be a description itself."""
    op, parts = ids_split(ids)
    if op in IN_ORDER_OPS and parts:
        return op, parts
    if op == "⿺" and parts[0] in LAST_WRITTEN:
        return "⿺辶", parts[::-1]
    if op == "⿺" and parts[0] in FIRST_WRITTEN:
        return "⿺走", parts
    return None


def part_count(part, counts, ids_sources, depth=0):
    """A part's stroke count: its own, or its description's parts' counts."""
    if len(part) == 1:
        return counts.get(part)
    s = ids_split(part) if depth < 4 else None
    if not s or not s[1]:
        return None
    got = [part_count(p, counts, ids_sources, depth + 1) for p in s[1]]
    return sum(got) if all(got) else None


def place(op, k, n):
    """Where the k-th of n parts stands: first, middle or last of its side."""
    return (SIDE[op], "first" if k == 0 else "last" if k == n - 1 else "middle")


def index_named(named, ids_sources):
    """Named characters by the place of each of their parts: (op, number of
    parts, k, part) and (side, first/middle/last, part)."""
    index = collections.defaultdict(set)
    for ch in named:
        for d in ids_sources:
            s = in_order_split(d.get(ch, ""))
            if s:
                for k, part in enumerate(s[1]):
                    index[(s[0], len(s[1]), k, part)].add((ch, s[0], len(s[1]), k))
                    index[place(s[0], k, len(s[1])) + (part,)].add((ch, s[0], len(s[1]), k))
    return index


def part_names(ch, count, counts, named, index, ids_sources):
    """Names from named characters holding the character's parts in the
    same places: for each part, the names most of them give to its strokes;
    when none holds it in the very place, those holding it on the same side
    (the left of ⿰ and ⿲, the top of ⿱ ...); a part on the right or at the
    bottom no named character holds, its own names (a left or top part is
    written in another form: 木 土 车 end 点 提 there)."""
    for d in ids_sources:
        s = in_order_split(d.get(ch, ""))
        if not s:
            continue
        op, parts = s
        ns = [part_count(p, counts, ids_sources) for p in parts]
        if not all(ns) or sum(ns) != count:
            continue
        got = []
        for k, (part, n) in enumerate(zip(parts, ns)):
            votes = collections.Counter()
            for key in ((op, len(parts), k, part), place(op, k, len(parts)) + (part,)):
                for x, xop, xn, xk in index.get(key, ()):
                    xs = next((t for t in (in_order_split(e.get(x, "")) for e in ids_sources)
                               if t and t[0] == xop and len(t[1]) == xn and t[1][xk] == part), None)
                    other = [part_count(p, counts, ids_sources) for p in xs[1]] if xs else [None]
                    if x == ch or not all(other) or sum(other) != len(named[x]) or other[xk] != n:
                        continue
                    start = sum(other[:xk])
                    votes[tuple(named[x][start:start + n])] += 1
                if votes:
                    break
            if not votes and k == len(parts) - 1 and len(named.get(part, ())) == n:
                votes[tuple(named[part])] += 1
            if not votes:
                break
            got += list(max(votes, key=lambda v: (votes[v], v)))
        if len(got) == count:
            return got
    return None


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
    ap.add_argument("--composed", default=os.path.join(REPO, "data", "strokes", "composed.txt"))
    ap.add_argument("--ids", nargs="*", default=[],
                    help="IDS sources (cjkvi-ids ids.txt, animCJK dictionaryZhHans.txt, Make Me a Hanzi "
                         "dictionary.txt), for the names of characters cnchar lacks")
    ap.add_argument("--out", default=os.path.join(REPO, "data", "hanzi", "stroke_names.tsv.gz"))
    args = ap.parse_args()

    chars, tgh = dump.table_chars(args.unihan)
    counts = dump.total_strokes(args.unihan)
    outlines = load_outlines(args.strokes)
    composed = load_composed(args.composed)
    cn = load_cnchar_order(args.npm)
    comps = load_components(args.npm)
    ids_sources = [load_ids(p) for p in args.ids]
    level = lambda c: 0 if c not in tgh else 1 if tgh[c] <= 3500 else 2 if tgh[c] <= 6500 else 3
    table, refused, misfit, guessed = {}, [], [], collections.Counter()
    for ch in chars:
        letters = NAME_FIX[ch][0] if ch in NAME_FIX else cn.get(ch)
        if not letters or ch in composed:
            continue
        if len(letters) != counts[ch] or (ch in outlines and len(outlines[ch]) != len(letters)):
            refused.append("%s(%d, Unihan %d, outline %s)" % (
                ch, len(letters), counts[ch], len(outlines[ch]) if ch in outlines else "-"))
            continue
        med = medians(ch, args.npm, args.animcjk) if ch in outlines else None
        if med is not None and len(med) != len(letters):
            med = None
        got = names_for(ch, letters, med, comps, guessed)
        if ch in outlines and misfits(got, outlines[ch]):
            misfit.append(ch)
            continue
        table[ch] = got
    # Characters cnchar lacks or counts otherwise: a composed outline takes
    # its donors' names; any other character the names of two characters
    # holding its parts in the same places (refused where they do not fit
    # the drawn strokes). Composed donors may be composed themselves: to a
    # fixed point.
    derived = collections.Counter()
    fallback = False  # a composed outline takes its parts' names only once its donors' are all in
    while True:
        grew = False
        index = index_named(table, ids_sources)
        for ch in chars:
            if ch in table:
                continue
            got, how = None, "parts' names"
            if ch in composed:
                got, how = composed_names(composed[ch], counts[ch], table), "composed outline's donors"
            if not got and (fallback or ch not in composed):
                # (a donor with no names: the parts' names, held to the outline below)
                got, how = part_names(ch, counts[ch], counts, table, index, ids_sources), "parts' names"
            if not got or len(got) != counts[ch] or (ch in outlines and (
                    len(outlines[ch]) != len(got) or misfits(got, outlines[ch]))):
                continue
            table[ch] = got
            derived[(level(ch), how)] += 1
            grew = True
        if not grew and fallback:
            break
        fallback = fallback or not grew
    have = collections.Counter(level(c) for c in table)
    total = collections.Counter(level(c) for c in chars)
    for lv in (1, 2, 3, 0):
        print("level %d: stroke names for %d of %d (from cnchar %d, from the composed outline's donors %d, "
              "from the parts' names %d)" % (lv, have[lv], total[lv], have[lv] - derived[(lv, "composed outline's donors")]
                                             - derived[(lv, "parts' names")], derived[(lv, "composed outline's donors")],
                                             derived[(lv, "parts' names")]))
    print("refused (count differs): %d %s" % (len(refused), " ".join(refused)))
    print("cnchar's names against the drawn strokes (refused): %d %s" % (len(misfit), "".join(misfit)))
    print("two-form letters without an outline to decide them (commoner form taken), shape reports: %s"
          % dict(guessed))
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
