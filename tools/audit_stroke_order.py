#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Audits the writing order of every committed outline (data/strokes/
strokes.txt.gz) against two independent sources and prints a report per
level of the 通用规范汉字表.

1. animCJK (github.com/parsimonhi/animCJK, svgsZhHans; Arphic Public
   License): its strokes are matched to ours by shape (both come from the
   same Arphic outlines, so each stroke has a near twin), which gives its
   order as a permutation of ours. A permutation that is not the identity is
   a disagreement.
2. cnchar's stroke names (npm cnchar-order 3.2.6; MIT): where one of our
   strokes is a long straight 横 or 竖 (its median line), cnchar must name a
   横/提 or a 竖/竖钩 at that place. A mismatch is a disagreement.

3. The table's own components: where a character is cut into two parts
   (⿰ ⿱ in cjkvi-ids) and a part has stroke names of its own, the names of
   that part inside the character are the same strokes in the same order
   (allowing the forms a part takes in place: 提 for 横, 点 for 捺, ...).
   The parts written in another order in place, by the 笔顺规范 (车 and 牛
   on the left end 竖 then 提), are listed in IN_PLACE_ORDER; any other
   mismatch is listed.

Every disagreement must be decided in tools/make_strokes_dump.py: ORDER_FIX
(the outline is reordered, with the reason) or ORDER_KEPT (kept, with the
reason). Undecided ones are listed and make the exit status 1. The
hanzi-writer-data order (before ORDER_FIX) is what animCJK is compared
with for "disagreements"; the committed order is compared again to show
that every fix now agrees or is explained.

Usage:
  npm install --prefix /tmp/npm-db cnchar-order@3.2.6 hanzi-writer-data@2.0.1
  /usr/bin/python3 tools/audit_stroke_order.py --npm /tmp/npm-db/node_modules --animcjk /tmp/animCJK \
      --ids ids.txt   # cjkvi-ids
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
import make_strokes_dump as dump  # noqa: E402
import make_stroke_names as names  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
NUM_RE = re.compile(r"-?\d+(?:\.\d+)?")


def points(path):
    v = [float(x) for x in NUM_RE.findall(path)]
    return list(zip(v[0::2], v[1::2]))


def chamfer(a, b):
    """Mean distance from each point of one outline to the other, both ways."""
    def one(p, q):
        return sum(min(math.hypot(x - u, y - v) for u, v in q) for x, y in p) / len(p)
    return one(a, b) + one(b, a)


def centroid(p):
    return sum(x for x, _ in p) / len(p), sum(y for _, y in p) / len(p)


def animcjk_order(ours, theirs):
    """animCJK's order as a list of our stroke numbers (0-based): the
    nearest pairs are matched first; centroids settle it when they all pair
    off at once, the outlines' own points when they do not."""
    def greedy(cost):
        pairs = sorted((cost(p, q), i, j) for i, p in enumerate(ours) for j, q in enumerate(theirs))
        used_i, used_j, perm = set(), set(), [None] * len(theirs)
        for _, i, j in pairs:
            if i not in used_i and j not in used_j:
                used_i.add(i)
                used_j.add(j)
                perm[j] = i
        return perm
    perm = greedy(lambda p, q: math.dist(centroid(p), centroid(q)))
    if perm == list(range(len(perm))):
        return perm
    return greedy(chamfer)


SVG_STROKE_RE = re.compile(r'<path id="z(\d+)d(\d+)" d="([^"]*)"')


def animcjk_strokes(folder, ch):
    path = os.path.join(folder, "svgsZhHans", "%d.svg" % ord(ch))
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        found = sorted((int(n), d) for cp, n, d in SVG_STROKE_RE.findall(f.read()) if int(cp) == ord(ch))
    return [[(x, 900 - y) for x, y in points(d)] for _, d in found]


def straight(med):
    """"H" for a long straight left-to-right median, "S" for a long straight
    downward one, else None."""
    (x0, y0), (x1, y1) = med[0], med[-1]
    length = math.hypot(x1 - x0, y1 - y0)
    if length < 200:
        return None
    for x, y in med:
        if abs((x - x0) * (y1 - y0) - (y - y0) * (x1 - x0)) / length > 0.08 * length:
            return None
    dx, down = x1 - x0, y0 - y1
    if dx > 0 and abs(down) < 0.15 * dx:
        return "H"
    if down > 0 and abs(dx) < 0.15 * down:
        return "S"
    return None


def cnchar_mismatch(letters, med):
    return [i for i, m in enumerate(med) if (straight(m) == "H" and letters[i] in "fg")
            or (straight(m) == "S" and letters[i] in "ji")]


# Parts whose strokes are written in another order where they stand in a
# character (the standard order, not an error), with the reason.
IN_PLACE_ORDER = {
    ("车", "first"): "车 on the left ends 竖 then 提 (轮 转), standing alone 横 then 竖",
    ("牛", "first"): "牛 on the left ends 竖 then 提 (物 特), standing alone 横 then 竖",
    ("军", "first"): "军 on the left: its 车 as 车 on the left (郓 皲)",
}
# Characters whose description is a shape, not parts written one by one.
SHAPE_ONLY = {"火": "cjkvi-ids describes 火 as 八 with two dots; 火 is written 点 撇 撇 捺"}
# cnchar letters of forms a part takes in place, counted as the same stroke.
IN_PLACE_FORM = str.maketrans({"i": "j", "l": "k", "d": "k", "u": "h", "g": "f", "t": "f", "y": "k"})


