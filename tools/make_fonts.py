#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Build the fonts that Rariro ships, as renamed TrueType subsets of free fonts.

Run with Debian's Python (fontTools comes from python3-fonttools):

    /usr/bin/python3 tools/make_fonts.py [--npm-dir /tmp/npm-fonts] [--no-fetch]

Sources:
  * Debian packages fonts-arphic-gkai00mp, fonts-arphic-gbsn00lp,
    fonts-lxgw-wenkai and fonts-sil-andika (apt-get install them);
  * npm packages @expo-google-fonts/noto-sans-sc, edu-nsw-act-foundation
    and kalam,
    which this script installs into --npm-dir with
    `npm install --prefix <dir> <package>@<version> ...` unless --no-fetch.

Every output keeps the outlines, advance widths and hinting instructions of the
glyphs it keeps, byte for byte; only the character set shrinks. Characters
the main source lacks are copied in from donor faces, scaled and with their
strokes thickened or thinned so that they match the face in size and weight
(see calibrate; tools/measure_merged_glyphs.py measures them). Each output
gets a family name of its own (two loaded fonts sharing a family name confuse
font loaders, and the OFL forbids Reserved Font Names on modified fonts), and
a note in its name table saying how and when it was changed (the Arphic Public
License requires one). Outputs are written whole through a temporary file and
a rename, and checked afterwards: the script exits non-zero if a font misses a
character it must have, or if a kept glyph differs from its source.

The licence texts are written next to the fonts: data/fonts/ARPHICPL.TXT,
data/fonts/OFL.txt and resources/fonts/OFL.txt.
"""

import argparse
import collections
import gzip
import math
import os
import statistics
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

from fontTools import subset
from fontTools.misc import timeTools
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyph_ink  # noqa: E402

REPO = Path(__file__).resolve().parent.parent

# The date written into every font as the date of our modification (the Arphic
# licence asks for "how and when"). Change it when the fonts are rebuilt with a
# different recipe, so that reruns of one recipe give byte-identical files.
MODIFIED_ON = "2026-12-18"
MODIFIED_TIMESTAMP = timeTools.timestampFromString("Fri Dec 18 00:00:00 2026")

NPM_PACKAGES = {
    "@expo-google-fonts/noto-sans-sc": "0.4.3",
    "@expo-google-fonts/noto-serif-sc": "0.4.3",
    "@expo-google-fonts/edu-nsw-act-foundation": "0.4.1",
    "@expo-google-fonts/kalam": "0.4.1",
}


# ---------------------------------------------------------------------------
# Character sets


def gb2312_hanzi():
    """The 6763 hanzi of GB2312 levels 1 and 2 (rows 0xB0-0xF7), in code order."""
    chars = []
    for hi in range(0xB0, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.append(bytes((hi, lo)).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # 0xD7FA-0xD7FE are unassigned
    if len(chars) != 6763:
        raise SystemExit(f"gb2312 codec gave {len(chars)} hanzi, expected 6763")
    return [ord(c) for c in chars]


def gb2312_symbols():
    """The non-hanzi characters of GB2312 (rows 0xA1-0xA9): punctuation,
    stars and other marks (the rating ☆ of the word sheets), Greek, kana,
    box drawing."""
    chars = []
    for hi in range(0xA1, 0xAA):
        for lo in range(0xA1, 0xFF):
            try:
                chars.append(ord(bytes((hi, lo)).decode("gb2312")))
            except UnicodeDecodeError:
                pass
    return chars


def tongyong_hanzi(unihan="/usr/share/unicode"):
    """The 8,105 characters of the 2013 通用规范汉字表, from Unihan kTGH
    (Debian unicode-data), in the table's order. The character table's
    generator owns the reading of kTGH; the fonts take the same list."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from make_hanzi_table import load_tgh
    order = load_tgh(unihan)
    return [ord(c) for c in sorted(order, key=order.get)]


def traditional_hanzi(table):
    """Traditional characters a passage may hold that the character table
    (table: code points) lacks: the traditional forms of the table's
    characters (Unihan kTraditionalVariant) and Big5's level-1 (common)
    hanzi."""
    import bz2
    out = set()
    with bz2.open("/usr/share/unicode/Unihan_Variants.txt.bz2", "rt", encoding="utf-8") as f:
        for line in f:
            if "\tkTraditionalVariant\t" not in line:
                continue
            cp, _, value = line.rstrip("\n").split("\t")
            if int(cp[2:], 16) in table:
                out.update(int(v[2:], 16) for v in value.split())
    for hi in range(0xA4, 0xC7):
        for lo in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            try:
                out.add(ord(bytes((hi, lo)).decode("big5")))
            except UnicodeDecodeError:
                pass
    return sorted(out - set(table))


def cps(text):
    return [ord(c) for c in text]


