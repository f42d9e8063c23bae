#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Composes stroke outlines for characters no source draws, from the
outlines of characters that share their parts.

A character whose ideographic description (IDS) is ⿰AB, ⿱AB, ⿸AB or ⿵AB
(A written first: left, top, or the outer 厂 广 门 冂 ...) takes A's strokes
from a drawn character with the same A in the same place (its first strokes)
and B's from a drawn character with the same B in the same place (its last
strokes); of the candidates, the one whose other part has the stroke count
closest to the target's other part is taken, so that each part keeps about
the room it has in the target. The strokes are copied unchanged (same
1024-unit frame), so the result is as good as the two donors' layouts agree.

When no drawn character has one of the parts in its place (or every pair of
donors runs one part into the other), that part's own
outline (the part drawn as a character) is fitted into the room the donor's
other part takes there (the extent of those strokes, each axis scaled on its
own).

A part no source draws but composed before (脩, for 滫 and 䗛) serves as
that part's own outline in the same way.

When neither works, a drawn character whose description is the
character's with one part different (縠 from 觳: ⿰⿱⿳士冖一糸殳 against
角) gives every stroke but that part's, and the part's own outline is
fitted into the room the different part takes there. A part with no
outline is first replaced by its own description (颎 ⿰𭴁页 is ⿰⿱匕火页,
from 颍 with 火 for 水). Only descriptions whose operators list the parts
in writing order (⿰ ⿱ ⿲ ⿳) are used so, and only donors whose parts'
counts add up to their strokes, so that each part is a run of strokes.

tools/fit_composed_parts.py then moves each part to where the 楷 face
draws it (tools/make_strokes_dump.py).

A composed outline is kept only when its stroke count equals Unihan's
kTotalStrokes for the character, as the character table counts it (its
STANDARD_STROKES are the standard's own counts; `checked_outline` refuses
it otherwise);
the parts' counts come from Unihan too, and a donor whose part is not drawn
in that many strokes is not used.

Used by tools/make_strokes_dump.py (--ids); every composed character is
listed with its donors in data/strokes/composed.txt.

Self-test (run by CTest): /usr/bin/python3 tools/compose_outlines.py --self-test
"""
import re
import sys

from make_hanzi_table import IDS_ARITY, ids_split

OPS_FIRST_PART_FIRST = ("⿰", "⿱", "⿸", "⿵")
IDS_OPS = set(IDS_ARITY)


def split2(ids):
    """(op, A, B) when the IDS is one of the handled operators over two
    single characters, else None."""
    if len(ids) == 3 and ids[0] in OPS_FIRST_PART_FIRST and ids[1] not in IDS_OPS and ids[2] not in IDS_OPS:
        return ids[0], ids[1], ids[2]
    return None


NUM_RE = re.compile(r"-?\d+(?:\.\d+)?")
# Two side-by-side (or stacked) parts may touch; a donor layout that pushes
# one part this far (of 1024 units) into the other's room is refused.
MAX_OVERLAP = 120
# The least width and height (of 1024) of the room a part is fitted into.
MIN_ROOM = 150
# Donors tried per part, closest first.
TRIES = 6


def extent(strokes):
    xs, ys = [], []
    for path in strokes:
        v = [float(x) for x in NUM_RE.findall(path)]
        xs += v[0::2]
        ys += v[1::2]
    return min(xs), max(xs), min(ys), max(ys)


def parts_apart(op, first, last):
    """False when the two parts overlap more than MAX_OVERLAP where they
    should sit side by side (⿰) or one over the other (⿱, y upwards)."""
    a, b = extent(first), extent(last)
    if op == "⿰":
        return a[1] - b[0] <= MAX_OVERLAP
    if op == "⿱":
        return b[3] - a[2] <= MAX_OVERLAP
    return True


def two_groups(na, nb):
    """The stroke numbers of the two parts, A's first."""
    return [list(range(na)), list(range(na, na + nb))]


def checked_outline(strokes, expected):
    """The composed strokes when their count is the character's stroke
    count, else None (refused)."""
    if expected is None or len(strokes) != expected:
        return None
    return strokes


def index_donors(drawn, ids_sources):
    """(op, part, 'first'|'last') -> [donor characters]: where each single
    character part is drawn in each place (the donor's other part may be
    anything)."""
    index = {}
    for ch in drawn:
        for d in ids_sources:
            op, parts = ids_split(d.get(ch, ""))
            if op in OPS_FIRST_PART_FIRST and len(parts) == 2:
                a, b = parts
                if len(a) == 1:
                    index.setdefault((op, a, "first"), set()).add(ch)
                if len(b) == 1:
                    index.setdefault((op, b, "last"), set()).add(ch)
    return index


