#pragma once

#include <cstdint>

#include "runtime/widgets/scrolling/ScrollBar.h"

namespace pardo {

class ScreenObject;

/// A scroll-bar field as its bar sees it: the screen object it is, the size of its line and its scroll operation.
class ScrollBarField {
public:
    virtual ~ScrollBarField() = default;
    virtual ScreenObject& barObject() = 0;
    /// Pixels a line in the bar's direction; 0 when the field has none.
    virtual int lineSize() const = 0;
    /// The field scrolls by a navigation code (17, 18, 21, 22), or to the bar's position (kThumbMoved).
    virtual void scrollField(int32_t code) = 0;

    static constexpr int32_t kThumbMoved = 33;
};

/// The bar of a scroll-bar field made from a template: one bar over the field's whole rectangle, vertical when the
/// rectangle is at most a bar wide. Positions are in the field's units, divided by a scale on the bar so that it
/// keeps within about 4000 steps.
class ScrollBarControl : public BarOwner {
public:
    ScrollBarControl(ScrollBarField& field, const ScreenRect& rect, int32_t minimum, int32_t maximum, int32_t position);

    const ScrollBar& bar() const { return m_bar; }
    int32_t scale() const { return m_scale; }
    /// A new range keeps the position, in the field's units.
    void setRange(int32_t minimum, int32_t maximum);
    void setPosition(int32_t position);
    int32_t getPosition() const;
    void setShown(bool shown);
    void setRect(const ScreenRect& rect);
    void paint(const ScreenRect& clip);
    /// A press on the bar: tracks it until the release. False when the press is not on it.
    bool press(ScreenPoint point);
    void onScroll(ScrollBar& bar, BarCode code, int32_t position) override;

    /// Bars whose field would be at most this wide stand upright.
    static constexpr int kWidestVertical = 16;
    /// The page when the field has no line size.
    static constexpr int kDefaultPage = 10;

private:
    static int32_t scaleFor(int32_t maximum);
    void applyRange(int32_t minimum, int32_t maximum, int32_t position);
    void repaint();

    ScrollBarField& m_field;
    ScrollBar m_bar;
    int32_t m_scale;
};

}  // namespace pardo
