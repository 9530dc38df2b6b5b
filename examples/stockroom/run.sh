#!/usr/bin/env bash
# Builds the stockroom library and runs it in pardorun on the offscreen platform, in a folder of its own, then shows
# what came out: the message that the start-up ends with, the first lines of the export, the page count of the
# printed price list and the rows that the grid project copied.
#   examples/stockroom/run.sh INSTALLATION [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
installation=$(realpath "$1")
folder=$(realpath -m "${2:-$(mktemp -d)}")
# A run that has not ended after this long has hung.
longest_run=300

mkdir -p "$folder"
cd "$folder"
rm -rf home share stockroom.df1 stockroom.csv restock.csv
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -e "s|@PORT@|$port|g" -e "s|@FOLDER@|$folder|g" "$here/stockroom.txt" >stockroom.txt
sed -e "s|@FOLDER@|$folder|g" "$here/restock.xml" >restock.xml
"$installation/pardolib" build stockroom.txt -o stockroom.lbs

# What the runtime's display layer says of its set-up, which is no message of the application's.
noise=(-e '^QPainter' -e '^QStandardPaths')
status=0
QUELVANE_HOME=$folder/home XDG_DATA_HOME=$folder/share QT_QPA_PLATFORM=offscreen \
    "$installation/pardorun" "$folder/stockroom.lbs" 2>stockroom.err &
runtime=$!
# The start-up says nothing until its closing message, after which it quits. Anything else it says is the runtime
# naming a failure, after which the runtime waits for the user (a method error) or goes idle (a record command that
# found no data file): with no one at the keys the session is ended once the failure has been named.
for ((tenth = 0; tenth < longest_run * 10; ++tenth)); do
    kill -0 "$runtime" 2>/dev/null || break
    said=$(grep -v "${noise[@]}" stockroom.err | head -n 1 || true)
    if [[ -n $said && $said != 'Stockroom: every step done'* ]]; then
        sleep 1
        break
    fi
    sleep 0.1
done
kill -TERM "$runtime" 2>/dev/null || true
wait "$runtime" || status=$?
messages=$(grep -v "${noise[@]}" stockroom.err || true)
done=$(grep '^Stockroom: every step done' <<<"$messages" || true)
if [[ $status -ne 0 || -z $done ]]; then
    printf 'The stockroom did not finish (the runtime ended with %s). It said:\n%s\n' "$status" "$messages" >&2
    exit $((status == 0 ? 1 : status))
fi

printed=$(ls "$folder"/home/print/*.pdf)
exported=$(wc -l <stockroom.csv)
copied=$(($(cat restock.csv 2>/dev/null | wc -l) - 1))
if [[ $exported -ne 10000 || $copied -ne $exported ]]; then
    printf 'The stockroom exported %s rows and the project copied %s.\n' "$exported" "$copied" >&2
    exit 1
fi
printf '\nThe stockroom: 10,000 items inserted, changed, listed, sorted, searched, queried in SQL, exported, printed,\ncopied on a grid node and imported again. Its start-up ended with:\n\n    %s\n' "$done"
printf '\nThe first lines of %s/stockroom.csv:\n\n' "$folder"
head -n 3 stockroom.csv | sed 's/^/    /'
printf '\nThe price list, %s: %s pages\n' "$printed" "$(pdfinfo "$printed" | sed -n 's/^Pages: *//p')"
printf '\nThe project restock.xml copied %s rows into %s/restock.csv:\n\n' "$copied" "$folder"
head -n 3 restock.csv | sed 's/^/    /'