ASCII = list(range(0x20, 0x7F))
LATIN1 = list(range(0xA0, 0x100))
# Tone-marked and special letters of pinyin.
PINYIN_LETTERS = cps("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüêńňḿǹɑɡ")
# Capitals (sentence starts) and the combining tone marks (for m̄ ê̄ and the
# like); nice to have, kept when the source has them.
PINYIN_EXTRA = cps("ĀÁǍÀĒÉĚÈĪÍǏÌŌÓǑÒŪÚǓÙǕǗǙǛÜÊŃŇḾǸ") + [0x0300, 0x0301, 0x0304, 0x030C]
CJK_PUNCT = (list(range(0x2010, 0x2070)) + list(range(0x3000, 0x3040))
             + list(range(0xFF00, 0xFFF0)))
CIRCLED_1_50 = (list(range(0x2460, 0x2474)) + list(range(0x3251, 0x3260))
                + list(range(0x32B1, 0x32C0)))
ARITHMETIC = cps("×÷（）＋－＝")


# ---------------------------------------------------------------------------
# Sources and outputs


@dataclass
class Source:
    name: str            # the source family as its makers call it
    origin: str          # "deb" or "npm"
    package: str
    path: str            # absolute for deb, relative to the package for npm
    licence: str         # "arphic" or "ofl"
    copyright: str = ""  # OFL copyright line with reserved names, for OFL.txt
    index: int = 0       # face number inside a .ttc collection

    def file(self, npm_dir):
        if self.origin == "deb":
            return Path(self.path)
        return Path(npm_dir) / "node_modules" / self.package / self.path

    def version(self, npm_dir):
        if self.origin == "deb":
            out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", self.package],
                                 capture_output=True, text=True)
            return out.stdout.strip() or "?"
        import json
        pkg = Path(npm_dir) / "node_modules" / self.package / "package.json"
        return json.loads(pkg.read_text())["version"]


SOURCES = {
    "kai": Source("AR PL KaitiM GB", "deb", "fonts-arphic-gkai00mp",
                  "/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf", "arphic"),
    "sung": Source("AR PL SungtiL GB", "deb", "fonts-arphic-gbsn00lp",
                   "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf", "arphic"),
    "ukai": Source("AR PL UKai CN", "deb", "fonts-arphic-ukai",
                   "/usr/share/fonts/truetype/arphic/ukai.ttc", "arphic"),
    "uming": Source("AR PL UMing CN", "deb", "fonts-arphic-uming",
                    "/usr/share/fonts/truetype/arphic/uming.ttc", "arphic"),
    "notoserif": Source("Noto Serif SC Regular", "npm", "@expo-google-fonts/noto-serif-sc",
                        "400Regular/NotoSerifSC_400Regular.ttf", "ofl",
                        "Copyright 2017-2021 Adobe (http://www.adobe.com/), "
                        "with Reserved Font Name 'Source'."),
    "noto": Source("Noto Sans SC Regular", "npm", "@expo-google-fonts/noto-sans-sc",
                   "400Regular/NotoSansSC_400Regular.ttf", "ofl",
                   "Copyright 2014-2021 Adobe (http://www.adobe.com/), "
                   "with Reserved Font Name 'Source'."),
    "wenkai": Source("LXGW WenKai Regular", "deb", "fonts-lxgw-wenkai",
                     "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf", "ofl",
                     "Copyright 2021-2023 LXGW (https://github.com/lxgw/LxgwWenKai), "
                     "with Reserved Font Names \"霞鹜\" and \"LXGW\".\n"
                     "Copyright 2020 The Klee Project Authors "
                     "(https://github.com/fontworks-fonts/Klee)."),
    "andika": Source("Andika Regular", "deb", "fonts-sil-andika",
                     "/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "ofl",
                     "Copyright (c) 2004-2022 SIL International (http://www.sil.org/), "
                     "with Reserved Font Names \"Andika\" and \"SIL\"."),
    # A school handwriting face (the print taught in New South Wales and
    # the ACT): x-height 0.416 em, ascenders and capitals 0.772 em,
    # descenders 0.356 em, close to the 1 : 2 : 1 of the four-line stave.
    "edu": Source("Edu NSW ACT Foundation Regular", "npm", "@expo-google-fonts/edu-nsw-act-foundation",
                  "400Regular/EduNSWACTFoundation_400Regular.ttf", "ofl",
                  "Copyright 2022 The AU School Handwriting Fonts Project Authors "
                  "(https://github.com/MezMerrit/AU-School-Handwriting-Fonts)."),
    "kalam": Source("Kalam Regular", "npm", "@expo-google-fonts/kalam",
                    "400Regular/Kalam_400Regular.ttf", "ofl",
                    "Copyright (c) 2014, Indian Type Foundry (info@indiantypefoundry.com)."),
}

