#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The speed figures of the command-line tool, each taken side by side in one
# hyperfine run (the commands alternate), with the peak memory of one run of
# each command (GNU time). Usage:
#   bench/scale/figures.sh [BUILD_DIR] [BASE_CLI] [RUNS]
# BASE_CLI: an older rariro-cli to compare with (optional; its data folder
# must sit beside it as ../Resources). Needs hyperfine, pdftoppm, GNU time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
base=${2:-}
runs=${3:-9}
cli=$build/bin/rariro-cli
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

peak() {  # peak memory of one run of "$@"
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f MB", $1/1024}'
}

twelve=天地人你我他一二三四五上
echo "## 1. Preview round trip against pdftoppm rasterising the same page"
"$cli" sheet hanzi --template 0 --text "$twelve" -o same.pdf
hyperfine -N --warmup 2 --runs "$runs" --export-markdown preview.md \
  "$cli sheet hanzi --template 0 --text $twelve -o p.pdf --preview p.png" \
  "pdftoppm -f 1 -l 1 -scale-to-x 1200 -scale-to-y -1 -png same.pdf pp" \
  ${base:+"$base sheet hanzi --template 0 --text $twelve -o b.pdf --preview b.png"} >/dev/null
cat preview.md
echo "peak: rariro-cli $(peak "$cli" sheet hanzi --template 0 --text "$twelve" -o p.pdf --preview p.png)," \
     "pdftoppm $(peak pdftoppm -f 1 -l 1 -scale-to-x 1200 -scale-to-y -1 -png same.pdf pp)"

echo
echo "## 2. Character template 2, distinct characters (GB2312 level 1 in order)"
for n in 600 2400; do
  python3 "$here/gb2312Text.py" "$n" > "d$n.txt"
  hyperfine -N --runs 3 --export-markdown "d$n.md" \
    "$cli sheet hanzi --template 1 --text-file d$n.txt -o n$n.pdf" \
    ${base:+"$base sheet hanzi --template 1 --text-file d$n.txt -o b$n.pdf"} >/dev/null
  cat "d$n.md"
  echo "$n characters: file $(du -h "n$n.pdf" | cut -f1), peak $(peak "$cli" sheet hanzi --template 1 --text-file "d$n.txt" -o "n$n.pdf")" \
       ${base:+", before: file $(du -h "b$n.pdf" | cut -f1), peak $(peak "$base" sheet hanzi --template 1 --text-file "d$n.txt" -o "b$n.pdf")"}
done

echo
echo "## 3. Batch: 1,000 one-page sheets"
python3 - "$here/gb2312Text.py" > jobs.jsonl <<'PY'
import json, subprocess, sys
text = subprocess.run([sys.executable, sys.argv[1], "12000"], capture_output=True, text=True).stdout
for i in range(1000):
    print(json.dumps({"kind": "hanzi", "template": i % 3, "title": f"第{i + 1}课",
                      "text": text[12 * i:12 * i + 12], "output": f"out/s{i:04d}.pdf"}, ensure_ascii=False))
PY
mkdir -p out
/usr/bin/time -f 'batch: %e s wall, %U s user, %S s system, peak %M KB' "$cli" batch jobs.jsonl
ls out | wc -l | sed 's/^/sheets written: /'
