#!/usr/bin/env bash
# The real program in tmux at 80x25: the title and version show, Alt+H opens the Help menu, a
# printer port chosen in the Config menu reaches the menu bar and the file, the command shell
# clears the screen under its banner and gives the screen back, Ctrl-X ends the program with the
# terminal as it was.
set -euo pipefail
bin_dir=${1:?usage: program.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

export LC_ALL=C.UTF-8
unset TMUX

# shellcheck source=lib/session.bash
source "$(dirname "$0")/lib/session.bash"

cp "$src/data/QF50CNFG.PMS" "$work/"
for f in QF50BOOK.DEM QF50NOTE.DEM; do
  [ -f "$src/data/$f" ] && cp "$src/data/$f" "$work/"
done

# The command interpreter leaves a mark and ends when the test lets it.
printf '#!/bin/sh\ntouch "%s/shell-ran"\nfor i in $(seq 1 100); do [ -f "%s/shell-go" ] && exit 0; sleep 0.1; done\n' \
  "$work" "$work" >"$work/fake-shell"
chmod +x "$work/fake-shell"

# The pane records the terminal settings around the run.
cat >"$work/run.sh" <<SCRIPT
cd "$work"
echo "what the terminal showed before"
stty -g >before.stty
COMSPEC="$work/fake-shell" "$bin"
echo \$? >status
stty -g >after.stty
touch finished
sleep 60
SCRIPT

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "TERM=xterm-256color bash $work/run.sh 2>$work/stderr"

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

# Config > Ptr Port, the third button.
tmux -L "$sock" send-keys -t 0 M-c
wait_for "Ptr Port" "Alt+C opening the Config menu"
tmux -L "$sock" send-keys -t 0 p
wait_for "PRINTER PORT SELECTION" "the printer port box"
tmux -L "$sock" send-keys -t 0 Right Right Enter
wait_for "LPT3: C:" "LPT3: in the status fields"
for _ in $(seq 1 50); do
  [ "$(dd if="$work/QF50CNFG.PMS" bs=1 skip=146 count=5 2>/dev/null)" = "LPT3:" ] && break
  sleep 0.1
done
[ "$(dd if="$work/QF50CNFG.PMS" bs=1 skip=146 count=5 2>/dev/null)" = "LPT3:" ] ||
  fail "LPT3: saved in QF50CNFG.PMS"

# F10: the interpreter runs and the screen comes back as it was.
before=$(screen)
tmux -L "$sock" send-keys -t 0 F10
for _ in $(seq 1 100); do
  [ -f "$work/shell-ran" ] && break
  sleep 0.1
done
[ -f "$work/shell-ran" ] || fail "F10 starting the command interpreter"
# The banner stands alone at the top left of a cleared screen, naming the word a shell knows.
sleep 0.3
banner="Type exit to end the shell and return to the program."
[ "$(screen | head -1)" = "$banner" ] || fail "the shell banner on row 1"
[ -z "$(screen | tail -n +2 | tr -d ' \n')" ] || fail "the screen cleared under the banner"
touch "$work/shell-go"
for _ in $(seq 1 50); do
  [ "$(screen)" = "$before" ] && break
  sleep 0.1
done
[ "$(screen)" = "$before" ] || fail "the screen after the command shell"

tmux -L "$sock" send-keys -t 0 C-x
for _ in $(seq 1 100); do
  [ -f "$work/finished" ] && break
  sleep 0.1
done
[ -f "$work/finished" ] || fail "Ctrl-X ending the program"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
cmp -s "$work/before.stty" "$work/after.stty" || fail "terminal settings not restored"
echo "program: ok"
