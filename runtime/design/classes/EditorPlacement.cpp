#include "runtime/design/classes/EditorPlacement.h"

#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

void placeKeepingLaidOutSize(NativeWindow& window, int code) {
    const ScreenRect laidOut = window.getFrameRect();
    window.placeByCode(code);
    const ScreenRect placed = window.getFrameRect();
    if (placed.width() < laidOut.width() || placed.height() < laidOut.height())
        window.move(laidOut.translated(placed.left - laidOut.left, placed.top - laidOut.top));
}

}  // namespace pardo
