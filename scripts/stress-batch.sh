#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stress run of `rariro-cli batch`: sheets of many different characters in
# every font and size, written on all cores again and again for a while.
# Each round must end within a generous time; a round that does not is a
# hang: the script stops the process (SIGSTOP), prints its threads' stacks
# when gdb is there, kills it and fails the run.
#
#   scripts/stress-batch.sh [SECONDS (default 60)] [WORKERS (default: cores x 2)]
#   scripts/stress-batch.sh --self-test
#
# RARIRO_CLI names the program (default build/bin/rariro-cli; relative to
# the source folder, or absolute). ROUND_LIMIT is the seconds a round may
# take (default 300). Prints rounds, sheets written, and minutes taken.
# --self-test plants a program that never ends and checks that the run
# reports it as a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
self="$PWD/scripts/stress-batch.sh"

if [[ "${1:-}" == "--self-test" ]]; then
    planted=$(mktemp -d)
    trap 'rm -rf "$planted"' EXIT
    # A "program" that takes the job file and never ends.
    printf '#!/bin/sh\nexec sleep 3600\n' >"$planted/hangs"
    chmod +x "$planted/hangs"
    set +e
    report=$(RARIRO_CLI="$planted/hangs" ROUND_LIMIT=2 "$self" 30 1 2>&1)
    rc=$?
    set -e
    printf '%s\n' "$report" | sed 's/^/  | /'
    if (( rc == 1 )) && grep -q '^HANG in round 1' <<<"$report" && ! pgrep -f "$planted/hangs" >/dev/null; then
        echo "self-test passed: the planted hang was reported, and the process is gone"
        exit 0
    fi
    echo "self-test FAILED: the planted hang was not reported (status $rc)" >&2
    exit 1
fi

CLI=${RARIRO_CLI:-build/bin/rariro-cli}
[[ "$CLI" == /* ]] || CLI="$PWD/$CLI"
SECONDS_WANTED=${1:-60}
WORKERS=${2:-$(( $(nproc) * 2 ))}
ROUND_LIMIT=${ROUND_LIMIT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Distinct characters enough that cairo's glyph cache (512 pages of 32
# glyphs) fills and would start throwing glyphs out in the middle of a round.
/usr/bin/python3 - "$work" <<'PY'
import json, random, sys
work = sys.argv[1]
common = [chr(c) for c in range(0x4E00, 0x4E00 + 6000)]
jobs = []
for i in range(12):
    rnd = random.Random(i)
    text = "".join(rnd.sample(common, 1500))
    kind = ["hanzi", "hanzi", "article", "terms"][i % 4]
    job = {"kind": kind, "text": text, "output": f"s{i}.pdf"}
    if kind == "hanzi":
        job["template"] = i % 4
    elif kind == "article":
        job["font"] = ["kaiti", "songti", "puhuiti", "shoushuti"][i % 4]
        job["text"] = "，".join(text[k:k + 9] for k in range(0, len(text), 9)) + "。"
    else:
        job["text"] = " ".join(text[k:k + 2] for k in range(0, len(text), 2))
    if i % 3 == 0:
        job["preview"] = f"s{i}.png"
    jobs.append(job)
with open(f"{work}/jobs.jsonl", "w", encoding="utf-8") as f:
    for j in jobs:
        f.write(json.dumps(j, ensure_ascii=False) + "\n")
PY

start=$(date +%s)
rounds=0
sheets=0
while (( $(date +%s) - start < SECONDS_WANTED )); do
    rm -f "$work"/s*.pdf "$work"/s*.png
    # Started in the background and watched from here: `timeout --signal=STOP`
    # would stop only itself and never report.
    (cd "$work" && exec "$CLI" batch jobs.jsonl --jobs "$WORKERS" >out.txt 2>err.txt) &
    pid=$!
    waited=0
    while kill -0 "$pid" 2>/dev/null && ! [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" == Z* ]] &&
          (( waited < ROUND_LIMIT * 10 )); do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null && ! [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" == Z* ]]; then
        echo "HANG in round $((rounds + 1)): no end after ${ROUND_LIMIT}s (process $pid)" >&2
        kill -STOP "$pid" 2>/dev/null || true
        if command -v gdb >/dev/null; then
            gdb -p "$pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E "^#|^Thread" >&2 || true
        else
            echo "(no gdb: no stacks)" >&2
        fi
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        exit 1
    fi
    set +e
    wait "$pid"
    rc=$?
    set -e
    if (( rc != 0 )); then
        echo "round $((rounds + 1)) failed (status $rc):" >&2
        cat "$work/err.txt" >&2
        exit 1
    fi
    written=$(grep -o '^[0-9]* sheets written' "$work/out.txt" | grep -o '^[0-9]*')
    rounds=$((rounds + 1))
    sheets=$((sheets + written))
done
elapsed=$(( $(date +%s) - start ))
printf 'no hang: %d rounds, %d sheets written by %d workers in %d.%02d minutes\n' \
    "$rounds" "$sheets" "$WORKERS" $((elapsed / 60)) $(( (elapsed % 60) * 100 / 60 ))
