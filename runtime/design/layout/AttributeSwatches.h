#pragma once

#include <array>
#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/system/AttrValue.h"

namespace pardo {

class Appearance;
class LayoutView;
class Library;
class NativeDrawing;

/// The appearance attributes that the tool palette shows as swatches and lets the user choose: the colours 1, 2, 12
/// and 13, the fill pattern 3 and the pen 4. A value is the attribute's payload: a colour is the number of a slot
/// of the library's colour map (0 for none), a pattern its number, a pen the width of its line.
namespace swatches {

constexpr int kForeground = 1, kBackground = 2, kPattern = 3, kPen = 4, kOutline = 12, kText = 13;
constexpr std::array<int, 6> kAttributes = {kForeground, kBackground, kPattern, kPen, kOutline, kText};

bool isSwatchAttribute(int attribute);
bool isColour(int attribute);
AttrValue valueOf(int attribute, uint32_t payload);

/// The values of an attribute as the chooser lays them out: a cell a value, row by row from the top left.
struct ValueGrid {
    int columns = 0;
    int rows = 0;
    uint32_t first = 0;

    int count() const { return columns * rows; }
};
ValueGrid valueGrid(int attribute);

/// What a value is painted with: the library's colours, and the foreground and background colours that a pattern
/// is shown in.
struct Inks {
    const Appearance& colours;
    uint32_t foreground = 0;
    uint32_t background = 0;
};

/// Paints a value into the rectangle, framed: a colour fills it (no colour shows as white, crossed), a pattern fills
/// it as items fill with it, and a pen draws a line of its width across the middle.
void paintValue(NativeDrawing& drawing, const Rect16& rect, int attribute, uint32_t value, const Inks& inks);

}  // namespace swatches

/// A swatch of the tool palette: the value of one attribute that the view's new items take, which is also the
/// value of the single item selected. The palette opens the chooser when it is pressed.
class AttributeSwatch final : public FieldObject {
public:
    static constexpr int32_t kObjectKind = 1041;

    AttributeSwatch(int32_t id, const ScreenRect& rect, int attribute, const Library& library);

    int attribute() const { return m_attribute; }
    uint32_t value() const { return m_value; }
    /// Shows a value, a pattern in the given foreground and background colours; repaints only what changed.
    void show(uint32_t value, uint32_t foreground, uint32_t background);

    void paintPane(const PaneView& view, const ScreenRect& clip) override;

private:
    const Library& m_library;
    int m_attribute;
    uint32_t m_value = 0;
    uint32_t m_foreground = 0;
    uint32_t m_background = 0;
};

/// Window 408: the values of one attribute, a cell each (a colour of the library's map, a pattern, a pen), from
/// which the user chooses one with a press; None takes a colour away. The chosen value goes to the view as a value
/// chosen from its menus does: it becomes the one new items take, and the label being typed or every selected item
/// takes it, as one step that undo takes back. Cancel, or closing the window, chooses nothing.
class AttributeChooser final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 408;
    enum Control : int32_t { kCells = 10, kNone = 11 };
    /// The cells tell the window of the value pressed.
    static constexpr int32_t kValueChosen = 38;

    AttributeChooser(const BuiltInWindowRow& row, Library* library, LayoutView& view, int attribute);

    /// Opens the chooser of the attribute for the view, in the place of one already open; null where no window
    /// can be made.
    static AttributeChooser* openFor(LayoutView& view, int attribute);
    /// Closes the chooser that is open for the view, which goes.
    static void closeFor(const LayoutView& view);

    int attribute() const { return m_attribute; }
    /// The cell of a value in the window's client area; empty for a value that the chooser does not offer.
    ScreenRect cellOf(uint32_t value) const;

    void notify(int32_t code, int32_t a, int32_t b) override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    /// Closes the window, then gives the view the value.
    void choose(uint32_t value);

    Handle<ScreenObject> m_view;
    int m_attribute;
};

}  // namespace pardo
