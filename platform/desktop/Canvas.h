#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/desktop/Font.h"
#include "platform/desktop/Geometry.h"
#include "platform/desktop/Image.h"
#include "platform/desktop/Region.h"

namespace platform::desktop {

/// How drawn pixels meet the pixels below, exactly on the 24 colour bits.
enum class RasterMode : uint8_t {
    Copy,
    NotXor,       ///< ~(source ^ destination)
    Merge,        ///< source | destination
    Invert,       ///< ~destination; the source colour does not matter
    Xor,          ///< source ^ destination
    Mask,         ///< source & destination
    NotMerge,     ///< ~(source | destination)
    NotMask,      ///< ~(source & destination)
    MaskNotPen,   ///< ~source & destination
    MaskPenNot,   ///< source & ~destination
    MergeNotPen,  ///< ~source | destination
    MergePenNot,  ///< source | ~destination
    NotCopy,      ///< ~source
    Black,        ///< 0, whatever the source
    White,        ///< all ones, whatever the source
};

/// How a copied image meets the pixels below.
enum class BlitMode : uint8_t {
    Copy,
    Or,   ///< source | destination
    And,  ///< source & destination
    Xor,  ///< source ^ destination
};

enum class LineStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, None };

struct Pen {
    Rgb colour = kBlack;
    int width = 1;  ///< 0 and 1 are one pixel wide.
    LineStyle style = LineStyle::Solid;
};

/// Eight rows of eight pixels, bit 7 of a row the leftmost; a set bit takes the foreground.
using Pattern = std::array<uint8_t, 8>;

/// A brush fills solid or with an 8x8 pattern repeated from the image's top left. A pattern's clear bits take the
/// background colour, or keep the pixels below when the brush is not opaque.
struct Brush {
    enum class Kind : uint8_t { Hollow, Solid, Pattern };

    Kind kind = Kind::Solid;
    Rgb fore = kBlack;
    Rgb back = kWhite;
    Pattern pattern{};
    bool opaque = true;

    static Brush hollow() { return Brush{Kind::Hollow}; }
    static Brush solid(Rgb colour) { return Brush{Kind::Solid, colour}; }
    static Brush patterned(const Pattern& bits, Rgb fore, Rgb back, bool opaque = true) {
        return Brush{Kind::Pattern, fore, back, bits, opaque};
    }
};

/// A drawing context on one image, with the state that the runtime's drawing expects: a pen, a brush, a font, text
/// and background colours, a background mode, a raster mode and a clip, saved and restored as a stack. Shapes
/// follow the older desktops' conventions: a line leaves out its last point, and the outline of a rectangle lies
/// inside it. Without a clip the whole image is drawn on. Text needs an open display.
/// Only one canvas may be open on an image at a time; the image must outlive it. Main thread only.
class Canvas {
public:
    explicit Canvas(Image& image);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    [[nodiscard]] Image& image() const;

    /// Draws with (0, 0) at origin of the image, and never outside limit (in those coordinates): a window's client
    /// area inside the image of its frame. Without it the whole image is drawn on from its top left.
    void setOrigin(Point origin, const Rect& limit);

    void setPen(const Pen& pen);
    void setBrush(const Brush& brush);
    void setFont(const Font& font);
    [[nodiscard]] const Pen& pen() const;
    [[nodiscard]] const Brush& brush() const;
    [[nodiscard]] const Font& font() const;
    void setTextColour(Rgb colour);
    void setBackColour(Rgb colour);
    [[nodiscard]] Rgb textColour() const;
    [[nodiscard]] Rgb backColour() const;
    /// Opaque text and dashed lines first fill their cells in the background colour.
    void setOpaqueBackground(bool opaque);
    [[nodiscard]] bool opaqueBackground() const;
    void setRasterMode(RasterMode mode);
    [[nodiscard]] RasterMode rasterMode() const;

    /// Drawing is limited to the region (and the image).
    void setClip(const Region& clip);
    void clearClip();
    /// Takes the rectangle out of the clip.
    void excludeClip(const Rect& rect);
    /// The clip; the drawable area when there is none.
    [[nodiscard]] Region clip() const;

    /// Saves the state; the answer is the depth to give restore().
    int save();
    /// Puts back the state that the save of that depth took, dropping later saves. Unknown depths do nothing.
    void restore(int depth);

    void moveTo(Point point);
    /// A line with the pen from the current position, which then moves there.
    void lineTo(Point point);
    /// Outlined with the pen, filled with the brush.
    void rectangle(const Rect& rect);
    void roundRect(const Rect& rect, int ellipseWidth, int ellipseHeight);
    void ellipse(const Rect& rect);
    void polygon(std::span<const Point> corners);
    /// Fills the figures as one area with the brush, without an outline, by the even-odd rule or, with winding, by
    /// the turns around each pixel. A pixel is in when its centre is; smooth edges instead cover the pixels they cross
    /// by the part that lies inside, in the copy mode.
    void fillFigures(std::span<const std::vector<PointF>> figures, bool winding, bool smoothEdges = false);

    void fillRect(const Rect& rect, const Brush& brush);
    void fillRegion(const Region& region, const Brush& brush);
    /// Paints the brush over the region's border, width pixels thick at the sides and height at top and bottom.
    void frameRegion(const Region& region, const Brush& brush, int width, int height);
    void invertRect(const Rect& rect);
    void invertRegion(const Region& region);
    void setPixel(Point point, Rgb colour);
    /// The dotted outline that marks focus, drawn by exclusive or, so drawing it twice removes it.
    void focusRect(const Rect& rect);

    /// Text in the current font and text colour; point is the top left of its cell.
    void text(Point point, std::u16string_view text);
    /// Text in the current font and text colour whose baseline starts at origin and runs at angle degrees
    /// counter-clockwise from the horizontal; without a background.
    void textAlong(PointF origin, std::u16string_view text, double angle);
    /// As text(), underlining the character at underline (0-based) when that lies inside the text.
    void textUnderlined(Point point, std::u16string_view text, int underline);

    /// Copies the pixels of from in source so that its top left lands on to.
    void drawImage(Point to, const Image& source, const Rect& from, BlitMode mode = BlitMode::Copy);
    /// Scales the pixels of from in source into to.
    void drawImageScaled(const Rect& to, const Image& source, const Rect& from, BlitMode mode = BlitMode::Copy);

private:
    friend struct CanvasAccess;
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace platform::desktop
