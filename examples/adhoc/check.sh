#!/usr/bin/env bash
# Builds the template library and a library whose start-up makes report documents with the create-report command,
# runs it in pardorun on the offscreen platform in a folder of its own, and ends with 0 when every command did as it
# should and quitting saved the two new documents where the file dialogs were told.
#   examples/adhoc/check.sh INSTALLATION [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
installation=$(realpath "$1")
folder=$(realpath -m "${2:-$(mktemp -d)}")
# A start-up that stops at an error waits for the user; with no one at the keys the run is ended after this long.
longest_run=120

mkdir -p "$folder"
cd "$folder"
rm -rf home share
"$installation/pardolib" build "$here/templates.txt" -o adhoc-templates.lbs
"$installation/pardolib" build "$here/adhoc.txt" -o adhoc.lbs

# Quitting asks to save the two new documents, front first: the file dialogs are answered with these names.
saved=("$folder/second-report.lbs" "$folder/first-report.lbs")
rm -f "${saved[@]}"

status=0
QUELVANE_HOME=$folder/home XDG_DATA_HOME=$folder/share QT_QPA_PLATFORM=offscreen ZARNO=$folder \
    QUELVANE_FILE_CHOICES=$(printf '%s\n' "${saved[@]}") \
    timeout "$longest_run" "$installation/pardorun" "$folder/adhoc.lbs" 2>adhoc.err || status=$?
messages=$(grep -v -e '^QPainter' -e '^QStandardPaths' adhoc.err || true)
if [[ $status -ne 0 ]] || ! grep -q '^Ad hoc reports: every step done$' <<<"$messages"; then
    printf 'The ad hoc reports ended with status %s:\n%s\n' "$status" "$messages" >&2
    exit $((status == 0 ? 1 : status))
fi
for file in "${saved[@]}"; do
    if [[ ! -s $file ]]; then
        printf 'Quitting did not save the document as %s\n' "$file" >&2
        exit 1
    fi
done
printf 'Ad hoc reports: two documents made from the template library and saved on quitting, an unknown template refused.\n'
