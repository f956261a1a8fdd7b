#!/usr/bin/env bash
# The real program in tmux at 80x25: the title and version show, Alt+H opens the Help menu,
# Ctrl-X ends the program with the terminal as it was.
set -euo pipefail
bin_dir=${1:?usage: program.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

export LC_ALL=C.UTF-8
unset TMUX

work=$(mktemp -d)
sock="qf-program-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$src/data/QF50CNFG.PMS" "$work/"
for f in QF50BOOK.DEM QF50NOTE.DEM; do
  [ -f "$src/data/$f" ] && cp "$src/data/$f" "$work/"
done

# The pane records the terminal settings around the run.
cat >"$work/run.sh" <<SCRIPT
cd "$work"
stty -g >before.stty
"$bin"
echo \$? >status
stty -g >after.stty
touch finished
sleep 60
SCRIPT

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "TERM=xterm-256color bash $work/run.sh 2>$work/stderr"

screen() { tmux -L "$sock" capture-pane -p -t 0; }
fail() {
  echo "FAIL: $1" >&2
  screen >&2 || true
  exit 1
}
wait_for() {  # text, what it means
  for _ in $(seq 1 200); do  # a sanitizer build starts slowly
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "$2"
}

# Without the sample book the missing-book alert comes before the desktop.
if [ ! -f "$work/QF50BOOK.DEM" ]; then
  wait_for "QF50BOOK.DEM is not present" "the missing-book alert"
  tmux -L "$sock" send-keys -t 0 Enter
fi
wait_for "Version 5.04" "the title window with the version"
screen | grep -qF "The Quillfin" || fail "the product name in the title window"
screen | head -1 | grep -qF "Config" || fail "the menu bar"

tmux -L "$sock" send-keys -t 0 M-h
wait_for "About This Program" "Alt+H opening the Help menu"
tmux -L "$sock" send-keys -t 0 Enter
wait_for "dirty old book of loran numbers" "the first help box"
tmux -L "$sock" send-keys -t 0 Escape
wait_for "The Quillfin is awaiting your command." "the ready window after the help box"

tmux -L "$sock" send-keys -t 0 C-x
for _ in $(seq 1 100); do
  [ -f "$work/finished" ] && break
  sleep 0.1
done
[ -f "$work/finished" ] || fail "Ctrl-X ending the program"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
cmp -s "$work/before.stty" "$work/after.stty" || fail "terminal settings not restored"
echo "program: ok"
