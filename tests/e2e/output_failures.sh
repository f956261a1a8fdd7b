#!/usr/bin/env bash
# Output that cannot be written on the command line: a full standard output and a file size
# limit are failures with their reason, and no part-written file is left under the name.
set -uo pipefail
bin_dir=${1:?usage: output_failures.sh BUILD_DIR}
bin_dir=$(cd "$bin_dir" && pwd)
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export PATH="$bin_dir:$PATH" HOME="$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$src/data/QF50BOOK.DEM" "$src/data/QF50NOTE.DEM" .
printf 'name,lat,lon\nREEF,27.5,-82.9\n' >spots.csv
printf 'name,td1,td2\nREEF,14345.6,43965.2\n' >tds.csv

# Each prints its summary or its result on standard output, which is full.
expect_full() {
  local what=$1; shift
  "$@" >/dev/full 2>err.txt
  local status=$?
  [ $status = 1 ] || fail "$what on /dev/full: status $status"
  grep -q "standard output cannot be written: No space left on device" err.txt ||
    fail "$what on /dev/full said: $(cat err.txt)"
}
expect_full import quillfin import spots.csv QF50BOOK.DEM
expect_full import-tds quillfin import-tds tds.csv QF50BOOK.DEM
expect_full pos2td quillfin pos2td --triplet 7980WY 27.5 -82.9
expect_full export quillfin export QF50BOOK.DEM
expect_full print-text quillfin print-text tds.csv
expect_full help quillfin --help
expect_full "a subcommand's help" quillfin export --help
expect_full version quillfin --version
expect_full init quillfin --init fresh

# A report of many sheets, far more than ten blocks as a PDF.
for i in $(seq 1 200); do printf 'SHEET %d\r\n\214' "$i"; done >LPT1.PRN
echo keep >old.pdf
(ulimit -f 10; quillfin print-pdf LPT1.PRN -o old.pdf) 2>err.txt
status=$?
[ $status = 1 ] || fail "print-pdf under ulimit -f: status $status"
grep -q "old.pdf cannot be written: File too large" err.txt || fail "print-pdf said: $(cat err.txt)"
[ "$(cat old.pdf)" = keep ] || fail "print-pdf left a part-written old.pdf"
(ulimit -f 2; quillfin export QF50BOOK.DEM -o out.gpx) 2>err.txt
status=$?
[ $status = 1 ] || fail "export under ulimit -f: status $status"
grep -q "out.gpx cannot be written: File too large" err.txt || fail "export said: $(cat err.txt)"
[ ! -e out.gpx ] || fail "export left a part-written out.gpx"
[ -z "$(ls -A | grep '\.tmp$')" ] || fail "scratch files left: $(ls -A)"
echo "output failures: ok"
