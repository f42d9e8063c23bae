#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds resources/fonts/BuShou.ttf, the small "bushou" font that draws the
radical of every character of the compiled-in table.

Source: AR PL UKai CN, the CN face of ukai.ttc (Debian fonts-arphic-ukai;
Arphic Public License, text in data/fonts/ARPHICPL.TXT). It is a 楷 style that
matches the "kaiti" font and has all of the CJK Radicals Supplement forms.

The font holds:
  * every radical value stored in data/hanzi/table.tsv;
  * the eight radical forms stored at GB18030-2000 Private Use code points,
    each mapped to the glyph of its standard form (U+E81D ⺋, U+E822 ⺌,
    U+E823 ⺗, U+E826 龵, U+E833 ⺪, U+E839 ⺶, U+E848 ⻊, U+E854 龺);
  * "A" mapped to the glyph of ⺇ (几 without its hook, as in 凤).
A radical form sits in its em box where it sits inside a character (⺌ high,
⺗ low, ⻊ left). The sheet prints the radical alone in a fixed place, so every
outline is moved to the centre of the ideographic box (no scaling). Hinting
and bitmaps are dropped (they would not match the moved outlines). The font
gets its own family name and its name table notes the change, as the Arphic
licence asks.

Usage: /usr/bin/python3 tools/make_bushou_font.py   (needs python3-fonttools)
"""
import os
import re
import sys

from fontTools import subset
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE = "/usr/share/fonts/truetype/arphic/ukai.ttc"
SOURCE_FACE = "AR PL UKai CN"
TABLE = os.path.join(REPO, "data", "hanzi", "table.tsv")
OUT = os.path.join(REPO, "resources", "fonts", "BuShou.ttf")
FAMILY = "Rariro Bushou"
PS_NAME = "RariroBushou-Regular"
MODIFIED_ON = "2025-01-01"
MODIFIED_TIMESTAMP = 3818448000  # MODIFIED_ON in seconds since 1904, for repeatable output

# Stored value -> the standard form whose glyph draws it.
ALIASES = {
    "\ue81d": "⺋", "\ue822": "⺌", "\ue823": "⺗", "\ue826": "龵",
    "\ue833": "⺪", "\ue839": "⺶", "\ue848": "⻊", "\ue854": "龺",
    "A": "⺇",
}


def stored_radicals():
    # Rows: character, structure class, radical, stroke count, level.
    with open(TABLE, encoding="utf-8") as f:
        radicals = {line.split("\t")[2] for line in f if line.strip() and not line.startswith("#")}
    if not radicals:
        raise SystemExit("no radicals in " + TABLE)
    return radicals


def open_face():
    for i in range(8):
        try:
            font = TTFont(SOURCE, fontNumber=i, recalcBBoxes=False, recalcTimestamp=False)
        except Exception:
            break
        if font["name"].getDebugName(4) == SOURCE_FACE:
            return font
    raise SystemExit("%s: no face %r (apt-get install fonts-arphic-ukai)" % (SOURCE, SOURCE_FACE))


def centre_outlines(font):
    """Moves every outline so its bounding box is centred in the ideographic
    box: x across the advance width, y between the OS/2 typo descender and
    ascender (the em box of a CJK face)."""
    glyf, hmtx = font["glyf"], font["hmtx"]
    os2 = font["OS/2"]
    cy = (os2.sTypoAscender + os2.sTypoDescender) / 2
    gs = font.getGlyphSet()
    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.numberOfContours == 0:
            continue
        rec = DecomposingRecordingPen(gs)
        gs[name].draw(rec)
        g.recalcBounds(glyf)
        advance = hmtx[name][0]
        dx = round(advance / 2 - (g.xMin + g.xMax) / 2)
        dy = round(cy - (g.yMin + g.yMax) / 2)
        pen = TTGlyphPen(None)
        rec.replay(TransformPen(pen, (1, 0, 0, 1, dx, dy)))
        new = pen.glyph()
        new.recalcBounds(glyf)
        glyf[name] = new
        hmtx[name] = (advance, new.xMin)


def rename(font):
    name = font["name"]
    copyright_ = name.getDebugName(0) or ""
    version = (name.getDebugName(5) or "").split(";")[0]
    note = ("Modified by the Rariro project from AR PL UKai CN on %s: glyphs other than the "
            "radicals Rariro draws were removed, Private Use code points and \"A\" were mapped "
            "to radical forms, outlines were moved to the centre of the em box, hinting and "
            "bitmaps were removed, and the font was renamed %s." % (MODIFIED_ON, FAMILY))
    records = {
        0: copyright_ + " " + note,
        1: FAMILY, 2: "Regular", 3: "%s;RARIRO;%s" % (version, PS_NAME), 4: FAMILY,
        5: "%s; Rariro bushou %s" % (version, MODIFIED_ON), 6: PS_NAME, 10: note,
        16: FAMILY, 17: "Regular",
    }
    name.names = [r for r in name.names if r.nameID not in records and r.nameID not in (18, 21, 22, 25)]
    for name_id, text in records.items():
        name.setName(text, name_id, 3, 1, 0x409)
    font["head"].modified = MODIFIED_TIMESTAMP


def main():
    radicals = stored_radicals()
    font = open_face()
    cmap = font.getBestCmap()
    standard = {ALIASES.get(r, r) for r in radicals} | set(ALIASES.values())
    missing = sorted(c for c in standard if ord(c) not in cmap)
    if missing:
        raise SystemExit("source lacks glyphs for: " + " ".join("U+%04X" % ord(c) for c in missing))

    opts = subset.Options()
    opts.hinting = False
    opts.drop_tables += ["EBDT", "EBLC", "EBSC", "bdat", "bloc", "gasp", "fpgm", "prep", "cvt "]
    opts.layout_features = []
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=sorted(ord(c) for c in standard))
    sub.subset(font)

    centre_outlines(font)

    glyph_of = font.getBestCmap()
    for table in font["cmap"].tables:
        if table.isUnicode():
            for alias, form in ALIASES.items():
                table.cmap[ord(alias)] = glyph_of[ord(form)]
    rename(font)

    tmp = OUT + ".tmp"
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    font.save(tmp)
    os.replace(tmp, OUT)

    # Check what was written: every stored value has a glyph with an outline.
    check = TTFont(OUT)
    cm, glyf = check.getBestCmap(), check["glyf"]
    bad = [r for r in radicals if ord(r) not in cm or glyf[cm[ord(r)]].numberOfContours == 0]
    if bad:
        raise SystemExit("no outline for: " + " ".join("U+%04X" % ord(c) for c in bad))
    print("%d radical values, %d glyphs -> %s (%d bytes)" %
          (len(radicals), len(check.getGlyphOrder()), OUT, os.path.getsize(OUT)))


if __name__ == "__main__":
    sys.exit(main())
