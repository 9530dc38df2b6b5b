#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pardo {

/// Red in the low byte, then green and blue.
using Rgb = int32_t;

struct FontRecord {
    std::string name;
    uint8_t size = 0;
    std::array<uint8_t, 2> attributes{};
    uint8_t style = 0;

    bool operator==(const FontRecord&) const = default;
};

struct FontTable {
    std::array<FontRecord, 16> fonts;
    uint16_t defaultIndex = 0;
    uint16_t defaultSize = 0;
};

enum class FontTableChoice { First, Second };

/// The palette and the fonts in which the appearance attributes of a window are looked up.
class Appearance {
public:
    static constexpr int kColourCount = 272;

    virtual ~Appearance() = default;

    /// The number lies between 1 and kColourCount.
    virtual Rgb colour(int number) const = 0;
    virtual const FontTable& fontTable(FontTableChoice choice) const = 0;
    virtual FontRecord defaultFont() const = 0;
};

}  // namespace pardo
