"""Builds the LALR(1) table of a grammar. Any conflict is an error."""
from collections import defaultdict
from enum import IntEnum

from grammar_source import END_OF_INPUT, GrammarError


class Action(IntEnum):
    SHIFT = 1
    REDUCE = 2
    GOTO = 3
    ACCEPT = 4


class _Builder:
    """An item is (rule, position in its body); a state maps its items to the tokens that may follow them."""

    def __init__(self, grammar):
        self.symbols = grammar.symbols
        self.rules = grammar.rules + [(None, (grammar.start,))]
        self.accepting_rule = len(grammar.rules)
        self.first = defaultdict(set, {n: {n} for n, symbol in enumerate(self.symbols) if symbol.is_token})
        self.nullable = set()
        self.find_first_tokens(grammar.rules)

    def find_first_tokens(self, rules):
        changed = True
        while changed:
            changed = False
            for head, body in rules:
                changed |= _extend(self.first[head], self.first_of(body, set()))
                if self.nullable.issuperset(body):
                    changed |= _extend(self.nullable, {head})

    def first_of(self, sequence, following):
        tokens = set()
        for symbol in sequence:
            tokens |= self.first[symbol]
            if symbol not in self.nullable:
                return tokens
        return tokens | following

    def closure(self, kernel):
        items = defaultdict(set, {item: set(tokens) for item, tokens in kernel.items()})
        pending = list(items)
        while pending:
            rule, position = pending.pop()
            rest = self.rules[rule][1][position:]
            following = self.first_of(rest[1:], items[rule, position])
            for number, (head, _) in enumerate(self.rules):
                if rest and head == rest[0] and _extend(items[number, 0], following):
                    pending.append((number, 0))
        return items

    def successors(self, items):
        kernels = defaultdict(dict)
        for (rule, position), tokens in items.items():
            body = self.rules[rule][1]
            if position < len(body):
                kernels[body[position]][rule, position + 1] = tokens
        return sorted(kernels.items())

    def build_states(self):
        """States with the same items are one state; it is worked out again whenever its lookahead grows."""
        kernels = [{(self.accepting_rule, 0): {END_OF_INPUT}}]
        numbers = {}
        transitions = defaultdict(dict)
        pending = [0]
        while pending:
            state = pending.pop(0)
            for symbol, kernel in self.successors(self.closure(kernels[state])):
                target = transitions[state][symbol] = numbers.setdefault(frozenset(kernel), len(kernels))
                if target == len(kernels):
                    kernels.append(defaultdict(set))
                grown = [_extend(kernels[target][item], tokens) for item, tokens in kernel.items()]
                if any(grown) and target not in pending:
                    pending.append(target)
        return [self.actions_of(kernel, transitions[state]) for state, kernel in enumerate(kernels)]

    def actions_of(self, kernel, transitions):
        actions = {
            symbol: (Action.SHIFT if self.symbols[symbol].is_token else Action.GOTO, target)
            for symbol, target in transitions.items()
        }
        for (rule, position), tokens in self.closure(kernel).items():
            head, body = self.rules[rule]
            for token in tokens if position == len(body) else ():
                if token in actions:
                    name = self.symbols[body[0] if head is None else head].name
                    raise GrammarError(f"conflict at the end of {name} before {self.symbols[token].name}")
                actions[token] = (Action.ACCEPT, 0) if rule == self.accepting_rule else (Action.REDUCE, rule)
        return [(symbol, *action) for symbol, action in sorted(actions.items())]


def _extend(known, more):
    """Adds to a set, and tells whether it grew."""
    size = len(known)
    known |= more
    return len(known) > size


def build_parser(grammar):
    """For each state, the initial one first, its list of (symbol, action, target)."""
    return _Builder(grammar).build_states()
