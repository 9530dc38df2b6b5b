/*
 * Sets up the window base of a part; the scope stays default until setScope() is called.
 */
#include "runtime/design/adhoc/EditorPartWindow.h"

namespace pardo {

EditorPartWindow::EditorPartWindow(int32_t windowId) : WindowObject(windowId) {}

EditorPartWindow::EditorPartWindow(int32_t windowId, int32_t partNumber, const ScreenRect& rect)
    : WindowObject(windowId, 0, rect) {
    setNumber(partNumber);
}

}  // namespace pardo
