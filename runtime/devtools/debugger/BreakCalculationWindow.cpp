/*
 * Lets a user edit the calculation text of one watched item. The text is loaded from the
 * debugger's watches when the window is built and stored there when it closes. Between the two,
 * handleAction only decides through m_save whether closing stores anything.
 */
#include "runtime/devtools/debugger/BreakCalculationWindow.h"

#include "runtime/builtin/WindowAction.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kTitle{20056};
constexpr size_t kLongestCalculation = 32000;

const BuiltInWindowRow kRow{.windowId = BreakCalculationWindow::kWindowId,
                            .templateId = BreakCalculationWindow::kWindowId,
                            .opener = OpenerRule::Fresh,
                            .owner = OwnerRule::None};

}  // namespace

BreakCalculationWindow::BreakCalculationWindow(const BuiltInWindowRow& row, Library* library, ItemRef item)
    : BuiltInWindow(row, library), m_item(std::move(item)) {}

BreakCalculationWindow* BreakCalculationWindow::openFor(const ItemRef& item) {
    // This close goes through windowClosing like others, so the text entered for the earlier item
    // is stored before the new window is built.
    if (BreakCalculationWindow* shown = find<BreakCalculationWindow>(kWindowId)) shown->closeWindow();
    return openWindow<BreakCalculationWindow>(kRow, nullptr, item);
}

void BreakCalculationWindow::build() {
    const std::string name(itemNames().getItemName(m_item).view());
    if (NativeWindow* native = nativeWindow()) native->setTitle(fillText(kTitle, name).view());
    std::string text = methodDebugger().watches().calculationText(m_item);
    // The control is given at most 32000 bytes. A longer calculation is cut here, and closing
    // without Cancel then stores the shortened text.
    if (text.size() > kLongestCalculation) text.resize(kLongestCalculation);
    setControlText(kCalculation, text);
}

bool BreakCalculationWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    // The flag must be cleared before closeWindow, because windowClosing reads it to decide on
    // storing.
    if (action.is(WindowAction::Kind::Cancel)) m_save = false;
    if (!action.is(WindowAction::Kind::Cancel) && !action.is(WindowAction::Kind::Accept)) return false;
    closeWindow();
    return true;
}

void BreakCalculationWindow::windowClosing() {
    if (m_save) methodDebugger().watches().setBreakCalculation(m_item, controlText(kCalculation));
    BuiltInWindow::windowClosing();
}

}  // namespace pardo
