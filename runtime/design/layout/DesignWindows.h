#pragma once

#include <utility>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

/// Opens (or finds) a window that works for a layout view: its properties, its field list and its dialogs. Like
/// the view's palette, such a window takes the press that brings it to the front, so that a click on one of its
/// controls does what it says while the view stays the window being worked in.
template <class Window, typename... Args>
Window* openDesignWindow(const BuiltInWindowRow& row, Library* library, Args&&... args) {
    Window* made = BuiltInWindow::openWindow<Window>(row, library, std::forward<Args>(args)...);
    if (made != nullptr)
        if (NativeWindow* native = made->nativeWindow()) native->setPassesClicks(true);
    return made;
}

}  // namespace pardo
