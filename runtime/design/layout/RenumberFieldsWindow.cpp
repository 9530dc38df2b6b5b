/*
 * Renumbers the selected fields of a window layout as one consecutive block from a start the user
 * types. Opening requires a selected field; the window then proposes a start and an order, checks
 * the start as it is edited, and on accept reorders the view's items. The view is held by handle
 * and looked up again for each step, so nothing happens once it is gone. The selection is also
 * read afresh on accept rather than kept from the opening.
 */
#include "runtime/design/layout/RenumberFieldsWindow.h"

#include <algorithm>
#include <vector>

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

const BuiltInWindowRow kRenumberRow{.windowId = RenumberFieldsWindow::kWindowId,
                                    .templateId = RenumberFieldsWindow::kWindowId,
                                    .opener = OpenerRule::OnePerProcess};

constexpr int16_t kNothingSelected = 4074;
constexpr TextId kBadStart{4071};
constexpr TextId kSingleFieldNote{4021};

constexpr std::array<int32_t, 2> kOrderButtons = {RenumberFieldsWindow::kByRows, RenumberFieldsWindow::kByColumns};

/// The selected fields, in walk order.
std::vector<int> selectedFields(ItemList& items) {
    std::vector<int> chosen;
    while (items.nextItem(true))
        if (items.isForegroundKind()) chosen.push_back(items.currentItem());
    return chosen;
}

}  // namespace

RenumberFieldsWindow::RenumberFieldsWindow(const BuiltInWindowRow& row, Library* library, WindowLayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

void RenumberFieldsWindow::build() {
    WindowLayoutView* view = liveViewOf<WindowLayoutView>(m_view);
    if (view == nullptr) return;
    ItemList items(*view);
    const std::vector<int> chosen = selectedFields(items);
    const int count = static_cast<int>(chosen.size());
    // The highest start still leaves room for the whole block: with 10 fields and 3 of them
    // selected it is 8, which gives numbers 8, 9 and 10.
    m_highestStart = std::max(items.foregroundCount() - count + 1, 1);
    // The proposal is the number of the first selected field, lowered to the highest start if need
    // be. With fields 2, 9 and 10 of 10 selected it is 2.
    setControlText(kStart, std::to_string(std::min(chosen.empty() ? 1 : chosen.front(), m_highestStart)));
    checkButton(kOrderButtons, kByRows);
    // A single field has no reading order, so the choice between rows and columns is disabled.
    if (count == 1) {
        setControlText(kNote, resourceText(kSingleFieldNote));
        for (const int32_t id : kOrderButtons) enableControl(id, false);
    }
    view->showItemNumbers();
}

// Zero can report failure because a valid start is at least 1.
int RenumberFieldsWindow::checkedStart() {
    const int32_t start = controlNumber(kStart, 0);
    if (start >= 1 && start <= m_highestStart) return start;
    alertMessage(static_cast<int32_t>(kBadStart), fillText(kBadStart, std::to_string(m_highestStart)).view());
    return 0;
}

void RenumberFieldsWindow::renumber(int start) {
    WindowLayoutView* view = liveViewOf<WindowLayoutView>(m_view);
    if (view == nullptr) return;
    view->beginChange();
    ItemList items(*view);
    std::vector<layout::PlacedItem> placed;
    for (const int field : selectedFields(items)) {
        // The rectangle is read from the current item, so each field has to be made current first.
        // All places are collected before the reordering, while the numbers in the list still name
        // the same fields.
        if (!items.selectItem(field)) continue;
        const Rect16 rect = items.itemRectangle();
        placed.push_back({field, rect.left, rect.top});
    }
    // Rows are the rule for anything but the columns button.
    const std::vector<int> reading = layout::readingOrder(placed, checkedButton(kOrderButtons) != kByColumns);
    (void)items.reorderFields(layout::renumberedOrder(items.foregroundCount(), reading, start));
    view->itemsStored();
}

bool RenumberFieldsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    using Kind = WindowAction::Kind;
    if (action.is(Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.control == kStart && (action.is(Kind::Edited) || action.is(Kind::LeftForwards))) {
        // A good start returns false, so the action is not consumed here. A bad one has already
        // shown its message, and the focus goes back to the entry.
        if (checkedStart() != 0) return false;
        setCurrentField(&control(kStart));
        return true;
    }
    if (action.is(Kind::Accept)) {
        // Accept shows no message: a start outside the range is replaced by 1, so with a highest
        // start of 8 a typed 9 numbers from 1.
        const int32_t start = controlNumber(kStart, 0);
        renumber(start >= 1 && start <= m_highestStart ? start : 1);
        closeWindow();
        return true;
    }
    return takeButtonClick(action, kOrderButtons);
}

int16_t openRenumberFields(WindowLayoutView& view) {
    ItemList items(view);
    // The selection is tested before the window is made, so an empty one yields the error code
    // with nothing opened.
    if (selectedFields(items).empty()) return kNothingSelected;
    (void)openDesignWindow<RenumberFieldsWindow>(kRenumberRow, &view.library(), view);
    return 0;
}

}  // namespace pardo
