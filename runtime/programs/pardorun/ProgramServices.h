#pragma once

#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/shell/ShellHost.h"

namespace pardo {

/// What the window procedures ask of the shell, answered by the shell's screen objects.
class ShellProcedureHost final : public WindowProcedureHost {
public:
    void paintObject(DesktopObject& object, const ScreenRect& area) override;
    bool wheelTurned(bool forward) override;
};

/// The application's top handler until the application layers take it over: the main window's close box ends the
/// program.
class ProgramShellHost final : public ShellHost {
public:
    void handleAppEvent(Event& event, EventSlot& slot) override;
};

}  // namespace pardo
