#pragma once

#include "runtime/shell/app/WindowInstances.h"

namespace pardo {

/// The open window instances as the application's run state sees them: the data entry that waits in the method
/// queue gives its mode and result, the front window's class says whether it stays in entry, and every window takes
/// the application's new run mode. Runs on the user-interface thread, as the window instances do.
class RunStateWindows : public WindowInstances {
public:
    /// The mode of an enter-data event; 0 for any other event.
    int32_t entryMode(const Event& enterData) const override;
    /// The data entry takes the code: 6 accepts it, 7 cancels it, any other carries it on. Gives the code, or for an
    /// entry that has ended the code that ended it; any other event gives the code as it is.
    int32_t finishModeStep(Event& enterData, int32_t code) override;
    bool topmostEntersData() const override;
    /// Each window instance whose mode differs takes the new one; a class that stays in entry reads mode 0 as entry.
    void runModeChanged(int mode) override;
    /// Each window instance stores what was typed into its current field. A refused text stays in the field, which
    /// reports it when it is left.
    void endEntryFields() override;
    /// The window object of the front window instance.
    WindowObject* firstInstanceWindowObject() const override;
    ScreenObject* findFieldObject(const WindowObject& window, int32_t n) const override;
};

}  // namespace pardo
