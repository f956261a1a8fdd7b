#!/usr/bin/env bash
# The real program in tmux at 80x25 on the sample book: Files, Export writes a GPX file that
# gpsbabel reads back with the book's spots west of Greenwich (29 of its 30: PRIVATE SPOT is
# flagged C, not to be charted); Files, Import brings a CSV in as a new page.
set -euo pipefail
bin_dir=${1:?usage: gps_export.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

cp "$src/data/QF50CNFG.PMS" "$src/data/QF50BOOK.DEM" "$src/data/QF50NOTE.DEM" "$work/"
printf 'name,lat,lon,comment\r\nNEW REEF,27.65,-82.95,from the chart plotter\r\n' >"$work/SPOTS.CSV"
start_program

wait_for "Press <ALT> key" "the start hint"
keys Enter
keys M-f
wait_for "Export" "the Files menu"
keys e
wait_for "Export Waypoints" "the export dialog"
wait_for "TD offsets: none" "the book's offsets"
keys Enter
wait_for "29 pages written to C:QF50DEM.GPX." "the closing alert"
wait_for "1 page flagged C (not to be charted) was left out." "the flagged page counted"
keys Enter
[ -s "$work/QF50DEM.GPX" ] || fail "the GPX file"

if command -v gpsbabel >/dev/null; then
  # gpsbabel's plain CSV: latitude, longitude, then the text without its commas.
  read -r count west < <(gpsbabel -i gpx -f "$work/QF50DEM.GPX" -o csv -F - |
    awk -F', ' '{ n++; if ($2 < -81 && $2 > -84) w++ } END { print n, w }')
  [ "$count" = 29 ] && [ "$west" = 29 ] || fail "gpsbabel reads 29 spots west ($count, $west)"
fi

# The command line: a GPX that cannot be written is a failure, not a success.
if (cd "$work" && "$bin" export QF50BOOK.DEM >/dev/full 2>"$work/full.err"); then
  fail "export to a full device succeeds"
fi
grep -q "standard output cannot be written" "$work/full.err" || fail "the full device message"

keys M-f
keys i
wait_for "REQUEST FOR FILENAME" "the file name request"
keys -l "spots.csv"
keys Enter
wait_for "1 of 1 waypoints added to C:QF50BOOK.DEM." "the import alert"
keys Enter
[ "$(stat -c %s "$work/QF50BOOK.DEM")" -ge $((32 * 128)) ] || fail "the book holds page 31"

exit_program
echo "gps export: every check passed"
