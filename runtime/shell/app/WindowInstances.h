#pragma once

#include <cstdint>

#include "runtime/foundation/core/Service.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class Event;

/// What the run-state layer asks of the library's window instances, which stand above the shell. The defaults
/// answer as a runtime in which none is open.
class WindowInstances {
public:
    virtual ~WindowInstances() = default;

    /// The data-entry mode (1 to 3) of an enter-data event of a window instance.
    virtual int32_t entryMode(const Event& /*enterData*/) const { return 0; }
    /// The step that the enter-data event takes with the code of the current event: the code that data entry is
    /// then completed with.
    virtual int32_t finishModeStep(Event& /*enterData*/, int32_t code) { return code; }
    /// The topmost window instance asks for data entry.
    virtual bool topmostEntersData() const { return false; }
    /// Every class window follows the application's new run mode.
    virtual void runModeChanged(int /*mode*/) {}
    /// The window instances of the finished entry end their entry fields.
    virtual void endEntryFields() {}
    /// The window object of the first open window instance that has one; null for none.
    virtual WindowObject* firstInstanceWindowObject() const { return nullptr; }
    /// Field `n` of the window: from kFirstChildIdentifier the child of that identifier, below it the field of that
    /// number, which only a window instance numbers. Null for none.
    virtual ScreenObject* findFieldObject(const WindowObject& window, int32_t n) const {
        return n >= kFirstChildIdentifier ? window.findChild(n) : nullptr;
    }

    /// The identifier of the first field of a class's items; smaller numbers are field numbers.
    static constexpr int32_t kFirstChildIdentifier = 1000;
};

inline WindowInstances& windowInstancesHost() {
    return Service<WindowInstances>::get();
}

}  // namespace pardo
