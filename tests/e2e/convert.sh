#!/usr/bin/env bash
# The real program in tmux at 80x25: convert the sample old file LOCATION.DEM, choose the new book
# QF50BOOK.NEW, and read a converted page on the edit screen with its TDs in the new order.
set -euo pipefail
bin_dir=${1:?usage: convert.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

work=$(mktemp -d)
sock="qf-convert-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM LOCATION.DEM; do cp "$src/data/$f" "$work/"; done
book_before=$(md5sum <"$work/QF50BOOK.DEM")
cat >"$work/run.sh" <<SCRIPT
cd "$work"
"$bin"
touch finished
sleep 60
SCRIPT
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "TERM=xterm-256color bash $work/run.sh"

screen() { tmux -L "$sock" capture-pane -p -t 0; }
keys() { tmux -L "$sock" send-keys -t 0 "$@"; sleep 0.2; }
fail() {
  echo "FAIL: $1" >&2
  screen >&2 || true
  exit 1
}
wait_for() {  # text, what it means
  for _ in $(seq 1 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "$2"
}
# The real at byte `offset` of the old file, as the edit screen shows a TD (decimals cut).
old_td() {
  od -A n -t f8 -j "$1" -N 8 "$work/LOCATION.DEM" | awk '{ split($1, p, "."); printf "%s.%s", p[1], substr(p[2] "00", 1, 2) }'
}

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
td1=$(old_td $((3 * 128 + 8)))
td2=$(old_td $((3 * 128)))
screen | grep -qF "Loran TD1: $td1" || fail "TD1 $td1 on the edit screen"
screen | grep -qF "Loran TD2: $td2" || fail "TD2 $td2 on the edit screen"
screen | grep -qF "Latitude:  3014.50" || fail "the converted latitude"
screen | grep -qF "LIBERTY SHIP REEF" || fail "the name"
screen | grep -qF "Flag1: a    Flag2:      Flag3: g" || fail "the lower-case flags kept"
keys Escape

keys C-x
for _ in $(seq 1 100); do [ -f "$work/finished" ] && break; sleep 0.1; done
[ -f "$work/finished" ] || fail "Ctrl-X ending the program"
od -A n -t f8 -j 20 -N 8 "$work/QF50BOOK.NEW" | grep -q -- "-4.5" || fail "the correction in the control record"
echo "convert: ok"
