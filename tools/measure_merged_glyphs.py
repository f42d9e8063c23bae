#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measure how the glyphs merged into a font from donor faces compare with
the font's own: for every merged ideograph, its bounding-box height and width
and its ink area, each divided by the median of the font's own ideographs of
similar stroke count. A ratio of 1.00 means the glyph is as large (or as
heavy) as a typical native glyph with as many strokes.

    /usr/bin/python3 tools/measure_merged_glyphs.py [--font kaiti songti]
        [--npm-dir /tmp/npm-fonts] [--list] [--path FILE]

A glyph is "merged" when its character is absent from the font's main source
(see tools/make_fonts.py); its donor is the first donor that has it. Stroke
counts come from data/hanzi/table.tsv (Unihan kTotalStrokes). The ink area is
sampled on a 4-unit grid (tools/glyph_ink.py). The same measure applied to the
native glyphs themselves shows how widely a face varies on its own.
"""

import argparse
import statistics
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

sys.path.insert(0, str(Path(__file__).resolve().parent))
import glyph_ink  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
SAMPLE_STEP = 4          # font units between ink samples
MIN_PEERS = 40           # native glyphs a stroke-count window must hold
TOLERANCE = 0.05


def stroke_counts():
    counts = {}
    with open(REPO / "data/hanzi/table.tsv", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            counts[ord(cols[0])] = int(cols[3])
    return counts


def glyph_metrics(font, chars):
    """{code point: (height, width, ink)} in units of the em (ink in em²)."""
    glyf, cmap = font["glyf"], font.getBestCmap()
    upem = font["head"].unitsPerEm
    step = SAMPLE_STEP * upem / 1000
    out = {}
    for c in chars:
        g = glyf[cmap[c]]
        coords, ends, flags = g.getCoordinates(glyf)
        if not len(coords):
            continue
        xs = [p[0] for p in coords]
        ys = [p[1] for p in coords]
        ink = glyph_ink.ink_area(glyph_ink.polygons(coords, ends, flags), step)
        out[c] = ((max(ys) - min(ys)) / upem, (max(xs) - min(xs)) / upem, ink / upem / upem)
    return out


class Reference:
    """Medians of the native glyphs' measures, per stroke count, over the
    narrowest window of stroke counts around it holding MIN_PEERS glyphs."""

    def __init__(self, native, strokes):
        self.by_count = {}
        for c, m in native.items():
            self.by_count.setdefault(strokes[c], []).append(m)
        self.counts = sorted(self.by_count)
        self.cache = {}

    def median(self, n):
        if n in self.cache:
            return self.cache[n]
        lo = hi = n
        peers = list(self.by_count.get(n, []))
        while len(peers) < MIN_PEERS and (lo > self.counts[0] or hi < self.counts[-1]):
            lo, hi = lo - 1, hi + 1
            peers += self.by_count.get(lo, []) + self.by_count.get(hi, [])
        med = tuple(statistics.median(m[k] for m in peers) for k in range(3))
        self.cache[n] = med
        return med

    def ratios(self, n, m):
        med = self.median(n)
        return tuple(m[k] / med[k] for k in range(3))


def summarise(label, ratios):
    if not ratios:
        return f"  {label}: none"
    n = len(ratios)
    meds = [statistics.median(r[k] for r in ratios) for k in range(3)]
    within = [sum(abs(r[k] - 1) <= TOLERANCE for r in ratios) / n for k in range(3)]
    allin = sum(all(abs(r[k] - 1) <= TOLERANCE for k in (0, 2)) for r in ratios) / n
    return (f"  {label}: {n} glyphs; median ratio height {meds[0]:.3f} width {meds[1]:.3f} "
            f"ink {meds[2]:.3f}; within ±5%: height {within[0]:.0%} width {within[1]:.0%} "
            f"ink {within[2]:.0%}, height and ink {allin:.0%}")


def measure(key, npm_dir, show_list, path=None):
    import make_fonts
    out = next(o for o in make_fonts.OUTPUTS if o.key == key)
    path = path or REPO / out.path
    font = TTFont(str(path))
    main = make_fonts.SOURCES[out.source]
    main_cmap = TTFont(str(main.file(npm_dir)), fontNumber=main.index).getBestCmap()
    donor_cmaps = []
    for d in out.donors:
        src = make_fonts.SOURCES[d]
        dfont = TTFont(str(src.file(npm_dir)), fontNumber=src.index)
        dglyf = dfont["glyf"]
        # A donor whose glyph is empty gave nothing (the builder moves on).
        donor_cmaps.append((d, {c for c, n in dfont.getBestCmap().items()
                                if dglyf[n].numberOfContours}))
    strokes = stroke_counts()
    cmap = font.getBestCmap()
    hanzi = [c for c in strokes if c in cmap]
    merged = {}
    for c in hanzi:
        if c in main_cmap:
            continue
        merged[c] = next((d for d, dc in donor_cmaps if c in dc), "?")
    metrics = glyph_metrics(font, hanzi)
    native = {c: m for c, m in metrics.items() if c not in merged}
    ref = Reference(native, strokes)
    print(f"{key}: {path}, {len(native)} native ideographs, {len(merged)} merged")
    print(summarise("native (spread of the face itself)",
                    [ref.ratios(strokes[c], m) for c, m in native.items()]))
    for d in out.donors:
        rs = [(c, ref.ratios(strokes[c], metrics[c])) for c in merged
              if merged[c] == d and c in metrics]
        print(summarise(f"from {d}", [r for _, r in rs]))
        if show_list:
            for c, r in rs:
                print(f"    {chr(c)} {strokes[c]:2d}  h {r[0]:.2f} w {r[1]:.2f} ink {r[2]:.2f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--font", nargs="*", default=["kaiti", "songti"])
    ap.add_argument("--npm-dir", default="/tmp/npm-fonts")
    ap.add_argument("--list", action="store_true", help="every merged glyph's ratios")
    ap.add_argument("--path", help="measure this file (an earlier build, say) "
                    "as the one --font names")
    args = ap.parse_args()
    if args.path and len(args.font) != 1:
        ap.error("--path needs exactly one --font")
    for key in args.font:
        measure(key, args.npm_dir, args.list, args.path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
