#pragma once

#include "kesbase/foundation/text/KesString.h"

namespace kes {

/// For names. ASCII text keeps clear of the user's locale, which in Turkish would make "file" and "FILE" two names.
[[nodiscard]] inline KesString upperCased(KesString text) {
    if (text.isUnicode()) text.assignUtf8(text.toUtf8());
    text.toUpperCase();
    return text;
}

}  // namespace kes
