#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks debian/copyright.
#
# Against what the packages install: every installed file must be known to
# the build (packaging/shipped-sources.tsv, written by cmake/install.cmake:
# each installed file with the source files it is made from), and each of
# those source files must be covered by a Files paragraph (the last one that
# matches, as the format says).
#
# Against the source tree (--tree): every file of it (git ls-files, or every
# file below SOURCE_DIR when it is no git checkout) must be covered. Our own
# paragraph (the one whose Copyright names the Rariro project) may cover a
# file through a wildcard only when the file says it is ours: a text file
# with an SPDX-License-Identifier: GPL-3.0-or-later line. Any other file of
# ours is named in full, so a third-party file dropped anywhere (an image in
# resources/images/, a font in src/) is caught until its paragraph is
# written.
#
# Either way, a Files line naming a file that is not in the tree fails.
#
#   scripts/check-copyright.sh BUILD_DIR PACKAGE.deb...   the packages' files
#   scripts/check-copyright.sh BUILD_DIR ROOT             a staged tree (ROOT/usr/...)
#   scripts/check-copyright.sh --tree [SOURCE_DIR]        every file of the source tree
set -euo pipefail
if [ "${1:-}" = --tree ]; then
  tree=$(realpath "${2:-$(dirname "$0")/..}")
  cd "$tree"
else
  cd "$(dirname "$0")/.."
  tree=""
  build=$1
  shift
fi
copyright=debian/copyright

# The Files patterns, in order, with the number of their paragraph.
mapfile -t patterns < <(awk '
  /^$/ { infiles = 0; next }
  /^Files:/ { para++; infiles = 1; sub(/^Files:[[:space:]]*/, ""); words(); next }
  /^[^[:space:]]/ { infiles = 0; next }
  infiles { words() }
  function words(   n, i, w) { n = split($0, w, /[[:space:]]+/); for (i = 1; i <= n; i++) if (w[i] != "") print para "\t" w[i] }
' "$copyright")
# The number of our own paragraph.
own=$(awk '/^Files:/ { para++ } /^Copyright:.*The Rariro project/ { print para; exit }' "$copyright")
[ -n "$own" ] || { echo "$copyright: no paragraph whose Copyright names The Rariro project" >&2; exit 1; }

hit=""
cover() {  # SOURCE: sets hit to the last Files pattern matching it (its paragraph number, a tab, the pattern)
  local entry pat
  hit=""
  for entry in "${patterns[@]}"; do
    pat=${entry#*$'\t'}
    # DEP-5 patterns: "*" any characters, "/" included; "?" one.
    # shellcheck disable=SC2053
    [[ $1 == $pat ]] && hit=$entry
  done
  return 0
}

stale() {  # fails when a Files line names a file that is not in the tree
  local entry pat bad=0
  for entry in "${patterns[@]}"; do
    pat=${entry#*$'\t'}
    case $pat in *'*'* | *'?'*) continue ;; esac
    if [ ! -e "$pat" ]; then
      echo "stale: $copyright names $pat, which is not in the source tree"
      bad=1
    fi
  done
  return $bad
}

if [ -n "$tree" ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files | LC_ALL=C sort)
  else
    mapfile -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o \( -type f -o -type l \) -print |
                         sed 's|^\./||' | LC_ALL=C sort)
  fi
  bad=0
  for f in "${files[@]}"; do
    cover "$f"
    if [ -z "$hit" ]; then
      echo "no copyright: $f is matched by no Files paragraph of $copyright"
      bad=1
    elif [ "${hit%%$'\t'*}" = "$own" ] && [[ ${hit#*$'\t'} == *[*?]* ]]; then
      if ! grep -Iqs -m1 'SPDX-License-Identifier: GPL-3.0-or-later' "$f"; then
        echo "not ours by its own word: $f is covered by the wildcard ${hit#*$'\t'} of our own paragraph but has no SPDX-License-Identifier: GPL-3.0-or-later line; name it there if it is ours, or give it a paragraph of its own"
        bad=1
      fi
    fi
  done
  stale || bad=1
  if [ $bad -ne 0 ]; then
    echo "copyright check FAILED" >&2
    exit 1
  fi
  echo "copyright check: ${#files[@]} files of the source tree, each covered by $copyright"
  exit 0
fi

manifest="$build/packaging/shipped-sources.tsv"
[ -f "$manifest" ] || { echo "no $manifest: configure the build first" >&2; exit 1; }

# The installed files, as paths below /usr.
installed=()
for arg in "$@"; do
  if [ -d "$arg" ]; then
    while IFS= read -r p; do installed+=("$p"); done < <(cd "$arg" && find usr \( -type f -o -type l \) | LC_ALL=C sort)
  else
    while IFS= read -r p; do installed+=("$p"); done < <(dpkg-deb --fsys-tarfile "$arg" | tar -t | grep -v '/$' | sed 's|^\./||')
  fi
done
[ ${#installed[@]} -gt 0 ] || { echo "no installed files found in: $*" >&2; exit 1; }

declare -A sources
while IFS=$'\t' read -r dest src; do
  sources[$dest]+="$src"$'\n'
done < "$manifest"

bad=0
declare -A seen
for path in "${installed[@]}"; do
  rel=${path#usr/}
  if [ -z "${sources[$rel]:-}" ]; then
    echo "not in the copyright check: /$path is installed, but the build does not say what it is made from (install it with rariro_install_file in cmake/install.cmake)"
    bad=1
    continue
  fi
  while IFS= read -r src; do
    [ -n "$src" ] || continue
    [ -n "${seen[$src]:-}" ] && continue
    seen[$src]=1
    cover "$src"
    if [ -z "$hit" ]; then
      echo "no copyright: $src (installed as /$path) is matched by no Files paragraph of $copyright"
      bad=1
    fi
  done <<< "${sources[$rel]}"
done

stale || bad=1

if [ $bad -ne 0 ]; then
  echo "copyright check FAILED" >&2
  exit 1
fi
echo "copyright check: ${#installed[@]} installed files from ${#seen[@]} source files, each covered by $copyright"
