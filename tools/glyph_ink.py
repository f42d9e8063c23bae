# SPDX-License-Identifier: GPL-3.0-or-later
"""Outline geometry shared by the font builder and the glyph measurer: the
ink area of a TrueType outline (sampled on a grid, non-zero winding, so
overlapping strokes count once), its bounding box, and an offset of the
outline along its normals that makes strokes thinner or bolder.

Only numpy and fontTools; the same outline always gives the same numbers."""

import math

import numpy as np

# Line segments per quadratic curve when flattening; at 1000 units per em a
# curve's sagitta then stays well under a sample step.
CURVE_STEPS = 8


def contours_of(coords, end_pts, flags):
    """Split a glyph's point list into contours of (x, y, on-curve)."""
    out, start = [], 0
    for end in end_pts:
        out.append([(float(coords[i][0]), float(coords[i][1]), bool(flags[i] & 1))
                    for i in range(start, end + 1)])
        start = end + 1
    return out


def flatten(contour):
    """A closed TrueType contour (quadratic, with implied on-curve points
    between two off-curve ones) as a polygon."""
    n = len(contour)
    if n < 2:
        return []
    # Start at an on-curve point (or an implied one).
    first = next((i for i, p in enumerate(contour) if p[2]), None)
    if first is None:
        a, b = contour[0], contour[1]
        pts = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True)] + contour[1:] + contour[:1]
    else:
        pts = contour[first:] + contour[:first]
    poly = [(pts[0][0], pts[0][1])]
    cur = (pts[0][0], pts[0][1])
    ctrl = None
    for p in pts[1:] + [pts[0]]:
        if p[2]:
            if ctrl is None:
                poly.append((p[0], p[1]))
            else:
                poly.extend(_quad(cur, ctrl, (p[0], p[1])))
                ctrl = None
            cur = (p[0], p[1])
        else:
            if ctrl is not None:
                mid = ((ctrl[0] + p[0]) / 2, (ctrl[1] + p[1]) / 2)
                poly.extend(_quad(cur, ctrl, mid))
                cur = mid
            ctrl = (p[0], p[1])
    return poly


def _quad(p0, p1, p2):
    out = []
    for k in range(1, CURVE_STEPS + 1):
        t = k / CURVE_STEPS
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def polygons(coords, end_pts, flags):
    return [p for p in (flatten(c) for c in contours_of(coords, end_pts, flags)) if len(p) > 2]


def ink_area(polys, step):
    """Area (in squared font units) inside the polygons under the non-zero
    rule, counted on a grid of sample points `step` font units apart."""
    if not polys:
        return 0.0
    x0 = np.concatenate([np.array(p)[:, 0] for p in polys])
    y0 = np.concatenate([np.array(p)[:, 1] for p in polys])
    x1 = np.concatenate([np.roll(np.array(p)[:, 0], -1) for p in polys])
    y1 = np.concatenate([np.roll(np.array(p)[:, 1], -1) for p in polys])
    xmin, xmax = x0.min(), x0.max()
    ymin, ymax = y0.min(), y0.max()
    # Sample points on a fixed lattice (multiples of step, offset by half a
    # step) so that a glyph's area does not depend on where its box starts.
    ys = (np.arange(math.floor(ymin / step), math.ceil(ymax / step) + 1) + 0.5) * step
    xs_origin = (math.floor(xmin / step)) * step
    ncols = int(math.ceil((xmax - xs_origin) / step)) + 2
    keep = y0 != y1
    x0, y0, x1, y1 = x0[keep], y0[keep], x1[keep], y1[keep]
    up = y1 > y0
    lo = np.where(up, y0, y1)
    hi = np.where(up, y1, y0)
    direction = np.where(up, 1, -1)
    Y = ys[:, None]
    inside = (Y >= lo[None, :]) & (Y < hi[None, :])
    t = (Y - y0[None, :]) / (y1 - y0)[None, :]
    xc = x0[None, :] + t * (x1 - x0)[None, :]
    # Column index of the first sample at or right of the crossing.
    col = np.ceil((xc - xs_origin) / step - 0.5)
    col = np.clip(col, 0, ncols).astype(np.int64)
    rows = np.broadcast_to(np.arange(len(ys))[:, None], col.shape)
    grid = np.zeros((len(ys), ncols + 1), dtype=np.int64)
    np.add.at(grid, (rows[inside], col[inside]), np.broadcast_to(direction, col.shape)[inside])
    winding = np.cumsum(grid, axis=1)
    return float(np.count_nonzero(winding[:, :ncols])) * step * step


def signed_area(poly):
    a = 0.0
    for (xa, ya), (xb, yb) in zip(poly, poly[1:] + poly[:1]):
        a += xa * yb - xb * ya
    return a / 2


def offset_points(coords, end_pts, flags, amount):
    """Move every point of the outline `amount` font units along the normal
    away from the ink (negative: into it), as a mitred offset of the polygon
    the points form, so strokes grow or shrink by 2*amount. TrueType draws
    filled regions on the right of a contour; a glyph wound the other way
    (its total signed area positive) is offset in the mirrored direction."""
    conts = contours_of(coords, end_pts, flags)
    total = sum(signed_area([(p[0], p[1]) for p in c]) for c in conts)
    sign = 1.0 if total <= 0 else -1.0   # TrueType (clockwise) outer contours
    out = []
    for c in conts:
        n = len(c)
        for i in range(n):
            px, py, _ = c[i - 1]
            cx, cy, _ = c[i]
            nx, ny, _ = c[(i + 1) % n]
            ux, uy = _unit(cx - px, cy - py)
            vx, vy = _unit(nx - cx, ny - cy)
            # Left normals of the incoming and outgoing edges.
            n1x, n1y, n2x, n2y = -uy, ux, -vy, vx
            d = 1.0 + ux * vx + uy * vy
            if d < 0.3:       # a sharp turn: limit the mitre
                d = 0.3
            sx, sy = (n1x + n2x) / d, (n1y + n2y) / d
            if ux == uy == 0 or vx == vy == 0:
                sx, sy = (n1x + n2x), (n1y + n2y)
            out.append((cx + sign * amount * sx, cy + sign * amount * sy))
    return out


def _unit(x, y):
    length = math.hypot(x, y)
    return (x / length, y / length) if length else (0.0, 0.0)


def perimeter(polys):
    total = 0.0
    for p in polys:
        for (xa, ya), (xb, yb) in zip(p, p[1:] + p[:1]):
            total += math.hypot(xb - xa, yb - ya)
    return total
