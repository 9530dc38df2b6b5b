#pragma once

#include <functional>

#include "../../livewindows/NotationTestbed.h"
#include "../ScriptedInput.h"
#include "ProgramServices.h"
#include "platform/desktop/Display.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/livewindows/InstanceWindows.h"

namespace pardo {

/// A library's windows open with the program's drag and drop, and a mouse that drags across them.
class FieldDragBench : public NotationTestbed {
protected:
    /// Presses at `from`, holds the button still past half the double-click time, moves to `to` (doing `midway` on
    /// the way) and lets go there.
    void dragField(ScreenPoint from, ScreenPoint to, const std::function<void()>& midway = {}) {
        const uint32_t halfDoubleClick = ticksOfMilliseconds(platform::desktop::Display::doubleClickMilliseconds()) / 2;
        for (uint32_t look = 0; look <= 3 * halfDoubleClick; ++look) script.move(from);
        script.move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        if (midway) script.then(midway);
        script.move(to);
        script.release(to);
        script.passTime(desk.clock, 1000 / kTicksPerSecond + 1);
        desk.press(from);
        desk.run();
        runQueuedMethods();
    }

    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
    FieldDragging dragging;
    Service<ObjectDragging>::Scope draggingScope{dragging};
    Service<DragHost>::Scope dragHostScope{dragging};
    widgets::ScriptedInput script;
};

}  // namespace pardo