def component_mismatches(letters_of, ids):
    """Characters whose part is named in another order than the part on
    its own (same strokes, other order), not explained by IN_PLACE_ORDER."""
    import compose_outlines
    out = []
    for ch, letters in letters_of.items():
        split = compose_outlines.split2(ids.get(ch, ""))
        if not split or split[0] not in ("⿰", "⿱") or ch in SHAPE_ONLY:
            continue
        _, a, b = split
        for part, where in ((a, "first"), (b, "last")):
            own = letters_of.get(part)
            if not own or len(own) >= len(letters) or (part, where) in IN_PLACE_ORDER:
                continue
            inside = letters[:len(own)] if where == "first" else letters[len(letters) - len(own):]
            x, y = inside.translate(IN_PLACE_FORM), own.translate(IN_PLACE_FORM)
            if x != y and sorted(x) == sorted(y):
                out.append(ch)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--npm", required=True, help="node_modules with cnchar-order and hanzi-writer-data")
    ap.add_argument("--animcjk", required=True, help="an animCJK checkout (svgsZhHans/)")
    ap.add_argument("--unihan", default="/usr/share/unicode")
    ap.add_argument("--strokes", default=os.path.join(REPO, "data", "strokes", "strokes.txt.gz"))
    ap.add_argument("--ids", help="cjkvi-ids ids.txt, for the check of the table's own components")
    args = ap.parse_args()

    chars, tgh = dump.table_chars(args.unihan)
    level = lambda c: 0 if c not in tgh else 1 if tgh[c] <= 3500 else 2 if tgh[c] <= 6500 else 3
    committed = {}
    with gzip.open(args.strokes, "rt", encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            committed[fields[0]] = fields[1:]
    cn = names.load_cnchar_order(args.npm)
    stats = collections.defaultdict(collections.Counter)
    undecided, still = [], []
    for ch in chars:
        if ch not in committed:
            continue
        lv = level(ch)
        path = os.path.join(args.npm, "hanzi-writer-data", ch + ".json")
        source = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            if len(data["strokes"]) == len(committed[ch]):
                source, med = data["strokes"], data["medians"]
        if source is None:  # the outline came from animCJK: already its order
            source = committed[ch]
            med = names.medians(ch, args.npm, args.animcjk)
        disagrees = False
        theirs = animcjk_strokes(args.animcjk, ch)
        if theirs and len(theirs) == len(source):
            stats[lv]["compared with animCJK"] += 1
            if animcjk_order([points(s) for s in source], theirs) != list(range(len(source))):
                stats[lv]["disagree with animCJK"] += 1
                disagrees = True
            now = animcjk_order([points(s) for s in committed[ch]], theirs)
            if now != list(range(len(now))) and ch not in dump.ORDER_KEPT:
                still.append(ch)
        letters = names.NAME_FIX[ch][0] if ch in names.NAME_FIX else cn.get(ch)
        if letters and med and len(letters) == len(med):
            stats[lv]["compared with cnchar"] += 1
            if cnchar_mismatch(letters, med):
                stats[lv]["disagree with cnchar"] += 1
                disagrees = True
        if ch in dump.ORDER_FIX:
            stats[lv]["corrected"] += 1
        elif disagrees and ch in dump.ORDER_KEPT:
            stats[lv]["kept with reason"] += 1
        elif disagrees:
            undecided.append(ch)
    for lv in (1, 2, 3, 0):
        s = stats[lv]
        print("level %d: compared with animCJK %d, disagree %d; compared with cnchar %d, disagree %d; "
              "corrected %d, kept with reason %d" % (
                  lv, s["compared with animCJK"], s["disagree with animCJK"], s["compared with cnchar"],
                  s["disagree with cnchar"], s["corrected"], s["kept with reason"]))
    for ch, (order, why) in dump.ORDER_FIX.items():
        print("  corrected %s: %s" % (ch, why))
    for ch, why in dump.ORDER_KEPT.items():
        print("  kept %s: %s" % (ch, why))
    if args.ids:
        from make_hanzi_table import load_ids
        letters_of = dict(cn)
        letters_of.update({ch: fix[0] for ch, fix in names.NAME_FIX.items()})
        odd = component_mismatches(letters_of, load_ids(args.ids))
        print("stroke names: a part named in another order than on its own: %d %s" % (len(odd), "".join(odd)))
        undecided += [ch for ch in odd if ch not in names.NAME_FIX]
    print("undecided: %d %s" % (len(undecided), "".join(undecided)))
    print("committed order unlike animCJK's, not in ORDER_KEPT (fixes of errors both outline sources share): %d %s"
          % (len(still), "".join(still)))
    return 1 if undecided else 0


if __name__ == "__main__":
    sys.exit(main())
