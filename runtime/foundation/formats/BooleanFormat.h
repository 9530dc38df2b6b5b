#pragma once

#include <string_view>

#include "runtime/foundation/formats/DisplayFormat.h"

namespace pardo {

/// A display format for booleans, with sections for true, false and not set.
class BooleanFormat : public DisplayFormat {
public:
    explicit BooleanFormat(std::string_view text);

    FormattedText formatState(BooleanState state) const;
};

}  // namespace pardo
