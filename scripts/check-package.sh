#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the built Debian packages the way a user meets them (as root, needs
# apt): metadata validated, every installed file covered by the copyright
# file, lintian without errors, installed with apt, both programs run from
# the installed paths with per-user files only under HOME, the manual pages
# and the shell completion in place, removed again without a trace.
#
#   scripts/check-package.sh ./rariro_VERSION_ARCH.deb ./rariro-data_VERSION_all.deb [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
datadeb=$(realpath "$2")
build=${3:-build-deb}
step() { printf '\n== %s\n' "$*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

step "tools: lintian, appstream, desktop-file-utils, man-db"
need=()
for p in lintian appstream desktop-file-utils man-db; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

for d in "$deb" "$datadeb"; do
  step "package: $(basename "$d"), $(du -k "$d" | cut -f1) KiB"
  dpkg-deb --field "$d" Package Version Architecture Installed-Size Depends Recommends
done

step "metadata"
appstreamcli validate --no-net "$build/packaging/app.rariro.rariro.metainfo.xml"
desktop-file-validate packaging/rariro.desktop && echo "rariro.desktop: OK"

step "copyright file covers every installed file"
scripts/check-copyright.sh "$build" "$deb" "$datadeb" || fail "copyright file incomplete"

step "lintian"
lintian --info --display-info "$deb" "$datadeb" | tee /tmp/rariro-lintian.txt || true
if grep -q '^E: ' /tmp/rariro-lintian.txt; then fail "lintian reports errors"; fi
echo "lintian: $(grep -c '^E: ' /tmp/rariro-lintian.txt) errors, $(grep -c '^W: ' /tmp/rariro-lintian.txt) warnings, $(grep -c '^I: ' /tmp/rariro-lintian.txt) notes"

step "install with apt"
dpkg -s rariro >/dev/null 2>&1 && fail "rariro is installed already"
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" "$datadeb" > /tmp/rariro-apt.txt 2>&1 \
  || { cat /tmp/rariro-apt.txt; fail "apt could not install the package"; }
sed -n '/^The following NEW packages/,/^[0-9]* upgraded/p' /tmp/rariro-apt.txt
grep '^Setting up rariro' /tmp/rariro-apt.txt
{ dpkg -L rariro; dpkg -L rariro-data; } > /tmp/rariro-files.txt
echo "$(wc -l < /tmp/rariro-files.txt) paths; programs: $(command -v rariro) $(command -v rariro-cli)"

# A fresh user: everything the programs write per user must land under HOME.
home=$(mktemp -d /tmp/rariro-home.XXXXXX)
work=$(mktemp -d /tmp/rariro-work.XXXXXX)
run() { (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"); }

step "rariro-cli from /usr/bin"
run /usr/bin/rariro-cli --version
[ "$(run /usr/bin/rariro-cli --version | head -1 | cut -d' ' -f2)" = "$(dpkg-deb --field "$deb" Version)" ] \
  || fail "rariro-cli --version and the package disagree"
run /usr/bin/rariro --version | grep -q GPL-3.0-or-later || fail "rariro --version names no licence"
run /usr/bin/rariro --help | grep -q RARIRO_NO_UPDATE_CHECK || fail "rariro --help (no display) did not answer"
run /usr/bin/rariro-cli fonts | tee "$work/fonts.txt"
grep -q $'\tloads$' "$work/fonts.txt" || fail "no font loads"
if grep -v $'\tloads$' "$work/fonts.txt" | grep -q .; then fail "a font does not load"; fi
awk -F'\t' '$2 !~ /^:/ && $2 !~ /^\/usr\/share\/rariro\/fonts\// {bad=1} END {exit bad}' "$work/fonts.txt" \
  || fail "a font file resolves outside /usr/share/rariro/fonts"
run /usr/bin/rariro-cli sample -o /tmp/x.pdf
run /usr/bin/rariro-cli sheet hanzi -o /tmp/rariro-hanzi.pdf --template 1 \
    --text "天 地 人 你 我 他" --preview /tmp/rariro-hanzi.png
for f in /tmp/x.pdf /tmp/rariro-hanzi.pdf; do
  head -c 5 "$f" | grep -q '%PDF-' || fail "$f is not a PDF"
  echo "$f: $(stat -c %s "$f") bytes"
done
head -c 8 /tmp/rariro-hanzi.png | grep -q PNG || fail "no preview image"
run /usr/bin/rariro-cli info 永 | tee "$work/info.txt"
grep -q "永" "$work/info.txt" || fail "no character data"

step "rariro-server from /usr/bin (installed, not enabled)"
run /usr/bin/rariro-server --version | grep -q GPL-3.0-or-later || fail "rariro-server --version names no licence"
[ -f /usr/lib/systemd/system/rariro-server.service ] || fail "no rariro-server.service"
if command -v systemctl >/dev/null && systemctl is-enabled rariro-server 2>/dev/null | grep -q '^enabled'; then
  fail "rariro-server.service is enabled"
fi

step "manual pages and completion"
# Read from the package: a minimal system may leave /usr/share/man out
# (dpkg path-exclude).
for page in rariro rariro-cli rariro-server; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/man/man1/$page.1.gz" > "$work/$page.1.gz"
  run env MANWIDTH=80 man -l "$work/$page.1.gz" > "$work/$page.man" 2>"$work/$page.err" \
    || { cat "$work/$page.err"; fail "man $page"; }
  [ -s "$work/$page.err" ] && { cat "$work/$page.err"; fail "man $page warns"; }
  for s in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$s" "$work/$page.man" || fail "man $page has no $s section"
  done
  echo "man $page: $(wc -l < "$work/$page.man") lines"
done
rm -f "$work"/*.man "$work"/*.err "$work"/*.1.gz
comp=$(run bash -c 'source /usr/share/bash-completion/completions/rariro-cli
  COMP_WORDS=(rariro-cli sheet math --level l); COMP_CWORD=4; _rariro_cli; echo "${COMPREPLY[*]}"')
echo "completion of 'rariro-cli sheet math --level l': $comp"
[[ " $comp " == *" lv8 "* ]] || fail "the completion does not offer the levels"

step "the window, offscreen: start, then close"
cd "$work"
env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    /usr/bin/rariro >"$work/window.out" 2>&1 &
pid=$!
cd - >/dev/null
# Alive after ten seconds: past the database and settings, in the event loop.
for _ in $(seq 1 10); do
  sleep 1
  kill -0 $pid 2>/dev/null || break
done
kill -0 $pid 2>/dev/null || { cat "$work/window.out"; fail "the window ended by itself"; }
[ "$(readlink /proc/$pid/exe)" = /usr/bin/rariro ] || fail "process $pid is not /usr/bin/rariro"
echo "/usr/bin/rariro running after 10 s; closing it"
kill -TERM $pid
status=0
wait $pid || status=$?
cat "$work/window.out"
# SIGTERM stores the forms and closes the window: a clean end, status 0.
[ $status -eq 0 ] || fail "the window ended with status $status, not by a clean close on SIGTERM"
kill -0 $pid 2>/dev/null && fail "the window is still running"
echo "closed"

step "per-user files"
(cd "$home" && find . -mindepth 1 | sort)
[ -z "$(ls -A "$work" | grep -v '^fonts.txt$\|^info.txt$\|^window.out$')" ] \
  || fail "files in the working directory: $(ls -A "$work")"
[ -f "$home/.local/share/rariro.app/Rariro字帖/vev.log" ] || fail "no log in the user's data folder"

step "remove"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq rariro rariro-data 2>&1 | grep -v "^(Reading" | tail -5
dpkg -s rariro >/dev/null 2>&1 && fail "rariro is still installed"
dpkg -s rariro-data >/dev/null 2>&1 && fail "rariro-data is still installed"
# Folders such as /usr/share/icons/hicolor/16x16/apps stay for other packages;
# every file and link must be gone, and the package's own folders.
left=0
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    echo "left: $path"; left=1
  fi
done < /tmp/rariro-files.txt
for d in /usr/share/rariro /usr/share/doc/rariro /usr/share/doc/rariro-data; do
  [ -e "$d" ] && { echo "left: $d"; left=1; }
done
[ $left -eq 0 ] || fail "files of the package are left"
echo "removed: none of its $(wc -l < /tmp/rariro-files.txt) paths is left"
rm -rf "$home" "$work" /tmp/x.pdf /tmp/rariro-hanzi.pdf /tmp/rariro-hanzi.png
echo "package check passed"
