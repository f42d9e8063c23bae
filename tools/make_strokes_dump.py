#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/strokes/strokes.txt.gz, the repository form of the stroke-outline
database, from npm hanzi-writer-data 2.0.1 (derived from the Make Me a Hanzi
data) and, for the characters it lacks, the animCJK project's simplified-
Chinese SVGs (svgsZhHans; also derived from Make Me a Hanzi and the Arphic
kai fonts). Both: Arphic Public License, text in data/strokes/ARPHICPL.TXT.

An outline is taken only when its stroke count equals the character's count
in Unihan kTotalStrokes (first value); the others are left out and listed,
and the program then shows the character without stroke steps.

One line per character of the character table (GB2312 levels 1 and 2, in
code order, then the rest of the 通用规范汉字表 in its order) that has an
outline:
    <character> TAB <stroke 1> TAB <stroke 2> ...
each stroke being the source's SVG outline path, verbatim, in its own
1024-unit em box with y upwards (baseline offset 900). The build turns this
into the SQLite file res10.dat (tools/build_strokes_db.cpp), scaling to the
17-point step box; keeping the source units here keeps the dump small and
exactly traceable to the source.

animCJK's SVGs are 1024 units with y downwards; their points are stored here
as y' = 900 - y, the same frame as hanzi-writer-data's.

