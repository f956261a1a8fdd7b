#!/usr/bin/env bash
# The bash completion script, sourced as bash-completion would and asked for completions the
# way bash asks (COMP_WORDS, COMP_CWORD, COMPREPLY) for words typed after the built program.
set -euo pipefail
bin_dir=${1:?usage: completion.sh BUILD_DIR}
bin=$(cd "$bin_dir" && pwd)/quillfin
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $1" >&2
  exit 1
}

# shellcheck source=/dev/null
source "$src/completion/quillfin"
complete -p quillfin | grep -q -- '-F _quillfin' || fail "completion registered for quillfin"

cd "$work"
touch QF50BOOK.DEM notebook.csv
mkdir boats

# The completions of the last word typed, sorted, on one line.
offered() {
  COMP_WORDS=("$bin" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quillfin
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}
expect() {  # expected, words typed...
  local want=$1
  shift
  local got
  got=$(offered "$@")
  [ "$got" = "$want" ] || fail "quillfin $* <Tab>: offered '$got', not '$want'"
}

expect "calibrate chart export import import-tds pos2td print-pdf print-text restore td2pos" ""
expect "import import-tds" "im"
expect "--help --init --sample --version -h" "-"
expect "boats" --init ""
expect "--force --format" export --f
expect "csv gpx" export --format ""
expect "exact" export QF50BOOK.DEM --positions e
expect "a4" print-pdf --paper a
expect "--dry-run" import-tds notebook.csv QF50BOOK.DEM --d
expect "QF50BOOK.DEM" export Q
expect "QF50BOOK.DEM boats notebook.csv" chart ""
expect "QF50BOOK.DEM" export QF50BOOK.DEM -o Q
expect "" td2pos --triplet ""
# Every option a subcommand's help lists is offered.
for sub in $("$bin" --help | awk '/^Subcommands:/ {on = 1; next} on && /^  / {print $1}'); do
  for option in $("$bin" "$sub" --help | grep -o -- ' --[a-z-]*' | sort -u); do
    offered "$sub" -- | grep -qw -- "$option" || fail "$sub: $option not offered"
  done
done
echo "completion: ok"
