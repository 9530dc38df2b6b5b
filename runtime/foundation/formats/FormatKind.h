#pragma once

#include <cstdint>
#include <string>

#include "runtime/foundation/values/DataType.h"

namespace pardo {

/// The kinds of display format; see docs/display-formats.md.
enum class FormatKind { None = -1, Number, Date, Boolean, Character };

FormatKind formatKindOfType(DataType type);
DataType typeOfFormatKind(FormatKind kind);

/// What a display format made of a value.
struct FormattedText {
    std::string text;
    int32_t colour = 0;    ///< The value of the colour constant to paint it in; 0 when the format names none.
    bool applied = false;  ///< False when the format could not shape the value.
};

}  // namespace pardo
