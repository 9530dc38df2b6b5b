/*
 * Holds no state: time comes from the window manager and break checks go to the message pump.
 */
#include "runtime/desktop/windows/DesktopHost.h"

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

uint64_t DesktopHost::milliseconds() const {
    return windowManager().now();
}

bool DesktopHost::checkUserBreak(bool breakable) {
    return messagePump().checkUserBreak(breakable);
}

}  // namespace pardo
