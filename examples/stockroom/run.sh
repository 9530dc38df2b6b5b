#!/usr/bin/env bash
# Builds the stockroom library and runs it in pardorun on the offscreen platform, in a folder of its own, then shows
# what came out: the first lines of the export and the page count of the printed price list.
#   examples/stockroom/run.sh INSTALLATION [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
installation=$(realpath "$1")
folder=${2:-$(mktemp -d)}
# A start-up that stops at an error waits for the user; with no one at the keys the run is ended after this long.
longest_run=300

rm -rf "$folder/home" "$folder/share"
mkdir -p "$folder"
cd "$folder"
rm -f stockroom.df1 stockroom.csv stockroom.lbs stockroom.err
"$installation/pardolib" build "$here/stockroom.txt" -o stockroom.lbs

status=0
QUELVANE_HOME=$folder/home XDG_DATA_HOME=$folder/share QT_QPA_PLATFORM=offscreen \
    timeout "$longest_run" "$installation/pardorun" "$folder/stockroom.lbs" 2>stockroom.err || status=$?
messages=$(grep -v -e '^QPainter' -e '^QStandardPaths' stockroom.err || true)
if [[ $status -ne 0 ]] || ! grep -q '^Stockroom: every step done$' <<<"$messages"; then
    printf 'The stockroom ended with status %s:\n%s\n' "$status" "$messages" >&2
    exit $((status == 0 ? 1 : status))
fi

printf '\nThe stockroom: 10,000 items inserted, listed, sorted, searched, exported and printed.\n'
printf '\nThe first lines of %s/stockroom.csv:\n\n' "$folder"
head -n 3 stockroom.csv | sed 's/^/    /'
printed=$(ls "$folder"/home/print/*.pdf)
printf '\nThe price list, %s: %s pages\n' "$printed" "$(pdfinfo "$printed" | sed -n 's/^Pages: *//p')"
