#pragma once

#include "runtime/desktop/app/WindowProcedures.h"

namespace pardo {

/// The system menus of runtime windows: a pop-up of restore, move, size, minimise, maximise and close, each enabled
/// by the window's own state, whose choice becomes the window's system command. A window whose frame the runtime
/// draws itself has a short one: move, size (when it is sizable) and close.
class SystemMenus final : public SystemMenuPresenter {
public:
    SystemMenus() : m_scope(*this) {}
    void showSystemMenu(NativeWindow& window, ScreenPoint point) override;
    /// Shown once more when nothing was chosen and the mouse stays on the system-menu box.
    void showCustomSystemMenu(NativeWindow& window) override;

private:
    Service<SystemMenuPresenter>::Scope m_scope;
};

}  // namespace pardo