def compose(ch, ids_sources, drawn, counts, index, extra=None):
    """(strokes, recipe, op, groups) for the character, or None: groups are
    the stroke numbers of each part, op the operator that places them.
    extra: outlines composed before (a part no source draws, 脩 of 滫)."""
    extra = extra or {}
    got = compose_two(ch, ids_sources, drawn, counts, index, extra)
    return got or compose_swap(ch, ids_sources, drawn, counts, index, extra)


def compose_two(ch, ids_sources, drawn, counts, index, extra):
    for d in ids_sources:
        s = split2(d.get(ch, ""))
        if not s:
            continue
        op, a, b = s
        na, nb = counts.get(a), counts.get(b)
        if not na or not nb:
            continue
        ranked = {}
        for part, n, other, where in ((a, na, nb, "first"), (b, nb, na, "last")):
            cands = [x for x in index.get((op, part, where), ()) if x != ch and len(drawn[x]) > n]
            ranked[where] = sorted(cands, key=lambda x: (abs(len(drawn[x]) - n - other), x))[:TRIES]
        if not ranked["first"] or not ranked["last"]:
            got = fitted(ch, op, a, b, na, nb, ranked, drawn, counts, extra)
            if got:
                return got
            continue
        # the closest pair of donors whose parts do not run into each other
        pairs = sorted(((i + j, i, j) for i in range(len(ranked["first"])) for j in range(len(ranked["last"]))))
        apart = False
        for _, i, j in pairs:
            first, last = ranked["first"][i], ranked["last"][j]
            part_a, part_b = drawn[first][:na], drawn[last][len(drawn[last]) - nb:]
            if not parts_apart(op, part_a, part_b):
                continue
            apart = True
            kept = checked_outline(part_a + part_b, counts.get(ch))
            if kept:
                return kept, "%s%s%s: %s from %s (strokes 1-%d), %s from %s (last %d)" % (
                    op, a, b, a, first, na, b, last, nb), op, two_groups(na, nb)
            break  # the count is the parts' counts whatever the donors: refused
        if not apart:
            # Every pair of donors runs one part into the other (霨: 蔚's 尉 sits
            # lower than 雪's room for it): the part drawn on its own is fitted
            # into the room instead, as when no donor has it.
            for drop in ("last", "first"):
                got = fitted(ch, op, a, b, na, nb, dict(ranked, **{drop: []}), drawn, counts, extra)
                if got:
                    return got
    return None


# The operators under which a description lists its parts in writing order
# (left to right, top to bottom): a part's strokes are then a run of the
# character's strokes, found by adding up the parts' counts.
IN_ORDER_OPS = set("⿰⿱⿲⿳")
# How deep a part with no outline is replaced by its own description.
EXPAND_DEPTH = 2


def expanded(ids, ids_sources, drawn, extra, depth=EXPAND_DEPTH):
    """The description with every part that has no outline replaced by its
    own description (颎 ⿰𭴁页 -> ⿰⿱匕火页), where a source has one."""
    out = []
    for c in ids:
        if c in IDS_OPS or c in drawn or c in extra or depth == 0:
            out.append(c)
            continue
        sub = next((d[c] for d in ids_sources if d.get(c) and d[c] != c and d[c][0] in IDS_OPS), None)
        out.append(expanded(sub, ids_sources, drawn, extra, depth - 1) if sub else c)
    return "".join(out)


def in_order(ids):
    return len(ids) >= 3 and all(c in IN_ORDER_OPS for c in ids if c in IDS_OPS)


def index_swaps(drawn, ids_sources, counts):
    """(description with one part left out as '*') -> [(donor, that part's
    position)]: drawn characters whose description lists its parts in
    writing order and whose parts' counts add up to its strokes."""
    out = {}
    for ch in sorted(drawn):
        for d in ids_sources:
            ids = d.get(ch, "")
            if not in_order(ids):
                continue
            leaves = [i for i, c in enumerate(ids) if c not in IDS_OPS]
            if sum(counts.get(ids[i], 0) for i in leaves) != len(drawn[ch]) or not all(counts.get(ids[i]) for i in leaves):
                continue
            for i in leaves:
                out.setdefault(ids[:i] + "*" + ids[i + 1:], []).append((ch, ids, i))
    return out


