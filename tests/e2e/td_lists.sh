#!/usr/bin/env bash
# The command-line conversions and the TD-list import through the real binary's standard input
# and output: a thousand lines each way, a bad line, and a list made into a new book.
set -euo pipefail
bin_dir=${1:?usage: td_lists.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $1" >&2
  exit 1
}

awk 'BEGIN { for (i = 0; i < 1000; i++) printf "%.5f %.5f\n", 40.6 + (i % 25) * 0.04, -72.4 + int(i / 25) * 0.03 }' >"$work/positions"
"$bin" pos2td --triplet 9960WX <"$work/positions" >"$work/tds" || fail "pos2td over 1000 lines"
[ "$(wc -l <"$work/tds")" -eq 1000 ] || fail "pos2td gave $(wc -l <"$work/tds") lines"
"$bin" td2pos --triplet 9960WX <"$work/tds" >"$work/back" || fail "td2pos over 1000 lines"
[ "$(wc -l <"$work/back")" -eq 1000 ] || fail "td2pos gave $(wc -l <"$work/back") lines"
# Each position comes back within ten seconds of arc of where it came from.
paste -d ' ' "$work/positions" "$work/back" | awk '
  { d1 = $1 - $5; d2 = $2 - $6; if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2
    if (d1 > 10 / 3600 || d2 > 10 / 3600) { print "line " NR ": " $0; bad = 1 } }
  END { exit bad }' || fail "a position did not come back"

printf '14257.10 25602.16\nnonsense\n14257.10 25602.16\n' | "$bin" td2pos --triplet 9960WX \
  >"$work/out" 2>"$work/err" && fail "a bad line gave status 0"
[ "$(sed -n 2p "$work/out")" = "" ] || fail "the bad line's result is not empty"
[ "$(wc -l <"$work/out")" -eq 3 ] || fail "not one result line per input line"
grep -q "line 2:" "$work/err" || fail "the bad line is not named: $(cat "$work/err")"

printf 'name,W,X\nReef,4257.10,5602.16\n' >"$work/spots.csv"
"$bin" import-tds "$work/spots.csv" "$work/QF50BOOK.NEW" --new 9960WX >"$work/import" ||
  fail "import-tds --new: $(cat "$work/import")"
[ "$(stat -c %s "$work/QF50BOOK.NEW")" -eq 256 ] || fail "the new book does not hold one page"
grep -q "14257.10\* 25602.16\*" "$work/import" || fail "the repairs are not shown: $(cat "$work/import")"
echo "td_lists: ok"
