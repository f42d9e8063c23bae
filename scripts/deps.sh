#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build and the tests need on Debian, only when missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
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
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
