#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pardo {

/// A font as the runtime stores it in class data, appearance attributes and window records: 32 bytes whose layout
/// is fixed.
struct FontSpec {
    static constexpr std::size_t kFaceBytes = 28;
    static constexpr std::size_t kMaxFaceLength = kFaceBytes - 1;

    std::array<char, kFaceBytes> face{};  ///< 0-terminated
    uint8_t size = 0;                     ///< points
    uint8_t pitchAndFamily = 0;
    uint8_t charset = 0;
    uint8_t extraLeading = 0;  ///< points added to the line height

    [[nodiscard]] std::string_view faceName() const;
};
static_assert(sizeof(FontSpec) == 32);

/// Pitch and family values that the runtime's own records use.
constexpr uint8_t kVariableSwiss = 34;
constexpr uint8_t kFixedModern = 49;
constexpr uint8_t kFixedPitch = 1;

/// Bits of the style byte that goes beside a FontSpec.
enum FontStyle : uint8_t {
    kBold = 1,
    kItalic = 2,
    kUnderline = 4,
    kAllStyles = kBold | kItalic | kUnderline,
    kPlainStyle = 255,  ///< normal weight, upright, not underlined
};

/// Normalises the style byte: the plain style carries no bits.
constexpr uint8_t styleBits(uint8_t style) {
    return style == kPlainStyle ? 0 : style & kAllStyles;
}

/// Faces longer than the record holds are cut to its 27 characters.
void setFontSpec(FontSpec& spec, std::string_view face, int size, int pitchAndFamily, int charset, int extraLeading);
inline void copyFontSpec(FontSpec& destination, const FontSpec& source) {
    destination = source;
}
/// Size, pitch and family, character set or face (case-sensitive) differ; the extra leading does not count.
bool fontSpecDiffers(const FontSpec& a, const FontSpec& b);
/// One step up or down the size list that the list field's size keys walk; false when the size cannot move.
bool stepFontSize(FontSpec& spec, bool up);
inline void setExtraLeading(FontSpec& spec, int points) {
    spec.extraLeading = static_cast<uint8_t>(points);
}
inline int extraLeading(const FontSpec& spec) {
    return spec.extraLeading;
}

/// A font choice of the appearance attributes.
struct FontChoice {
    int16_t index = -1;
    int16_t size = 0;
    uint8_t style = kPlainStyle;
};
void clearFontChoice(int16_t& index, int16_t& size, uint8_t& style);

/// The runtime's default font records, rows 1 to kDefaultFontRows.
constexpr int kDefaultFontRows = 18;
FontSpec& defaultFont(int row);
/// Sets the rows to their start-up values; with the new look, rows 1, 2, 5, 6 and 7 take the system's fonts.
void initDefaultFonts(bool newLook);

}  // namespace pardo
