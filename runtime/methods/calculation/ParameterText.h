#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/TokenBuffer.h"

/// The stored form of method parameters and the converters between it and the text that a programmer writes. A
/// stored calculation is a run of tokens: operator bytes, function codes, literals, numbers and item references; see
/// docs/formats/stored-calculations.md for every byte. Names are looked up through the foundation's ItemNames in the
/// scope given, external functions through the ExternalsRegistry, paths through the Notation.
///
/// A tokenizer reads `text` from `start` up to `end`. At nesting level 0 the first of `terminators` ends it early, and
/// `end` is set there; the byte kDotsTerminator among them makes ".." end it too. Errors stop at once and give their
/// number and the span of text (end exclusive) that they concern. Showing never fails.
namespace pardo {

using TextError = Notation::TextError;

/// Among terminators: ".." ends the text as well.
inline constexpr char kDotsTerminator = 31;

/// Empties the block and stores the text by the kind's converter. On an error the block is left empty.
TextError tokenizeParameter(const ItemScope& scope, uint8_t kind, std::string_view text, MemHandle& block);
/// Translates a calculation's text in the scope and evaluates it into `result`, which then owns its value. False,
/// with `result` untouched, when the text does not translate.
bool evaluateCalculationText(const ItemScope& scope, std::string_view calculation, Value& result);
/// Empties the block and writes the display text. Kinds from kFirstPartKind show one part of a multi-part parameter.
void detokenizeParameter(const ItemScope& scope, uint8_t kind, Bytes stored, MemHandle& block);
/// Sizes the block to the stored length plus 4 zero bytes and writes the kind map: the ByteKind of each stored byte
/// where it changes, and ByteKind::End behind the last.
void classifyParameterText(const ItemScope& scope, uint8_t kind, Bytes stored, MemHandle& block);

/// `constants` lets names of constants stand for items.
TextError tokenizeCalculation(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                              std::string_view terminators, TokenBuffer& out, bool constants = false);
TextError tokenizeNameText(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                           std::string_view terminators, TokenBuffer& out);
TextError tokenizeBracketText(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                              std::string_view terminators, TokenBuffer& out);
TextError tokenizeKeyList(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                          std::string_view terminators, TokenBuffer& out);
/// Stores a notation path, in the long form of an item reference.
TextError tokenizeNotationPath(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                               std::string_view terminators, TokenBuffer& out);

/// The display converters show (or map) the stored bytes from `start` and answer where they stopped: at the end of
/// the bytes, or for a calculation at its end byte (0 or "]").
size_t detokenizeCalculation(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out);
size_t detokenizeNameText(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out);
size_t detokenizeBracketText(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out);
size_t detokenizeKeyList(const ItemScope& scope, Bytes stored, size_t start, TokenBuffer& out);
/// One item reference; "#???" for one that names nothing.
size_t detokenizeItemToken(const ItemScope& scope, Bytes stored, size_t position, TokenBuffer& out);

/// Shows list separators as another character while it lasts, as the line text of some commands asks.
class ListSeparatorOverride {
public:
    explicit ListSeparatorOverride(char separator) : m_previous(s_separator) { s_separator = separator; }
    ListSeparatorOverride(const ListSeparatorOverride&) = delete;
    ListSeparatorOverride& operator=(const ListSeparatorOverride&) = delete;
    ~ListSeparatorOverride() { s_separator = m_previous; }

    /// 0 when none is in force.
    static char current() { return s_separator; }

private:
    char m_previous;
    static inline char s_separator = 0;
};

}  // namespace pardo
