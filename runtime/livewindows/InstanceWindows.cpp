/*
 * Keeps one InstanceWindow for each open window that the notation has reached, and finds, opens
 * and closes windows by way of it. The lookups that yield a window end in of(), which first drops
 * the entries of closed windows, so a LiveWindow pointer must not be kept beyond its window's
 * closing.
 */
#include "runtime/livewindows/InstanceWindows.h"

#include "runtime/fields/FieldObject.h"
#include "runtime/livewindows/InstanceWindow.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/WindowCommands.h"
#include "runtime/windows/WindowMenus.h"

namespace pardo {

using live_windows::InstanceWindow;

InstanceWindows::InstanceWindows() = default;
// Defined here, where InstanceWindow is complete, because destroying the map destroys the windows
// it owns.
InstanceWindows::~InstanceWindows() = default;

void InstanceWindows::forgetClosed() {
    std::erase_if(m_windows, [](const auto& entry) { return !entry.second->isLive(); });
}

paths::LiveWindow& InstanceWindows::of(WindowInstance& window) {
    // Must come before the lookup: the map goes by address, and a new window could otherwise be
    // given the entry of a closed one.
    forgetClosed();
    std::unique_ptr<InstanceWindow>& live = m_windows[&window];
    if (!live) live = std::make_unique<InstanceWindow>(window);
    return *live;
}

std::vector<paths::LiveWindow*> InstanceWindows::openWindows() {
    std::vector<paths::LiveWindow*> windows;
    // Pointers gathered earlier in the loop stay good, since of() drops closed windows only and
    // the map owns its entries through pointers.
    for (WindowInstance* window : windowInstances()) windows.push_back(&of(*window));
    return windows;
}

paths::LiveWindow* InstanceWindows::findOpenWindowOfClass(const Library* library, int32_t classNumber) {
    WindowInstance* window = findWindowInstanceOfClass(library, classNumber);
    return window ? &of(*window) : nullptr;
}

paths::LiveWindow* InstanceWindows::openWindowOfClass(Library& library, int32_t classNumber) {
    // Success is judged by the search that follows, which gives null if no window of the class is
    // open.
    openWindowInstanceOfClass(library, classNumber);
    return findOpenWindowOfClass(&library, classNumber);
}

bool InstanceWindows::closeWindow(paths::LiveWindow& window) {
    WindowInstance* instance = static_cast<InstanceWindow&>(window).instance();
    if (!instance) return false;
    closeWindowAndRepaint(*instance);
    return true;
}

paths::LiveWindows::FieldPlace InstanceWindows::currentField() {
    // The qualifier picks the free function; without it the name would mean this method.
    const ScreenObject* current = pardo::currentField();
    if (!current) return {};
    for (WindowInstance* window : windowInstances())
        for (FieldObject* field : window->fields())
            if (field == current) return {&of(*window), field->fieldNumber()};
    // The focus is on something that is no window's field.
    return {};
}

int32_t InstanceWindows::standardMenuNamed(std::string_view name) {
    return window_menus::standardMenuNamed(name);
}

std::string InstanceWindows::standardMenuName(int32_t number) {
    // A standard menu's key has no library, just its number.
    return window_menus::getMenuName({nullptr, number});
}

}  // namespace pardo
