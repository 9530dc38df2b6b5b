#pragma once

#include "kesbase/foundation/text/KesString.h"

namespace kes {

[[nodiscard]] inline KesString upperCased(KesString text) {
    text.toUpperCase();
    return text;
}

}  // namespace kes
