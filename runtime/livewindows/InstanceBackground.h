#pragma once

#include <memory>

#include "runtime/livewindows/InstanceWindow.h"

namespace pardo {

namespace live_windows {

/// A background object of an open window instance, by its identifier; it stands for its item while the window lasts.
std::unique_ptr<WindowMember> makeInstanceBackground(InstanceWindow& window, int32_t identifier);

}  // namespace live_windows
}  // namespace pardo
