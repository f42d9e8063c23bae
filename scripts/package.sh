#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages from debian/ with dpkg-buildpackage and
# leaves them in the source tree's root:
#   ./rariro_VERSION_ARCH.deb       the programs (rariro, rariro-cli, rariro-server) and what goes with them
#   ./rariro-data_VERSION_all.deb   the fonts, the stroke database and the
#                                   polyphone model, the same for every
#                                   architecture
# with rariro-dbgsym_VERSION_ARCH.deb and the .buildinfo and .changes files
# beside them. The build tree is build-deb/ (scripts/check-package.sh reads
# it). The same source gives the same packages, byte for byte: file times are
# those of debian/changelog's entry (SOURCE_DATE_EPOCH).
#
#   scripts/package.sh
#   RARIRO_CCACHE=1 scripts/package.sh   compile through ccache
#
# Install them with: sudo apt install ./rariro_VERSION_ARCH.deb ./rariro-data_VERSION_all.deb
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: scripts/package.sh (no arguments; the build tree is build-deb/)" >&2; exit 2; }
scripts/deps.sh
out=$PWD
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
rm -f rariro_*.deb rariro-data_*.deb rariro-dbgsym_*.deb rariro_*.buildinfo rariro_*.changes
RARIRO_DEB_DESTDIR=$out dpkg-buildpackage -us -uc -b \
  --buildinfo-option=-u"$out" --changes-option=-u"$out" \
  --buildinfo-file="$out/rariro_${version}_${arch}.buildinfo" \
  --changes-file="$out/rariro_${version}_${arch}.changes"
for deb in "rariro_${version}_${arch}.deb" "rariro-data_${version}_all.deb"; do
  [ -f "$deb" ] || { echo "dpkg-buildpackage wrote no $deb" >&2; exit 1; }
  echo "Package: ./$deb"
done
