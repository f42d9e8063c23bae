#!/usr/bin/env bash
# Remakes the smaller hicolor icons from the 256 px program icon (ImageMagick).
# Run by hand when resources/images/rariro.png changes; the results are committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
for s in 16 22 24 32 48 64 128; do
  /usr/bin/convert resources/images/rariro.png -filter Lanczos -resize ${s}x${s} -strip \
      -define png:exclude-chunks=date,time packaging/icons/rariro-${s}.png
done
