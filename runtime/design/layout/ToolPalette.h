#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/design/layout/PropertyRules.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/shell/objects/NameTaker.h"

namespace pardo {

class ComboField;
class LayoutView;

/// Window 405: the tools of a layout view, floating beside it. A click on a tool's button makes it the view's tool;
/// the field-type list says what the field tool makes; four fields show where the pointer or the selected item is
/// and how large. Swatches show the colours, the pattern and the pen that new items take, and a press on one opens
/// the window in which another is chosen for them and for the selected items. A window view's new entry fields have
/// a scrolling frame while its box is checked. A report view's palette has the section tool, a button that adds
/// the standard sections and buttons that open the report's sort editor and its settings editor.
class ToolPalette final : public BuiltInWindow, public NameTaker {
public:
    static constexpr int32_t kWindowId = 405;
    /// The tool buttons carry the numbers of their tools, 300 to 307.
    static constexpr int32_t kFirstTool = 300, kLastTool = 307;
    enum Control : int32_t {
        kFieldType = 606,
        kStandardSections = 403,
        kSortEditor = 404,
        kSettingsEditor = 405,
        kLeft = 410,
        kTop = 411,
        kWidth = 412,
        kHeight = 413,
        kScrollingFrame = 414,
    };
    /// The swatch of an attribute is the control 420 + the attribute.
    static constexpr int32_t kFirstSwatch = 420;
    static constexpr int32_t swatchId(int attribute) { return kFirstSwatch + attribute; }
    /// Shown as an attribute, it stands for every swatch.
    static constexpr int kAllAttributes = 14;

    ToolPalette(const BuiltInWindowRow& row, Library* library, LayoutView& view);

    /// Opens the palette of a view beside its window; null where no window can be made.
    static ToolPalette* openFor(LayoutView& view);

    /// Stands the palette beside its view; false without the view's window.
    bool placeBesideView();
    /// Shows the palette over the other views' palettes, its view in front.
    void showForView();
    /// The button of the tool is the checked one.
    void showTool(int32_t tool);
    /// The field type that the field tool makes, from the list's current row.
    properties::FieldTypeRow fieldType() const;
    /// Shows a place, and a size when one is given; values below 0 show as 0.
    void showPlace(Point16 place);
    void showPlaceAndSize(Point16 place, Point16 size);
    /// Empties the four position fields.
    void clearPlace();
    /// The swatch of the attribute, or every swatch, shows the view's value.
    void showAttribute(int attribute);
    /// The entry style that a new entry field takes: a scrolling frame while the box is checked.
    int32_t entryStyle() const;

    /// While the type list is dropped, the keys that move through its choices, pick one and fold it are the list's,
    /// though the view keeps the keyboard: without them the choices below the dropped lines could not be reached.
    /// False, with nothing done, for another key or a folded list.
    bool passKeyToTypeList(KeyCode key);

    void defaultEventAction(Event& event, EventSlot& slot) override;
    /// A name sent to the palette goes to its view, as to the window in front under it.
    bool takeName(std::string_view name) override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    /// A tool button makes its tool the view's; the report's buttons add the standard sections or open its sort or
    /// settings editor. False for others.
    bool pressButton(int32_t id);
    /// A swatch opens the window in which its attribute's value is chosen. False for another control.
    bool pressSwatch(int32_t id);
    LayoutView* view() const;
    ComboField* typeList() const;
    bool isReport() const;
    /// The window ends below its lowest shown control, as far below it as the controls stand from its left edge.
    void fitHeightToControls();

    Handle<ScreenObject> m_view;
    int m_typeRow = 1;
};

}  // namespace pardo
