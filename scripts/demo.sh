#!/usr/bin/env bash
# Lays out the demo data directory: the supplied configuration file and the sample book.
set -euo pipefail
dir=${1:-demo}
mkdir -p "$dir"
for f in data/QF50CNFG.PMS data/QF50BOOK.DEM data/QF50NOTE.DEM; do
  [ -f "$f" ] || continue
  [ -f "$dir/$(basename "$f")" ] || cp "$f" "$dir/"
done
