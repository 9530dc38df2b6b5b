#include "runtime/design/classes/EditorPlacement.h"

#include <algorithm>

#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

void placeKeepingLaidOutSize(NativeWindow& window, int code, int clientWidth, int clientHeight) {
    window.placeByCode(code);
    // The window's frame rectangle is that of its client area.
    const ScreenRect client = window.getFrameRect();
    if (client.width() >= clientWidth && client.height() >= clientHeight) return;
    window.moveClient({client.left, client.top, client.left + std::max(client.width(), clientWidth),
                       client.top + std::max(client.height(), clientHeight)});
}

}  // namespace pardo
