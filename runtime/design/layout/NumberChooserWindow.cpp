/*
 * Lists the icons of the icon file and sends the number of the one the user accepts to the object
 * that opened the window. The opening function first makes sure that there are icons, then the
 * window fills its list, marks the current icon and waits for a cancel or an accept. An icon's
 * number travels as the datum of its list line, so the answer depends on neither the line's text
 * nor its position.
 */
#include "runtime/design/layout/NumberChooserWindow.h"

#include <string>
#include <vector>

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/toolbars/IconFile.h"

namespace pardo {
namespace {

const BuiltInWindowRow kChooserRow{.windowId = NumberChooserWindow::kWindowId,
                                   .templateId = NumberChooserWindow::kWindowId,
                                   .opener = OpenerRule::OnePerProcess};

/// Shown, one after the other, when there is nothing to choose from.
constexpr TextId kNoChooser{3298};
constexpr TextId kNoIcons{8231};

}  // namespace

NumberChooserWindow::NumberChooserWindow(const BuiltInWindowRow& row, Library* library, ScreenObject& owner,
                                         int32_t current)
    : BuiltInWindow(row, library), m_owner(handleOf(&owner)), m_current(current) {}

void NumberChooserWindow::build() {
    auto* icons = dynamic_cast<ListField*>(findChild(kIcons));
    if (icons == nullptr) return;
    int32_t chosen = 0;
    for (const int number : icon_file::iconNumbers()) {
        const auto icon = icon_file::readIcon(number, icon_file::kSmallest);
        // An icon that cannot be read still gets its line, with the number and an empty name, so
        // it can be chosen all the same.
        const int32_t line =
            icons->insertLine(0, std::to_string(number) + "  " + (icon ? icon->name : std::string()), number);
        if (number == m_current) chosen = line;
    }
    if (chosen != 0) icons->setCurrentLine(chosen);
}

bool NumberChooserWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (!action.accepts()) return false;
    const auto* icons = dynamic_cast<ListField*>(findChild(kIcons));
    const int32_t line = icons == nullptr ? 0 : icons->currentLine();
    // The owner is held by handle and may be gone by now, so it is checked before use. The list is
    // read before closeWindow because it is a control of this window. Accepting without a chosen
    // line closes the window and notifies nobody.
    ScreenObject* owner = isLiveObject(m_owner) ? m_owner.get() : nullptr;
    const int32_t number = line > 0 ? icons->getLineDatum(line) : 0;
    closeWindow();
    if (owner != nullptr && line > 0) owner->notify(kChosenNumber, number, 0);
    return true;
}

bool openNumberChooser(ScreenObject& owner, Library* library, int32_t current) {
    if (icon_file::iconNumbers().empty()) {
        alertMessage(static_cast<int32_t>(kNoChooser));
        alertMessage(static_cast<int32_t>(kNoIcons));
        return false;
    }
    NumberChooserWindow* made = openDesignWindow<NumberChooserWindow>(kChooserRow, library, owner, current);
    // The native windows are linked only when both exist; the return value depends on the made
    // window alone.
    if (made != nullptr && made->nativeWindow() != nullptr && owner.nativeWindow() != nullptr)
        made->nativeWindow()->setOwnerObject(&owner, false);
    return made != nullptr;
}

}  // namespace pardo
