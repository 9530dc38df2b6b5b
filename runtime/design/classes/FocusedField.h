#pragma once

#include <optional>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/WindowAction.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {

/// The leaving of the window's field that has the focus, as Tab reports it; nothing while the focus is elsewhere.
/// The class editors' dialogs take it before they accept, so that what was typed into that field counts.
inline std::optional<WindowAction> focusedFieldLeft(const BuiltInWindow& window) {
    ScreenObject* field = currentField();
    if (!field || window.findChild(field->number(), true) != field) return std::nullopt;
    WindowAction left;
    left.kind = WindowAction::Kind::LeftForwards;
    left.control = field->number();
    return left;
}

}  // namespace pardo