def compose_swap(ch, ids_sources, drawn, counts, index, extra):
    """A drawn character whose description is the character's with one part
    different (縠 and 彀: ⿰⿱⿳士冖一糸殳 against 弓) gives every stroke but
    that part's; the part's own outline is fitted into the room the
    different part takes there. The donor whose different part has the
    closest stroke count is taken."""
    swaps = index.get("swaps")
    if swaps is None:
        swaps = index["swaps"] = index_swaps(drawn, ids_sources, counts)
    for d in ids_sources:
        for ids in dict.fromkeys((d.get(ch, ""), expanded(d.get(ch, ""), ids_sources, drawn, extra))):
            if not in_order(ids):
                continue
            for i, part in enumerate(ids):
                n = counts.get(part)
                if part in IDS_OPS or not n:
                    continue
                own, own_from = own_outline(part, n, drawn, extra)
                if not own:
                    continue
                cands = [(abs(counts[dids[j]] - n), donor, dids, j) for donor, dids, j in swaps.get(ids[:i] + "*" + ids[i + 1:], ())
                         if donor != ch]
                for _, donor, dids, j in sorted(cands)[:TRIES]:
                    start = sum(counts[c] for c in dids[:j] if c not in IDS_OPS)
                    end = start + counts[dids[j]]
                    strokes = drawn[donor]
                    box = extent(strokes[start:end])
                    if box[1] - box[0] < MIN_ROOM or box[3] - box[2] < MIN_ROOM:
                        continue  # a stroke or two, no room a part can be fitted into
                    moved = [transform(p, extent(own), box) for p in own]
                    kept = checked_outline(strokes[:start] + moved + strokes[end:], counts.get(ch))
                    if kept:
                        part_strokes = list(range(start, start + n))
                        rest = [k for k in range(len(kept)) if k not in part_strokes]
                        return kept, "%s: %s with %s%s fitted into the room of its %s" % (
                            ids, donor, part, "" if own_from == part else " (" + own_from + ")", dids[j]), \
                            "", [part_strokes, rest]
    return None


def map_path(path, fx, fy, fmt):
    """The SVG path with every point's x mapped by fx and y by fy, each number
    written by fmt; the commands stay (numbers alternate x, y after each)."""
    out, is_y = [], False
    for tok in path.split():
        if tok.isalpha():
            out.append(tok)
            is_y = False
            continue
        v = float(tok)
        out.append(fmt(fy(v) if is_y else fx(v)))
        is_y = not is_y
    return " ".join(out)


def transform(path, box_from, box_to):
    """The path with every point moved from one box into the other
    (x0, x1, y0, y1), each axis scaled on its own."""
    fx0, fx1, fy0, fy1 = box_from
    tx0, tx1, ty0, ty1 = box_to
    sx = (tx1 - tx0) / max(fx1 - fx0, 1)
    sy = (ty1 - ty0) / max(fy1 - fy0, 1)
    return map_path(path, lambda v: tx0 + (v - fx0) * sx, lambda v: ty0 + (v - fy0) * sy,
                    lambda v: ("%.1f" % v).rstrip("0").rstrip("."))


def own_outline(part, n, drawn, extra):
    """The part's outline drawn as a character (by a source, else composed
    before) and where it comes from, when it has the part's stroke count."""
    for outlines, origin in ((drawn, part), (extra, "its composed outline")):
        if len(outlines.get(part, ())) == n:
            return outlines[part], origin
    return None, None


def fitted(ch, op, a, b, na, nb, ranked, drawn, counts, extra):
    """When no drawn character has one of the parts in its place but the
    part is drawn as a character of its own and a donor has the other part:
    the donor gives that part and, from the extent of its remaining
    strokes, the room the missing part takes; the part's own outline is
    fitted into that room."""
    for where, part, n_part, donors in (("last", b, nb, ranked["first"]), ("first", a, na, ranked["last"])):
        own, own_from = own_outline(part, n_part, drawn, extra)
        if ranked[where] or not donors or not own:
            continue
        for donor in donors:
            strokes = drawn[donor]
            keep = strokes[:na] if where == "last" else strokes[len(strokes) - nb:]
            room = strokes[na:] if where == "last" else strokes[:len(strokes) - nb]
            box = extent(room)
            if box[1] - box[0] < MIN_ROOM or box[3] - box[2] < MIN_ROOM:
                continue  # a stroke or two, no room a part can be fitted into
            moved = [transform(p, extent(own), box) for p in own]
            part_a, part_b = (keep, moved) if where == "last" else (moved, keep)
            if not parts_apart(op, part_a, part_b):
                continue
            kept = checked_outline(part_a + part_b, counts.get(ch))
            if kept:
                return kept, "%s%s%s: %s from %s, %s from %s fitted into the room of %s's other part" % (
                    op, a, b, (a if where == "last" else b), donor, part, own_from, donor), op, two_groups(na, nb)
            return None
    return None


