#pragma once

#include <cstdint>

#include "runtime/foundation/system/Appearance.h"

namespace pardo {

/// One appearance attribute of a window object, field or report object: a colour, a pattern, a font or a plain
/// number. Asked for something of another kind, it answers a default.
///
/// Stored objects keep an attribute as a 32-bit code, which for a font has the index in bits 0-15, the size in bits
/// 16-24 and the style above them. Older libraries pack several attributes into a 16-bit word.
class AttrValue {
public:
    /// The kinds that are named by their number hold a number or colour whose meaning depends on the object.
    enum class Kind : int16_t {
        None,
        ForeColour,
        BackColour,
        Number3,
        Pattern,
        FontIndex,
        FontSize,
        FontStyle,
        Byte8,
        Number9,
        Byte10,
        Font,
        Colour12,
        Colour13,
        TopAndLow,
    };

    struct Brush {
        static constexpr int kHollow = 0;
        static constexpr int kSolid = 1;
        static constexpr int kFirstHatch = 20;

        int style = kSolid;
        uint32_t pattern = 0;
    };

    /// The top 4 bits of a payload and the 28 below them.
    struct TopAndLow {
        uint32_t top = 0;
        uint32_t low = 0;
    };

    static constexpr Rgb kNoColour = -1;

    AttrValue() = default;
    AttrValue(Kind kind, uint32_t payload) : m_kind(kind), m_payload(payload) {}
    static AttrValue ofFont(uint16_t index, uint16_t size, uint16_t style = 0);
    /// The table's font with this name and these attributes, else its default font, in the given font's size.
    static AttrValue fromFontName(const FontTable& table, const FontRecord& font);
    static AttrValue defaultFor(Kind kind, const FontTable& table);

    Kind kind() const { return m_kind; }
    uint32_t payload() const { return m_payload; }
    bool equals(const AttrValue& other) const;
    bool differs(const AttrValue& other) const { return !equals(other); }

    Rgb colourOrNone(const Appearance& window) const { return colourOf(Kind::ForeColour, window, kNoColour); }
    Rgb colourOrWhite(const Appearance& window) const { return colourOf(Kind::BackColour, window, kWhite); }
    Rgb colourOrBlack(const Appearance& window) const { return colourOf(Kind::Colour13, window, kBlack); }
    Rgb kind12Colour(const Appearance& window) const { return colourOf(Kind::Colour12, window, kBlack); }
    Brush pattern() const;
    int16_t kind3Number() const { return static_cast<int16_t>(payloadOf(Kind::Number3)); }
    uint8_t kind8Byte() const { return static_cast<uint8_t>(payloadOf(Kind::Byte8)); }
    int32_t kind9Number() const { return static_cast<int32_t>(payloadOf(Kind::Number9)); }
    uint8_t kind10Byte() const { return static_cast<uint8_t>(payloadOf(Kind::Byte10)); }

    uint16_t fontIndex() const;
    uint16_t fontSize() const;
    uint16_t fontStyle() const;
    /// The default font for a value that is no font, or whose index lies outside the table. Only the fonts of the
    /// second table take a style.
    FontRecord fontRecordWithStyle(const Appearance& window, FontTableChoice choice, uint8_t size, uint8_t style) const;
    FontRecord fontRecord(const Appearance& window, FontTableChoice choice) const;

    void setTop4(TopAndLow parts);
    TopAndLow splitTop4() const;

    /// From and into the 32-bit code. A value that is not of the kind leaves the code as it is.
    void set(Kind kind, uint32_t code);
    [[nodiscard]] uint32_t mergeInto(Kind kind, uint32_t code) const;
    /// The same for the word of an older library.
    void unpackFrom(Kind kind, uint16_t word);
    [[nodiscard]] uint16_t packInto(Kind kind, uint16_t word) const;

private:
    static constexpr Rgb kBlack = 0;
    static constexpr Rgb kWhite = 0xFFFFFF;

    uint32_t payloadOf(Kind kind) const { return m_kind == kind ? m_payload : 0; }
    Rgb colourOf(Kind kind, const Appearance& window, Rgb otherwise) const;
    /// Whether the value is of this kind, or is a whole font and the kind a part of one.
    bool provides(Kind kind) const;
    uint32_t part(Kind kind) const;

    Kind m_kind = Kind::None;
    uint32_t m_payload = 0;  ///< For a whole font, its index.
    uint16_t m_size = 0;
    uint16_t m_style = 0;
};

/// The appearance attribute record of an older item's attribute (1 to 14) from the value that the item stores.
AttrValue attributeRecordFromOlder(int attribute, uint16_t stored);

}  // namespace pardo
