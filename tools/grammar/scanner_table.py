"""Turns the token patterns of a grammar into one deterministic automaton."""
from collections import defaultdict
from dataclasses import dataclass

from grammar_source import GrammarError

ALL_UNITS = frozenset(range(1, 0x10000))  # UTF-16 units; 0 ends a string in the table file
ESCAPES = {"t": "\t", "n": "\n", "r": "\r"}


@dataclass
class Scanner:
    character_sets: list  # each a sorted list of units
    states: list  # (accepted symbol or None, [(character set, target state)]); the first is the initial one


class _Automaton:
    """A nondeterministic automaton whose states are numbers; 0 is the initial one."""

    def __init__(self):
        self.count = 1
        self.free_moves = defaultdict(list)
        self.moves = defaultdict(list)  # state -> [(set of units, target)]
        self.accepted = {}

    def new_state(self, *reached_from):
        state = self.count
        self.count += 1
        for origin in reached_from:
            self.free_moves[origin].append(state)
        return state

    def closure(self, states):
        reached, pending = set(states), list(states)
        while pending:
            fresh = set(self.free_moves[pending.pop()]) - reached
            reached |= fresh
            pending += fresh
        return frozenset(reached)


class _Pattern:
    """Adds one regular expression to the automaton. Each method takes the state before and gives the one after."""

    def __init__(self, text, automaton, case_sensitive):
        self.text = text
        self.rest = list(text)
        self.automaton = automaton
        self.case_sensitive = case_sensitive

    def build(self):
        end = self.alternatives(0)
        if self.rest:
            raise GrammarError(f"unbalanced ) in /{self.text}/")
        return end

    def alternatives(self, start):
        ends = [self.sequence(start)]
        while self.skip("|"):
            ends.append(self.sequence(start))
        return self.automaton.new_state(*ends)

    def sequence(self, state):
        while self.rest and self.rest[0] not in "|)":
            state = self.repetition(state)
        return state

    def repetition(self, before):
        start = self.automaton.new_state(before)
        end = self.atom(start)
        operator = self.skip("*+?")
        if operator in ("*", "+"):
            self.automaton.free_moves[end].append(start)
        return self.automaton.new_state(end, before) if operator in ("*", "?") else self.automaton.new_state(end)

    def atom(self, start):
        if self.skip("("):
            end = self.alternatives(start)
            self.take()
            return end
        units = self.character_class() if self.skip("[") else self.folded({self.unit()})
        end = self.automaton.new_state()
        self.automaton.moves[start].append((units, end))
        return end

    def character_class(self):
        negated = self.skip("^")
        units = set()
        while not self.skip("]"):
            first = self.unit()
            units.update(range(first, (self.unit() if self.skip("-") else first) + 1))
        return ALL_UNITS - self.folded(units) if negated else self.folded(units)

    def folded(self, units):
        """The scanner of a grammar that ignores case looks for the lower-case form of each character."""
        return frozenset(units if self.case_sensitive else (ord(chr(unit).lower()[0]) for unit in units))

    def unit(self):
        character = self.take()
        if character == "\\":
            character = self.take()
            character = ESCAPES.get(character, character)
        return ord(character)

    def take(self):
        if not self.rest:
            raise GrammarError(f"/{self.text}/ ends too early")
        return self.rest.pop(0)

    def skip(self, characters):
        return self.take() if self.rest and self.rest[0] in characters else None


def _disjoint_sets(automaton):
    """Splits the units into classes that no move tells apart, so that the one large class is stored once."""
    sets = {units for moves in automaton.moves.values() for units, _ in moves}
    classes = [frozenset().union(*sets)]
    for units in sets:
        classes = [part for whole in classes for part in (whole & units, whole - units) if part]
    return sorted(sorted(part) for part in classes)


def build_scanner(grammar):
    automaton = _Automaton()
    for number, symbol in enumerate(grammar.symbols):
        if symbol.pattern:
            automaton.accepted[_Pattern(symbol.pattern, automaton, grammar.case_sensitive).build()] = number

    def accepted_symbol(states):
        candidates = [automaton.accepted[state] for state in states if state in automaton.accepted]
        return min(candidates, key=lambda number: (not grammar.symbols[number].is_literal, number), default=None)

    scanner = Scanner(_disjoint_sets(automaton), [])
    subsets = [automaton.closure([0])]
    if accepted_symbol(subsets[0]) is not None:
        raise GrammarError("a token matches the empty text")
    for subset in subsets:  # grows as new subsets are reached
        moves = [move for state in subset for move in automaton.moves[state]]
        edges = []
        for number, characters in enumerate(scanner.character_sets):
            if target := automaton.closure([to for units, to in moves if characters[0] in units]):
                if target not in subsets:
                    subsets.append(target)
                edges.append((number, subsets.index(target)))
        scanner.states.append((accepted_symbol(subset), edges))
    return scanner
