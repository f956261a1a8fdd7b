#!/usr/bin/env bash
# The printer filters as the README gives them: each runs the way a printer pipe runs its
# command (/bin/sh -c, the stream on standard input), and a stream already appended to LPT1.PRN
# is turned into a PDF afterwards. A chart of the sample book is drawn in each format.
set -euo pipefail
bin_dir=${1:?usage: print_filters.sh BUILD_DIR}
bin_dir=$(cd "$bin_dir" && pwd)
src=${QF_SOURCE_DIR:?QF_SOURCE_DIR must name the source tree}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export PATH="$bin_dir:$work/bin:$PATH" HOME="$work"
mkdir -p bin reports
fail() { echo "FAIL: $*" >&2; exit 1; }

# Two sheets of 80 columns (6.75 points each on letter paper): a reset, a degree sign (248) and box line (205), each sheet ending in byte 140.
printf '\033@\r\nTHE QUILLFIN  27\370 30.5\r\n\315\315\315\r\n\214PAGE TWO\r\n\214' >LPT1.PRN

pdf_filter='|quillfin print-pdf > "$HOME/reports/$(date +%Y%m%d-%H%M%S).pdf"'
/bin/sh -c "${pdf_filter#|}" <LPT1.PRN >/dev/null 2>&1
set -- reports/*.pdf
[ $# -eq 1 ] && [ -s "$1" ] || fail "the PDF filter wrote no file: $*"
pages=$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "the PDF has $pages pages, not 2"
pdftotext -layout -fixed 6.75 "$1" - | grep -q 'THE QUILLFIN  27° 30.5' || fail "the PDF text does not read back"

# lp stands in for the spooler: it keeps what it is given.
printf '#!/bin/sh\ncat >"%s/spooled.txt"\n' "$work" >bin/lp
chmod +x bin/lp
text_filter='|quillfin print-text | lp'
/bin/sh -c "${text_filter#|}" <LPT1.PRN >/dev/null 2>&1
printf '\nTHE QUILLFIN  27\302\260 30.5\n\342\225\220\342\225\220\342\225\220\n\fPAGE TWO\n' >expected.txt
cmp -s spooled.txt expected.txt || fail "the text filter sent: $(od -c spooled.txt | head)"

quillfin print-pdf LPT1.PRN -o reports.pdf
[ "$(pdfinfo reports.pdf | awk '/^Pages:/ {print $2}')" = 2 ] || fail "print-pdf -o"

for format in pdf svg png; do
  quillfin chart "$src/data/QF50BOOK.DEM" -o "chart.$format" || fail "chart.$format"
  [ -s "chart.$format" ] || fail "chart.$format is empty"
done
# The PNG header's width and height, big-endian after the signature and the IHDR tag.
size=$(od -An -tu1 -j16 -N8 chart.png | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
[ "$size" = 1100x850 ] || fail "chart.png is $size, not 1100x850"
echo "print filters: ok"
