/*
 * Hands the wanted break mode to the application's mode flag, if there is an application.
 */
#include "runtime/devtools/debugger/BreakModeSwitch.h"

#include "runtime/shell/app/Application.h"

namespace pardo {

bool switchApplicationBreakMode(bool on) {
    Application* app = application();
    if (!app) return false;
    app->setModeFlag(on, false);
    return true;
}

}  // namespace pardo
