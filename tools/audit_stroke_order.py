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

With --committed it reads nothing but the committed data and holds it to
the rules of tools/stroke_order_rules.tsv (the 笔顺规范's named cases, the
stroke forms of the 折笔规范, components that keep one order wherever they
stand, counts the 通用规范汉字表 fixes), each rule with its reason and
source, and to these checks on every row:
  * the names, the outline and the table give the same stroke count;
  * every name fits the stroke drawn for it (make_stroke_names.misfits);
  * the counts follow the order of the 通用规范汉字表, which lists each
    level by stroke count: the rows outside GB2312 stand in its order in
    the table (with --unihan, every row by its Unihan kTGH number); a count
    that breaks the run it stands in is another form's count.
Every disagreement is listed and makes the exit status 1 (CTest runs it).

Usage:
  npm install --prefix /tmp/npm-db cnchar-order@3.2.6 hanzi-writer-data@2.0.1
  /usr/bin/python3 tools/audit_stroke_order.py --npm /tmp/npm-db/node_modules --animcjk /tmp/animCJK \
      --ids ids.txt   # cjkvi-ids
  /usr/bin/python3 tools/audit_stroke_order.py --committed [--unihan /usr/share/unicode]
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
# The same for stroke names: each name to the name of its form standing alone.
NAME_IN_PLACE = {"提": "横", "捺": "点", "竖弯钩": "竖提", "竖钩": "竖", "弯钩": "竖", "斜钩": "点", "卧钩": "点"}
# Characters whose part is written in another order than the part alone, by
# the standard, with the reason.
PART_ORDER_KEPT = {
    "鲝": "羊 on top is 𦍌, its 竖 before the last 横, as in 美 羔 羞",
}


def as_letters(named):
    """Stroke names as one letter per stroke (forms in place as the form
    alone), for component_mismatches."""
    alphabet = {}
    return {ch: "".join(alphabet.setdefault(NAME_IN_PLACE.get(n, n), chr(0xE000 + len(alphabet))) for n in ns)
            for ch, ns in named.items()}


def component_mismatches(letters_of, ids, form=IN_PLACE_FORM):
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
            x, y = inside.translate(form), own.translate(form)
            if x != y and sorted(x) == sorted(y):
                out.append(ch)
    return out


RULE_KINDS = ("names", "starts", "ends", "holds", "only", "count")


def load_rules(path):
    """[(kind, characters, names or count, reason, source)] of the rule table."""
    out = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5 or fields[0] not in RULE_KINDS or not fields[3] or not fields[4]:
                raise SystemExit("%s:%d: kind, characters, names, reason, source expected" % (path, n))
            kind, chars, value, reason, source = fields
            out.append((kind, [c for c in chars if not c.isspace()], value, reason, source))
    return out


