#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need on Debian, only when missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      debhelper dpkg-dev     # the Debian packages (scripts/package.sh)
      qtbase5-dev libqt5svg5-dev libcairo2-dev libfreetype-dev libqpdf-dev libpoppler-qt5-dev
      libspdlog-dev libsqlite3-dev zlib1g-dev qttranslations5-l10n
      libgtest-dev libgmock-dev libbenchmark-dev
      poppler-utils xvfb xauth
      python3  # the data checkers run as tests
      libcpp-httplib-dev  # HTTP for rariro-server
      chromium chromium-driver python3-selenium  # the server's page tested in a browser
      wrk  # the server's load benchmark (bench/server/load.sh)
      fonts-wqy-microhei)  # a Chinese face for the window's own texts
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # Installing needs root: as root directly, else through sudo or pkexec when
  # one of them is there; without either, say what to install and stop.
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      as_root=(sudo)
    elif command -v pkexec >/dev/null; then
      as_root=(pkexec)
    else
      echo "These Debian packages are needed and not installed: ${missing[*]}" >&2
      echo "Installing them needs root, and neither sudo nor pkexec is here. As root, run:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      echo "then run this again." >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}${as_root:+ (through ${as_root[0]})}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
