#pragma once

#include <memory>

#include "runtime/notation/live/LiveObjects.h"

namespace pardo {

class WindowInstance;

namespace live_windows {

/// The menu bar band of an open window instance as the notation reaches it; it lasts as long as the window's
/// LiveWindow.
std::unique_ptr<paths::LiveMenuBar> makeInstanceMenuBar(WindowInstance& window);

}  // namespace live_windows
}  // namespace pardo
