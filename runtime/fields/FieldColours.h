#pragma once

#include <cstdint>

#include "runtime/desktop/drawing/Colours.h"

namespace pardo {

/// The colours as methods number them: 0 to 299 the palette, 300 the field's default colour, from 2000 the system
/// colours.
namespace field_colour {
inline constexpr int32_t kDefault = 300;
inline constexpr int32_t kFirstSystem = 2000;
}  // namespace field_colour

/// The colour that a number names, as drawing takes it.
constexpr ColourValue colourOfNumber(int32_t number) {
    if (number == field_colour::kDefault) return kDefaultColour;
    if (number >= field_colour::kFirstSystem) return systemColourValue(number - field_colour::kFirstSystem);
    return kPaletteColour + static_cast<ColourValue>(number);
}

}  // namespace pardo
