/*
 * Follows one edit of the row's text with two counts: userEdited() raises m_changes, and both ends
 * of an edit copy it to m_changesAtBegin. Up, Down and Enter go to the owning window before the
 * text field sees them.
 */
#include "runtime/design/adhoc/QueryTextField.h"

#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

QueryTextField::QueryTextField(const ControlFieldRequest& request) : TextField(request) {}

void QueryTextField::beginEdit(bool keepCopy) {
    m_changesAtBegin = m_changes;
    if (keepCopy)
        m_savedText = std::string(text());
    else
        m_savedText.reset();
}

void QueryTextField::endEdit(bool restore) {
    if (restore && m_savedText) (void)setText(*m_savedText, false);
    m_savedText.reset();
    // Taken after the text is put back, so isModified() answers false once the edit has ended,
    // restored or not.
    m_changesAtBegin = m_changes;
}

void QueryTextField::resetText() {
    showText(text());
    setSelection(0, 0);
}

void QueryTextField::userEdited() {
    ++m_changes;
    TextField::userEdited();
}

void QueryTextField::processEvent(Event& event, EventSlot& slot) {
    if (const std::optional<KeyCode> key = keyOfEvent(event); key && slot.isEmpty()) {
        const KeyNumber number = key->virtualKey();
        if (number == KeyNumber::Up || number == KeyNumber::Down || number == KeyNumber::Enter) {
            if (WindowObject* owner = window()) owner->childEvent(this, event, slot);
            if (!slot.isEmpty()) return;
        }
    }
    TextField::processEvent(event, slot);
}

}  // namespace pardo
