#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

/// One pane of a kind stands at a time, and it serves the query (or the frame) it was opened for. Before a pane is
/// opened: the open pane of that window id comes to the front when `serves` says it is the one asked for, and the
/// answer is true; a pane open for another query closes first, and the answer is false, so that a fresh one opens.
template <class Pane, class Serves>
bool bringServingPaneForward(int32_t windowId, Serves serves) {
    Pane* open = BuiltInWindow::find<Pane>(windowId);
    if (open == nullptr) return false;
    NativeWindow* native = open->nativeWindow();
    if (serves(*open)) {
        if (native) native->bringToFront(true);
        return true;
    }
    if (native) native->closeWindow(true);
    return false;
}

}  // namespace pardo
