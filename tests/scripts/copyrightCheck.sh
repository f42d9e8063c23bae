#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The copyright check on this build's own install: it passes on the tree as
# it is, and fails once a file is installed that no Files paragraph covers
# (a font dropped into data/fonts/ without its paragraph); and on the source
# tree, where it fails on a third-party file planted among our own.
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
# The source tree: every file covered, and a third-party file planted where
# our own files are (an image among ours, a font among the sources) caught.
# The tree is a copy made of links to the real files, so nothing is planted
# in the real one.
(cd "$src" && git ls-files 2>/dev/null || find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||') \
  > "$tmp/files"
while IFS= read -r f; do
  mkdir -p "$tmp/tree/$(dirname "$f")"
  ln -s "$src/$f" "$tmp/tree/$f"
done < "$tmp/files"
"$src/scripts/check-copyright.sh" --tree "$tmp/tree"
for planted in resources/images/planted.png src/helper/planted.ttf data/planted.txt; do
  cp "$src/resources/images/rariro.png" "$tmp/tree/$planted"
  if out=$("$src/scripts/check-copyright.sh" --tree "$tmp/tree" 2>&1); then
    echo "the tree check passed a planted third-party file: $planted" >&2
    exit 1
  fi
  grep -q "$planted" <<< "$out" || { echo "$out" >&2; exit 1; }
  rm "$tmp/tree/$planted"
done
echo "the copyright check passes the tree and fails on the planted files"
