#!/usr/bin/env bash
# The real program in tmux at 80x25: the waypoint register of the sample book sorted by name on
# the screen, End and PgUp in the browse display, and Escape back to the desktop as it was.
set -euo pipefail
bin_dir=${1:?usage: register.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

cp "$src/data/QF50CNFG.PMS" "$src/data/QF50BOOK.DEM" "$src/data/QF50NOTE.DEM" "$work/"
start_program QUILLFIN_LPT1="$work/printed.prn"

row() { screen | sed -n "$1p"; }

wait_for "Version 5.04" "the title window"
# A first register left at its introduction, so that the desktop shows the ready window.
keys F7
wait_for "WAYPOINT REGISTER" "the register introduction"
keys Tab Enter
wait_for "awaiting your command" "the ready window"
desktop=$(screen)

keys F7
wait_for "The waypoint register is a list" "the register introduction"
keys Enter
wait_for "SCREEN or PRINTER?" "the output question"
keys Enter
wait_for "SORT SEQUENCE SELECTION" "the sort selection"
keys Enter
wait_for "WAYPOINT REGISTER DISPLAY" "the browse display"
wait_for "Browse Commands" "the command window"
[ "$(row 2)" = "║ QUILLFIN Ver 5.0                                              C:QF50BOOK.DEM ║" ] ||
  fail "the panel's title row"
[ "$(row 4)" = "║ PAGE      NAME       (MEM)    7980W    7980Y  FLAG TYPE         COMMENTS     ║" ] ||
  fail "the column heading"
[ "$(row 5)" = "║   23  40 MILE LEDGE  (23)   14064.49 44901.95 AG     2  Ledge edge, 90 ft    ║" ] ||
  fail "the first page by name"
[ "$(row 6)" = "║   27  ANCLOTE KEY LIG(27)   14274.33 44906.31 T      6  Lighthouse on the ke ║" ] ||
  fail "the second page by name"

keys End
wait_for "VENICE JETTY" "the last page after End"
[ "$(row 19)" = "║   13  VENICE JETTY   (13)   14157.39 44298.19        5  Inlet, strong ebb cu ║" ] ||
  fail "the last page on the last list row"
keys PPage
wait_for "NAPLES REEF" "fifteen pages up"
row 5 | grep -qF "NAPLES REEF" || fail "position 15 on the first list row after PgUp"
row 19 | grep -qF "VENICE BARGES" || fail "position 29 on the last list row after PgUp"

keys Escape
wait_for "awaiting your command" "the desktop after Escape"
sleep 0.5
[ "$(screen)" = "$desktop" ] || fail "the desktop as it was before the register"
[ ! -e "$work/printed.prn" ] || fail "nothing printed for the screen list"

exit_program
echo "register: ok"
