#pragma once

#include <cstdint>

#include "base/protocol/ExternalProtocol.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::interop {

/// The longest text that the runtime takes from a buffer or a memory block.
inline constexpr size_t kMaxExternalText = 10'000'000;

/// Writes a value into an external's buffer in the form that `type` asks. `length` is the buffer length argument:
/// for texts the most characters to write (below 1: the whole text, as far as the form can tell its length).
void valueToExternal(const Value& value, external::ValueType type, int32_t length, void* buffer);

/// Makes a value from an external's data in the form `type`. A text behind the marker EF BB BF is UTF-8 and is taken
/// into the runtime's character set, what it lacks becoming "?".
Value valueFromExternal(external::ValueType type, const void* data);

/// A text of the callback's arguments: a length byte and the characters.
std::string_view callbackText(intptr_t argument);

/// A text from outside, taken into the runtime's character set as valueFromExternal() does.
std::string inboundText(std::string_view text);

}  // namespace pardo::interop