# Layout features kept: none that swap letter shapes, only composition,
# marks, kerning and the vertical forms of CJK punctuation.
FEATURES_CJK = ["ccmp", "kern", "mark", "mkmk", "vert", "vrt2"]
FEATURES_LATIN = ["ccmp", "kern", "mark", "mkmk"]


@dataclass
class Output:
    key: str             # family key of the program's font table
    source: str          # key into SOURCES
    family: str          # our family name inside the font
    path: str            # relative to the repository
    required: list       # (label, code points) that must all be present
    optional: list       # (label, code points) kept when the source has them
    features: list = field(default_factory=list)  # None: no layout tables at all
    large: bool = False  # a CJK text font: measure its ideographic box
    # Sources (keys into SOURCES, in order of preference) whose glyphs fill
    # the required characters the main source lacks.
    donors: list = field(default_factory=list)
    donors_fill_optional: bool = False  # donors also fill the optional sets

    @property
    def ps_name(self):
        return self.family.replace(" ", "") + "-Regular"


def large_font(key, source, family, path, donors=()):
    return Output(key, source, family, path,
                  required=[("GB2312 hanzi", gb2312_hanzi()), ("通用规范汉字表", tongyong_hanzi()),
                            ("ASCII", ASCII)],
                  optional=[("Latin-1", LATIN1), ("pinyin letters", PINYIN_LETTERS),
                            ("pinyin capitals/marks", PINYIN_EXTRA),
                            ("CJK/general punctuation", CJK_PUNCT),
                            ("GB2312 symbols", gb2312_symbols())],
                  features=FEATURES_CJK, large=True, donors=list(donors))


OUTPUTS = [
    # The Arphic GB faces stop at GB2312; the 1,467 other characters of the
    # 通用规范汉字表 come from Arphic's own Unicode faces of the same style
    # (kai, ming), and the few those lack from a free face of the same style.
    large_font("kaiti", "kai", "Rariro Kaiti", "data/fonts/rariro-kaiti.ttf", donors=["ukai", "wenkai"]),
    large_font("songti", "sung", "Rariro Songti", "data/fonts/rariro-songti.ttf",
               donors=["uming", "notoserif"]),
    # Traditional characters in passages and English texts, drawn character by
    # character where the chosen face has no glyph; Arphic's kai like 楷体.
    Output("fallback", "ukai", "Rariro Fallback", "data/fonts/rariro-fallback.ttf", required=[],
           optional=[("traditional forms", traditional_hanzi(set(gb2312_hanzi()) | set(tongyong_hanzi())))],
           features=[], donors=["wenkai"], donors_fill_optional=True),
    large_font("puhuiti", "noto", "Rariro Sans", "data/fonts/rariro-sans.ttf"),
    large_font("shoushuti", "wenkai", "Rariro Shoushu", "data/fonts/rariro-shoushu.ttf"),
    Output("pinyin", "andika", "Rariro Pinyin", "resources/fonts/Pinyin-font.ttf",
           required=[("ASCII", ASCII), ("pinyin letters", PINYIN_LETTERS)],
           optional=[("Latin-1", LATIN1), ("pinyin capitals/marks", PINYIN_EXTRA)],
           features=FEATURES_LATIN),
    # Letters are drawn one string at a time without shaping, so the subset
    # carries no layout tables (the face's contextual forms would not apply).
    Output("handwriting", "edu", "Rariro Handwriting", "resources/fonts/Handwriting.ttf",
           required=[("ASCII", ASCII)], optional=[("Latin-1", LATIN1)], features=None),
    Output("hengshuiti", "kalam", "Rariro Hengshui", "resources/fonts/hengshuiti.ttf",
           required=[("ASCII", ASCII)], optional=[("Latin-1", LATIN1)],
           features=FEATURES_LATIN),
    Output("numbers", "noto", "Rariro Numbers", "resources/fonts/TakaoPGothic_lite.ttf",
           required=[("ASCII", ASCII), ("circled 1-50", CIRCLED_1_50)],
           optional=[("Latin-1", LATIN1), ("arithmetic signs", ARITHMETIC)],
           features=FEATURES_LATIN),
]


# ---------------------------------------------------------------------------
# Building


def fetch_npm(npm_dir):
    """Install the npm font packages into npm_dir when any of them is missing."""
    missing = [p for p in NPM_PACKAGES
               if not (Path(npm_dir) / "node_modules" / p / "package.json").exists()]
    if not missing:
        return
    specs = [f"{p}@{v}" for p, v in NPM_PACKAGES.items()]
    print("npm install --prefix", npm_dir, *specs, flush=True)
    subprocess.run(["npm", "install", "--prefix", str(npm_dir), "--no-audit",
                    "--no-fund", "--ignore-scripts", *specs], check=True)


