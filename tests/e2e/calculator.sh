#!/usr/bin/env bash
# The real program in tmux at 80x25: F5 on the sample book, pages 1 and 2 typed for the two
# fixes, Calc, and the heading, distance and chart of times read off the screen; then Again with
# two other pages left by Tab, and Calc computes from them.
set -euo pipefail
bin_dir=${1:?usage: calculator.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

export LC_ALL=C.UTF-8
unset TMUX

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM; do cp "$src/data/$f" "$work/"; done
start_program

shows() {  # text, what it means
  screen | grep -qF -- "$1" || fail "$2"
}

wait_for "Version 5.04" "the title window"
before=$(md5sum "$work/QF50BOOK.DEM")

keys F5
wait_for "HEADING AND DISTANCE CALCULATIONS" "the introduction"
keys Enter
wait_for "H/D Calculations" "the calculator"
shows "Enter page number or TD for 7980W" "the prompt of the book's triplet"

keys 1 Enter
wait_for "JOHNS PASS" "page 1 over the current fix's prompt"
shows "14218.58  44710.00" "the TDs of page 1"
keys 2 Enter
wait_for "EGMONT SEA BUOY" "page 2 over the destination's prompt"
keys Enter

# Johns Pass to the Egmont sea buoy: 10.7 minutes south, 3.5 west, with the book's +5 degrees.
wait_for "Heading: 201 degrees.  Distance:  11.1 nautical miles." "the heading and distance"
shows " Time:  2:13    1:07    0:44    0:33    0:27    0:22" "the chart of times at 5 to 30 knots"

# Again: an empty form; pages typed and left with Tab are looked up when Calc is pressed.
keys Enter
wait_for "Enter page number or TD for 7980W" "the form drawn again"
screen | grep -qF "JOHNS PASS" && fail "the page names taken away by Again"
keys 3 Tab Tab 2 0 Tab Tab Enter
wait_for "Heading: 154 degrees.  Distance: 114.6 nautical miles." "the result of pages 3 and 20"

# Pages 9 to 1: a heading just below north plus the correction comes round to 001.
keys Enter
keys 9 Enter 1 Enter Enter
wait_for "Heading: 001 degrees." "the heading brought into 0 to 359"

keys Escape
wait_for "The Quillfin is awaiting your command." "the ready window after the calculator"
[ "$(md5sum "$work/QF50BOOK.DEM")" = "$before" ] || fail "the book unchanged"

exit_program
echo "calculator: ok"
