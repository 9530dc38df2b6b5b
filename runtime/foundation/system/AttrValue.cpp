/*
 * Converts appearance attributes such as colours, patterns and fonts between a tagged value, a
 * 32-bit code and an older 16-bit word, and looks them up in a window's palette and font tables.
 * Neither the code nor the word tells which kind it holds, so the caller names the kind on the way
 * in and on the way out. Reading builds a new value through assemble(); writing takes the old code
 * or word and returns it with the parts that the value provides put in. A whole font is handled as
 * its three parts, index, size and style, in both directions.
 */
#include "runtime/foundation/system/AttrValue.h"

#include <algorithm>

namespace pardo {
namespace {

using Kind = AttrValue::Kind;

// Stands in for the size and also for the style when a value has no such part; a missing index
// reads as 0 instead.
constexpr uint16_t kDefaultSizeAndStyle = 10;
constexpr Kind kFontParts[] = {Kind::FontIndex, Kind::FontSize, Kind::FontStyle};

/// A run of bits in a word.
struct BitField {
    int first;
    int count;

    // The shift is done in 64 bits because a field may be 32 bits wide, and shifting a 32-bit one
    // by 32 is undefined.
    uint32_t mask() const { return static_cast<uint32_t>((uint64_t{1} << count) - 1) << first; }
    uint32_t read(uint32_t word) const { return (word & mask()) >> first; }
    uint32_t write(uint32_t word, uint32_t value) const { return (word & ~mask()) | (value << first & mask()); }
};

constexpr BitField kLow28{0, 28};
constexpr BitField kTop4{28, 4};

// The three font parts share one code without overlapping: index 3, size 10 and style 1 make
// 0x020A0003. Any other kind fills the whole code.
BitField fieldInCode(Kind kind) {
    switch (kind) {
        case Kind::FontIndex: return {0, 16};
        case Kind::FontSize: return {16, 9};
        case Kind::FontStyle: return {25, 7};
        default: return {0, 32};
    }
}

// The older word.

constexpr BitField kLowNibble{0, 4};
constexpr BitField kSecondNibble{4, 4};
constexpr BitField kLowByte{0, 8};
constexpr BitField kHighByte{8, 8};
constexpr BitField kAboveLowNibble{4, 12};
constexpr BitField kOldFontSize{0, 6};
constexpr BitField kOldFontIndex{6, 5};
constexpr BitField kOldFontStyle{11, 5};

/// The one size that is too large for its six bits has a code of its own.
constexpr uint32_t kLargestSize = 72;
constexpr uint32_t kLargestSizeCode = 61;
/// The patterns above this one lie in the high byte, counted from 1.
constexpr uint32_t kLastLowPattern = 7;
constexpr uint32_t kLastPattern = 15;

// Answers the new word. The font parts replace only their own bits, whereas Number3, Pattern and
// Byte10 ignore the old word altogether. A kind without an older form leaves the word as it is.
uint32_t packOld(Kind kind, uint32_t value, uint32_t word) {
    switch (kind) {
        case Kind::ForeColour:
        // Keeps the second nibble, where the back colour lies, but clears the high byte.
        case Kind::Number9: return kLowNibble.write(kLowByte.read(word), value);
        case Kind::BackColour:
        case Kind::Byte8: return kAboveLowNibble.write(word, value);
        // Stored one higher, modulo 16: 1 becomes 2, and 15 becomes 0, which unpackOld() turns
        // back into 15.
        case Kind::Number3: return kLowNibble.read(value + 1);
        // Pattern 5 is stored as 5, pattern 9 as 0x0200, which unpackOldPattern() reads as 2 + 7.
        case Kind::Pattern: return value <= kLastLowPattern ? value : kHighByte.write(0, value - kLastLowPattern);
        case Kind::FontIndex: return kOldFontIndex.write(word, value);
        case Kind::FontSize: return kOldFontSize.write(word, value == kLargestSize ? kLargestSizeCode : value);
        case Kind::FontStyle: return kOldFontStyle.write(word, value);
        case Kind::Byte10: return value;
        default: return word;
    }
}

// A high byte other than 0 decides alone, and the low byte is then ignored. Numbers outside the
// range of their byte give pattern 0.
uint32_t unpackOldPattern(uint32_t word) {
    const uint32_t high = kHighByte.read(word);
    const uint32_t pattern = high != 0 ? high + kLastLowPattern : word;
    return pattern <= (high != 0 ? kLastPattern : kLastLowPattern) ? pattern : 0;
}

uint32_t unpackOld(Kind kind, uint32_t word) {
    switch (kind) {
        case Kind::ForeColour:
        case Kind::Number9: return kLowNibble.read(word);
        case Kind::BackColour:
        case Kind::Byte8: return kSecondNibble.read(word);
        case Kind::Number3: return kLowNibble.read(word - 1);
        case Kind::Pattern: return unpackOldPattern(word);
        case Kind::FontIndex: return kOldFontIndex.read(word);
        case Kind::FontSize:
            return kOldFontSize.read(word) == kLargestSizeCode ? kLargestSize : kOldFontSize.read(word);
        case Kind::FontStyle: return kOldFontStyle.read(word);
        case Kind::Byte10: return word;
        default: return 0;
    }
}

/// A value of the kind, from a function that gives the payload of each kind but a whole font.
template <class ReadPart>
AttrValue assemble(Kind kind, ReadPart readPart) {
    if (kind != Kind::Font) return {kind, readPart(kind)};
    return AttrValue::ofFont(readPart(Kind::FontIndex), readPart(Kind::FontSize), readPart(Kind::FontStyle));
}

}  // namespace

AttrValue AttrValue::ofFont(uint16_t index, uint16_t size, uint16_t style) {
    AttrValue font(Kind::Font, index);
    font.m_size = size;
    font.m_style = style;
    return font;
}

// Only name and attributes must match, and the first match wins; the size comes from the given
// font, not from the table. A font that the table lacks gets the default index.
AttrValue AttrValue::fromFontName(const FontTable& table, const FontRecord& font) {
    const auto found = std::ranges::find_if(table.fonts, [&](const FontRecord& candidate) {
        return candidate.name == font.name && candidate.attributes == font.attributes;
    });
    return ofFont(found == table.fonts.end() ? table.defaultIndex : found - table.fonts.begin(), font.size);
}

AttrValue AttrValue::defaultFor(Kind kind, const FontTable& table) {
    return assemble(kind, [&](Kind part) -> uint32_t {
        if (part == Kind::FontIndex) return table.defaultIndex;
        if (part == Kind::FontSize) return table.defaultSize;
        return part == Kind::Number3 ? 1 : 0;
    });
}

// Two values of kind None are equal whatever else they hold.
bool AttrValue::equals(const AttrValue& other) const {
    return m_kind == other.m_kind && (m_kind == Kind::None || (m_payload == other.m_payload && m_size == other.m_size &&
                                                               m_style == other.m_style));
}

// Palette numbers start at 1, so 0 as well as a number above the palette gives the fallback
// colour.
Rgb AttrValue::colourOf(Kind kind, const Appearance& window, Rgb otherwise) const {
    const uint32_t number = payloadOf(kind);
    return number >= 1 && number <= Appearance::kColourCount ? window.colour(static_cast<int>(number)) : otherwise;
}

// Patterns 0 to 6 are shades and 8 to 12 hatches, so 10 gives kFirstHatch + 2. For 7, 13 and 14
// the style stays as Brush initialises it.
AttrValue::Brush AttrValue::pattern() const {
    constexpr uint32_t kLastShade = 6;
    constexpr uint32_t kFirstHatched = 8;
    constexpr uint32_t kLastHatched = 12;
    Brush brush{.pattern = payloadOf(Kind::Pattern)};
    if (brush.pattern <= kLastShade) brush.style = Brush::kSolid + static_cast<int>(brush.pattern);
    if (brush.pattern >= kFirstHatched && brush.pattern <= kLastHatched)
        brush.style = Brush::kFirstHatch + static_cast<int>(brush.pattern - kFirstHatched);
    if (brush.pattern == kLastPattern) brush.style = Brush::kHollow;
    return brush;
}

bool AttrValue::provides(Kind kind) const {
    return m_kind == kind || (m_kind == Kind::Font && std::ranges::count(kFontParts, kind) != 0);
}

// Call this only for a kind that provides() accepts: the kind is not checked here, and a value
// other than a whole font answers its payload for any kind.
uint32_t AttrValue::part(Kind kind) const {
    if (m_kind != Kind::Font || kind == Kind::FontIndex) return m_payload;
    return kind == Kind::FontSize ? m_size : m_style;
}

uint16_t AttrValue::fontIndex() const {
    return provides(Kind::FontIndex) ? part(Kind::FontIndex) : 0;
}

uint16_t AttrValue::fontSize() const {
    return provides(Kind::FontSize) ? part(Kind::FontSize) : kDefaultSizeAndStyle;
}

uint16_t AttrValue::fontStyle() const {
    return provides(Kind::FontStyle) ? part(Kind::FontStyle) : kDefaultSizeAndStyle;
}

FontRecord AttrValue::fontRecordWithStyle(const Appearance& window, FontTableChoice choice, uint8_t size,
                                          uint8_t style) const {
    const auto& fonts = window.fontTable(choice).fonts;
    // The index may come from a stored code of 16 bits, so it is checked against the table before
    // use. The default font is returned as it is, without the given size and style.
    if (!provides(Kind::FontIndex) || fontIndex() >= fonts.size()) return window.defaultFont();
    FontRecord font = fonts[fontIndex()];
    font.size = size;
    // Only the second table's fonts take a style.
    font.style = choice == FontTableChoice::Second ? style : 0;
    return font;
}

// Needs a whole font, since size and style come from the value itself; a lone font index, which
// fontRecordWithStyle() accepts, gives the default font here.
FontRecord AttrValue::fontRecord(const Appearance& window, FontTableChoice choice) const {
    if (m_kind != Kind::Font) return window.defaultFont();
    return fontRecordWithStyle(window, choice, static_cast<uint8_t>(m_size), static_cast<uint8_t>(m_style));
}

// The top part replaces the highest four bits of the low part, which keeps 28.
void AttrValue::setTop4(TopAndLow parts) {
    *this = {Kind::TopAndLow, kTop4.write(parts.low, parts.top)};
}

AttrValue::TopAndLow AttrValue::splitTop4() const {
    return {kTop4.read(m_payload), kLow28.read(m_payload)};
}

void AttrValue::set(Kind kind, uint32_t code) {
    *this = assemble(kind, [=](Kind part) { return fieldInCode(part).read(code); });
}

// For a whole font each part is merged in turn, so a value that holds only a size changes bits 16
// to 24 and leaves index and style alone.
uint32_t AttrValue::mergeInto(Kind kind, uint32_t code) const {
    if (kind != Kind::Font) return provides(kind) ? fieldInCode(kind).write(code, part(kind)) : code;
    for (const Kind fontPart : kFontParts) code = mergeInto(fontPart, code);
    return code;
}

void AttrValue::unpackFrom(Kind kind, uint16_t word) {
    *this = assemble(kind, [=](Kind part) { return unpackOld(part, word); });
}

// Each font part is packed into the word that the one before it returned, so all three end up in
// the result.
uint16_t AttrValue::packInto(Kind kind, uint16_t word) const {
    if (kind != Kind::Font) return provides(kind) ? static_cast<uint16_t>(packOld(kind, part(kind), word)) : word;
    for (const Kind fontPart : kFontParts) word = packInto(fontPart, word);
    return word;
}

// The attribute number is used directly as the kind; one that has no older form gives a value with
// payload 0.
AttrValue attributeRecordFromOlder(int attribute, uint16_t stored) {
    AttrValue value;
    value.unpackFrom(static_cast<AttrValue::Kind>(attribute), stored);
    return value;
}

}  // namespace pardo
