"""Writes the tables of a grammar in the .cgt format."""
import struct

BANNER = "Quelvane grammar table"
RESERVED = None
INITIAL_STATE = 0


def _string(units):
    return struct.pack(f"<{len(units) + 1}H", *units, 0)


def _units(text):
    data = text.encode("utf-16-le")
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def _entry(value):
    if value is RESERVED:
        return b"E"
    if isinstance(value, bool):
        return b"B" + bytes([value])
    if isinstance(value, int):
        return b"I" + struct.pack("<H", value)
    return b"S" + _string(_units(value) if isinstance(value, str) else value)


def _record(kind, *values):
    return b"M" + struct.pack("<H", len(values) + 1) + b"b" + kind + b"".join(map(_entry, values))


def _groups(groups):
    return [value for group in groups for value in (*group, RESERVED)]


def _records(grammar, scanner, parser):
    texts = [grammar.settings[name] for name in ("name", "version", "author", "about")]
    yield _record(b"P", *texts, grammar.case_sensitive, grammar.start)
    yield _record(b"T", *map(len, (grammar.symbols, scanner.character_sets, grammar.rules, scanner.states, parser)))
    yield _record(b"I", INITIAL_STATE, INITIAL_STATE)
    for number, symbol in enumerate(grammar.symbols):
        yield _record(b"S", number, symbol.name, symbol.kind)
    for number, units in enumerate(scanner.character_sets):
        yield _record(b"C", number, units)
    for number, (head, body) in enumerate(grammar.rules):
        yield _record(b"R", number, head, RESERVED, *body)
    for number, (accepted, edges) in enumerate(scanner.states):
        yield _record(b"D", number, accepted is not None, accepted or 0, RESERVED, *_groups(edges))
    for number, actions in enumerate(parser):
        yield _record(b"L", number, RESERVED, *_groups(actions))


def encode_tables(grammar, scanner, parser):
    return _string(_units(BANNER)) + b"".join(_records(grammar, scanner, parser))
