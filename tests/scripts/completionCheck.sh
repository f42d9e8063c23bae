#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The completion of "rariro-cli sheet KIND -" against the program: every
# option it offers for a kind is one the program takes for that kind, and
# every option the program takes is offered.
#
#   tests/scripts/completionCheck.sh SOURCE_DIR RARIRO_CLI
set -euo pipefail
src=$1
cli=$2
# shellcheck source=/dev/null
source "$src/packaging/rariro-cli.bash-completion"
bad=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '天\n' > "$tmp/text.txt"
printf '银行 yín háng\n' > "$tmp/words.dict"
declare -A value=([--output]=/nonexistent/y.pdf [--preview]=/nonexistent/p.png [--template]=0 [--title]=t
                  [--subtitle]=t [--text]=天 [--text-file]="$tmp/text.txt" [--font]=kaiti [--blank]=0 [--level]=lv1
                  [--pages]=1 [--seed]=1 [--grid-color]=1,2,3 [--stroke-color]=1,2,3 [--max-pages]=5
                  [--pinyin-style]=dictionary [--dict]="$tmp/words.dict" [--answers]= [--binding]= [--duplex-binding]=
                  [--no-name-line]=)
all=$("$cli" sheet --help | awk '/^[^ ].*:$/ { on = ($0 == "Options:"); next } on && /^  -/ { sub(/^  /, ""); sub(/  .*/, ""); print }' |
      tr ', ' '\n\n' | grep '^--' | grep -v '^--help$')
for kind in $("$cli" sheet --help | awk '/^[^ ].*:$/ { on = ($0 == "Kinds:"); next } on && /^  [a-z]/ { print $1 }'); do
  COMP_WORDS=("$cli" sheet "$kind" --); COMP_CWORD=3
  _rariro_cli
  offered=" ${COMPREPLY[*]} "
  for opt in $all; do
    # The option with a valid value, beside the text every kind but math
    # needs: refused only when the kind does not take it.
    args=("$opt")
    [ -n "${value[$opt]+x}" ] && [ -n "${value[$opt]}" ] && args+=("${value[$opt]}")
    [ "$kind" = math ] || [ "$opt" = --text ] || [ "$opt" = --text-file ] || args+=(--text 天)
    said=$("$cli" sheet "$kind" "${args[@]}" -o /nonexistent/x.pdf 2>&1 || true)
    if [[ $said == *"does not apply"* ]]; then
      takes=0
    else
      takes=1
    fi
    if [[ $offered == *" $opt "* ]]; then
      [ $takes -eq 1 ] || { echo "sheet $kind: the completion offers $opt, which the program refuses"; bad=1; }
    else
      [ $takes -eq 0 ] || { echo "sheet $kind: the completion does not offer $opt, which the program takes"; bad=1; }
    fi
  done
done
[ $bad -eq 0 ] && echo "the completion offers each kind's options, and only those"
exit $bad
