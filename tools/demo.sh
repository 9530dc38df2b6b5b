#!/usr/bin/env bash
# Runs examples/demo with the given installation, in build/demo/, and shows what went in and what came out; then
# the stockroom application in pardorun, in build/demo/stockroom/.
set -euo pipefail
node=$(realpath "$1/TessNode")
cd "$(dirname "$0")/.."

rm -rf build/demo
mkdir -p build/demo
cp examples/demo/*.{xml,csv} build/demo
cd build/demo

printf '\norders.csv:\n\n'
sed 's/^/    /' orders.csv
printf '\nRunning examples/demo/project.xml: read, look up the countries, calculate in JavaScript, store in SQLite.\n'
"$node" --file project.xml
"$node" --file check.xml
printf '\nThe table "sales" of build/demo/sales.db:\n\n'
sqlite3 :memory: '.separator ;' '.import sales.csv sales' '.mode column' 'SELECT * FROM sales' | sed 's/^/    /'

installation=$(dirname "$node")
cd ../..
printf '\nRunning examples/stockroom in pardorun with no one at the keys.\n'
examples/stockroom/run.sh "$installation" "$PWD/build/demo/stockroom"
