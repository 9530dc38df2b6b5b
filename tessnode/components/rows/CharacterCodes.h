#pragma once

#include "kesbase/foundation/text/KesString.h"

namespace QRNClasses {

/// The characters that a text of codes such as "<13><0x0A><u0x20AC><u233>" spells. Any other text, and one with a code
/// that cannot be read, stands for itself.
KesString decodeCharacterCodes(const KesString& text);

}  // namespace QRNClasses
