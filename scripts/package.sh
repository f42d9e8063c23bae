#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the two Debian packages in one command:
#   ./rariro_VERSION_ARCH.deb       the programs (rariro, rariro-cli, rariro-server) and what
#                                   goes with them
#   ./rariro-data_VERSION_all.deb   the fonts, the stroke database and the
#                                   polyphone model, the same for every
#                                   architecture
#
#   scripts/package.sh             a Release build of the two programs in
#                                  build-deb/, with Debian's hardening flags
#   scripts/package.sh BUILD_DIR   package an already configured build instead
#
# The same source gives the same packages, byte for byte: every file time is
# SOURCE_DATE_EPOCH (the time of the last commit unless it is set), files
# are owned by root and listed in name order, and the programs are stripped
# of their symbols, .comment and .note sections.
#
# Install them with: sudo apt install ./rariro_VERSION_ARCH.deb ./rariro-data_VERSION_all.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${1:-build-deb}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
umask 022

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DRARIRO_BUILD_TESTS=OFF -DRARIRO_BUILD_BENCH=OFF "${launcher[@]}" \
      -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

version=$("$build/bin/rariro-cli" --version | head -1 | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
homepage=$(sed -n 's/^RARIRO_MAKER_URL:STRING=//p' "$build/CMakeCache.txt")
stage="$build/stage"
rm -rf "$stage"

# One staged tree per package, from the install components.
declare -A component=([rariro]=program [rariro-data]=data)
for pkg in rariro rariro-data; do
  DESTDIR="$PWD/$stage/$pkg" cmake --install "$build" --prefix /usr --component "${component[$pkg]}" >/dev/null
done

# As dh_strip does: no symbols, no .comment and .note sections.
for f in "$stage"/rariro/usr/bin/* "$stage"/rariro/usr/lib/rariro/*; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f"
done

# Libraries the programs link, with the versions they need.
shlibs_dir=$(mktemp -d)
mkdir -p "$shlibs_dir/debian"
printf 'Source: rariro\n\nPackage: rariro\nArchitecture: any\n' > "$shlibs_dir/debian/control"
bin=$(realpath "$stage/rariro/usr/bin")
shlibs=$(cd "$shlibs_dir" && dpkg-shlibdeps -O "$bin/rariro" "$bin/rariro-cli" "$bin/rariro-server" "$bin/../lib/rariro/rariro-render" 2> >(grep -v "should already be installed" >&2) |
         sed -n 's/^shlibs:Depends=//p')
rm -rf "$shlibs_dir"
[ -n "$shlibs" ] || { echo "dpkg-shlibdeps found no libraries" >&2; exit 1; }

# The control stanza of each package from packaging/control.in.
stanza() {  # PACKAGE: its paragraph of control.in
  awk -v want="$1" 'BEGIN{RS=""; ORS="\n"} $0 ~ "^Package: " want "\n" {print}' packaging/control.in
}
for pkg in rariro rariro-data; do
  root="$stage/$pkg"
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f -exec chmod 0644 {} +
  [ -d "$root/usr/bin" ] && chmod 0755 "$root"/usr/bin/* "$root"/usr/lib/rariro/*
  mkdir -p "$root/DEBIAN"
  (cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/md5sums"
  size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)
  stanza "$pkg" | sed -e "s#@RARIRO_DEB_VERSION@#$version#g" -e "s#@RARIRO_DEB_ARCH@#$arch#" \
      -e "s#@INSTALLED_SIZE@#$size#" -e "s#@SHLIBS@#$shlibs#" -e "s#@RARIRO_MAKER_URL@#$homepage#" \
      > "$root/DEBIAN/control"
  chmod 0644 "$root/DEBIAN/control"
  # Every file time the same: that of the source.
  find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  pkgarch=$([ "$pkg" = rariro-data ] && echo all || echo "$arch")
  deb="${pkg}_${version}_${pkgarch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "Package: ./$deb"
done