def load_committed(table_path, names_path, strokes_path):
    """rows: char -> (count, level) in table order; names: char -> [names];
    outlines: char -> [paths]."""
    rows = {}
    with open(table_path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                fields = line.rstrip("\n").split("\t")
                rows[fields[0]] = (int(fields[3]), int(fields[4]))
    named = {}
    with gzip.open(names_path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                ch, _, text = line.rstrip("\n").partition("\t")
                if text:
                    named[ch] = text.split(" ")
    with gzip.open(strokes_path, "rt", encoding="utf-8") as f:
        outlines = {fields[0]: fields[1:] for fields in (line.rstrip("\n").split("\t") for line in f)}
    return rows, named, outlines


def in_gb2312(ch):
    try:
        ch.encode("gb2312")
        return True
    except UnicodeEncodeError:
        return False


def order_breaks(rows, tgh=None):
    """Characters whose count breaks the stroke-count order of the 通用规范汉字表
    (each level by stroke count): by kTGH when given, else the rows outside
    GB2312, which the table keeps in the list's order."""
    from make_hanzi_table import standard_order_outliers
    if tgh is None:
        tail = [ch for ch in rows if rows[ch][1] and not in_gb2312(ch)]
        tgh = {}
        for level, first in ((1, 1), (2, 3501), (3, 6501)):
            for i, ch in enumerate(c for c in tail if rows[c][1] == level):
                tgh[ch] = first + i
    return standard_order_outliers(tgh, {ch: rows[ch][0] for ch in tgh})


def committed_check(rows, named, outlines, rules, tgh=None):
    """{level: Counter of rows checked and disagreements}, [(level, char, what)]."""
    found = []
    for kind, chars, value, reason, source in rules:
        for ch in chars:
            lv = rows.get(ch, (0, 0))[1]
            have = named.get(ch, [])
            want = value.split(" ")
            bad = {
                "names": lambda: have != want,
                "starts": lambda: have[:len(want)] != want,
                "ends": lambda: have[len(have) - len(want):] != want,
                "holds": lambda: not any(have[i:i + len(want)] == want for i in range(len(have))),
                "only": lambda: False,
                "count": lambda: ch not in rows or rows[ch][0] != int(value),
            }[kind]()
            if bad:
                got = rows[ch][0] if kind == "count" and ch in rows else " ".join(have) or "no names"
                found.append((lv, ch, "%s %s, has %s (%s; %s)" % (kind, value, got, reason, source)))
        if kind == "only":
            allowed = set(chars)
            for ch, have in named.items():
                if value in have and ch not in allowed:
                    found.append((rows.get(ch, (0, 0))[1], ch, "%s outside its family (%s; %s)" % (value, reason, source)))
    stats = collections.defaultdict(collections.Counter)
    for ch, (count, lv) in rows.items():
        stats[lv]["rows"] += 1
        if ch in named:
            stats[lv]["named"] += 1
            if len(named[ch]) != count:
                found.append((lv, ch, "%d names for %d strokes" % (len(named[ch]), count)))
        if ch in outlines:
            stats[lv]["outlined"] += 1
            if len(outlines[ch]) != count:
                found.append((lv, ch, "outline of %d strokes for %d" % (len(outlines[ch]), count)))
            elif ch in named and len(named[ch]) == count:
                for i in names.misfits(named[ch], outlines[ch]):
                    found.append((lv, ch, "stroke %d named %s is not drawn so" % (i + 1, named[ch][i])))
    for ch, run in order_breaks(rows, tgh).items():
        found.append((rows[ch][1], ch, "count %d against the list's order (its run: %s)" % (rows[ch][0], run)))
    for lv, ch, _ in found:
        stats[lv]["disagreements"] += 1
    return stats, found


def main_committed(args):
    rows, named, outlines = load_committed(args.table, args.names, args.strokes)
    tgh = None
    if args.unihan and os.path.exists(os.path.join(args.unihan, "Unihan_OtherMappings.txt.bz2")):
        from make_hanzi_table import load_tgh
        tgh = load_tgh(args.unihan)
    stats, found = committed_check(rows, named, outlines, load_rules(args.rules), tgh)
    for lv in (1, 2, 3, 0):
        s = stats[lv]
        print("level %d: rows %d, named %d, outlined %d, disagreements %d" % (
            lv, s["rows"], s["named"], s["outlined"], s["disagreements"]))
    for lv, ch, what in sorted(found, key=lambda x: (x[0] or 9, x[1])):
        print("  level %d %s: %s" % (lv, ch, what))
    print("rules: %d, order of counts by %s" % (len(load_rules(args.rules)),
                                                "Unihan kTGH" if tgh else "the table's rows outside GB2312"))
    return 1 if found else 0


def self_test(args):
    """The checks find what they are for: the committed data with 九 named
    as before (撇 横斜钩), 䜣 counted as Unihan counts it (11) and 兜 named in
    cnchar's order gives those disagreements and no others."""
    rows, named, outlines = load_committed(args.table, args.names, args.strokes)
    rules = load_rules(args.rules)
    _, clean = committed_check(rows, named, outlines, rules)
    if clean:
        print("the committed data breaks the rules:", clean[:5])
        return 1
    named["九"] = ["撇", "横斜钩"]
    rows["䜣"] = (11, rows["䜣"][1])
    named["兜"] = "撇 竖 横折 横 横 撇 竖提 横折 横 撇 竖弯钩".split()
    _, found = committed_check(rows, named, outlines, rules)
    got = sorted(set((ch, what.split(" ")[0]) for _, ch, what in found))
    want = [("九", "names"), ("九", "横斜钩"), ("䜣", "count"), ("兜", "holds"), ("兜", "stroke")]
    print("found:", got)
    ok = (all(w in got for w in want) and {ch for ch, _ in got} == {"九", "䜣", "兜"}
          and any(ch == "䜣" and "order" in what for _, ch, what in found))
    print("self-test", "passed" if ok else "FAILED")
    return 0 if ok else 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--self-test", action="store_true",
                    help="check that the committed-data checks find planted errors (九's old names, 䜣's old count)")
    ap.add_argument("--committed", action="store_true",
                    help="check only the committed data against the rule table (no sources needed)")
    ap.add_argument("--rules", default=os.path.join(REPO, "tools", "stroke_order_rules.tsv"))
    ap.add_argument("--table", default=os.path.join(REPO, "data", "hanzi", "table.tsv"))
    ap.add_argument("--names", default=os.path.join(REPO, "data", "hanzi", "stroke_names.tsv.gz"))
    ap.add_argument("--npm", help="node_modules with cnchar-order and hanzi-writer-data")
    ap.add_argument("--animcjk", help="an animCJK checkout (svgsZhHans/)")
    ap.add_argument("--unihan", default="/usr/share/unicode")
    ap.add_argument("--strokes", default=os.path.join(REPO, "data", "strokes", "strokes.txt.gz"))
    ap.add_argument("--ids", help="cjkvi-ids ids.txt, for the check of the table's own components")
    args = ap.parse_args()
    if args.self_test:
        return self_test(args)
    if args.committed:
        return main_committed(args)
    if not args.npm or not args.animcjk:
        ap.error("--npm and --animcjk are needed unless --committed")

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
        # the committed names (cnchar's, corrected, and those named from parts)
        rows, named, _ = load_committed(args.table, args.names, args.strokes)
        odd = component_mismatches(as_letters(named), load_ids(args.ids), {})
        per_level = collections.Counter(rows.get(ch, (0, 0))[1] for ch in odd)
        print("committed names: a part in another order than on its own: %d %s (per level %s; kept: %s)" % (
            len(odd), "".join(odd), dict(per_level), " ".join(PART_ORDER_KEPT)))
        undecided += [ch for ch in odd if ch not in PART_ORDER_KEPT]
    print("undecided: %d %s" % (len(undecided), "".join(undecided)))
    print("committed order unlike animCJK's, not in ORDER_KEPT (fixes of errors both outline sources share): %d %s"
          % (len(still), "".join(still)))
    return 1 if undecided else 0


if __name__ == "__main__":
    sys.exit(main())
