#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The copyright check on this build's own install: it passes on the tree as
# it is, and fails once a file is installed that no Files paragraph covers
# (a font dropped into data/fonts/ without its paragraph).
#
#   tests/scripts/copyrightCheck.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for c in program data; do
  DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr --component "$c" >/dev/null
done
"$src/scripts/check-copyright.sh" "$build" "$tmp/root"

# The planted font: installed, made from data/fonts/planted.ttf, which no
# paragraph names.
mkdir -p "$tmp/build/packaging"
cp "$build/packaging/shipped-sources.tsv" "$tmp/build/packaging/"
printf 'share/rariro/fonts/planted.ttf\tdata/fonts/planted.ttf\n' >> "$tmp/build/packaging/shipped-sources.tsv"
cp "$tmp/root/usr/share/rariro/fonts/rariro-sans.ttf" "$tmp/root/usr/share/rariro/fonts/planted.ttf"
if out=$("$src/scripts/check-copyright.sh" "$tmp/build" "$tmp/root" 2>&1); then
  echo "the check passed a font no paragraph covers" >&2
  exit 1
fi
grep -q "no copyright: data/fonts/planted.ttf" <<< "$out" || { echo "$out" >&2; exit 1; }

# A file installed that the build does not know at all.
touch "$tmp/root/usr/share/rariro/stray.txt"
if "$src/scripts/check-copyright.sh" "$build" "$tmp/root" >/dev/null 2>&1; then
  echo "the check passed a file the build does not know" >&2
  exit 1
fi
echo "the copyright check passes the tree and fails on the planted files"
