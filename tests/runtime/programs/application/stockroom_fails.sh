#!/usr/bin/env bash
# The stockroom's runner when the start-up cannot make its data file: it ends at once with a status that is not 0 and
# shows what the runtime said.
#   stockroom_fails.sh INSTALLATION FOLDER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(realpath -m "$2")
rm -rf "$folder"
mkdir -p "$folder/example"
cp "$here/../../../../examples/stockroom/"{run.sh,stockroom.txt,restock.xml} "$folder/example/"
# A folder that cannot hold files: the data file cannot be made there.
sed -i 's|{./stockroom.df1,STOCKROOM}|{/proc/stockroom.df1,STOCKROOM}|' "$folder/example/stockroom.txt"
grep -q /proc/stockroom.df1 "$folder/example/stockroom.txt" || { echo "the start-up makes no data file" >&2; exit 1; }

started=$(date +%s)
"$folder/example/run.sh" "$1" "$folder/run" >"$folder/out" 2>"$folder/err"
status=$?
cat "$folder/err"
if ((status == 0)); then echo "the runner ended with 0" >&2; exit 1; fi
grep -q '^/proc/stockroom.df1: ' "$folder/err" || { echo "the runtime's message was not shown" >&2; exit 1; }
# It does not wait for the runner's limit of five minutes.
(($(date +%s) - started < 60)) || { echo "the runner waited for its limit" >&2; exit 1; }
exit 0
