#!/usr/bin/python3
"""Compile a grammar: make_tables.py SOURCE.grammar TABLE.cgt [TRANSLATION.map]

docs/grammar-tables.md describes the source and both results.
"""
import sys
from pathlib import Path

from grammar_source import GrammarError, read_grammar
from parser_table import build_parser
from scanner_table import build_scanner
from table_file import encode_tables


def encode_translations(grammar):
    """A rule replaces its text wherever it occurs in a name, so no other name or result may contain it."""
    names = [symbol.name for symbol in grammar.symbols if not symbol.is_token]
    for name in grammar.translations:
        for other in names + list(grammar.translations.values()):
            if name != other and name in other:
                raise GrammarError(f"the translated name {name} is part of {other}")
    return "".join(f"{name}\t{text}\n" for name, text in grammar.translations.items()).encode("iso8859-1")


def main(source, table, translation=None):
    try:
        grammar = read_grammar(Path(source).read_text(encoding="utf-8"))
        results = {table: encode_tables(grammar, build_scanner(grammar), build_parser(grammar))}
        if translation:
            results[translation] = encode_translations(grammar)
    except GrammarError as error:
        sys.exit(f"{source}: {error}")
    for path, content in results.items():
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        Path(path).write_bytes(content)


if __name__ == "__main__":
    if not 3 <= len(sys.argv) <= 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
