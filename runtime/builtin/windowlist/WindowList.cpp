/*
 * Names the open windows in the window menu and in a list window, and brings a chosen one to the
 * front. Both number the windows by their place in listedWindows(), and a choice travels as a
 * command id to handleWindowMenuCommand, which turns it back into a place. That place is looked up
 * in a newly made list, so the order must not change between naming and choosing.
 */
#include "runtime/builtin/windowlist/WindowList.h"

#include <algorithm>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

// Place n has command 8499 + n. The tenth place would therefore be 8509, the same id as
// kListCommand, and `fromList` tells the two apart.
constexpr int32_t kFirstWindowCommand = 8500;
constexpr int32_t kListCommand = 8509;
constexpr int32_t kLastWindowCommand = 8520;

/// The window menu names this many windows; the window list names them all.
constexpr size_t kMenuPlaces = 9;
/// Text 202 ends the window menu's own items, so the item of the window list has a text of its own.
constexpr TextId kMoreWindowsText{16427};

const BuiltInWindowRow kListRow{
    .windowId = WindowListWindow::kWindowId, .templateId = 6004, .opener = OpenerRule::OnePerProcess};

/// The listed window of a place from 1 to the front.
int16_t bringPlaceToFront(int32_t place) {
    const std::vector<NativeWindow*> windows = listedWindows();
    if (place < 1 || static_cast<size_t>(place) > windows.size()) {
        beep();
        return kNotDone;
    }
    windows[static_cast<size_t>(place) - 1]->bringToFront(true);
    return kDone;
}

}  // namespace

std::string windowListTitle(const NativeWindow& window) {
    return window.getTitle();
}

std::vector<NativeWindow*> listedWindows() {
    std::vector<NativeWindow*> windows;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor)) {
        // Leaving out the list window keeps the places the same whether it is open or not.
        if (cursor->windowId() == WindowListWindow::kWindowId || !cursor->isVisible()) continue;
        if (windowListTitle(*cursor).empty()) continue;
        windows.push_back(cursor);
    }
    return windows;
}

void fillWindowMenu(MenuRef& menu) {
    const std::vector<NativeWindow*> windows = listedWindows();
    const NativeWindow* active = frontWindow();
    // The blank item sets the windows off from what the menu already holds, so it is not wanted in
    // an empty menu.
    if (!windows.empty() && menu.itemCount() > 0) menu.addItem(0, {});
    for (size_t place = 0; place < std::min(windows.size(), kMenuPlaces); ++place) {
        // The second window, titled Customers, becomes "&2 Customers" with command 8501.
        const std::string text = "&" + std::to_string(place + 1) + " " + windowListTitle(*windows[place]);
        menu.addItem(kFirstWindowCommand + static_cast<int32_t>(place), text, {}, true, windows[place] == active);
    }
    if (windows.size() > kMenuPlaces) menu.addItem(kListCommand, resourceText(kMoreWindowsText));
}

WindowListWindow::WindowListWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

void WindowListWindow::build() {
    fill();
}

void WindowListWindow::fill() {
    auto* list = dynamic_cast<ListField*>(&control(kList));
    if (!list) return;
    list->clear();
    int32_t line = 0;
    // Lines follow the order of listedWindows(), so a line number is also a place.
    for (NativeWindow* window : listedWindows()) (void)list->insertLine(++line, windowListTitle(*window));
    if (line > 0) list->setCurrentLine(1);
}

bool WindowListWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (!action.accepts()) return false;
    auto* list = dynamic_cast<ListField*>(&control(kList));
    const int32_t line = list ? list->currentLine() : 0;
    if (line < 1) {
        beep();
        return true;
    }
    closeWindow();
    (void)handleWindowMenuCommand(kFirstWindowCommand - 1 + line, true);
    return true;
}

// The list closes as soon as another window becomes active, and is filled anew on activation
// because windows may have come or gone.
void WindowListWindow::activationChanged(bool active) {
    if (!active) return closeWindow();
    showSinglePopup(nullptr, nullptr);
    fill();
}

int16_t handleWindowMenuCommand(int32_t id, bool fromList) {
    if (id < kFirstWindowCommand || id > kLastWindowCommand) return kNotDone;
    // From the list, 8509 skips this branch and means the tenth window.
    if (id == kListCommand && !fromList)
        return BuiltInWindow::openWindow<WindowListWindow>(kListRow, currentLibrary()) ? kDone : kNotDone;
    return bringPlaceToFront(id - (kFirstWindowCommand - 1));
}

}  // namespace pardo
