#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page renders with man -l without a warning from groff, passes mandoc's lint
# without a remark, carries a real date, and documents every subcommand the program's usage
# text lists and every long option the command line accepts.
# usage: man-page-test.sh PAGE.1 VELMORA_BINARY SOURCE_DIR
set -uo pipefail
export LANG=C.UTF-8 MANWIDTH=80
page=$1 velmora=$2 src=$3
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

if ! command -v man >/dev/null; then
  echo "FAIL: man is not installed (packages man-db and groff-base, deps/debian-packages.txt)"
  exit 1
fi
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
man --warnings -l "$page" >"$tmp/page.txt" 2>"$tmp/warnings.txt"; rc=$?
[ $rc -eq 0 ] || fail "man -l $page exited with $rc"
if [ -s "$tmp/warnings.txt" ]; then
  fail "groff warnings while rendering:"; cat "$tmp/warnings.txt"
fi
if ! command -v mandoc >/dev/null; then
  fail "mandoc is not installed (package mandoc, deps/debian-packages.txt)"
else
  mandoc -Tlint -W style "$page" >"$tmp/lint.txt" 2>&1
  if [ -s "$tmp/lint.txt" ]; then fail "mandoc -Tlint:"; cat "$tmp/lint.txt"; fi
fi
# .TH NAME SECTION DATE: a calendar date, not a year alone.
date=$(awk '$1 == ".TH" { print $4; exit }' "$page" | tr -d '"')
if ! [[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || ! command date -d "$date" >/dev/null 2>&1; then
  fail ".TH date '$date' is not a date (YYYY-MM-DD)"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE WINDOW" SUBCOMMANDS FILES "EXIT STATUS"; do
  grep -qx "$section" "$tmp/page.txt" || fail "no section $section"
done

# Subcommands: the words of the usage text's command lines ("  sky   the sky state ...").
"$velmora" help >"$tmp/usage.txt" 2>&1 || fail "velmora help exited with $?"
commands=$(grep -oE '^  [a-z]+  ' "$tmp/usage.txt" | tr -d ' ')
[ -n "$commands" ] || fail "no subcommand found in the usage text"
# Each is a tagged paragraph of SUBCOMMANDS: the word alone at the tag indent.
sed -n '/^SUBCOMMANDS$/,/^FILES$/p' "$tmp/page.txt" >"$tmp/subcommands.txt"
for c in $commands; do
  grep -qE "^       $c( |$)" "$tmp/subcommands.txt" || fail "subcommand $c is not described"
done

# Long options: every "--option" literal of the command-line sources appears in the page.
options=$(grep -ohE '"--[a-z][a-z0-9-]*' "$src"/app/*.cpp | tr -d '"' | sort -u)
[ -n "$options" ] || fail "no option found in $src/app"
for o in $options; do
  grep -qe "$o" "$tmp/page.txt" || fail "option $o is not described"
done

n_cmd=$(wc -w <<<"$commands"); n_opt=$(wc -w <<<"$options")
if [ $fails -ne 0 ]; then echo "$fails failed"; exit 1; fi
echo "ok: the page renders cleanly and covers $n_cmd subcommands and $n_opt options"
