#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# rariro-server under load on loopback, beside `rariro-cli batch` of the
# same sheets on the same cores, in one run (batch, server, batch again, so
# that the machine's drift shows):
#   1. wrk, 16 connections for SECONDS (default 30) of a one-page character
#      sheet: throughput, p50/p99 latency, answers by status, peak RSS;
#   2. `rariro-cli batch --jobs CORES` of as many of the same sheet;
#   3. a flood of 10x the queue (160 connections, 10 s): only 200 and 503
#      answers, and the server's peak RSS.
# Needs wrk (Debian). Usage: bench/server/load.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
secs=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
command -v wrk >/dev/null || { echo "wrk is not installed (apt install wrk)" >&2; exit 1; }
work=$(mktemp -d /tmp/rariro-load.XXXXXX)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cores=$(nproc)
export RARIRO_BODY='{"kind":"hanzi","template":1,"title":"生字","text":"天地人你我他"}'
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
url="http://127.0.0.1:$port/api/sheet"

batch() {  # N: the wall time of N sheets through rariro-cli batch
  local n=$1 dir="$work/batch"
  rm -rf "$dir"; mkdir -p "$dir"
  for i in $(seq 1 "$n"); do
    echo "${RARIRO_BODY%\}},\"output\":\"$dir/s$i.pdf\"}"
  done > "$dir/jobs.jsonl"
  /usr/bin/time -f "%e %M" -o "$work/time" "$build/bin/rariro-cli" batch "$dir/jobs.jsonl" --jobs "$cores" \
    --allow-outside >/dev/null 2>"$work/batch.err" || { cat "$work/batch.err" >&2; exit 1; }
  read -r wall rss < "$work/time"
  echo "batch: $n sheets in $wall s: $(echo "scale=1; $n / $wall" | bc)/s, peak RSS $((rss / 1024)) MB"
}

echo "== $(date -u +%FT%TZ), $cores cores, $(uptime | sed 's/.*load/load/')"
echo "   (a shared machine: the figures move with the other work on it)"
batch 300
TMPDIR=$work "$build/bin/rariro-server" --listen "127.0.0.1:$port" --rate 0 --quiet &
server=$!
for _ in $(seq 1 100); do curl -sf "http://127.0.0.1:$port/healthz" >/dev/null && break; sleep 0.1; done
echo "== server: 16 connections, $secs s, $cores workers"
wrk -t2 -c16 -d"${secs}s" --timeout 10s -s "$here/post.lua" "$url" | sed -n '/^status\|^requests\|^latency\|^socket/p'
echo "server peak RSS: $(awk '/VmHWM/ {print int($2/1024)}' /proc/$server/status) MB"
batch 300
echo "== flood: 160 connections (10x the queue of 16), 10 s"
wrk -t2 -c160 -d10s --timeout 30s -s "$here/post.lua" "$url" | sed -n '/^status\|^requests\|^latency\|^socket/p'
echo "server peak RSS: $(awk '/VmHWM/ {print int($2/1024)}' /proc/$server/status) MB"
curl -sf "http://127.0.0.1:$port/healthz" >/dev/null && echo "server healthy after the flood"
curl -s "http://127.0.0.1:$port/metrics" | grep -E '^rariro_(queue_length|sheets_in_work) '
