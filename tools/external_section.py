#!/usr/bin/env python3
"""Writes the C++ source of an external's description section from its rows file.

The rows file holds the kind tag on its first line, the base row id on its second, and then the rows verbatim,
one a line, in Windows-1252 or UTF-8 as the module means them.
"""
import sys

SECTION = ".kes_external"


def main(rows_path, output_path):
    with open(rows_path, "rb") as rows_file:
        lines = rows_file.read().split(b"\n")
    if len(lines) < 2 or len(lines[0]) != 4:
        sys.exit(f"{rows_path}: the first line must be a four-character tag, the second the base id")
    tag, base = lines[0], int(lines[1])
    rows = [line.rstrip(b"\r") for line in lines[2:]]
    while rows and not rows[-1]:
        rows.pop()
    if any(not row for row in rows):
        sys.exit(f"{rows_path}: an empty row would end the table early")
    data = tag + base.to_bytes(2, "little") + bytes(8) + b"".join(row + b"\0" for row in rows) + b"\0"
    body = ",".join(str(byte) for byte in data)
    with open(output_path, "w", encoding="ascii") as output:
        output.write("// Generated from the module's rows file; do not edit.\n")
        output.write(f'__attribute__((used, section("{SECTION}"))) const unsigned char kesExternalSection[] = {{{body}}};\n')


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
