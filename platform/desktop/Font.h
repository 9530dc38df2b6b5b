#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

/// What a font is asked for by. Faces that the system lacks are given by substitution: the sans-serif names of
/// the older desktops ("Helv", "MS Sans Serif", "System", "Small Fonts") become Liberation Sans, the fixed ones
/// ("Courier", "System Fixed", and "System" at a fixed pitch) Liberation Mono; any other face is asked for as it
/// stands.
struct FontRequest {
    std::string face;
    int pixelHeight = 13;  ///< Height of the characters without internal leading.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool fixedPitch = false;

    bool operator==(const FontRequest&) const = default;
};

/// The metrics of a font as a text cell: height is ascent plus descent, internal leading the part of it above the
/// characters' own height.
struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int averageCharWidth = 0;
};

/// A family that the display offers.
struct FontFamily {
    std::string name;
    bool fixedPitch = false;
};

/// A font of the display, drawn without anti-aliasing. Copies share one font. Needs an open display.
class Font {
public:
    Font();
    explicit Font(const FontRequest& request);
    Font(const Font&);
    Font(Font&&) noexcept;
    Font& operator=(const Font&);
    Font& operator=(Font&&) noexcept;
    ~Font();

    [[nodiscard]] bool isNull() const { return !m_data; }
    [[nodiscard]] const FontRequest& request() const;
    /// The family that is drawn, after substitution.
    [[nodiscard]] std::string family() const;
    [[nodiscard]] const FontMetrics& metrics() const;
    /// The advance of a text in pixels.
    [[nodiscard]] int textWidth(std::u16string_view text) const;

    /// The family that a face name is drawn in.
    static std::string familyFor(std::string_view face, bool fixedPitch);
    /// The families of the display in alphabetical order; empty without an open display.
    static std::vector<FontFamily> families();

    bool operator==(const Font& other) const { return m_data == other.m_data; }

private:
    friend struct FontAccess;
    struct Data;
    std::shared_ptr<const Data> m_data;
};

}  // namespace platform::desktop