def self_test():
    counts = {"a": 2, "b": 1, "c": 3, "X": 4, "Y": 3, "Z": 4}
    drawn = {"X": ["M 0 0 L 100 0", "M 0 10 L 100 10", "M 600 0 L 900 0", "M 600 0 L 600 300"],
             "Y": ["M 0 0 L 300 0", "M 0 0 L 300 9", "M 500 0 L 900 0"]}
    ids = [{"X": "⿰aq", "Y": "⿰pb", "T": "⿰ab", "U": "⿰ab", "V": "⿱ab"}]
    index = index_donors(drawn, ids)
    got = compose("T", ids, drawn, dict(counts, T=3), index)
    assert got and got[0] == drawn["X"][:2] + drawn["Y"][2:], got
    # a composition whose count is not the character's is refused
    assert compose("U", ids, drawn, dict(counts, U=4), index) is None
    assert checked_outline(["s"] * 5, 4) is None and checked_outline(["s"] * 4, 4) == ["s"] * 4
    # no donor with the part in that place, nor the part drawn on its own: nothing composed
    assert compose("V", ids, drawn, dict(counts, V=3), index) is None
    # the part drawn on its own is fitted into the room the donor's other part takes
    drawn2 = dict(drawn, b=["M 0 0 L 1000 0", "M 0 0 L 0 1000"])
    ids2 = [{"X": "⿰aq", "W": "⿰ab"}]
    got = compose("W", ids2, drawn2, dict(counts, b=2, W=4), index_donors(drawn2, ids2))
    assert got and got[0] == drawn["X"][:2] + ["M 600 0 L 900 0", "M 600 0 L 600 300"], got
    assert compose("W", ids2, drawn2, dict(counts, b=2, W=5), index_donors(drawn2, ids2)) is None
    # donors on both sides whose parts run into each other: the part drawn on its own is fitted
    drawn3 = dict(drawn, Y=["M 0 0 L 300 0", "M 0 0 L 300 9", "M -100 0 L 400 0"], b=["M 0 0 L 1000 0"])
    ids3 = [{"X": "⿰aq", "Y": "⿰pb", "T": "⿰ab"}]
    got = compose("T", ids3, drawn3, dict(counts, T=3), index_donors(drawn3, ids3))
    assert got and got[0] == drawn["X"][:2] + ["M 600 0 L 900 0"], got
    # one part swapped: D (⿰⿱pqr, written p q r) gives p and r, s is fitted into q's room,
    # in q's place in the writing order; the same when the character's description
    # names a part K no source draws (⿰Kr, K = ⿱ps) or K was composed before
    sq = ["M 0 0 L 1000 0", "M 0 0 L 0 1000"]
    drawn4 = {"D": ["M 0 900 L 400 900", "M 0 300 L 400 300", "M 200 0 L 200 400", "M 600 0 L 600 900"],
              "s": sq, "p": ["M 0 0 L 9 0"]}
    counts4 = {"p": 1, "q": 2, "r": 1, "s": 2, "D": 4, "S": 4, "E": 4, "F": 4, "K": 3}
    ids4 = [{"D": "⿰⿱pqr", "S": "⿰⿱psr", "E": "⿰Kr", "K": "⿱ps", "F": "⿰⿱psr"}]
    want = [drawn4["D"][0], "M 0 0 L 400 0", "M 0 0 L 0 400", drawn4["D"][3]]
    for ch in ("S", "E"):
        got = compose(ch, ids4, drawn4, counts4, index_donors(drawn4, ids4))
        assert got and got[0] == want and got[3] == [[1, 2], [0, 3]], (ch, got)
    assert compose("F", ids4, drawn4, dict(counts4, F=5), index_donors(drawn4, ids4)) is None
    # a part drawn only as a composed outline (extra) serves as the part's own outline
    ids5 = [{"X": "⿰aq", "W": "⿰aK"}]
    got = compose("W", ids5, drawn, dict(counts, K=2, W=4), index_donors(drawn, ids5), {"K": sq})
    assert got and got[0] == drawn["X"][:2] + ["M 600 0 L 900 0", "M 600 0 L 600 300"], got
    assert compose("W", ids5, drawn, dict(counts, K=2, W=4), index_donors(drawn, ids5)) is None
    print("compose_outlines self-test passed")


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        self_test()
    else:
        print(__doc__)
