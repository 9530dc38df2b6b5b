#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/formats/DisplayFormat.h"

namespace pardo {

/// A display format for numbers, with sections for positive, negative, zero and null values.
class NumberFormat : public DisplayFormat {
public:
    explicit NumberFormat(std::string_view text);

    /// Not applied to a number of 1e100 or more.
    FormattedText formatNumber(double number) const;
    /// A scaling comma divides an integer without rounding.
    FormattedText formatInt(int32_t number) const;
    FormattedText formatNull() const;

private:
    template <class MakeDigits>
    FormattedText format(int sign, MakeDigits makeDigits) const;
};

}  // namespace pardo
