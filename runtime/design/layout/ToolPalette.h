#pragma once

#include <array>
#include <cstdint>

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
/// and how large. A report view's palette has the section tool and a button that adds the standard sections.
class ToolPalette final : public BuiltInWindow, public NameTaker {
public:
    static constexpr int32_t kWindowId = 405;
    /// The tool buttons carry the numbers of their tools, 300 to 307.
    static constexpr int32_t kFirstTool = 300, kLastTool = 307;
    enum Control : int32_t {
        kFieldType = 606,
        kStandardSections = 403,
        kLeft = 410,
        kTop = 411,
        kWidth = 412,
        kHeight = 413,
    };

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

private:
    /// A tool button makes its tool the view's; the sections button adds the standard sections. False for others.
    bool pressButton(int32_t id);
    LayoutView* view() const;
    ComboField* typeList() const;
    bool isReport() const;

    Handle<ScreenObject> m_view;
    int m_typeRow = 1;
};

}  // namespace pardo
