"""Reads the readable form of a grammar into numbered symbols and rules."""
import re
from dataclasses import dataclass, field
from enum import IntEnum


class GrammarError(Exception):
    """A fault in the grammar, worded for its author."""


class Kind(IntEnum):
    NON_TERMINAL = 0
    TERMINAL = 1
    WHITESPACE = 2
    END_OF_INPUT = 3
    COMMENT_START = 4
    COMMENT_END = 5
    COMMENT_LINE = 6


END_OF_INPUT = 0  # the number of that symbol

SETTINGS = ("name", "version", "author", "about", "case")
SKIPPED_TOKENS = {
    "Whitespace": Kind.WHITESPACE,
    "CommentStart": Kind.COMMENT_START,
    "CommentEnd": Kind.COMMENT_END,
    "CommentLine": Kind.COMMENT_LINE,
}


@dataclass
class Symbol:
    name: str
    kind: Kind
    pattern: str = ""
    is_literal: bool = False  # a quoted word of a rule; it wins over a named token that matches as much

    @property
    def is_token(self):
        return self.kind != Kind.NON_TERMINAL


@dataclass
class Grammar:
    settings: dict = field(default_factory=lambda: dict.fromkeys(SETTINGS, ""))
    symbols: list = field(default_factory=lambda: [Symbol("EOF", Kind.END_OF_INPUT)])
    rules: list = field(default_factory=list)  # (head, body) in symbol numbers
    translations: dict = field(default_factory=dict)

    @property
    def case_sensitive(self):
        return self.settings["case"] != "ignore"

    @property
    def start(self):
        return self.rules[0][0]


class _Reader:
    def __init__(self):
        self.grammar = Grammar()
        self.numbers = {}
        self.productions = []

    def read_statement(self, text):
        if (match := re.fullmatch(r"%(\w+)\s+(.*)", text)) and match[1] in SETTINGS:
            self.grammar.settings[match[1]] = match[2]
        elif match := re.fullmatch(r"(\w+)\s*=\s*/(.+)/", text):
            self.declare(match[1], Symbol(match[1], SKIPPED_TOKENS.get(match[1], Kind.TERMINAL), match[2]))
        elif match := re.fullmatch(r'(\w+)\s*::=(.*?)(?:=>\s*"(.*)")?', text):
            self.productions.append((self.declare(match[1], Symbol(match[1], Kind.NON_TERMINAL)), match[2]))
            if match[3] is not None:
                self.grammar.translations[match[1]] = match[3]
        else:
            raise GrammarError(f"cannot understand: {text}")

    def declare(self, word, symbol):
        if word in self.numbers:
            raise GrammarError(f"{word} is defined twice")
        self.numbers[word] = len(self.grammar.symbols)
        self.grammar.symbols.append(symbol)
        return self.numbers[word]

    def number_of(self, word):
        if word in self.numbers:
            return self.numbers[word]
        if not re.fullmatch(r"'.+'", word):
            raise GrammarError(f"{word} is not defined")
        return self.declare(word, Symbol(word[1:-1], Kind.TERMINAL, re.escape(word[1:-1]), is_literal=True))

    def finish(self):
        if not self.productions:
            raise GrammarError("there are no rules")
        for head, alternatives in self.productions:
            bodies = [[]]
            for word in alternatives.split():
                if word == "|":
                    bodies.append([])
                else:
                    bodies[-1].append(self.number_of(word))
            self.grammar.rules += [(head, tuple(body)) for body in bodies]
        return self.grammar


def read_grammar(text):
    """An indented line continues the statement before it; a line that starts with # is a comment."""
    lines = [line.rstrip() for line in text.splitlines() if line.strip() and not line.lstrip().startswith("#")]
    reader = _Reader()
    for statement in re.sub(r"\n[ \t]+", " ", "\n".join(lines)).splitlines():
        reader.read_statement(statement)
    return reader.finish()
