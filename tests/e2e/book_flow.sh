#!/usr/bin/env bash
# The real program in tmux at 80x25: create a book, add a page typed as a position, and read the
# computed TDs back on the edit screen.
set -euo pipefail
bin_dir=${1:?usage: book_flow.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

# Only the configuration: its book is missing, so the program starts with the book items off.
cp "$src/data/QF50CNFG.PMS" "$work/"
start_program

wait_for "is not present" "the missing-book alert"
keys Enter

# Config > Data File: the list holds only "Make Another".
keys M-c
wait_for "Data File" "the Config menu"
keys f
wait_for "Make Another" "the book list"
keys Enter
wait_for "SUFFIX" "the suffix dialog"
keys e2e Enter
# The triplet the windows offer first (7980, W and Y), then no magnetic correction.
wait_for "Loran Chains" "the chain window"
keys Enter
wait_for "Secondary Pairs" "the pair window"
keys Enter
wait_for "MAGNETIC CORRECTION" "the correction request"
keys 0 Enter
wait_for "7980WY  LPT1: C: E2E" "the new book's triplet and suffix in the status fields"
[ "$(stat -c %s "$work/QF50BOOK.E2E")" = 128 ] || fail "a new book of one record"

# Run > Add a Waypoint, typed as a position.
keys F2
wait_for "ADD NEW DATA RECORD" "the add explanation"
keys Enter
wait_for "LORAN or LAT/LON" "the entry form question"
keys Tab Enter
wait_for "Add Data Record" "the add dialog"
for field in 2746.80 8247.40 "JOHNS PASS" 5 1 "home port" "" h "" "" ""; do
  [ -n "$field" ] && keys -l "$field"
  keys Enter
done
keys Enter
wait_for "New Waypoint Saved" "the saved page"
keys Tab Enter
[ "$(stat -c %s "$work/QF50BOOK.E2E")" = 256 ] || fail "one page added to the book file"

# Run > Edit a Waypoint: the only page opens at once with the TDs computed from the position.
keys F1
wait_for "EDIT DATA RECORD" "the edit explanation"
keys Enter
wait_for "Edit Data" "the edit dialog"
td1=$(stored_td "$work/QF50BOOK.E2E" 128)
td2=$(stored_td "$work/QF50BOOK.E2E" 136)
case "$td1" in 1[0-9][0-9][0-9][0-9].[0-9][0-9]) ;; *) fail "TD1 stored as $td1" ;; esac
screen | grep -qF "Loran TD1: $td1" || fail "TD1 $td1 on the edit screen"
screen | grep -qF "Loran TD2: $td2" || fail "TD2 $td2 on the edit screen"
screen | grep -qF " Latitude:  2746.80" || fail "the typed latitude on the edit screen"
screen | grep -qF "JOHNS PASS" || fail "the name on the edit screen"
screen | grep -qF "PASS/INLET" || fail "the structure type name"
keys Escape

exit_program
echo "book_flow: ok"
