#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How closely the stroke outlines overlay the 楷 face's own glyphs, for the
composed outlines (data/strokes/composed.txt) against the outlines a source
draws.

The measure: both shapes are drawn black on white, each cut to its own ink
box and scaled into the same SIZE x SIZE square, thickened by one pixel (the
outlines and the face differ a little in stroke weight), and compared as the
intersection over union of their ink. 1.0 is the same shape; two unrelated
characters of similar density come out near 0.3.

A composed outline is reported as doubtful when it falls below the 5th
percentile of the source-drawn outlines of the same level. Nothing is
changed; the figures and the doubtful characters are printed.

Needs Debian's python3-pil (FreeType draws the face's glyphs).

  /usr/bin/python3 tools/measure_composed_overlay.py [--size 64] [--show N] [--sample N]
      [--strokes data/strokes/strokes.txt.gz --composed data/strokes/composed.txt]
"""
import argparse
import gzip
import random
import re
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

REPO = Path(__file__).resolve().parent.parent
TOP = 900  # the outlines' em box: y from -124 to 900, upwards
TOKEN = re.compile(r"[MLQCZ]|-?\d+(?:\.\d+)?")


def flatten(path, steps=8):
    """The outline path (M L Q C Z, y up) as polygons of points (y down, 0 at the em box's top)."""
    toks = TOKEN.findall(path)
    polys, cur, i = [], [], 0
    pt = (0.0, 0.0)

    def num():
        nonlocal i
        i += 1
        return float(toks[i - 1])

    while i < len(toks):
        cmd = toks[i]
        i += 1
        if cmd == "M":
            if len(cur) > 2:
                polys.append(cur)
            pt = (num(), num())
            cur = [pt]
        elif cmd == "L":
            pt = (num(), num())
            cur.append(pt)
        elif cmd == "Q":
            c, e = (num(), num()), (num(), num())
            for k in range(1, steps + 1):
                t = k / steps
                cur.append(((1 - t) ** 2 * pt[0] + 2 * (1 - t) * t * c[0] + t * t * e[0],
                            (1 - t) ** 2 * pt[1] + 2 * (1 - t) * t * c[1] + t * t * e[1]))
            pt = e
        elif cmd == "C":
            c1, c2, e = (num(), num()), (num(), num()), (num(), num())
            for k in range(1, steps + 1):
                t = k / steps
                a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
                cur.append((a * pt[0] + b * c1[0] + c * c2[0] + d * e[0],
                            a * pt[1] + b * c1[1] + c * c2[1] + d * e[1]))
            pt = e
        elif cmd == "Z":
            if len(cur) > 2:
                polys.append(cur)
            cur = []
    if len(cur) > 2:
        polys.append(cur)
    # The frame's top is y = 900 and its bottom -124 (below the baseline), so
    # 900 - y puts all of it on the 1024-pixel canvas.
    return [[(x, TOP - y) for x, y in p] for p in polys]


def fitted(img, size):
    """The ink of a grey image (black ink on white) cut to its box and
    scaled into size x size, as a 1-bit mask thickened by one pixel."""
    ink = ImageChops.invert(img)
    box = ink.getbbox()
    if not box:
        return None
    ink = ink.crop(box).resize((size, size), Image.BILINEAR)
    ink = ink.point(lambda v: 255 if v >= 96 else 0)
    return ink.filter(ImageFilter.MaxFilter(3)).convert("1")


def strokes_image(strokes, size):
    img = Image.new("L", (1024, 1024), 255)
    d = ImageDraw.Draw(img)
    for s in strokes:
        for poly in flatten(s):
            d.polygon(poly, fill=0)
    return fitted(img, size)


def glyph_image(font, ch, size):
    img = Image.new("L", (1200, 1200), 255)
    ImageDraw.Draw(img).text((100, 0), ch, font=font, fill=0)
    return fitted(img, size)


def iou(a, b):
    inter = ImageChops.logical_and(a, b).histogram()[255]
    union = ImageChops.logical_or(a, b).histogram()[255]
    return inter / union if union else 0.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--size", type=int, default=64)
    ap.add_argument("--show", type=int, default=20, help="list this many of the lowest composed outlines")
    ap.add_argument("--sample", type=int, default=600, help="source-drawn outlines measured per level")
    ap.add_argument("--strokes", default=str(REPO / "data/strokes/strokes.txt.gz"), help="the outline dump measured")
    ap.add_argument("--composed", default=str(REPO / "data/strokes/composed.txt"), help="its list of composed outlines")
    a = ap.parse_args()
    font = ImageFont.truetype(str(REPO / "data/fonts/rariro-kaiti.ttf"), 1000)
    level = {}
    for line in (REPO / "data/hanzi/table.tsv").read_text(encoding="utf-8").splitlines():
        f = line.split("\t")
        if len(f) >= 5 and not line.startswith("#"):
            level[f[0]] = f[4]
    outlines = {}
    with gzip.open(a.strokes, "rt", encoding="utf-8") as fh:
        for line in fh:
            if line.startswith("#"):
                continue
            f = line.rstrip("\n").split("\t")
            outlines[f[0]] = f[1:]
    composed = []
    for line in Path(a.composed).read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            composed.append(line.split("\t")[0])
    composed_set = set(composed)
    rng = random.Random(1)
    print(f"overlay (intersection over union, {a.size}x{a.size}, boxes fitted) with the 楷 face")
    print(f"{'level':6} {'kind':9} {'n':>5} {'p5':>6} {'p25':>6} {'median':>6}  below the drawn p5")
    low = []
    for lv in ("1", "2", "3"):
        drawn = [c for c in outlines if level.get(c) == lv and c not in composed_set]
        drawn = rng.sample(drawn, min(a.sample, len(drawn)))
        dscores = sorted(iou(strokes_image(outlines[c], a.size), glyph_image(font, c, a.size)) for c in drawn)
        mine = [c for c in composed if level.get(c) == lv and c in outlines]
        cscores = []
        for c in mine:
            s = iou(strokes_image(outlines[c], a.size), glyph_image(font, c, a.size))
            cscores.append((s, c))
        cscores.sort()
        q = lambda xs, p: xs[min(len(xs) - 1, int(p * len(xs)))] if xs else float("nan")
        p5 = q(dscores, 0.05)
        below = [c for s, c in cscores if s < p5]
        low += [(s, c, lv) for s, c in cscores if s < p5]
        print(f"{lv:6} {'drawn':9} {len(dscores):5} {q(dscores, .05):6.3f} {q(dscores, .25):6.3f} {q(dscores, .5):6.3f}")
        vals = [s for s, _ in cscores]
        print(f"{lv:6} {'composed':9} {len(vals):5} {q(vals, .05):6.3f} {q(vals, .25):6.3f} {q(vals, .5):6.3f}  {len(below)}")
    low.sort()
    if low:
        print("lowest composed:", " ".join(f"{c}{s:.2f}" for s, c, _ in low[: a.show]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
