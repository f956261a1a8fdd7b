#!/usr/bin/env bash
# The real program in tmux at 80x25: convert the sample old file LOCATION.DEM, choose the new book
# QF50BOOK.NEW, and read a converted page on the edit screen with its TDs in the new order.
set -euo pipefail
bin_dir=${1:?usage: convert.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM LOCATION.DEM; do cp "$src/data/$f" "$work/"; done
book_before=$(md5sum <"$work/QF50BOOK.DEM")
start_program

wait_for "Version 5.04" "the title window"
keys M-f
wait_for "Convert" "the Files menu"
keys c
wait_for "CONVERT DATA FILE TO V5 FORMAT" "the conversion explanation"
keys Enter
wait_for "REQUEST FOR FILENAME" "the file name request"
keys -l location.dem
keys Enter
wait_for "MAGNETIC CORRECTION" "the correction request"
keys -l -- -4.5
keys Enter
wait_for "Loran Chains" "the chain window"
keys Enter
wait_for "Secondary Pairs" "the pair window"
keys Enter
wait_for "File conversion complete." "the completion alert"
keys Enter
wait_for "7980WY  LPT1: C: DEM" "the current book still on the menu bar"
[ "$(stat -c %s "$work/QF50BOOK.NEW")" = $((9 * 128)) ] || fail "eight pages after the control record"
[ "$(md5sum <"$work/QF50BOOK.DEM")" = "$book_before" ] || fail "the current book untouched"

# Config > Data File: QF50BOOK.NEW is second in the list.
keys M-c
wait_for "Data File" "the Config menu"
keys f
wait_for "QF50BOOK.NEW" "the new book in the book list"
keys Down Enter
wait_for "7980WY  LPT1: C: NEW" "the new book chosen"

# Edit page 4: old record 4, the real at its offset 8 as TD1 and the one at 0 as TD2.
keys F1
wait_for "EDIT DATA RECORD" "the edit explanation"
keys Enter
wait_for "SELECT RECORD" "the page request"
keys 4 Enter
wait_for "Edit Data" "the edit dialog"
td1=$(stored_td "$work/LOCATION.DEM" $((3 * 128 + 8)))
td2=$(stored_td "$work/LOCATION.DEM" $((3 * 128)))
screen | grep -qF "Loran TD1: $td1" || fail "TD1 $td1 on the edit screen"
screen | grep -qF "Loran TD2: $td2" || fail "TD2 $td2 on the edit screen"
screen | grep -qF "Latitude:  3014.50" || fail "the converted latitude"
screen | grep -qF "LIBERTY SHIP REEF" || fail "the name"
screen | grep -qF "Flag1: a    Flag2:      Flag3: g" || fail "the lower-case flags kept"
keys Escape

exit_program
od -A n -t f8 -j 20 -N 8 "$work/QF50BOOK.NEW" | grep -q -- "-4.5" || fail "the correction in the control record"
echo "convert: ok"
