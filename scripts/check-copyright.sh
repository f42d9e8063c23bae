#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks packaging/copyright against what the packages install: every
# installed file must be known to the build (packaging/shipped-sources.tsv,
# written by cmake/install.cmake: each installed file with the source files
# it is made from), and each of those source files must be covered by a
# Files paragraph (the last one that matches, as the format says). A Files
# line naming a file that is not in the source tree fails too.
#
#   scripts/check-copyright.sh BUILD_DIR PACKAGE.deb...   the packages' files
#   scripts/check-copyright.sh BUILD_DIR ROOT             a staged tree (ROOT/usr/...)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
copyright=packaging/copyright
manifest="$build/packaging/shipped-sources.tsv"
[ -f "$manifest" ] || { echo "no $manifest: configure the build first" >&2; exit 1; }

# The Files patterns, in order, with the number of their paragraph.
mapfile -t patterns < <(awk '
  /^$/ { infiles = 0; next }
  /^Files:/ { para++; infiles = 1; sub(/^Files:[[:space:]]*/, ""); words(); next }
  /^[^[:space:]]/ { infiles = 0; next }
  infiles { words() }
  function words(   n, i, w) { n = split($0, w, /[[:space:]]+/); for (i = 1; i <= n; i++) if (w[i] != "") print para "\t" w[i] }
' "$copyright")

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

covering() {  # SOURCE: the paragraph number of the last Files pattern matching it
  local found="" entry pat
  for entry in "${patterns[@]}"; do
    pat=${entry#*$'\t'}
    # DEP-5 patterns: "*" any characters, "/" included; "?" one.
    # shellcheck disable=SC2053
    [[ $1 == $pat ]] && found=${entry%%$'\t'*}
  done
  echo "$found"
}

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
    if [ -z "$(covering "$src")" ]; then
      echo "no copyright: $src (installed as /$path) is matched by no Files paragraph of $copyright"
      bad=1
    fi
  done <<< "${sources[$rel]}"
done

for entry in "${patterns[@]}"; do
  pat=${entry#*$'\t'}
  case $pat in *'*'* | *'?'*) continue ;; esac
  if [ ! -e "$pat" ]; then
    echo "stale: $copyright names $pat, which is not in the source tree"
    bad=1
  fi
done

if [ $bad -ne 0 ]; then
  echo "copyright check FAILED" >&2
  exit 1
fi
echo "copyright check: ${#installed[@]} installed files from ${#seen[@]} source files, each covered by $copyright"