def subset_options(out):
    opts = subset.Options()
    opts.notdef_outline = True
    opts.hinting = True                  # keep glyph programs, fpgm, prep, cvt
    # Keep the standard names (licence, notices; renamed below), not the
    # feature-name strings from 256 up that only dropped features refer to.
    opts.name_IDs = list(range(256))
    opts.name_languages = ["*"]
    opts.drop_tables = [t for t in opts.drop_tables if t != "BASE"]
    # 'mort' (old AAT, Arphic) and 'Silt' (Graphite, Andika) cannot be subset;
    # STAT describes the source's style axes, meaningless for a lone subset.
    # 'meta' (Playpen) only tags design languages.
    opts.drop_tables += ["mort", "Silt", "STAT", "meta"]
    # BASE holds baseline coordinates only (checked in check_base), no glyph ids.
    opts.no_subset_tables += ["BASE"]
    if out.features is None:
        opts.layout_features = []
        opts.drop_tables += ["GSUB", "GPOS", "GDEF"]
    else:
        opts.layout_features = out.features
    return opts


def check_base(font, where):
    if "BASE" not in font:
        return
    base = font["BASE"].table
    for axis in (base.HorizAxis, base.VertAxis):
        if not axis:
            continue
        for rec in axis.BaseScriptList.BaseScriptRecord:
            coords = []
            if rec.BaseScript.BaseValues:
                coords += rec.BaseScript.BaseValues.BaseCoord
            for mm in [rec.BaseScript.DefaultMinMax] + [
                    r.MinMax for r in (rec.BaseScript.BaseLangSysRecord or [])]:
                if mm:
                    coords += [c for c in (mm.MinCoord, mm.MaxCoord) if c]
            if any(c.Format == 2 for c in coords):
                raise SystemExit(f"{where}: BASE refers to glyph ids; cannot pass it through")


# Name IDs that carry the family name; all their records are replaced.
FAMILY_NAME_IDS = {1, 2, 3, 4, 6, 16, 17, 18, 21, 22, 25}


def rename(font, out, src, version):
    """Give the font our family name and note our modification in it."""
    name = font["name"]
    name.names = [r for r in name.names if r.nameID not in FAMILY_NAME_IDS]
    note = (f"Modified (subset, renamed) by the Rariro project from {src.name} "
            f"{version} on {MODIFIED_ON}: glyphs outside the characters Rariro "
            f"draws were removed and the font was renamed {out.family}; the "
            f"remaining outlines, advance widths and hinting are unchanged.")
    merged = MERGED.get(out.key)
    if merged:
        names = ", ".join(SOURCES[k].name for k in out.donors if k in set(merged.values()))
        note += (f" Glyphs for {len(merged)} characters it lacks were added from {names}, "
                 f"scaled to its em and to the size of its own ideographs, centred like "
                 f"them, their strokes thickened or thinned to its weight, without hinting.")
    old_version = name.getDebugName(5) or version
    records = {
        1: out.family,
        2: "Regular",
        3: f"{old_version.split(';')[0]};RARIRO;{out.ps_name}",
        4: out.family,
        6: out.ps_name,
        16: out.family,
        17: "Regular",
        10: note,
        5: f"{old_version.split(';')[0]}; Rariro subset {MODIFIED_ON}",
    }
    copyright_ = name.getDebugName(0) or ""
    if src.licence == "arphic":
        records[0] = f"{copyright_} {note}"
    for rec in [r for r in name.names if r.nameID in (5, 10) or
                (src.licence == "arphic" and r.nameID == 0)]:
        name.names.remove(rec)
    for name_id, text in records.items():
        name.setName(text, name_id, 3, 1, 0x409)
    font["head"].modified = MODIFIED_TIMESTAMP


# Per output key, the characters whose glyphs were copied in from a donor:
# code point -> donor key. The check compares those with their donor.
MERGED = {}
# Per (output key, donor key), the further scale and the stroke offset its
# glyphs were drawn with (see calibrate).
DONOR_FIT = {}


def ideograph_centre(font):
    """The middle of the median ideograph box of the font's unified
    ideographs (GB2312's hanzi when it has them), in font units."""
    cmap, glyf = font.getBestCmap(), font["glyf"]
    tops, bottoms = [], []
    chars = [c for c in gb2312_hanzi() if c in cmap] or [c for c in cmap if 0x4E00 <= c <= 0x9FFF]
    for c in chars:
        name = cmap[c]
        g = glyf[name]
        if g.numberOfContours:
            if not hasattr(g, "yMax"):
                g.recalcBounds(glyf)
            tops.append(g.yMax)
            bottoms.append(g.yMin)
    return (statistics.median(tops) + statistics.median(bottoms)) / 2


