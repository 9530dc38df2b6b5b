#pragma once

#include <cstddef>
#include <optional>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Error.h"

/// The byte order and character set of a record of an older library that has a table of named entries.
namespace pardo {

class CharMap;

/// Reverse the bytes of the word at an offset; they throw std::out_of_range if it does not lie within the bytes.
void swapBytes16(MutableBytes bytes, size_t offset = 0);
void swapBytes32(MutableBytes bytes, size_t offset = 0);

/// The length of the two length-prefixed texts at the front of the bytes; nothing if they do not lie within them.
std::optional<size_t> oldRecordPairLength(Bytes texts);

/// Converts the part that is special to this kind of record, once the header that all kinds share is converted: with
/// `swap` its numbers to the machine's byte order, and with an active map the entries' texts, which lie in `textArea`.
/// Refused, perhaps half-way, when an entry or a text does not lie within the record.
[[nodiscard]] ErrorCode oldRecordConvert(MutableBytes record, MutableBytes textArea, const CharMap& map, bool swap);

}  // namespace pardo
