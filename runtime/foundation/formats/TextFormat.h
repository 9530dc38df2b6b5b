#pragma once

#include <string_view>

#include "runtime/foundation/formats/DisplayFormat.h"

namespace pardo {

/// A display format for character values, with sections for text and for an empty or null value.
class TextFormat : public DisplayFormat {
public:
    explicit TextFormat(std::string_view text);

    /// The text may be of any length.
    FormattedText formatText(std::string_view text) const;
};

}  // namespace pardo