def donor_glyph(dglyphs, name, scale, dx, dy, offset=0.0):
    """A donor's glyph as a simple TrueType glyph (components resolved), scaled
    to our em and moved so that its ideograph box centres like ours; with an
    offset, its outline moved that many units outwards (negative: inwards)
    along its normals, which thickens or thins every stroke."""
    rec = DecomposingRecordingPen(dglyphs)
    dglyphs[name].draw(rec)
    pen = TTGlyphPen(None)
    rec.replay(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))
    g = pen.glyph()
    if offset and g.numberOfContours > 0:
        moved = glyph_ink.offset_points(g.coordinates, g.endPtsOfContours, g.flags, offset)
        g.coordinates = GlyphCoordinates([(round(x), round(y)) for x, y in moved])
    return g


def glyph_geometry(glyph, glyf=None):
    """(height, width, ink area, outline length) of a glyph, in font units."""
    coords, ends, flags = glyph.getCoordinates(glyf)
    polys = glyph_ink.polygons(coords, ends, flags)
    xs, ys = [p[0] for p in coords], [p[1] for p in coords]
    return (max(ys) - min(ys), max(xs) - min(xs),
            glyph_ink.ink_area(polys, INK_STEP), glyph_ink.perimeter(polys))


# Sample spacing (font units) when measuring ink, and every how many GB2312
# hanzi one is taken to compare a donor with our face.
INK_STEP = 4
CALIBRATION_STRIDE = 6


def calibrate(font, dglyphs, dcmap, dadvance, scale, dy):
    """How a donor must be drawn to match our face (font: our whole source,
    before subsetting, so that a subset without GB2312 hanzi is matched
    too): the further scale
    (about the glyph's centre) and the outline offset (font units) that make
    the characters both fonts draw equally large and equally heavy, as the
    medians over a sample of GB2312 hanzi. Donors differ in both: LXGW WenKai
    draws 5-8% larger and about half again as heavy as AR PL KaitiM GB, Noto
    Serif SC about a sixth heavier than AR PL SungtiL GB."""
    cmap, glyf = font.getBestCmap(), font["glyf"]
    pairs = []
    for c in gb2312_hanzi()[::CALIBRATION_STRIDE]:
        if c not in cmap or c not in dcmap or not glyf[cmap[c]].numberOfContours:
            continue
        dg = donor_glyph(dglyphs, dcmap[c], scale, 0, dy)
        if dg.numberOfContours <= 0:
            continue
        pairs.append((c, glyph_geometry(glyf[cmap[c]], glyf), dg))
    if len(pairs) < 50:
        return 1.0, 0.0  # too few shared characters to judge; keep as drawn
    k = math.sqrt(statistics.median(f[0] / glyph_geometry(d)[0] for _, f, d in pairs)
                  * statistics.median(f[1] / glyph_geometry(d)[1] for _, f, d in pairs))
    k = round(k, 3)
    # The offset that brings each sampled glyph's ink to ours, to first
    # order (ink grows by the outline length per unit of offset); the median.
    shifts = []
    for c, f, _ in pairs:
        dname = dcmap[c]
        dx = (1 - k) * dadvance(dname) * scale / 2
        dg = donor_glyph(dglyphs, dname, scale * k, dx, dy)
        _, _, ink, length = glyph_geometry(dg)
        shifts.append((f[2] - ink) / length)
    return k, round(statistics.median(shifts), 1) + 0.0  # no "-0.0"


def dy_for(dy, k, centre):
    """The vertical move of a donor glyph scaled k times more about our
    ideograph centre (dy centres it at scale)."""
    return round(dy * k + centre * (1 - k))


