#!/usr/bin/env bash
# Runs the same small programs as methods in pardorun, in Lua and in CPython, each as a whole process, and prints
# each one's time with pardorun's ratios against the two. Then the time from starting pardorun with the stockroom's
# library until it has gone again, when the start-up method does nothing but quit.
# Usage: run.sh INSTALLATION
set -euo pipefail
installation=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
programs=(loop text list notation records)
# A run that takes longer than this has hung (an alert waiting for an answer, say).
longest_run=600

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export QUELVANE_HOME=$folder/home QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$folder/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$folder"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Prints the milliseconds that the command takes; a failed or hung run stops the benchmark.
timed() {
    local started
    started=$(now_ms)
    if ! timeout "$longest_run" "$@" >"$folder/output" 2>&1; then
        echo "failed: $*" >&2
        cat "$folder/output" >&2
        exit 1
    fi
    echo $(($(now_ms) - started))
}

ratio() { awk -v ours="$1" -v theirs="$2" 'BEGIN { printf "%.2f", ours / (theirs > 0 ? theirs : 1) }'; }

have_lua=yes
command -v lua5.4 >/dev/null || { have_lua=; echo "lua5.4 is not installed: its column is left out."; }

printf '%-10s %10s %10s %10s %9s %9s\n' program pardorun python3 lua5.4 /python3 /lua5.4
for program in "${programs[@]}"; do
    "$installation/pardolib" build "$here/$program.txt" -o "$folder/$program.lbs" >/dev/null
    rm -f "$folder"/bench.*
    ours=$(timed "$installation/pardorun" "$folder/$program.lbs")
    rm -f "$folder"/bench.*
    python=$(timed python3 "$here/$program.py")
    lua=- lua_ratio=-
    # The records program has no Lua side: the comparison is with Python's sqlite3.
    if [ -n "$have_lua" ] && [ -f "$here/$program.lua" ]; then
        lua=$(timed lua5.4 "$here/$program.lua")
        lua_ratio=$(ratio "$ours" "$lua")
    fi
    [ "$lua" = - ] || lua=${lua}ms
    printf '%-10s %10s %10s %10s %9s %9s\n' "$program" "${ours}ms" "${python}ms" "$lua" "$(ratio "$ours" "$python")" \
        "$lua_ratio"
done

# The stockroom's library, whose start-up method quits before its first line of work: the runtime goes idle once,
# opens the library, runs that line and ends.
sed -e 's/@PORT@/0/g' -e 's|@FOLDER@|.|g' -e 's/^    method 0 0 .*$/&\n        Quit program/' \
    "$here/../../examples/stockroom/stockroom.txt" >"$folder/startup.txt"
"$installation/pardolib" build "$folder/startup.txt" -o "$folder/startup.lbs" >/dev/null
echo "start-up with the stockroom's library to its first idle pass, its start-up method and out:" \
    "$(timed "$installation/pardorun" "$folder/startup.lbs") ms"
