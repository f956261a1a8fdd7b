#!/usr/bin/env bash
# The real program in tmux at 80x25 on the sample book: F4 lists the pages nearest a chosen
# page on the screen; F6 prints a float plan to the file behind LPT1:, whose lines are checked.
set -euo pipefail
bin_dir=${1:?usage: vicinity_float_plan.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

export LC_ALL=C.UTF-8
unset TMUX

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM; do cp "$src/data/$f" "$work/"; done
start_program QUILLFIN_LPT1="$work/lpt1.txt"
# A failure shows the printed stream too.
fail() {
  echo "FAIL: $1" >&2
  screen >&2 || true
  [ -f "$work/lpt1.txt" ] && cat -A "$work/lpt1.txt" >&2
  exit 1
}

wait_for "Version 5.04" "the title window"
keys F4
wait_for "Show Vicinity Information" "the vicinity introduction"
keys Enter
wait_for "SELECT RECORD" "the page choice"
keys 3 Enter
wait_for "SCREEN or PRINTER?" "the output question"
keys Enter
wait_for "Waypoints in vicinity of: TREASURE IS REEF" "the vicinity list"
# The nearest three pages, in order, with their page numbers and distances.
list=$(screen)
echo "$list" | grep -qE '│JOHNS PASS +1 +14218\.58 +44710\.00 +6\.8 ' || fail "JOHNS PASS first"
echo "$list" | grep -A1 'JOHNS PASS' | grep -qE 'TEN MILE HOLE +8 ' || fail "TEN MILE HOLE second"
[ "$(echo "$list" | grep -cE '°')" -eq 16 ] || fail "sixteen lines"
keys Enter
wait_for "awaiting your command" "the ready window after the list"

keys F6
wait_for "Float Plan Generation" "the float plan introduction"
keys Enter
wait_for "Enter the date of the trip" "the float plan form"
keys "12-24-26" Enter 1 Enter
wait_for "JOHNS PASS" "the origin's name beside field 2"
keys "3,7" Enter "Tom Smith,Bill Jones" Enter "Back by dark" Enter Tab Enter
wait_for "Adjust paper to top of form" "the paper check"
keys Enter
wait_for "Float plan has been printed." "the printed message"
out="$work/lpt1.txt"
tr -d '\r' <"$out" | grep -qxF "THE QUILLFIN                                                          12-24-26" ||
  fail "the date ends in column 78"
blocks=$(tr -d '\r' <"$out" | grep -oE '\|Page: +[0-9]+' | awk '{ print $2 }' | tr '\n' ' ')
[ "$blocks" = "3 7 1 " ] || fail "legs to pages 3, 7 and back to 1, got '$blocks'"
tr -d '\r' <"$out" | grep -qE '^PASSENGERS:   Tom Smith {11}Bill Jones$' || fail "the passengers"
[ "$(tail -c 1 "$out" | od -An -tu1 | tr -d ' ')" = 140 ] || fail "the final eject"

# The form stays for another copy; Exit, then Ctrl-X.
keys Escape
wait_for "awaiting your command" "the ready window after the float plan"
exit_program
echo "PASS"