def merge_donors(font, out, npm_dir, reference):
    """Copy in, from the donors in order, the required characters the subset
    lacks. Returns {code point: donor key}. Merged glyphs carry no hinting
    (the donor's glyph programs need the donor's own font programs)."""
    required = set()
    for _, cs in out.required + (out.optional if out.donors_fill_optional else []):
        required.update(cs)
    cmap = font.getBestCmap()
    missing = sorted(c for c in required if c not in cmap)
    merged = {}
    if not missing or not out.donors:
        return merged
    upem = font["head"].unitsPerEm
    centre = ideograph_centre(font)
    glyf, hmtx = font["glyf"], font["hmtx"]
    vmtx = font["vmtx"] if "vmtx" in font else None
    # 国 (or the first ideograph): where our vertical origin sits above a full one
    ref = cmap.get(0x56FD) or cmap[min(c for c in cmap if 0x4E00 <= c <= 0x9FFF)]
    glyf[ref].recalcBounds(glyf)
    v_origin = vmtx[ref][1] + glyf[ref].yMax if vmtx else 0
    v_advance = vmtx[ref][0] if vmtx else 0
    order = list(font.getGlyphOrder())
    for key in out.donors:
        if not missing:
            break
        src = SOURCES[key]
        donor = TTFont(str(src.file(npm_dir)), fontNumber=src.index)
        dcmap, dglyphs = donor.getBestCmap(), donor.getGlyphSet()
        scale = upem / donor["head"].unitsPerEm
        dy = round(centre - ideograph_centre(donor) * scale)
        dhmtx = donor["hmtx"]
        k, offset = calibrate(reference, dglyphs, dcmap, lambda n: dhmtx[n][0], scale, dy)
        DONOR_FIT[(out.key, key)] = (k, offset)
        dyk = dy_for(dy, k, centre)
        left = []
        for c in missing:
            dname = dcmap.get(c)
            g = None
            if dname is not None:
                dx = (1 - k) * dhmtx[dname][0] * scale / 2
                g = donor_glyph(dglyphs, dname, scale * k, dx, dyk, offset)
            if g is None or not g.numberOfContours:
                left.append(c)  # absent, or mapped to an empty glyph (some in AR PL UKai)
                continue
            name = f"uni{c:04X}" if c <= 0xFFFF else f"u{c:05X}"
            glyf.glyphs[name] = g
            order.append(name)
            g.recalcBounds(glyf)
            hmtx[name] = (round(donor["hmtx"][dname][0] * scale), getattr(g, "xMin", 0))
            if vmtx is not None:
                vmtx[name] = (v_advance, round(v_origin - getattr(g, "yMax", 0)))
            merged[c] = key
        missing = left
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    tables = font["cmap"].tables
    if any(c > 0xFFFF for c in merged) and not any(t.format == 12 and t.isUnicode() for t in tables):
        from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
        t12 = CmapSubtable.newSubtable(12)
        t12.platformID, t12.platEncID, t12.language = 3, 10, 0
        t12.cmap = dict(font.getBestCmap())
        tables.append(t12)
    for t in tables:
        if not t.isUnicode():
            continue
        for c, key in merged.items():
            if c <= 0xFFFF or t.format in (12, 13):
                t.cmap[c] = f"uni{c:04X}" if c <= 0xFFFF else f"u{c:05X}"
    return merged


def build(out, npm_dir):
    src = SOURCES[out.source]
    src_file = src.file(npm_dir)
    if not src_file.exists():
        raise SystemExit(f"{out.key}: source {src_file} missing "
                         f"({'apt-get install' if src.origin == 'deb' else 'npm package'} {src.package})")
    if src_file.suffix.lower() not in (".ttf", ".ttc"):
        raise SystemExit(f"{out.key}: source {src_file} is not a TrueType file")
    version = src.version(npm_dir)
    font = TTFont(str(src_file), recalcBBoxes=False, recalcTimestamp=False, fontNumber=src.index)
    if "glyf" not in font:
        raise SystemExit(f"{out.key}: source {src_file} has no glyf outlines (CFF?)")
    check_base(font, out.key)
    cmap = font.getBestCmap()
    wanted = set()
    for _, cs in out.required + out.optional:
        wanted.update(c for c in cs if c in cmap)
    subsetter = subset.Subsetter(subset_options(out))
    subsetter.populate(unicodes=sorted(wanted))
    subsetter.subset(font)
    reference = TTFont(str(src_file), fontNumber=src.index) if out.donors else None
    MERGED[out.key] = merge_donors(font, out, npm_dir, reference)
    rename(font, out, src, version)
    dest = REPO / out.path
    dest.parent.mkdir(parents=True, exist_ok=True)
    tmp = dest.with_name(dest.name + ".tmp")
    font.save(str(tmp))
    os.replace(tmp, dest)
    return src_file, version


# ---------------------------------------------------------------------------
# Checking


def glyph_shape(glyf, name):
    """Outline, flags and program of a glyph, components resolved recursively,
    so that glyphs compare across fonts whose glyph names differ."""
    g = glyf[name]
    program = g.program.getBytecode() if hasattr(g, "program") else b""
    if g.isComposite():
        parts = []
        for c in g.components:
            parts.append((glyph_shape(glyf, c.glyphName), c.x, c.y, c.flags,
                          getattr(c, "transform", None) and str(c.transform)))
        return ("composite", program, tuple(parts))
    if g.numberOfContours == 0:
        return ("empty", program)
    return ("simple", program, tuple(g.coordinates), tuple(g.endPtsOfContours),
            bytes(g.flags))


def table_bytes(font, tag):
    return font.getTableData(tag) if tag in font else None


