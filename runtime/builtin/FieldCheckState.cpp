#include "runtime/builtin/FieldCheckState.h"

#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

bool FieldCheckState::isChecked(const ScreenObject& button) const {
    const auto found = m_checked.find(button.serial());
    return found != m_checked.end() && found->second;
}

void FieldCheckState::setChecked(ScreenObject& button, bool checked) {
    bool& kept = m_checked[button.serial()];
    if (kept == checked) return;
    kept = checked;
    button.invalidate();
}

}  // namespace pardo
