#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Rariro字帖. Without a display
# it says so and writes a sample sheet and its preview image instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p out
  echo "No display found: writing a sample sheet instead of opening the window."
  ./build/bin/rariro-cli sheet hanzi -o out/sample.pdf --template 1 \
      --text "天 地 人 你 我 他 一 二 三 四 五 上 下 口 耳 目" --preview out/sample.png
  echo "Sheet: out/sample.pdf  Preview image: out/sample.png"
  exit 0
fi
exec ./build/bin/rariro "$@"
