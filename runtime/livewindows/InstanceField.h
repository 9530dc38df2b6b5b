#pragma once

#include <memory>

#include "runtime/livewindows/InstanceWindow.h"

namespace pardo {
class FieldObject;

namespace live_windows {

/// A foreground field of an open window instance, kept while its object lasts; a grid also answers for its panes and
/// the settings of its lines.
std::unique_ptr<WindowMember> makeInstanceField(InstanceWindow& window, FieldObject& field);

}  // namespace live_windows
}  // namespace pardo