The writing order is the source's except where ORDER_FIX (below) reorders
it, each entry with its reason; tools/audit_stroke_order.py checks the
result against animCJK and cnchar. With --ids, the characters no source
draws get an outline composed from drawn characters that share their parts
(tools/compose_outlines.py), each part then moved to where the 楷 face
(--face, data/fonts/rariro-kaiti.ttf) draws it (tools/fit_composed_parts.py;
needs Debian's python3-pil) and kept when it overlays the face at least
MIN_OVERLAY; they are listed in data/strokes/composed.txt.

Usage:
  npm install --prefix /tmp/npm-db hanzi-writer-data@2.0.1
  git clone https://github.com/parsimonhi/animCJK /tmp/animCJK   # or a snapshot of it
  # ids.txt from github.com/cjkvi/cjkvi-ids, dictionary.txt from github.com/skishore/makemeahanzi
  /usr/bin/python3 tools/make_strokes_dump.py --data /tmp/npm-db/node_modules/hanzi-writer-data \
      --animcjk /tmp/animCJK --ids ids.txt /tmp/animCJK/dictionaryZhHans.txt dictionary.txt \
      [--unihan /usr/share/unicode]
"""
import argparse
import bz2
import gzip
import json
import os
import re
import shutil
import sys
import tempfile

# Writing-order corrections: the new order as the source's stroke numbers
# (1-based), with the reason. Found by comparing the source's order with
# animCJK's and with cnchar's stroke names (tools/audit_stroke_order.py); each
# is decided by the 笔顺规范 conventions (the same component written the same
# way in every character).
ORDER_FIX = {
    # 冉 (and 冓, 冉's shape under two 横) is 丨𠃌丨一一, as 再: the inner 丨 before both 横
    "冉": ("1 2 4 3 5", "inner 丨 before both 横, as in 再"),
    "苒": ("1 2 3 4 5 7 6 8", "冉: inner 丨 before both 横, as in 再"),
    "聃": ("1 2 3 4 5 6 7 8 10 9 11", "冉: inner 丨 before both 横, as in 再"),
    "髯": ("1 2 3 4 5 6 7 8 9 10 11 12 14 13 15", "冉: inner 丨 before both 横, as in 再"),
    "蚺": ("1 2 3 4 5 6 7 8 10 9 11", "冉: inner 丨 before both 横, as in 再"),
    "媾": ("1 2 3 4 5 6 7 8 9 10 12 11 13", "冓: inner 丨 before the last two 横, as in 再"),
    "觏": ("1 2 3 4 5 6 7 9 8 10 11 12 13 14", "冓: inner 丨 before the last two 横, as in 再"),
    "耩": ("1 2 3 4 5 6 7 8 9 10 11 12 13 15 14 16", "冓: inner 丨 before the last two 横, as in 再"),
    "篝": ("1 2 3 4 5 6 7 8 9 10 11 12 13 15 14 16", "冓: inner 丨 before the last two 横, as in 再"),
    "鞲": ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 18 17 19", "冓: inner 丨 before the last two 横, as in 再"),
    "遘": ("1 2 3 4 5 6 7 9 8 10 11 12 13", "冓: inner 丨 before the last two 横, as in 再"),
    "肠": ("1 2 3 4 6 5 7", "𠃓 before the 丿 inside it, as in 场 汤"),
    "盖": ("1 2 3 4 6 5 7 8 9 10 11", "the 竖 before the third 横 (丶丿一一丨一), as in 美"),
    "衮": ("1 2 4 3 5 6 7 8 9 10", "公 in the middle: 丿 before 丶 (八 is 丿 then 丶)"),
    "滚": ("1 2 3 4 5 7 6 8 9 10 11 12 13", "衮: 丿 before 丶 in its 八"),
    "磙": ("1 2 3 4 5 6 7 9 8 10 11 12 13 14 15", "衮: 丿 before 丶 in its 八"),
    "翰": ("1 2 3 4 5 6 7 8 12 15 11 9 10 14 16 13", "人 (丿㇏) whole, then 羽 (𠃌丶㇀ twice); not interleaved"),
    "瀚": ("1 2 3 4 5 6 7 8 9 10 11 15 18 14 12 13 17 19 16", "翰: 人 whole, then 羽; not interleaved"),
    "衙": ("1 2 3 7 8 9 10 11 12 13 4 5 6", "left to right: 彳, 吾, then 亍"),
    "寝": ("1 2 3 5 6 4 7 8 9 10 11 12 13", "丬 on the left of 寝 is 丶㇀丨, as in 将"),
    "袤": ("1 2 7 8 9 5 3 11 4 10 6", "亠, the middle 矛, then the bottom of 衣 (丿𠄌丿㇏)"),
    "裒": ("1 2 7 8 9 10 11 12 3 4 5 6", "亠, the middle 臼, then the bottom of 衣 (丿𠄌丿㇏)"),
    # found by the audit: animCJK's order, which the straight strokes named by cnchar confirm
    "夔": ("1 2 3 8 9 10 11 12 13 4 5 6 7 14 15 16 17 18 19 20 21",
           "animCJK's order; only in it do the long 一 and 丨 fall where cnchar names them"),
    "箓": ("1 2 3 4 5 6 8 7 9 10 11 12 13 14", "彐 is 横折 一 一, as in 录 (animCJK's order)"),
    # 军 on the left: its 车 ends 丨 ㇀ as 车 on the left of 轮 does (cnchar)
    "郓": ("1 2 3 4 6 5 7 8", "军 on the left: 车's 竖 before its 提, as in 轮"),
    "皲": ("1 2 3 4 6 5 7 8 9 10 11", "军 on the left: 车's 竖 before its 提, as in 轮"),
    "毂": ("1 2 3 4 5 6 7 9 8 10 11 12 13", "车 on the left under 冖: 竖 before 提, as in 轮"),
    # found by the name check (a 横 named where the outline draws a 撇)
    "髓": ("1 2 3 4 5 6 7 8 9 11 10 12 13 14 15 16 17 18 19 20 21",
           "隋's 𠂇 is 横 then 撇, as in 隋 随 左 in both sources and cnchar; only 髓 is drawn 撇 first"),
}

# Disagreements with animCJK's order (or with cnchar's named 横 and 竖) that
# keep hanzi-writer-data's order, with the reason; the audit lists every
# disagreement that is in neither table.
ORDER_KEPT = {
    "髡": "髟 begins 一 丨 (cnchar), as 髯 in both sources; animCJK begins 丨",
    "髦": "as 髡", "髫": "as 髡", "髭": "as 髡", "髹": "as 髡", "鬈": "as 髡", "鬏": "as 髡",
    "鬓": "as 髡", "鬃": "as 髡",
    "蕻": "镸 begins 一 丨 as in 髟 (cnchar); animCJK begins 丨",
    "甥": "生 is 丿一一丨一 (cnchar, and 生 itself in both sources)",
    "潇": "肃's bottom outer 丿 丨 before the inner 丿 丶, as 肃 萧 in both sources (cnchar 撇竖撇点)",
    "隺": "drawn as in 鹤 in both sources",
    "夂": "drawn as in 冬 各 in both sources",
    "鼱": "月's two inner 横 top first, as in 精 in both sources",
    "蠹": "no third source decides; cnchar's named 横 and 竖 fit ours",
    # cnchar names a 横 where both outline sources draw a 竖 (or the reverse)
    "兜": "both outline sources agree against cnchar; no third source decides",
    "篼": "as 兜", "蒯": "as 兜", "陧": "as 兜", "齑": "as 兜",
    "锺": "重 as cnchar's own 重 and 董 and both outline sources; cnchar's 锺 is corrected in make_stroke_names",
}


def reorder(ch, strokes, source):
    """Applies ORDER_FIX (numbers of hanzi-writer-data's order); refuses a fix
    for an outline from another source or that is not a permutation of the
    character's strokes (the source may have changed under it)."""
    if ch not in ORDER_FIX:
        return strokes
    if source != "hanzi-writer-data":
        raise SystemExit("ORDER_FIX for %s numbers hanzi-writer-data's strokes, the outline is from %s" % (ch, source))
    order = [int(x) - 1 for x in ORDER_FIX[ch][0].split()]
    if sorted(order) != list(range(len(strokes))):
        raise SystemExit("ORDER_FIX for %s is no permutation of its %d strokes" % (ch, len(strokes)))
    return [strokes[i] for i in order]


# A composed outline is kept only when, its parts fitted, it overlays the 楷
# face's glyph at least this closely (tools/measure_composed_overlay.py's
# measure; two unrelated characters of similar density come near 0.3, the
# outlines a source draws have their 5th percentile near 0.55-0.6).
MIN_OVERLAY = 0.45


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


def table_chars(unihan):
    """GB2312 in code order, then the rest of the 通用规范汉字表 (Unihan kTGH)."""
    tgh = {}
    with bz2.open(os.path.join(unihan, "Unihan_OtherMappings.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            if "\tkTGH\t" in line:
                cp, _, value = line.rstrip("\n").split("\t")
                for item in value.split():
                    year, index = item.split(":")
                    if year == "2013":
                        tgh[chr(int(cp[2:], 16))] = int(index)
    gb = gb2312_chars()
    seen = set(gb)
    return gb + sorted((c for c in tgh if c not in seen), key=tgh.get), tgh


def total_strokes(unihan):
    """Unihan's kTotalStrokes as the character table counts (its few
    corrections to the standard's count included)."""
    from make_hanzi_table import load_total_strokes
    return load_total_strokes(unihan)


SVG_STROKE_RE = re.compile(r'<path id="z(\d+)d(\d+)" d="([^"]*)"')
SVG_TOKEN_RE = re.compile(r"[MLQCZmlqcz]|-?\d+(?:\.\d+)?")


def animcjk_strokes(folder, ch):
    """The strokes of one animCJK SVG as paths in hanzi-writer-data's form
    (absolute commands, numbers blank-separated, y upwards), or None."""
    path = os.path.join(folder, "svgsZhHans", "%d.svg" % ord(ch))
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        found = [(int(n), d) for cp, n, d in SVG_STROKE_RE.findall(f.read()) if int(cp) == ord(ch)]
    if not found:
        return None
    out = []
    for _, d in sorted(found):
        parts, is_y = [], False
        for tok in SVG_TOKEN_RE.findall(d):
            if tok.isalpha():
                if tok.islower():
                    return None  # relative commands: not used by animCJK, refused
                parts.append(tok)
                is_y = False
            else:
                v = float(tok)
                v = 900 - v if is_y else v
                parts.append(("%.2f" % v).rstrip("0").rstrip("."))
                is_y = not is_y
        out.append(" ".join(parts).replace("-0 ", "0 "))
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
    ap.add_argument("--animcjk", help="an animCJK checkout (svgsZhHans/), for what hanzi-writer-data lacks")
    ap.add_argument("--unihan", default="/usr/share/unicode")
    ap.add_argument("--face", default=os.path.join(root, "data", "fonts", "rariro-kaiti.ttf"),
                    help="the 楷 face the composed outlines' parts are fitted to ('' keeps the donors' places)")
    ap.add_argument("--ids", nargs="*", default=[],
                    help="IDS sources (cjkvi-ids ids.txt, animCJK dictionaryZhHans.txt, Make Me a Hanzi "
                         "dictionary.txt), in order of trust: compose the outlines no source draws")
    args = ap.parse_args()

    chars, tgh = table_chars(args.unihan)
    counts = total_strokes(args.unihan)
    lines, missing, refused, by_source = [], [], [], {"hanzi-writer-data": 0, "animCJK": 0}
    for ch in chars:
        strokes, source = None, None
        path = os.path.join(args.data, ch + ".json")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                strokes, source = json.load(f)["strokes"], "hanzi-writer-data"
        if strokes is not None and len(strokes) != counts[ch]:
            refused.append((ch, source, len(strokes)))
            strokes = None
        if strokes is None and args.animcjk:
            strokes, source = animcjk_strokes(args.animcjk, ch), "animCJK"
            if strokes is not None and len(strokes) != counts[ch]:
                refused.append((ch, source, len(strokes)))
                strokes = None
        if strokes is None:
            missing.append(ch)
            continue
        strokes = reorder(ch, strokes, source)
        for s in strokes:
            check_path(ch, s)
        by_source[source] += 1
        lines.append(ch + "\t" + "\t".join(strokes))
    composed, fits = [], []
    if args.ids:
        import compose_outlines
        from make_hanzi_table import load_ids
        ids = [load_ids(p) for p in args.ids]
        drawn = {line.split("\t", 1)[0]: line.split("\t")[1:] for line in lines}
        index = compose_outlines.index_donors(drawn, ids)
        face = None
        if args.face:
            from PIL import ImageFont
            import fit_composed_parts
            face = ImageFont.truetype(args.face, 1000)
        # A second pass composes what needs a part composed in the first (滫 needs 脩).
        extra, unfit = {}, set()
        for _ in range(2):
            for ch in [c for c in missing if c not in unfit]:
                got = compose_outlines.compose(ch, ids, drawn, counts, index, extra)
                if not got:
                    continue
                strokes, recipe, op, groups = got
                if face:
                    strokes, before, after = fit_composed_parts.fit(strokes, groups, face, ch, op)
                    fits.append((ch, before, after))
                    if after < MIN_OVERLAY:
                        unfit.add(ch)
                        print("refused composed %s: overlay %.3f with the face" % (ch, after), file=sys.stderr)
                        continue
                    recipe += "; parts fitted to the face (overlay %.2f -> %.2f)" % (before, after)
                for s in strokes:
                    check_path(ch, s)
                missing.remove(ch)
                extra[ch] = strokes
                composed.append((ch, recipe))
                lines.append(ch + "\t" + "\t".join(strokes))
        by_source["composed"] = len(composed)
        if fits:
            mid = lambda xs: sorted(xs)[len(xs) // 2]
            print("composed parts fitted to the face: %d, overlay median %.3f -> %.3f, %d refused below %.2f"
                  % (len(fits), mid([f[1] for f in fits]), mid([f[2] for f in fits]),
                     sum(f[2] < MIN_OVERLAY for f in fits), MIN_OVERLAY), file=sys.stderr)
        order = {c: i for i, c in enumerate(chars)}
        lines.sort(key=lambda l: order[l.split("\t", 1)[0]])
        composed.sort(key=lambda c: order[c[0]])
    for ch, source, n in refused:
        print("refused %s from %s: %d strokes, Unihan says %d" % (ch, source, n, counts[ch]), file=sys.stderr)
    level = lambda c: 0 if c not in tgh else 1 if tgh[c] <= 3500 else 2 if tgh[c] <= 6500 else 3
    for lv in (1, 2, 3, 0):
        m = [c for c in missing if level(c) == lv]
        print("level %d: no outline for %d: %s" % (lv, len(m), "".join(m)), file=sys.stderr)
    print("outlines by source: %s" % by_source)

    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".tmp-")
    with os.fdopen(fd, "wb") as raw:
        # mtime 0 and no file name: the same input gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as gz:
            gz.write(("\n".join(lines) + "\n").encode("utf-8"))
    os.chmod(tmp, 0o644)
    os.replace(tmp, args.out)

    if args.ids:
        text = ("# Outlines composed by tools/compose_outlines.py from the outlines of two\n"
                "# characters sharing their parts (no source draws these characters):\n"
                "# character, its IDS, the donors.\n" + "".join("%s\t%s\n" % c for c in composed))
        fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".tmp-")
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, os.path.join(out_dir, "composed.txt"))

    licence = os.path.join(out_dir, "ARPHICPL.TXT")
    fd, tmp = tempfile.mkstemp(dir=out_dir, prefix=".tmp-")
    os.close(fd)
    shutil.copyfile(os.path.join(args.data, "ARPHICPL.TXT"), tmp)
    os.chmod(tmp, 0o644)
    os.replace(tmp, licence)
    print("%d characters -> %s" % (len(lines), args.out))


if __name__ == "__main__":
    main()
