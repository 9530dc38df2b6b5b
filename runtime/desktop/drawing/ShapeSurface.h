#pragma once

#include <cstdint>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/desktop/drawing/NativeDrawing.h"

namespace pardo {

/// What drawing a background object needs of the surface it lands on: fills in a pattern's two colours, outlines and
/// lines in a pen. A window's drawing record is one (`NativeShapes`); a printer's sheet gives its own.
class ShapeSurface {
public:
    enum class Outline : uint8_t { Rectangle, RoundRect, Ellipse };

    virtual ~ShapeSurface() = default;
    /// `corner` is the width and height of a rounded rectangle's corners.
    virtual void fill(Outline outline, const Rect16& rect, int corner, ColourValue fore, ColourValue back,
                      int pattern) = 0;
    virtual void frame(Outline outline, const Rect16& rect, int corner, ColourValue colour, const PenSpec& pen) = 0;
    virtual void line(int x1, int y1, int x2, int y2, ColourValue colour, const PenSpec& pen) = 0;
};

/// A window's drawing record as a surface for background objects.
class NativeShapes final : public ShapeSurface {
public:
    explicit NativeShapes(NativeDrawing& window) : m_window(window) {}

    void fill(Outline outline, const Rect16& rect, int corner, ColourValue fore, ColourValue back,
              int pattern) override {
        switch (outline) {
            case Outline::Rectangle: return m_window.fillRect(rect, fore, back, pattern, kCopy);
            case Outline::RoundRect: return m_window.fillRoundRect(rect, corner, corner, fore, back, pattern, kCopy);
            case Outline::Ellipse: return m_window.fillEllipse(rect, fore, back, pattern, kCopy);
        }
    }
    void frame(Outline outline, const Rect16& rect, int corner, ColourValue colour, const PenSpec& pen) override {
        switch (outline) {
            case Outline::Rectangle: return m_window.drawRectangle(rect, colour, pen, kCopy);
            case Outline::RoundRect: return m_window.drawRoundRect(rect, corner, corner, colour, pen, kCopy);
            case Outline::Ellipse: return m_window.drawEllipse(rect, colour, pen, kCopy);
        }
    }
    void line(int x1, int y1, int x2, int y2, ColourValue colour, const PenSpec& pen) override {
        m_window.drawLine(x1, y1, x2, y2, colour, pen, kCopy);
    }

private:
    static constexpr int kCopy = 0;
    NativeDrawing& m_window;
};

}  // namespace pardo
