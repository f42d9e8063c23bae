#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Moves the parts of a composed stroke outline to where the 楷 face draws
them.

A composed outline (tools/compose_outlines.py) puts each part where its
donor character had it, which need not be where the character itself has
it (苧's 宁 drawn as small as in 宁's donor). Here each part's strokes are
scaled (each axis on its own) and moved, within bounds, so that the whole
overlays the face's glyph of the character as closely as possible: the
measure of tools/measure_composed_overlay.py (ink boxes fitted, 64x64,
intersection over union). The search is a plain coordinate search with
shrinking steps, so the same input gives the same outline.

Needs Debian's python3-pil.
"""
import re

from PIL import Image, ImageChops, ImageDraw

from measure_composed_overlay import TOP, flatten, fitted, glyph_image, iou

SIZE = 64
# The outlines are drawn at half the 1024-unit frame while searching; the
# measure's own 1024 drawing decides what is kept.
CANVAS = 512
# Bounds of a part's change: its scale on each axis and its offset (units of 1024).
MIN_SCALE, MAX_SCALE = 0.7, 1.45
MAX_SHIFT = 220
# Every point stays in the frame the build maps into the 17-point step box
# (x 0..1024, y -124..900 with y upwards: 0..1024 as drawn here, y downwards).
FRAME = 1024.0
# Steps of the search: how far one edge of a part's box moves (units of 1024).
STEPS = (64.0, 32.0, 16.0, 8.0)
NUM_RE = re.compile(r"-?\d+(?:\.\d+)?")


class Part:
    """The strokes of one part, flattened once, with their box."""

    def __init__(self, strokes):
        self.polys = [p for s in strokes for p in flatten(s)]  # y downwards (TOP - y)
        xs = [x for p in self.polys for x, _ in p]
        ys = [y for p in self.polys for _, y in p]
        self.box = (min(xs), max(xs), min(ys), max(ys))

    def affine(self, t):
        """t is the part's new box (x0, x1, y0, y1, y downwards): x' = ax + bx·x, y' = ay + by·y."""
        x0, x1, y0, y1 = self.box
        bx = (t[1] - t[0]) / max(x1 - x0, 1.0)
        by = (t[3] - t[2]) / max(y1 - y0, 1.0)
        return t[0] - x0 * bx, bx, t[2] - y0 * by, by

    def scales(self, t):
        x0, x1, y0, y1 = self.box
        return (t[1] - t[0]) / max(x1 - x0, 1.0), (t[3] - t[2]) / max(y1 - y0, 1.0)

    def draw(self, d, t, k):
        ax, bx, ay, by = self.affine(t)
        for p in self.polys:
            d.polygon([((ax + bx * x) * k, (ay + by * y) * k) for x, y in p], fill=0)


def render(parts, ts):
    img = Image.new("L", (CANVAS, CANVAS), 255)
    d = ImageDraw.Draw(img)
    k = CANVAS / 1024
    for part, t in zip(parts, ts):
        part.draw(d, t, k)
    return fitted(img, SIZE)


def in_frame(t):
    return all(0 <= v <= FRAME for v in t)


def allowed(parts, ts, apart):
    for part, t in zip(parts, ts):
        if not all(MIN_SCALE <= s <= MAX_SCALE for s in part.scales(t)):
            return False
        centre = ((t[0] + t[1] - part.box[0] - part.box[1]) / 2, (t[2] + t[3] - part.box[2] - part.box[3]) / 2)
        if max(abs(c) for c in centre) > MAX_SHIFT or not in_frame(t):
            return False
    return apart is None or apart(ts)


def search(groups, face, apart=None):
    """The new box per group of strokes (x0 x1 y0 y1, y downwards) that
    overlays the face's glyph mask best, and that overlay; apart(boxes) may
    refuse a layout."""
    parts = [Part(g) for g in groups]
    ts = [p.box for p in parts]
    best = iou(render(parts, ts), face)
    for step in STEPS:
        improved = True
        while improved:
            improved = False
            for i in range(len(parts)):
                for axis in range(4):
                    for sign in (1, -1):
                        t = list(ts[i])
                        t[axis] += sign * step
                        if t[1] - t[0] < 16 or t[3] - t[2] < 16:
                            continue
                        trial = ts[:i] + [tuple(t)] + ts[i + 1:]
                        if not allowed(parts, trial, apart):
                            continue
                        score = iou(render(parts, trial), face)
                        if score > best + 1e-9:
                            best, ts, improved = score, trial, True
    return keep_extent(parts, ts), best, parts


