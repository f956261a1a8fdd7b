#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for RUNS inputs at once, each starting from its corpus,
# and merges what reached new code back into tests/fuzz/corpus/NAME. A finding is saved under
# BUILD_DIR/findings and makes the run fail.
set -euo pipefail
build=${1:?usage: fuzz.sh BUILD_DIR RUNS}
runs=${2:?usage: fuzz.sh BUILD_DIR RUNS}
mkdir -p "$build/findings"

fuzz_one() {
  local target=$1 name=${1##*/fuzz_}
  local corpus="tests/fuzz/corpus/$name" log="$build/fuzz-$name.log" work
  work=$(mktemp -d)
  mkdir -p "$corpus"
  if ! "$target" -runs="$runs" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$work" "$corpus" 2>"$log"; then
    echo "== $name: FINDING, see $log and $build/findings/"
    rm -rf "$work"
    return 1
  fi
  "$target" -merge=1 "$corpus" "$work" >/dev/null 2>&1
  rm -rf "$work"
  echo "== $name: $(grep -h 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs," \
    "$(grep -h 'stat::new_units_added' "$log" | awk '{print $2}') new inputs, no finding"
}

pids=()
for target in "$build"/fuzz_*; do
  fuzz_one "$target" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
