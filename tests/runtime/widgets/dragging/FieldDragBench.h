#pragma once

#include <functional>

#include "../../livewindows/NotationTestbed.h"
#include "ProgramServices.h"
#include "platform/desktop/Display.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {

/// A library's windows open with the program's drag and drop, and a mouse that drags across them.
class FieldDragBench : public NotationTestbed {
protected:
    /// Presses at `from`, holds the button still for the double-click time, longer than the half that starts a drag,
    /// moves to `to` (doing `midway` on the way) and lets go there.
    void dragField(ScreenPoint from, ScreenPoint to, const std::function<void()>& midway = {}) {
        desk.press(from);
        desk.hold(platform::desktop::Display::doubleClickMilliseconds());
        desk.move({(from.x + to.x) / 2, (from.y + to.y) / 2});
        if (midway) desk.then(midway);
        desk.move(to);
        desk.release(to);
        desk.run();
        runQueuedMethods();
    }

    /// The name of the object that the last drag left as the application's drag source, as a method of Start reads
    /// it.
    std::string dragSourceName() {
        const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
        const MethodScope scope(library, start->number, 0);
        const auto item = itemNames().findItemByName(scope.itemScope(), "#OBJECT", {});
        if (!item) return "#no item";
        Value held;
        currentItems().getItemValue(*item, DataType::AsStored, kNoSubtype, held);
        auto* object = dynamic_cast<paths::NotationItem*>(held.heldObject());
        return object ? ask(*object, paths::property::kName) : "none";
    }

    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
    FieldDragging dragging;
    Service<ObjectDragging>::Scope draggingScope{dragging};
    Service<DragHost>::Scope dragHostScope{dragging};
};

}  // namespace pardo
