#!/usr/bin/env bash
# Runs every benchmark of a build folder: the programs that measure single layers, then whole projects against their peers.
set -euo pipefail
build=$1

QUELVANE_HOME=$(mktemp -d)
export QUELVANE_HOME
trap 'rm -rf "$QUELVANE_HOME"' EXIT

for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program"
done
echo "== projects"
"$(dirname "$0")/run-projects" "$build/quelvane/TessNode"
