#include "runtime/fieldkinds/EntryField.h"

#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {

EntryField::EntryField(FieldDefinition&& definition) : TextField(std::move(definition)) {
    setUpperCase(this->definition().option(field_option::kUpperCase));
    takeItemLook();
}

ColourValue EntryField::inkColour() const {
    return isDisabled() && !isReadOnly() ? TextField::inkColour() : attributes().textColour;
}

std::unique_ptr<FieldObject> EntryField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    return std::make_unique<EntryField>(std::move(definition));
}

void EntryField::redisplayValue() {
    if (!m_editing) {
        showText(displayText());
        setModified(false);
        return;
    }
    // A field entered and not yet touched keeps its whole text selected when a method gives it another value (the
    // window's start-up method runs after its first field took the focus), so typing still replaces it.
    const TextEngine& shown = editor();
    const bool wholeSelected =
        !isModified() && shown.selectionStart() == 0 && shown.selectionEnd() == shown.text().size();
    showText(plainText());
    if (wholeSelected) setSelection(0, editor().text().size());
    setModified(false);
}

bool EntryField::handleAttribute(int16_t property, const FieldDefinition& changed) {
    using namespace field_property;
    if (property != kDataName && property != kFormat && property != kMask && property != kDataType) return false;
    takeValueDefinition(changed);
    if (!m_editing) redisplayValue();
    return true;
}

void EntryField::startEditing() {
    m_editing = true;
    showText(plainText());
    setSelection(0, editor().text().size());
    setModified(false);
}

FieldCommit EntryField::commit() {
    if (!isModified()) return {};
    const EntryMask::Outcome checked = mask().check(editor().text());
    if (!checked.valid) return FieldCommit::refused(checked.message, editor().text());
    FieldCommit stored = storeText(checked.text);
    if (stored.stored) {
        showText(checked.text);
        setModified(false);
        valueChanged();
    }
    return stored;
}

bool EntryField::commitOrComplain() {
    const FieldCommit outcome = commit();
    if (outcome.stored) return true;
    tellRefusal(outcome);
    setSelection(0, editor().text().size());
    return false;
}

void EntryField::gotFocus() {
    TextField::gotFocus();
    // Keys that reached the field as it became current, before it heard of the focus, were typed into it already.
    if (!m_editing) startEditing();
}

void EntryField::lostFocus() {
    // A press elsewhere leaves the field: what it holds is stored when it can be.
    if (commit().stored) {
        m_editing = false;
        redisplayValue();
    }
    TextField::lostFocus();
}

bool EntryField::handleKey(KeyCode key, EventSlot& slot) {
    if (key.virtualKey() == KeyNumber::Tab) {
        if (commitOrComplain())
            slot.release(std::make_unique<UiEvent>(key.hasShift() ? kUiPreviousField : kUiNextField));
        else
            slot.setNull();
        return true;
    }
    if (!editWithKey(key)) return false;
    slot.setNull();
    return true;
}

void EntryField::processEvent(Event& event, EventSlot& slot) {
    if (const auto* ui = dynamic_cast<const UiEvent*>(&event); ui && ui->code() >= kUiCut && ui->code() <= kUiSelectAll)
        if (!m_editing) startEditing();
    if (takeEditMenuEvent(event, slot)) return;
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (key && slot.isEmpty()) {
        if (!m_editing) startEditing();
        if (handleKey(*key, slot)) return;
    }
    FieldObject::processEvent(event, slot);
}

void tellRefusal(const FieldCommit& refusal) {
    // The message says what is wrong, with the refused text in place of its "$"; a text handed to an alert on its
    // own would stand in for the whole message.
    alertMessage(static_cast<int32_t>(refusal.message), fillText(refusal.message, refusal.detail).view());
}

}  // namespace pardo
