#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "runtime/foundation/system/Appearance.h"
#include "runtime/systemtables/TableBlock.h"

namespace pardo {

/// A library's 15 user colours, numbers 1 to 15, as colour references (red in the low byte).
using UserColours = std::array<Rgb, 15>;

/// The default palette, which a library has until it stores its own.
const UserColours& defaultPalette();

/// The stored form of the user colours, "#COLORS".
namespace colour_table {

inline constexpr std::string_view kClassName = "#COLORS";

/// What a stored block gave.
enum class Form { Current, Older };

struct Read {
    UserColours colours;
    /// The older form is written back in the current one.
    Form form = Form::Current;
};

/// Nothing when the block counts as missing. Colours that a short block does not reach keep those of `base`.
std::optional<Read> read(const TableBlock& block, const UserColours& base);
TableBlock block(const UserColours& colours);

}  // namespace colour_table

}  // namespace pardo
