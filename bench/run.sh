#!/usr/bin/env bash
# Runs every benchmark of a build folder: the programs that measure single layers, then whole projects against their peers.
set -euo pipefail
build=$1
DUCKDB_VERSION=2.0.0-r.1

QUELVANE_HOME=$(mktemp -d)
export QUELVANE_HOME
trap 'rm -rf "$QUELVANE_HOME"' EXIT

for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program"
done
echo "== the runtime against lua5.4 and python3"
"$(dirname "$0")/application/run.sh" "$build/quelvane"
echo "== projects"
# DuckDB is a peer of the benchmark only: it goes into the build folder, and the product never sees it.
duckdb=$build/bench/duckdb
if [ ! -d "$duckdb/node_modules/@duckdb/node-api" ] && command -v npm >/dev/null; then
    npm install --silent --no-audit --no-fund --prefix "$duckdb" "@duckdb/node-api@$DUCKDB_VERSION"
fi
if [ -d "$duckdb/node_modules/@duckdb/node-api" ]; then
    "$(dirname "$0")/run-projects" "$build/quelvane/TessNode" --duckdb "$duckdb/node_modules"
else
    echo "DuckDB is left out: installing it needs npm (the Debian package npm, or the one that comes with Node.js)."
    "$(dirname "$0")/run-projects" "$build/quelvane/TessNode"
fi
