/*
 * Reads and changes a button's checked state: a ButtonField answers for itself, any other object
 * through a map entry under its serial number, where no entry means unchecked.
 */
#include "runtime/builtin/FieldCheckState.h"

#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

bool FieldCheckState::isChecked(const ScreenObject& button) const {
    if (const auto* own = dynamic_cast<const ButtonField*>(&button)) return own->isChecked();
    const auto found = m_checked.find(button.serial());
    return found != m_checked.end() && found->second;
}

void FieldCheckState::setChecked(ScreenObject& button, bool checked) {
    if (auto* own = dynamic_cast<ButtonField*>(&button)) {
        if (own->isChecked() != checked) own->setChecked(checked);
        return;
    }
    // A first lookup creates the entry as false, so clearing a button that was never checked ends
    // here without a repaint.
    bool& kept = m_checked[button.serial()];
    if (kept == checked) return;
    kept = checked;
    button.invalidate();
}

}  // namespace pardo

namespace pardo {

void FieldCheckState::checkBoxClicked(ScreenObject& box) {
    // The field framework's buttons change themselves as they are pressed.
    if (dynamic_cast<ButtonField*>(&box)) return;
    // A second toggle of a ButtonField would undo its own, hence the return above.
    setChecked(box, !isChecked(box));
}

}  // namespace pardo