def check(out, src_file):
    """Verify one output against its source; return (ok, lines of report)."""
    dest = REPO / out.path
    lines = []
    ok = True
    f = TTFont(str(dest))
    s = TTFont(str(src_file), fontNumber=SOURCES[out.source].index)
    fc, sc = f.getBestCmap(), s.getBestCmap()
    if "glyf" not in f or "CFF " in f:
        lines.append("  ERROR: not a glyf TrueType font")
        ok = False
    for label, cs in out.required:
        missing = [c for c in cs if c not in fc]
        lines.append(f"  {label}: {len(cs) - len(missing)}/{len(cs)}")
        if missing:
            ok = False
            lines.append("  ERROR missing: " + " ".join(f"U+{c:04X} {chr(c)}" for c in missing[:40]))
    for label, cs in out.optional:
        have = [c for c in cs if c in fc]
        in_src = [c for c in cs if c in sc]
        line = f"  {label}: {len(have)}/{len(cs)}"
        lost = [c for c in in_src if c not in fc]
        if lost:
            ok = False
            line += " ERROR lost from source: " + "".join(chr(c) for c in lost)
        absent = [c for c in cs if c not in sc]
        if absent and len(absent) <= 40:
            line += "  (not in source: " + " ".join(chr(c) for c in absent) + ")"
        elif absent:
            line += f"  ({len(absent)} not in source)"
        lines.append(line)
    # Outlines, advances and hinting of every kept character equal the source's.
    fg, sg = f["glyf"], s["glyf"]
    diff = []
    merged = MERGED.get(out.key, {})
    for c, gname in fc.items():
        if c in merged:
            continue  # copied from a donor, scaled and moved: compared below
        sname = sc.get(c)
        if sname is None:
            diff.append(c)
            continue
        if glyph_shape(fg, gname) != glyph_shape(sg, sname) or \
                f["hmtx"][gname] != s["hmtx"][sname] or \
                ("vmtx" in f and f["vmtx"][gname] != s["vmtx"][sname]):
            diff.append(c)
    if diff:
        ok = False
        lines.append(f"  ERROR {len(diff)} glyphs differ from source, e.g. "
                     + " ".join(f"U+{c:04X}" for c in diff[:10]))
    if merged:
        by = collections.Counter(merged.values())
        lines.append("  merged from donors: " + ", ".join(
            f"{k} {n} (scale x{DONOR_FIT[(out.key, k)][0]:.3f}, "
            f"outline offset {DONOR_FIT[(out.key, k)][1]:+.1f} units)" for k, n in by.items()))
        for c in merged:
            g = fg[fc[c]]
            if not g.numberOfContours:
                ok = False
                lines.append(f"  ERROR merged glyph U+{c:04X} is empty")
    for tag in ("fpgm", "prep", "cvt ", "gasp"):
        if table_bytes(f, tag) != table_bytes(s, tag):
            ok = False
            lines.append(f"  ERROR table {tag!r} differs from source")
    hinted = sum(1 for n in f.getGlyphOrder()
                 if hasattr(fg[n], "program") and fg[n].program.getBytecode())
    layout = [t for t in ("GSUB", "GPOS", "GDEF", "BASE") if t in f]
    if out.features is None and any(t in f for t in ("GSUB", "GPOS")):
        ok = False
        lines.append("  ERROR layout tables left in a font that must have none")
    # Names.
    nm = f["name"]
    fam_records = {(r.nameID): r.toUnicode() for r in nm.names if r.nameID in FAMILY_NAME_IDS}
    expect = {1: out.family, 2: "Regular", 4: out.family, 6: out.ps_name,
              16: out.family, 17: "Regular"}
    for nid, text in expect.items():
        got = [r.toUnicode() for r in nm.names if r.nameID == nid]
        if got != [text]:
            ok = False
            lines.append(f"  ERROR name ID {nid}: {got}")
    src_family = s["name"].getDebugName(1)
    for r in nm.names:
        if r.nameID in FAMILY_NAME_IDS and src_family in r.toUnicode():
            ok = False
            lines.append(f"  ERROR name ID {r.nameID} still names {src_family}")
    lines.append(f"  glyphs {f['maxp'].numGlyphs}, hinted glyphs {hinted}, "
                 f"layout tables {layout or 'none'}, names {sorted(fam_records)} "
                 f"-> family {fam_records.get(1)!r} / {fam_records.get(6)!r}")
    return ok, lines


def measure(out):
    """The vertical extent of the font's ideographs, for centring in cells."""
    f = TTFont(str(REPO / out.path))
    upem = f["head"].unitsPerEm
    cmap, glyf = f.getBestCmap(), f["glyf"]
    lines = [f"  upem {upem}"]

    def em(v):
        return f"{v} ({v / upem:+.3f} em)"

    g = glyf[cmap[0x56FD]]  # 国: a full-frame ideograph
    lines.append(f"  国 bbox x {g.xMin}..{g.xMax}, y {em(g.yMin)} .. {em(g.yMax)}, "
                 f"advance {f['hmtx'][cmap[0x56FD]][0]}")
    tops, bottoms = [], []
    for c in gb2312_hanzi():
        gl = glyf[cmap[c]]
        if gl.numberOfContours:
            tops.append(gl.yMax)
            bottoms.append(gl.yMin)
    lines.append(f"  GB2312 hanzi yMax median {em(int(statistics.median(tops)))}, "
                 f"max {em(max(tops))}; yMin median {em(int(statistics.median(bottoms)))}, "
                 f"min {em(min(bottoms))}")
    mid = (statistics.median(tops) + statistics.median(bottoms)) / 2
    lines.append(f"  ideograph centre (median box) y = {mid:.0f} ({mid / upem:+.3f} em)")
    os2, hhea = f["OS/2"], f["hhea"]
    lines.append(f"  OS/2 typo asc/desc {os2.sTypoAscender}/{os2.sTypoDescender}, "
                 f"win asc/desc {os2.usWinAscent}/{os2.usWinDescent}, "
                 f"hhea asc/desc {hhea.ascent}/{hhea.descent}")
    if "vhea" in f:
        lines.append(f"  vhea asc/desc {f['vhea'].ascent}/{f['vhea'].descent}")
    if "BASE" in f and f["BASE"].table.HorizAxis:
        ax = f["BASE"].table.HorizAxis
        tags = ax.BaseTagList.BaselineTag
        rec = next((r for r in ax.BaseScriptList.BaseScriptRecord
                    if r.BaseScriptTag == "hani"), ax.BaseScriptList.BaseScriptRecord[0])
        vals = {t: c.Coordinate for t, c in zip(tags, rec.BaseScript.BaseValues.BaseCoord)}
        lines.append(f"  BASE hani: {vals}")
    return lines


