#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time of the program to its first shown window, under Xvfb, with
# hyperfine. Usage: bench/startup/startupTime.sh [BUILD_DIR] [RUNS]
# Needs xvfb, hyperfine and libx11-dev (apt). Runs in a scratch folder so the
# log file lands there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cc -O2 -Wall -Wextra -o "$scratch/waitForWindow" "$here/waitForWindow.c" -lX11
cd "$scratch"
# No window manager: the time is the program's own, up to the map request.
xvfb-run -a -s "-screen 0 1280x800x24" \
  hyperfine -N --warmup 3 --runs "$runs" --export-markdown "$scratch/result.md" \
  "$scratch/waitForWindow $build/bin/rariro"
cat "$scratch/result.md"
