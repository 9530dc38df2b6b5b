/*
 * Edits the row number in a query class's settings. build() loads the stored number into the box,
 * takeLimit() checks the box and moves a good value to m_rowLimit, and handleAction() writes it to
 * the class when the pane is accepted. Until then a new limit lives in the pane alone, so Cancel
 * just closes it.
 */
#include "runtime/design/adhoc/RowLimitPane.h"

#include <string>

#include "runtime/design/adhoc/PaneOpening.h"
#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

constexpr BuiltInWindowRow kRowLimitRow{.windowId = RowLimitPane::kWindowId,
                                        .templateId = RowLimitPane::kTemplate,
                                        .opener = OpenerRule::Fresh,
                                        .owner = OwnerRule::ActiveWindow};
constexpr int32_t kBadLimit = 22063;

}  // namespace

RowLimitPane::RowLimitPane(const BuiltInWindowRow& row, Library* library, ClassNumber queryClass)
    : BuiltInWindow(row, library), m_queryClass(queryClass) {}

void RowLimitPane::build() {
    placeAfterLabel(kLimit);
    const RowTableSettings settings = RowTableSource(*library(), m_queryClass).readSettings();
    // A stored number below 1 counts as not set: 0 shows as 100000, while 500 shows as 500.
    m_rowLimit = settings.number >= 1 ? static_cast<int32_t>(settings.number) : kDefaultLimit;
    setControlText(kLimit, std::to_string(m_rowLimit));
}

bool RowLimitPane::takeLimit() {
    const std::optional<int32_t> limit = editor_text::wholeNumber(controlText(kLimit), 1, kHighestLimit);
    if (!limit) {
        alertMessage(kBadLimit);
        setCurrentField(&control(kLimit));
        return false;
    }
    m_rowLimit = *limit;
    return true;
}

bool RowLimitPane::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    // The limit is checked as its box is left, by Tab too; a refused one keeps the focus.
    const bool left = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    // The result is turned round: a refused limit returns true, like an action dealt with here,
    // and a good one returns false.
    if (left && action.control == kLimit) return !takeLimit();
    if (!action.accepts()) return false;
    // A refused limit leaves the pane open and the class unwritten.
    if (!takeLimit()) return true;
    RowTableSource table(*library(), m_queryClass);
    // Read afresh and written back whole, so that whatever else the settings hold stays as the
    // class has it now.
    RowTableSettings settings = table.readSettings();
    settings.number = m_rowLimit;
    table.writeSettings(settings);
    table.notifyOwner(true);
    closeWindow();
    return true;
}

void openRowLimitPane(Library& library, ClassNumber queryClass) {
    closeMarkedWindows();
    if (bringServingPaneForward<RowLimitPane>(RowLimitPane::kWindowId, [&](const RowLimitPane& open) {
            return open.library() == &library && open.queryClass() == queryClass;
        }))
        return;
    (void)BuiltInWindow::openWindow<RowLimitPane>(kRowLimitRow, &library, queryClass);
}

}  // namespace pardo
