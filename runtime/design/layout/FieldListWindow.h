#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/core/Handle.h"

namespace pardo {

class HeadedListField;
class ItemList;
class LayoutView;

/// Window 402: the fields and section markers of a layout view's class, one line each in walk order, kept in step
/// with the view's current item. A click on a line makes its item current in the view.
class FieldListWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 402;
    static constexpr int32_t kList = 1;

    FieldListWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view);

    /// The view's field list, brought to the front, or a new one; null where no window can be made.
    static FieldListWindow* findOrCreate(LayoutView& view);

    /// The line of an item is written again (every line for 0) and the view's current item's line selected.
    void refresh(int item);
    /// Selects the line of an item; none for 0.
    void selectItem(int item);
    void updateTitle();
    HeadedListField* list() const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    LayoutView* view() const;
    /// The line of the list's current item; empty for an item that the list does not show.
    std::string lineOf(ItemList& items) const;
    bool isReport() const;

    Handle<ScreenObject> m_view;
};

}  // namespace pardo
