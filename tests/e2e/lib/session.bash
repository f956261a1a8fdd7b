# Sourced by the end-to-end tests once `bin` names the program: a scratch directory `work` and a
# tmux server `sock`, both removed on exit, and the helpers that drive the program's pane.
work=$(mktemp -d)
sock="qf-$(basename "$0" .sh)-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the program at 80x25 in $work, with NAME=value arguments added to its environment;
# $work/finished appears when it has ended.
start_program() {
  local assignments=""
  for a in "$@"; do assignments+=" $(printf '%q' "$a")"; done
  cat >"$work/run.sh" <<SCRIPT
cd "$work"
env$assignments "$bin"
touch finished
sleep 60
SCRIPT
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "TERM=xterm-256color bash $work/run.sh"
}

screen() { tmux -L "$sock" capture-pane -p -t 0; }
keys() {
  tmux -L "$sock" send-keys -t 0 "$@"
  sleep 0.2
}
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
# A TD stored at byte `offset` of `file`, as the edit screen shows it (decimals cut).
stored_td() {  # file, offset
  od -A n -t f8 -j "$2" -N 8 "$1" | awk '{ split($1, p, "."); printf "%s.%s", p[1], substr(p[2] "00", 1, 2) }'
}
# Ctrl-X, and the program must end.
exit_program() {
  keys C-x
  for _ in $(seq 1 100); do
    [ -f "$work/finished" ] && return 0
    sleep 0.1
  done
  fail "Ctrl-X ending the program"
}
