#!/usr/bin/env bash
# Installs the packages of packages.txt that this machine lacks. Does nothing when all are there.
set -euo pipefail

mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$(dirname "$0")/packages.txt")

if ! command -v dpkg-query >/dev/null; then
    echo "This is not a Debian system; make sure that the equivalents of these are installed: ${wanted[*]}" >&2
    exit 0
fi

# A name that an installed package provides counts as installed: a Node.js that brings its own npm provides "npm",
# and installing Debian's npm beside it would fail.
declare -A present
while read -r status name provides; do
    [[ $status == installed ]] || continue
    present[$name]=1
    for provided in ${provides//,/ }; do [[ $provided == [a-z0-9]* ]] && present[$provided]=1; done
done < <(dpkg-query -W -f '${db:Status-Status} ${Package} ${Provides}\n')

missing=()
for package in "${wanted[@]}"; do
    [[ -n ${present[$package]:-} ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
