/*
 * Carries out application menu commands and tells the caller whether it took them; false means
 * that no application exists or that the command, such as CloseLibrary, has no case here.
 */
#include "runtime/shell/app/AppCommands.h"

#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/CommandEvent.h"

namespace pardo {

bool runShellCommand(const MenuCommandEvent& command) {
    Application* app = application();
    if (!app) return false;
    switch (static_cast<AppCommand>(command.command())) {
        case AppCommand::Quit: (void)app->shutdown(false); return true;
        case AppCommand::StartupScreen: return true;  // the about window comes with the built-in windows
        case AppCommand::OpenStartupLibraries: app->openStartupLibraries(); return true;
    }
    return false;
}

}  // namespace pardo
