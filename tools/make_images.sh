#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the program's own images into resources/images/:
#   setting-icon.png  64x64 gear, transparent background
#   qrcode-icon.png   64x64 QR-like icon, transparent background
#   loading.gif       128x128 spinner, 12 frames, looping forever
#   wx_qr.jpg         258x258 QR code of the maker's web address
#   rariro.png        256x256 program icon: a red 田字格 with 字 in the kaiti font
#
# Usage: tools/make_images.sh [web-address]     (default https://rariro.app)
# Needs ImageMagick 6 (convert), qrencode, awk, and data/fonts/rariro-kaiti.ttf
# (made by tools/make_fonts.py). Every image is written whole: to a temporary
# file first, then renamed. Dates are stripped, so reruns give the same files.
set -euo pipefail

URL=${1:-https://rariro.app}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/resources/images
KAITI=$ROOT/data/fonts/rariro-kaiti.ttf
# The real ImageMagick; a `convert` earlier on PATH may be a wrapper that
# flattens transparency.
CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || CONVERT=convert
command -v qrencode >/dev/null || { echo "qrencode missing (apt-get install qrencode)" >&2; exit 1; }
[ -f "$KAITI" ] || { echo "$KAITI missing: run tools/make_fonts.py first" >&2; exit 1; }

mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# No dates or other varying metadata in the files.
STRIP=(-strip -define png:exclude-chunks=date,time)

# finish TEMP FINAL: move a finished image into place.
finish() { mv -f "$1" "$2"; echo "$2: $(identify -format '%wx%h %[colorspace]' "$2[0]"), $(stat -c %s "$2") bytes"; }

# --- setting-icon.png: an 8-tooth gear drawn at 4x and scaled down smoothly.
gear=$(awk 'BEGIN {
    pi = atan2(0, -1); n = 8; c = 128; ro = 112; ri = 86; s = "";
    for (i = 0; i < n; i++) {
        a = 2 * pi * i / n; t = pi / n;
        # root, tooth flank up, tooth top, flank down (tooth top a bit narrower)
        split(sprintf("%f %f %f %f", a - t * 0.55, a - t * 0.38, a + t * 0.38, a + t * 0.55), p, " ");
        s = s sprintf("%.1f,%.1f %.1f,%.1f ", c + ri * cos(a - t), c + ri * sin(a - t), c + ri * cos(p[1]), c + ri * sin(p[1]));
        s = s sprintf("%.1f,%.1f %.1f,%.1f ", c + ro * cos(p[2]), c + ro * sin(p[2]), c + ro * cos(p[3]), c + ro * sin(p[3]));
        s = s sprintf("%.1f,%.1f ", c + ri * cos(p[4]), c + ri * sin(p[4]));
    }
    print s }')
"$CONVERT" -size 256x256 xc:none -fill '#4a4a4a' -draw "polygon $gear" \
    \( -size 256x256 xc:none -fill black -draw "circle 128,128 128,88" \) \
    -compose DstOut -composite -resize 64x64 "${STRIP[@]}" "PNG32:$WORK/setting.png"
finish "$WORK/setting.png" "$OUT/setting-icon.png"

# --- qrcode-icon.png: three finder squares (7 modules: ring and 3x3 core) and a
# few data modules, on a 16x16 grid of 4-pixel modules.
modules=""
for m in 9,9 11,9 13,10 9,11 12,12 14,12 10,13 9,14 12,14 14,14 11,15 13,15 7,9 9,7 7,12 12,7 14,7 7,14; do
    x=${m%,*}; y=${m#*,}
    modules+="rectangle $((x * 4)),$((y * 4)) $((x * 4 + 3)),$((y * 4 + 3)) "
done
"$CONVERT" -size 64x64 xc:none -fill '#333333' \
    -draw "rectangle 0,0 27,27" -draw "rectangle 36,0 63,27" -draw "rectangle 0,36 27,63" \
    \( -size 64x64 xc:none -fill black \
       -draw "rectangle 4,4 23,23" -draw "rectangle 40,4 59,23" -draw "rectangle 4,40 23,59" \) \
    -compose DstOut -composite -compose Over \
    -fill '#333333' \
    -draw "rectangle 8,8 19,19" -draw "rectangle 44,8 55,19" -draw "rectangle 8,44 19,55" \
    -draw "$modules" "${STRIP[@]}" "PNG32:$WORK/qr-icon.png"
finish "$WORK/qr-icon.png" "$OUT/qrcode-icon.png"

# --- loading.gif: 12 spokes, the brightest one stepping round once per turn.
frames=()
for k in $(seq 0 11); do
    draw=""
    for i in $(seq 0 11); do
        age=$(( (k - i + 12) % 12 ))          # 0 = the head of the tail
        grey=$(( 60 + age * 15 ))             # dark head, fading tail
        read -r x1 y1 x2 y2 < <(awk -v i="$i" 'BEGIN {
            a = 2 * atan2(0, -1) * i / 12 - atan2(0, -1) / 2;
            printf "%.1f %.1f %.1f %.1f\n", 64 + 28 * cos(a), 64 + 28 * sin(a), 64 + 52 * cos(a), 64 + 52 * sin(a) }')
        draw+="stroke rgb($grey,$grey,$grey) line $x1,$y1 $x2,$y2 "
    done
    "$CONVERT" -size 128x128 xc:none -fill none -strokewidth 10 \
        -draw "stroke-linecap round $draw" "$WORK/f$k.png"
    frames+=("$WORK/f$k.png")
done
"$CONVERT" -dispose Background -delay 8 "${frames[@]}" -loop 0 "${STRIP[@]}" "GIF:$WORK/loading.gif"
finish "$WORK/loading.gif" "$OUT/loading.gif"

# --- wx_qr.jpg: the web address as a QR code, whole modules, white margin.
qrencode -l M -s 1 -m 0 -o "$WORK/qr1.png" "$URL"
n=$(identify -format %w "$WORK/qr1.png")
scale=$(( 258 / (n + 8) ))                    # at least a 4-module quiet zone
qrencode -l M -s "$scale" -m 0 -o "$WORK/qr.png" "$URL"
"$CONVERT" "$WORK/qr.png" -background white -gravity center -extent 258x258 \
    -colorspace sRGB -type TrueColor -quality 95 "${STRIP[@]}" "JPEG:$WORK/wx_qr.jpg"
# Check: the JPEG read back module by module equals the code qrencode made.
"$CONVERT" "$WORK/wx_qr.jpg" -threshold 50% -trim +repage -sample "${n}x${n}!" \
    -depth 1 "GRAY:$WORK/back.raw"
"$CONVERT" "$WORK/qr1.png" -threshold 50% -depth 1 "GRAY:$WORK/want.raw"
cmp -s "$WORK/back.raw" "$WORK/want.raw" || { echo "wx_qr.jpg does not read back as the QR code" >&2; exit 1; }
finish "$WORK/wx_qr.jpg" "$OUT/wx_qr.jpg"

# --- rariro.png: program icon, 字 centred by its ink box in a red 田字格.
red='#c0392b'
"$CONVERT" -background none -fill black -font "$KAITI" -pointsize 230 label:字 \
    -trim +repage "$WORK/zi.png"
"$CONVERT" -size 256x256 xc:none \
    -fill white -stroke "$red" -strokewidth 12 -draw "roundrectangle 8,8 247,247 18,18" \
    -fill none -strokewidth 3 -draw "stroke-dasharray 12 8 line 14,128 242,128 line 128,14 128,242" \
    \( "$WORK/zi.png" -resize 176x176 \) -gravity center -compose Over -composite \
    "${STRIP[@]}" "PNG32:$WORK/icon.png"
finish "$WORK/icon.png" "$OUT/rariro.png"
