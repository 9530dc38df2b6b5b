#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/calculation/ParameterText.h"

/// Multi-part parameters: a count byte, then per part a header (kind and length) and its bytes, so that part n is
/// reached without converting the others. A part longer than kLongestShortPart bytes has the long header, whose kind
/// has bit 7 set and whose length is 16 bits big-endian. The first part of a ModeList parameter carries a mode byte
/// between its header and its bytes, which the header's length does not count. See docs/formats/stored-calculations.md.
namespace pardo {

inline constexpr size_t kLongestShortPart = 255;
inline constexpr size_t kLongestPart = 65535;

/// Where a part's bytes lie in the stored parameter.
struct ParameterPart {
    uint8_t kind = 0;
    size_t offset = 0;
    size_t length = 0;  ///< clipped to the stored bytes
};

/// Part n, from 1. Nothing for an empty parameter or a number outside the count.
std::optional<ParameterPart> findParameterPart(int n, Bytes stored, bool firstHasModeByte = false);
/// The bytes that the multi-part parameter at `position` takes, stopping at the end of the stored bytes.
size_t multiPartLength(Bytes stored, size_t position, bool firstHasModeByte = false);

/// Appends a part with the shortest header and counts it; an empty block first gets a count of 0. A part can hold
/// at most kLongestPart bytes: a longer one is refused with text_error::kPartTooLong, a 256th part with Refused;
/// either way nothing changes.
ErrorCode appendParameterPart(uint8_t partKind, Bytes bytes, MemHandle& block);
/// Replaces part n in place, switching between the short and long header as the new length needs. False, and
/// nothing changed, when there is no part n or the bytes are too long for a part.
bool replaceParameterPart(int n, uint8_t partKind, Bytes bytes, MemHandle& block, bool firstHasModeByte = false);
/// An option list of one option. At most kLongestSingleOptionValue value bytes are kept.
void makeSinglePartParameter(uint8_t keyword, uint8_t valueKind, Bytes value, MemHandle& block);
inline constexpr size_t kLongestSingleOptionValue = 250;

/// One option of an option list: its keyword code, the kind of its value and the value's bytes.
struct OptionElementValue {
    uint8_t keyword = 0;
    uint8_t valueKind = 0;
    std::vector<uint8_t> value;
};
/// The option after part `counter` (0 to begin), which then names its part; nothing, and the counter back at 0,
/// after the last one. Parts that are not options are passed over.
std::optional<OptionElementValue> nextOptionElement(int& counter, Bytes stored);

/// Stores the text of a multi-part kind into the buffer; any other kind stores nothing.
TextError tokenizeMultiPart(const ItemScope& scope, uint8_t kind, std::string_view text, size_t start, size_t& end,
                            std::string_view terminators, TokenBuffer& out);
size_t detokenizeMultiPart(const ItemScope& scope, uint8_t kind, Bytes stored, size_t start, TokenBuffer& out);

/// Which modifiers a field list allows behind "/", and whether quoted words may stand for fields.
struct FieldListRules {
    bool words = false;
    bool query = false;  ///< "/Q"
    bool names = false;  ///< "/N" and "/NN"
};

TextError tokenizeFieldListElement(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                                   std::string_view terminators, TokenBuffer& out, FieldListRules rules);
void detokenizeFieldListElement(const ItemScope& scope, Bytes element, TokenBuffer& out);
TextError tokenizeOptionElement(const ItemScope& scope, std::string_view text, size_t start, size_t& end,
                                std::string_view terminators, TokenBuffer& out);
void detokenizeOptionElement(const ItemScope& scope, Bytes element, TokenBuffer& out);

}  // namespace pardo
