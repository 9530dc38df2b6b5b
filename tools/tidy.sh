#!/usr/bin/env bash
# Runs clang-tidy over the given files and folders, or over all sources.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset lint --log-level=WARNING >/dev/null
cmake --build build/lint --target generated_headers
find "${@:-.}" -path ./build -prune -o -name '*.cpp' -print0 |
    xargs -0 -P "$(nproc)" -n 1 clang-tidy -p build/lint --quiet 2> >(grep -v 'warnings\? generated' >&2)
