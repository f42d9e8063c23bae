#!/usr/bin/env bash
# Installs what is missing, builds, and starts Rariro字帖. Without a display
# it says so and writes a sample sheet and its preview image instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p out
  echo "No display found: writing a sample sheet to out/sample.pdf instead of opening the window."
  ./build/bin/rariro-cli sample -o out/sample.pdf
  if command -v pdftoppm >/dev/null; then
    pdftoppm -r 60 -png -singlefile out/sample.pdf out/sample
    echo "Preview image: out/sample.png"
  fi
  exit 0
fi
exec ./build/bin/rariro "$@"