# ---------------------------------------------------------------------------
# Licence files and the report


def write_whole(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    os.replace(tmp, path)


def write_licences(npm_dir, built, only=None):
    """Licence files of every font folder, or with `only` of the folders of
    those family keys; a folder lists every font it holds."""
    # The OFL text as Google Fonts ships it, after its own copyright line
    # (every npm font package carries the same text).
    npm_ofl = [SOURCES["noto"]] + [SOURCES[o.source] for o in OUTPUTS if o.key in built]
    licence_files = [s.file(npm_dir).parent.parent / "LICENSE_FONT" for s in npm_ofl
                     if s.origin == "npm" and s.licence == "ofl"]
    ofl_file = next((f for f in licence_files if f.exists()), licence_files[0])
    body = ofl_file.read_text().replace("\r\n", "\n").split("\n", 2)[2]
    def present(out):
        return out.key in built or (REPO / out.path).exists()

    folders = ("data/fonts", "resources/fonts")
    if only:
        folders = tuple(f for f in folders
                        if any(o.key in only and o.path.startswith(f + "/") for o in OUTPUTS))
    if "data/fonts" in folders:
        arphic = gzip.decompress(Path(
            "/usr/share/doc/fonts-arphic-gkai00mp/license/english/ARPHICPL.TXT.gz").read_bytes())
        write_whole(REPO / "data/fonts/ARPHICPL.TXT", arphic)
    for folder in folders:
        srcs = []
        for out in OUTPUTS:
            for key in [out.source] + out.donors:
                s = SOURCES[key]
                if present(out) and out.path.startswith(folder + "/") and \
                        s.licence == "ofl" and s not in srcs:
                    srcs.append(s)
        if not srcs:
            continue
        head = ["The following fonts in this folder are modified versions (subset "
                "and renamed by the Rariro project) of fonts released under the "
                "SIL Open Font License, Version 1.1:", ""]
        for out in OUTPUTS:
            s = SOURCES[out.source]
            if not present(out) or not out.path.startswith(folder + "/"):
                continue
            donors = [SOURCES[k].name for k in out.donors if SOURCES[k].licence == "ofl"]
            if SOURCES[out.source].licence == "ofl":
                head.append(f"{Path(out.path).name} (family \"{out.family}\"), from {SOURCES[out.source].name}:")
            elif donors:
                head.append(f"{Path(out.path).name} (family \"{out.family}\"), glyphs from {' and '.join(donors)}:")
        head.append("")
        for s in srcs:
            head.append(s.copyright)
        head.append("")
        write_whole(REPO / folder / "OFL.txt", ("\n".join(head) + body).encode())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--npm-dir", default="/tmp/npm-fonts")
    ap.add_argument("--no-fetch", action="store_true", help="do not run npm install")
    ap.add_argument("--only", nargs="*", help="family keys to build (default all)")
    args = ap.parse_args()
    if not args.no_fetch:
        fetch_npm(args.npm_dir)
    ok = True
    built = {}
    for out in OUTPUTS:
        if args.only and out.key not in args.only:
            continue
        src_file, version = build(out, args.npm_dir)
        built[out.key] = (src_file, version)
        size = (REPO / out.path).stat().st_size
        print(f"{out.key}: {out.path} {size:,} bytes, family {out.family!r}, "
              f"from {SOURCES[out.source].name} ({SOURCES[out.source].package} {version})")
        good, lines = check(out, src_file)
        ok &= good
        print("\n".join(lines))
        if out.large:
            print("\n".join(measure(out)))
    write_licences(args.npm_dir, built, args.only)
    if not ok:
        print("FAILED: see ERROR lines above", file=sys.stderr)
        return 1
    print("all fonts built and checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
