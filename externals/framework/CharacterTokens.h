#pragma once

#include "kesbase/foundation/text/KesString.h"

namespace kes::ext {

/// Replaces a text that names characters by their codes, such as "<13><10>", "<0x41>" or "<u0x20AC>", by those
/// characters, and leaves any other text as it is. False, with the text unchanged, for a code that does not decode.
bool decodeCharacterTokens(KesString& text);

}  // namespace kes::ext
