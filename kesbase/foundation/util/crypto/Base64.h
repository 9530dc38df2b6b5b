#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

namespace kes {

enum class Base64Form : uint8_t {
    Unbroken,
    Lines,  ///< a line feed after every 64 characters and at the end
};

/// The Base64 text (RFC 4648) of the bytes.
KES_API std::string toBase64(std::string_view bytes, Base64Form form);

/// The bytes of a padded Base64 text, in which white space is ignored; nothing for any other text.
KES_API std::optional<std::string> fromBase64(std::string_view text);

}  // namespace kes

extern "C" {

/// Receives each character or byte that a streaming coder produces.
using Base64Callback = int (*)(char);

/// The state of a streaming coder. A null state means the process-wide one of that direction, which
/// only one thread may use; without a callback the output goes to standard output.
struct Base64Stream {
    unsigned pendingBits;
    int takenInGroup;
    Base64Callback callback;
};

KES_API void b64EncodeInit(Base64Stream* state, Base64Callback callback);
/// Answers the callback's last result.
KES_API int b64EncodeByte(Base64Stream* state, unsigned char byte);
/// Writes the padding; the state is then ready for another text.
KES_API void b64EncodeEnd(Base64Stream* state);

KES_API void b64DecodeInit(Base64Stream* state, Base64Callback callback);
/// "=" ends a group; other characters outside the alphabet are ignored.
KES_API void b64DecodeChar(Base64Stream* state, char character);
KES_API void b64DecodeEnd(Base64Stream* state);

/// 1 for the 64 characters of the alphabet, else 0.
KES_API int isBase64Char(char character);
}
