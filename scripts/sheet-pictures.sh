#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders one sheet of every kind (and the name sheet, a double-sided pair,
# a passage with numbers and dashes) to PNG at 60 dpi into the folder given,
# with the rariro-cli of ./build. Extra options (e.g. --no-name-line) go to
# every sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/sheet-pictures.sh OUTDIR [sheet options]}
shift
mkdir -p "$out"
cli=build/bin/rariro-cli
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sheet() {  # name first-page last-page kind options...
    local name=$1 first=$2 last=$3 kind=$4
    shift 4
    "$cli" sheet "$kind" -o "$tmp/$name.pdf" "$@" >/dev/null
    pdftoppm -r 60 -png -f "$first" -l "$last" "$tmp/$name.pdf" "$out/$name"
}
words='银行+ 快乐 床上 一会儿 花儿 庄稼 曾经 乐器'
sheet hanzi1 1 1 hanzi --template 0 --text '天地人你我他' "$@"
sheet hanzi2 1 1 hanzi --template 1 --text '天地人你我他' "$@"
sheet hanzi3 1 1 hanzi --template 2 --text '天地人你我他' "$@"
sheet namesheet 1 2 hanzi --template 3 --text '曾单乐' "$@"
sheet article 1 1 article --template 1 --blank 1 --text '小明今年8岁，他家有100本书——真多！他说：“I love books.”2024年他读了36本。' "$@"
sheet article-mini 1 1 article --template 4 --text '春天来了，小草绿了。' "$@"
sheet terms 1 1 terms --template 0 --text "$words" "$@"
sheet terms-mini 1 1 terms --template 1 --text "$words" "$@"
sheet phonetic 1 1 phonetic --template 0 --text "$words" "$@"
sheet phonetic2 1 1 phonetic --template 1 --text "$words" "$@"
sheet english 1 1 english --template 0 --blank 1 --text 'The quick brown fox jumps over the lazy dog and keeps running far away into the woods.' "$@"
sheet english2 1 1 english --template 1 --text 'Good morning! How are you today?' "$@"
sheet math1 1 1 math --level lv2 --seed 7 "$@"
sheet math3 1 1 math --level lv9 --seed 7 "$@"
sheet math-lv18 1 2 math --level lv18 --seed 7 --answers "$@"
