#!/usr/bin/env bash
# Lays out the demo data directory: the supplied configuration file, the sample book and a
# sample data file of the older version to convert.
set -euo pipefail
dir=${1:-demo}
mkdir -p "$dir"
for f in data/QF50CNFG.PMS data/QF50BOOK.DEM data/QF50NOTE.DEM data/LOCATION.DEM; do
  [ -f "$f" ] || continue
  [ -f "$dir/$(basename "$f")" ] || cp "$f" "$dir/"
done
