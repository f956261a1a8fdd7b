#!/usr/bin/env bash
# The Debian package made by CPack from this build: it holds the program, the supplied files,
# the man page and the completion script under /usr, depends on the libraries the program links,
# and the program unpacked from it runs and makes a directory ready with the samples.
set -euo pipefail
bin_dir=${1:?usage: package.sh BUILD_DIR}
build=$(cd "$bin_dir" && pwd)
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $1" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/quillfin_*_*.deb)
[ -f "$deb" ] || fail "no package made"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6 libcairo2 libgeographiclib libpugixml fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quillfin usr/share/man/man1/quillfin.1 usr/share/bash-completion/completions/quillfin \
  usr/share/quillfin/QF50CNFG.PMS usr/share/quillfin/QF50BOOK.DEM usr/share/quillfin/QF50NOTE.DEM; do
  [ -f "$root/$f" ] || fail "$f not in the package"
done
cmp -s "$src/completion/quillfin" "$root/usr/share/bash-completion/completions/quillfin" ||
  fail "the completion script packaged"

bin="$root/usr/bin/quillfin"
[ "$("$bin" --version)" = "quillfin 5.04" ] || fail "--version from the package"
"$bin" --init "$work/boat" --sample >/dev/null || fail "--init --sample from the package"
for f in QF50CNFG.PMS QF50BOOK.DEM QF50NOTE.DEM; do
  cmp -s "$src/data/$f" "$work/boat/$f" || fail "--init --sample copying $f from the package"
done
echo "package: ok"
