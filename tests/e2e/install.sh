#!/usr/bin/env bash
# Installed into a prefix of its own: the program, its supplied files and the man page land
# where they belong, --init --sample makes a directory ready without overwriting anything, the
# installed program starts there in tmux, and groff reads the man page without a warning.
set -euo pipefail
bin_dir=${1:?usage: install.sh BUILD_DIR}
build=$(cd "$bin_dir" && pwd)
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

export LC_ALL=C.UTF-8
unset TMUX

work=$(mktemp -d)
sock="qf-install-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/bin/quillfin"
[ -x "$bin" ] || fail "bin/quillfin installed"
for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM; do
  cmp -s "$src/data/$f" "$prefix/share/quillfin/$f" || fail "share/quillfin/$f installed"
done
man="$prefix/share/man/man1/quillfin.1"
[ -f "$man" ] || fail "share/man/man1/quillfin.1 installed"
groff -ww -man -z "$man" 2>"$work/groff.err" || fail "groff on the man page"
[ ! -s "$work/groff.err" ] || fail "groff warnings: $(cat "$work/groff.err")"

cmp -s "$src/completion/quillfin" "$prefix/share/bash-completion/completions/quillfin" ||
  fail "share/bash-completion/completions/quillfin installed"
[ "$("$bin" --version)" = "quillfin 5.04" ] || fail "--version"

boat="$work/boat"
"$bin" --init "$boat" --sample >"$work/init.out" || fail "--init --sample"
for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM; do
  cmp -s "$src/data/$f" "$boat/$f" || fail "--init --sample copying $f"
done
# Run again after a change: nothing is overwritten, and the command says so.
printf 'mine' >"$boat/QF50BOOK.DEM"
"$bin" --init "$boat" --sample >"$work/again.out" || fail "--init a second time"
grep -qF "QF50BOOK.DEM exists and is kept as it is." "$work/again.out" || fail "the kept file named"
[ "$(cat "$boat/QF50BOOK.DEM")" = mine ] || fail "an existing book overwritten"
cp "$src/data/QF50BOOK.DEM" "$boat/"

# Without --sample only the configuration file comes.
"$bin" --init "$work/plain" >/dev/null || fail "--init alone"
[ -f "$work/plain/QF50CNFG.PMS" ] && [ ! -e "$work/plain/QF50BOOK.DEM" ] || fail "--init alone"

# A directory that cannot be made: a message and status 1.
touch "$work/afile"
status=0
"$bin" --init "$work/afile" 2>"$work/err.out" >/dev/null || status=$?
[ "$status" = 1 ] && grep -qF "cannot make the directory" "$work/err.out" || fail "--init on a file"

cat >"$work/run.sh" <<SCRIPT
cd "$boat"
"$bin"
touch "$work/finished"
sleep 60
SCRIPT
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "TERM=xterm-256color bash $work/run.sh 2>$work/stderr"
screen() { tmux -L "$sock" capture-pane -p -t 0; }
wait_screen() {  # text, what it means
  for _ in $(seq 1 200); do
    screen | grep -qF "$1" && return 0
    sleep 0.1
  done
  screen >&2
  fail "$2"
}
wait_finished() {  # what it means
  for _ in $(seq 1 100); do
    [ -f "$work/finished" ] && return 0
    sleep 0.1
  done
  fail "$1"
}
wait_screen "Version 5.04" "the installed program's title screen"
tmux -L "$sock" send-keys -t 0 C-x
wait_finished "Ctrl-X ending the installed program"

# Started where --init was not run: after the alert the terminal keeps a line that says what to do.
mkdir "$work/empty"
rm -f "$work/finished"
cat >"$work/run-empty.sh" <<SCRIPT
cd "$work/empty"
"$bin" 2>"$work/empty.err"
touch "$work/finished"
sleep 60
SCRIPT
# A server of its own: the first one may still be shutting down.
tmux -L "$sock" kill-server 2>/dev/null || true
sock="$sock-empty"
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "TERM=xterm-256color bash $work/run-empty.sh"
wait_screen "QF50CNFG.PMS is not present" "the missing-settings alert"
tmux -L "$sock" send-keys -t 0 Enter
wait_finished "Exit ending the program without settings"
grep -qF 'quillfin --init' "$work/empty.err" || fail "the --init hint after the alert: $(cat "$work/empty.err")"
echo "install: ok"
