#pragma once

#include <cstdint>
#include <optional>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class ReportLayoutView;

/// Window 504: one report field for every item from a first to a last one of the file classes, laid out in one of
/// three styles, with the headings, labels, totals and section markers that the style needs. The new items become
/// the selection, so that the user moves them as one block.
class ReportAutoFieldsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 504;
    enum Control : int32_t { kFirstField = 1, kLastField = 2, kColumns = 10, kLabelled = 11, kFlowing = 12 };
    /// The styles, by their radio buttons: columns under headings, a field a line with its label, fields side by side.
    enum class Style { Columns = kColumns, Labelled = kLabelled, Flowing = kFlowing };

    ReportAutoFieldsWindow(const BuiltInWindowRow& row, Library* library, ReportLayoutView& view);

    /// Opens the window over the view; null where no window can be made.
    static ReportAutoFieldsWindow* openFor(ReportLayoutView& view);

    /// Makes the fields from `first` to `last` in the style. 0, or the first error of the item list, which is shown.
    static int16_t build(ReportLayoutView& view, Style style, const ItemRef& first, const ItemRef& last);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ReportLayoutView* view() const;
    std::optional<ItemRef> named(int32_t id) const;

    Handle<ScreenObject> m_view;
};

}  // namespace pardo
