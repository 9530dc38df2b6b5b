#pragma once

#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

/// What the window procedures ask of the shell, answered by the shell's screen objects and the application.
class ShellProcedureHost final : public WindowProcedureHost {
public:
    void paintObject(DesktopObject& object, const ScreenRect& area) override;
    bool wheelTurned(bool forward) override;
    /// The session ends: the quit runs at once, without asking the windows.
    void endSession() override;
};

/// A closing library's loaded methods and error handlers go with it.
class EngineLibraryLifecycle final : public LibraryLifecycle {
public:
    void libraryClosing(LibraryFile& library) override;
};

}  // namespace pardo
