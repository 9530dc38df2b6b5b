#pragma once

#include <string_view>

#include "platform/desktop/Canvas.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/Geometry.h"

// Scope guards that put a pen, a brush or a font on a device context and the previous one back when they end.

namespace pardo {

/// Raster operation numbers that drawing calls pass; any other number copies.
enum class RasterOp : int { NotXorPen = 1, MergePen = 3 };
platform::desktop::RasterMode rasterModeOf(int rop);

/// The pixel that a colour value gives on a context.
platform::desktop::Rgb mapToPalette(const DeviceContext& context, ColourValue colour);

/// Takes a given context, or the window's own one until it ends, with a transparent background and the raster mode of
/// rop. Without either it has no context.
class DcGuard {
public:
    DcGuard(DeviceContext* context, DrawingSurface* window, int rop);
    DcGuard(const DcGuard&) = delete;
    DcGuard& operator=(const DcGuard&) = delete;
    ~DcGuard();

    [[nodiscard]] DeviceContext* context() const { return m_context; }
    /// Draws with the raster mode of rop from now on; the guard's end still puts back the mode it found.
    void setDrawMode(int rop);

private:
    DeviceContext* m_context;
    DrawingSurface* m_openedOn = nullptr;
    platform::desktop::RasterMode m_previousMode{};
    bool m_previousOpaque = false;
};

/// A pen made from a PenSpec in a colour, with a hollow brush.
class PenGuard {
public:
    PenGuard(DeviceContext& context, ColourValue colour, const PenSpec& spec, int rop);
    PenGuard(const PenGuard&) = delete;
    PenGuard& operator=(const PenGuard&) = delete;
    ~PenGuard();

    /// The pen of a PenSpec; its style is None when the pen spec draws no line.
    static platform::desktop::Pen penFor(ColourValue colour, const PenSpec& spec);

private:
    DeviceContext& m_context;
    platform::desktop::Pen m_previousPen;
    platform::desktop::Brush m_previousBrush;
    platform::desktop::RasterMode m_previousMode;
};

/// A brush of a pattern number in a foreground and a background colour.
class BrushGuard {
public:
    BrushGuard(DeviceContext& context, ColourValue fore, int pattern, ColourValue back, int rop);
    BrushGuard(const BrushGuard&) = delete;
    BrushGuard& operator=(const BrushGuard&) = delete;
    ~BrushGuard();

    [[nodiscard]] const platform::desktop::Brush& brush() const { return m_brush; }

private:
    DeviceContext& m_context;
    platform::desktop::Brush m_brush;
    platform::desktop::Brush m_previousBrush;
    platform::desktop::RasterMode m_previousMode;
};

/// The font cache's font for a record and style; the text colour is put back with the font.
class FontGuard {
public:
    FontGuard(DeviceContext& context, const FontSpec& spec, uint8_t style);
    FontGuard(const FontGuard&) = delete;
    FontGuard& operator=(const FontGuard&) = delete;
    ~FontGuard();

    [[nodiscard]] const platform::desktop::Font& font() const { return m_context.canvas().font(); }

private:
    DeviceContext& m_context;
    platform::desktop::Font m_previousFont;
    platform::desktop::Rgb m_previousText;
};

/// A font guard that also sets the text colour.
class TextGuard : public FontGuard {
public:
    TextGuard(DeviceContext& context, const FontSpec& spec, uint8_t style, ColourValue textColour);
};

/// The context's current font with the underline added.
class UnderlinedSystemFont {
public:
    explicit UnderlinedSystemFont(DeviceContext& context);
    UnderlinedSystemFont(const UnderlinedSystemFont&) = delete;
    UnderlinedSystemFont& operator=(const UnderlinedSystemFont&) = delete;
    ~UnderlinedSystemFont();

private:
    DeviceContext& m_context;
    platform::desktop::Font m_previousFont;
};

/// Text drawn into a black-and-white buffer of the given width and so many lines of the font, then dithered with a
/// 50 % grey: when the buffer ends, the pixels that stay dark are painted on the target, whose point (x, y) is the
/// buffer's top left, in the colour.
class GreyTextGuard {
public:
    GreyTextGuard(DeviceContext& target, int x, int y, int width, const FontSpec& spec, uint8_t style,
                  ColourValue colour, int lines = 1);
    GreyTextGuard(const GreyTextGuard&) = delete;
    GreyTextGuard& operator=(const GreyTextGuard&) = delete;
    ~GreyTextGuard();

    /// Draws text in the buffer, (x, y) relative to its top left.
    void text(int x, int y, std::string_view text);
    [[nodiscard]] int lineHeight() const { return m_lineHeight; }

private:
    DeviceContext& m_target;
    Point16 m_origin;
    platform::desktop::Rgb m_colour;
    platform::desktop::Image m_buffer;
    platform::desktop::Font m_font;
    int m_lineHeight = 0;
};

}  // namespace pardo
