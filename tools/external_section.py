#!/usr/bin/env python3
"""Writes the C++ source of an external's description section from its rows file and, with --table, the command
table of a module built on the externals framework.

The rows file holds the kind tag on its first line, the base row id on its second, and then the rows verbatim,
one a line, in Windows-1252 or UTF-8 as the module means them. A row may end with a tab and the qualified name of
the function that handles it; the name is not part of the row.
"""
import argparse
import sys

SECTION = ".kes_external"


def read_rows(rows_path):
    with open(rows_path, "rb") as rows_file:
        lines = rows_file.read().split(b"\n")
    if len(lines) < 2 or len(lines[0]) != 4:
        sys.exit(f"{rows_path}: the first line must be a four-character tag, the second the base id")
    tag, base = lines[0], int(lines[1])
    rows = [line.rstrip(b"\r") for line in lines[2:]]
    while rows and not rows[-1]:
        rows.pop()
    texts, handlers = [], []
    for row in rows:
        text, _, handler = row.partition(b"\t")
        if not text:
            sys.exit(f"{rows_path}: an empty row would end the table early")
        texts.append(text)
        handlers.append(handler.strip().decode("ascii"))
    return tag, base, texts, handlers


def write_section(output_path, tag, base, texts):
    data = tag + base.to_bytes(2, "little") + bytes(8) + b"".join(text + b"\0" for text in texts) + b"\0"
    body = ",".join(str(byte) for byte in data)
    with open(output_path, "w", encoding="ascii") as output:
        output.write("// Generated from the module's rows file; do not edit.\n")
        output.write(f'__attribute__((used, section("{SECTION}"))) const unsigned char kesExternalSection[] = {{{body}}};\n')


def write_table(output_path, module, base, handlers):
    """Command n is row n - 1 of the file (the base row is command 1); index 0 stays empty."""
    declared = sorted({handler for handler in handlers if handler})
    lines = ["// Generated from the module's rows file; do not edit.", '#include "externals/framework/Framework.h"', ""]
    for handler in declared:
        space, _, name = handler.rpartition("::")
        declaration = f"void {name}(RuntimeCallback cb);"
        lines.append(f"namespace {space} {{ {declaration} }}" if space else declaration)
    entries = ["nullptr"] + [f"&::{handler}" if handler else "nullptr" for handler in handlers]
    lines += ["", "namespace {", "const ::kes::ext::CommandHandler kHandlers[] = {"]
    lines += [f"    {entry}," for entry in entries]
    lines += ["};", "}  // namespace", ""]
    lines.append(f'const ::kes::ext::CommandTable kes::ext::kCommandTable{{kHandlers, "{module}", {base}}};')
    with open(output_path, "w", encoding="ascii") as output:
        output.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("rows")
    parser.add_argument("section")
    parser.add_argument("--table", nargs=2, metavar=("MODULE", "OUTPUT"))
    arguments = parser.parse_args()
    tag, base, texts, handlers = read_rows(arguments.rows)
    write_section(arguments.section, tag, base, texts)
    if arguments.table:
        write_table(arguments.table[1], arguments.table[0], base, handlers)
    elif any(handlers):
        sys.exit(f"{arguments.rows}: handlers are named, but the module is not built on the framework")


if __name__ == "__main__":
    main()