def keep_extent(parts, ts):
    """The measure compares shapes cut to their ink boxes, so the search can
    drift the whole outline; the boxes are mapped back so that together they
    span what the parts spanned before."""
    def union(boxes):
        return (min(b[0] for b in boxes), max(b[1] for b in boxes), min(b[2] for b in boxes), max(b[3] for b in boxes))
    old, new = union([p.box for p in parts]), union(ts)
    kx = (old[1] - old[0]) / max(new[1] - new[0], 1.0)
    ky = (old[3] - old[2]) / max(new[3] - new[2], 1.0)
    return [(old[0] + (t[0] - new[0]) * kx, old[0] + (t[1] - new[0]) * kx,
             old[2] + (t[2] - new[2]) * ky, old[2] + (t[3] - new[2]) * ky) for t in ts]


def apply(path, part, t):
    """The outline path (y upwards) with the part's transform applied, in
    whole units (a 1024th of the em; the build keeps a 60th of a step box
    point); a part left where it was keeps its path as it was."""
    if tuple(t) == tuple(part.box):
        return path
    from compose_outlines import map_path
    ax, bx, ay, by = part.affine(t)
    # the box is in the drawing's frame, y downwards: TOP - y
    return map_path(path, lambda v: ax + bx * v, lambda v: TOP - (ay + by * (TOP - v)), lambda v: "%d" % round(v))


def fit(strokes, groups, face_font, ch, op=None):
    """(strokes with each group of stroke numbers moved to fit the face, overlay
    before, overlay after). op ⿰ or ⿱ keeps two groups from running more than
    compose_outlines.MAX_OVERLAP into each other's room."""
    from compose_outlines import MAX_OVERLAP
    face = glyph_image(face_font, ch, SIZE)
    apart = None
    if op in ("⿰", "⿱") and len(groups) == 2:
        def apart(boxes):
            a, b = boxes
            return (a[1] - b[0] if op == "⿰" else a[3] - b[2]) <= MAX_OVERLAP
    ts, after, parts = search([[strokes[i] for i in g] for g in groups], face, apart)
    before = iou(render(parts, [p.box for p in parts]), face)
    out = list(strokes)
    for g, part, t in zip(groups, parts, ts):
        for i in g:
            out[i] = apply(strokes[i], part, t)
    return out, before, after


def self_test():
    """A part drawn in the wrong place is moved back over the face's own
    shape (here the 'face' is the outline drawn right)."""
    right = ["M 100 800 L 400 800 L 400 100 L 100 100 Z", "M 600 800 L 900 800 L 900 100 L 600 100 Z"]
    wrong = [right[0], "M 680 800 L 900 800 L 900 300 L 680 300 Z"]  # the right part too small
    face = render([Part(right)], [Part(right).box])
    ts, score, parts = search([[wrong[0]], [wrong[1]]], face)
    assert score > 0.9, score
    moved = apply(wrong[1], parts[1], ts[1])
    nums = [float(v) for v in NUM_RE.findall(moved)]
    assert all(abs(a - b) <= 24 for a, b in zip(nums, [float(v) for v in NUM_RE.findall(right[1])])), moved
    # the left part, drawn right, stays where it was
    assert ts[0] == parts[0].box, ts
    # a part grows at most MAX_SCALE: one far too small is only moved towards the face's
    ts, _, parts = search([[wrong[0]], ["M 850 800 L 900 800 L 900 750 L 850 750 Z"]], face)
    assert all(s <= MAX_SCALE + 1e-9 for s in parts[1].scales(ts[1])), ts
    print("fit_composed_parts self-test passed")


if __name__ == "__main__":
    self_test()
