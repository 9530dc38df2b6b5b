#include "runtime/fieldkinds/EntryField.h"

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {

EntryField::EntryField(const FieldDefinition& definition) : FieldObject(kTextField, definition) {
    setFrame(true);
    m_editor.setUpperCase(definition.option(field_option::kUpperCase));
}

std::unique_ptr<FieldObject> EntryField::make(const FieldDefinition& definition, WindowObject& /*window*/) {
    return std::make_unique<EntryField>(definition);
}

void EntryField::redisplayValue() {
    m_editor.setText(m_editing ? std::string(readValue().toText().view()) : displayText());
    setModified(false);
    if (isOpen()) invalidate(true, false);
}

void EntryField::startEditing() {
    m_editing = true;
    m_editor.setText(std::string(readValue().toText().view()));
    m_editor.selectAll();
    setModified(false);
}

FieldCommit EntryField::commit() {
    if (!isModified()) return {};
    const EntryMask::Outcome checked = mask().check(m_editor.text());
    if (!checked.valid) return FieldCommit::refused(checked.message, m_editor.text());
    FieldCommit stored = storeText(checked.text);
    if (stored.stored) {
        m_editor.setText(checked.text);
        setModified(false);
        valueChanged();
    }
    return stored;
}

bool EntryField::commitOrComplain() {
    const FieldCommit outcome = commit();
    if (outcome.stored) return true;
    tellRefusal(outcome);
    m_editor.selectAll();
    invalidate(true, false);
    return false;
}

void EntryField::gotFocus() {
    FieldObject::gotFocus();
    startEditing();
}

void EntryField::lostFocus() {
    // A press elsewhere leaves the field: what it holds is stored when it can be.
    if (commit().stored) {
        m_editing = false;
        redisplayValue();
    }
    FieldObject::lostFocus();
}

bool EntryField::handleKey(KeyCode key, EventSlot& slot) {
    if (key.virtualKey() == KeyNumber::Tab) {
        if (commitOrComplain())
            slot.release(std::make_unique<UiEvent>(key.hasShift() ? kUiPreviousField : kUiNextField));
        else
            slot.setNull();
        return true;
    }
    const std::string before = m_editor.text();
    if (!m_editor.applyKey(key)) return false;
    if (m_editor.text() != before) setModified(true);
    invalidate(true, false);
    slot.setNull();
    return true;
}

void EntryField::processEvent(Event& event, EventSlot& slot) {
    std::optional<KeyCode> key;
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && app->code() == AppEventCode::Key) key = app->key();
    if (auto* ui = dynamic_cast<UiEvent*>(&event); ui && ui->code() == kUiKey) key = ui->key();
    if (key && slot.isEmpty()) {
        if (!m_editing) startEditing();
        if (handleKey(*key, slot)) return;
    }
    FieldObject::processEvent(event, slot);
}

void EntryField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    const FontSpec& font = attributes().font;
    const int x = inside.left + kTextInset;
    const int height = record->fontHeight(font);
    const int y = inside.top + std::max(0, (inside.height() - height) / 2);
    const std::string& text = m_editor.text();
    if (hasFocus() && m_editor.hasSelection()) {
        const int from = x + record->textWidth(std::string_view(text).substr(0, m_editor.selectionStart()), font, 0);
        const int to = x + record->textWidth(std::string_view(text).substr(0, m_editor.selectionEnd()), font, 0);
        record->fillRect({static_cast<int16_t>(from), static_cast<int16_t>(y), static_cast<int16_t>(to),
                          static_cast<int16_t>(y + height)},
                         kSelectionColour, kSelectionColour, 0, 0);
    }
    record->drawText(x, y, text, font, 0, isDisabled() ? kLightGreyColour : kBlackColour);
    if (hasFocus() && !m_editor.hasSelection()) {
        const int at = x + record->textWidth(std::string_view(text).substr(0, m_editor.caret()), font, 0);
        record->drawLine(at, y, at, y + height, kBlackColour, PenSpec{}, 0);
    }
}

void tellRefusal(const FieldCommit& refusal) {
    alertMessage(static_cast<int32_t>(refusal.message), refusal.detail);
}

}  // namespace pardo
