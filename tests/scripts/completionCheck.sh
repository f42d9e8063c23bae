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
all=$("$cli" sheet --help | awk '/^[^ ].*:$/ { on = ($0 == "Options:"); next } on && /^  -/ { sub(/^  /, ""); sub(/  .*/, ""); print }' |
      tr ', ' '\n\n' | grep '^--' | grep -v '^--help$')
for kind in $("$cli" sheet --help | awk '/^[^ ].*:$/ { on = ($0 == "Kinds:"); next } on && /^  [a-z]/ { print $1 }'); do
  COMP_WORDS=("$cli" sheet "$kind" --); COMP_CWORD=3
  _rariro_cli
  offered=" ${COMPREPLY[*]} "
  for opt in $all; do
    # A flag or an option with its value: refused either way if at all.
    if { "$cli" sheet "$kind" "$opt" -o /nonexistent/x.pdf 2>&1
         "$cli" sheet "$kind" "$opt" 1 -o /nonexistent/x.pdf 2>&1; } | grep -q "does not apply"; then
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
