#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time (user + system) and wall time of commands run alternately, RUNS
# rounds, medians and peak memory of each: side-by-side figures on a shared,
# loaded machine, where wall times drift between separate runs. Needs GNU
# time and bc. Usage: bench/scale/cpuSideBySide.sh RUNS CMD1 CMD2 ...
runs=$1; shift
tfile=$(mktemp)
trap 'rm -f "$tfile"' EXIT
declare -A cpu wall mem
for ((r = 0; r < runs; r++)); do
  i=0
  for c in "$@"; do
    /usr/bin/time -o "$tfile" -f "%U %S %e %M" bash -c "$c" >/dev/null 2>&1; out=$(tail -1 "$tfile")
    read -r u s e m <<<"$out"
    cpu[$i]+="$(echo "$u + $s" | bc) "; wall[$i]+="$e "; mem[$i]=$m
    i=$((i + 1))
  done
done
i=0
med() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for c in "$@"; do
  echo "cpu $(echo ${cpu[$i]} | med) s, wall $(echo ${wall[$i]} | med) s, peak $((${mem[$i]} / 1024)) MB : $c"
  i=$((i + 1))
done
