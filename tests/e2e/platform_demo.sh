#!/usr/bin/env bash
# The demonstration binary in a real 80x25 terminal (tmux): the window and its boxes are drawn,
# Alt+letter and Esc-then-letter open the pull-downs, and after SIGTERM the terminal's settings are
# the ones it had before; then, under other terminal types, the keys as tmux sends them and Ctrl-X.
set -euo pipefail

build=${1:?usage: platform_demo.sh BUILD_DIR}
demo=$(cd "$build" && pwd)/quillfin_demo
[ -x "$demo" ] || { echo "FAIL: $demo is missing"; exit 1; }

export LC_ALL=C.UTF-8
case ${TERM:-dumb} in dumb | unknown) export TERM=xterm ;; esac
unset TMUX

work=$(mktemp -d)
sock="qf-e2e-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The pane keeps the tty settings before and after the demo, and the demo's pid and exit status.
cat >"$work/pane.sh" <<EOF
stty -g >"$work/before"
sh -c 'echo \$\$ >"$work/pid"; exec "$demo" 2>"$work/stderr"'
echo \$? >"$work/rc"
stty -g >"$work/after"
exec sleep 600
EOF
tm new-session -d -x 80 -y 25 -s e2e "sh $work/pane.sh"

screen() { tm capture-pane -p -t e2e; }
shows() { screen | grep -qF -- "$1"; }
lacks() { ! shows "$1"; }
fail() {
  echo "FAIL: $1"
  echo "--- screen:"
  screen || true
  [ -s "$work/stderr" ] && { echo "--- stderr:"; cat "$work/stderr"; }
  exit 1
}
# Polls until the check holds (20 s at most: a sanitizer build starts slowly).
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}
expect() {
  local what=$1
  shift
  "$@" || fail "$what"
}

wait_until "the window" shows "Waypoint"
for text in "┌" "─" "┐" "└" "┘" "│" "Name: Gulf reef" "TD1  14243.18" "27°58.00' N" "Ω" " File  Help"; do
  expect "the screen shows '$text'" shows "$text"
done
expect "no pull-down yet" lacks "Open..."
# Colours: the desktop is bright white on blue, the window black on white.
colours=$(tm capture-pane -e -p -t e2e)
expect "a blue desktop" grep -qF $'\e[97m\e[44m \u03A9' <<<"$colours"
expect "a black on white window" grep -qF $'\e[30m\e[47m\u2502 \u2502 TD1' <<<"$colours"

tm send-keys -t e2e M-f
wait_until "the File menu after Alt+F" shows "Open..."
expect "the File menu lists Exit" shows "Exit      Ctrl-X"
tm send-keys -t e2e Escape
wait_until "the File menu to close" lacks "Open..."

# A lone Esc stands for Alt: the letter after it opens that menu.
tm send-keys -t e2e Escape
sleep 0.6
tm send-keys -t e2e h
wait_until "the Help menu after Esc, H" shows "About"
expect "the window is still there" shows "Name: Gulf reef"

kill -TERM "$(cat "$work/pid")"
wait_until "the demo to end" test -s "$work/after"
expect "exit status 143 after SIGTERM (got $(cat "$work/rc"))" test "$(cat "$work/rc")" = 143
expect "the tty settings are restored" cmp -s "$work/before" "$work/after"
wait_until "the shell's screen back" lacks "Waypoint"
# The keys as tmux sends them reach the program the same under other terminal types, and their
# screens carry no terminfo delays ("$<5>") as text.
for term in xterm vt100; do
  tm kill-server 2>/dev/null || true
  # A server of its own: a new session on the socket of one still shutting down can fail.
  sock="qf-e2e-$$-$term"
  rm -f "$work/after" "$work/rc"
  tm new-session -d -x 80 -y 25 -s e2e "env TERM=$term sh $work/pane.sh"
  wait_until "the window under $term" shows "Name: Gulf reef"
  expect "no delays shown under $term" lacks '$<'
  tm send-keys -t e2e Home X End BSpace
  wait_until "Home, End and Backspace in the field under $term" shows "Name: XGulf ree "
  tm send-keys -t e2e -H e6  # Alt+F sent as the eighth bit
  wait_until "the File menu after 8-bit Alt+F under $term" shows "Open..."
  tm send-keys -t e2e Escape
  wait_until "the File menu to close under $term" lacks "Open..."
  tm send-keys -t e2e C-x
  wait_until "the demo to end under $term" test -s "$work/after"
  expect "exit status 0 after Ctrl-X under $term" test "$(cat "$work/rc")" = 0
  expect "the tty settings are restored under $term" cmp -s "$work/before" "$work/after"
done
echo "platform demo: every check passed"
