// The data-entry modes of a window instance: entry, find and import, and the accept and cancel that end them.

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {

void WindowInstance::setEntryMode(int32_t mode, EntryModeChange change) {
    if (mode == entry_mode::kApplicationMode) mode = takeApplicationMode();
    if (change == EntryModeChange::IfChanged && mode == m_entryMode) return;
    m_entryMode = mode;
    // Return and Escape find the buttons of the new mode afresh.
    setDefaultButton(nullptr, false);
    setCancelButton(nullptr);
    giveFocusForMode(fieldForMode(mode));
}

int32_t WindowInstance::takeApplicationMode() {
    int32_t mode = ModeEvent::queuedMode();
    if (mode == entry_mode::kNone && m_options.staysInEntry) mode = entry_mode::kEntry;
    if (topWindowInstance() == this)
        if (AppDialogs* dialogs = appDialogs()) dialogs->setRunMode(mode);
    return mode;
}

FieldObject* WindowInstance::fieldForMode(int32_t mode) const {
    // Outside data entry the current field stays when it still may have the focus; no other is chosen. Fields show
    // their flags as these change, so the mode leaves their state as the methods set it.
    const bool entering = mode != entry_mode::kNone;
    const ScreenObject* current = currentField();
    const bool fromStart = (mode == entry_mode::kEntry || mode == entry_mode::kImport) && m_options.startingField > 0;
    FieldObject* candidate = nullptr;
    for (FieldObject* field : fields()) {
        // Reaching the starting field drops a field found before it, also when the starting field itself is not
        // to be entered.
        if (fromStart && field->fieldNumber() == m_options.startingField) candidate = nullptr;
        if (candidate || field->flagB() || (!entering && field != current)) continue;
        candidate = asField(field->findFocusable(entering, false));
    }
    return candidate;
}

void WindowInstance::giveFocusForMode(FieldObject* candidate) {
    NativeWindow* native = nativeWindow();
    if (!native) return;
    ScreenObject* focus = currentField();
    const bool focusHere = focus && focus->nativeWindow() == native;
    if (!candidate) {
        // The window itself takes the focus from a field of its own that may no longer have it. A window without
        // the focus keeps the field it noted, which its activation gives the focus again when it still may have it;
        // its bars keep a focus that they have.
        if (!focusHere || !asField(focus)) return;
        native->setCurrentField(this);
        setCurrentField(this);
        return;
    }
    // A window behind the top one only notes the field; the user's focus stays where it is.
    native->setCurrentField(candidate);
    if (focusHere || topWindowInstance() == this) setCurrentField(candidate);
}

int32_t finishModeStep(ModeEvent& entry, int32_t code) {
    if (entry.isFinished()) return entry.result();
    // An entry whose window has closed, with no window instance left to carry it on, can take no more input: it ends
    // as cancelled, and the method behind it goes on.
    const bool windowOpen = entry.hasWindowOpen();
    if (!windowOpen && windowInstances().empty()) code = event_code::kCancel;
    const bool accept = code == event_code::kAccept;
    if (!accept && code != event_code::kCancel) {
        ModeEvent::continueEntry();
        return code;
    }
    // An entry whose window has gone ends as it is asked to.
    if (WindowInstance* window = entry.window(); windowOpen && !window->endsEntry(entry, accept)) return code;
    execution().commandFlag = accept;
    if (accept && entry.mode() == entry_mode::kEntry) Service<EntryAcceptance>::get().entryAccepted();
    entry.finish(code);
    return code;
}

bool WindowInstance::endsEntry(const ModeEvent& entry, bool accept) {
    if (accept && !storesEntryField(entry)) return false;
    if (entry.mode() == entry_mode::kFind && !findStepEnds(accept)) return false;
    if (accept && entry.mode() == entry_mode::kEntry) {
        if (FieldObject* duplicate = fieldHoldingDuplicate()) {
            // The message speaks of "this field": entry goes on in the one whose value the index holds.
            giveFocusForMode(duplicate);
            alertMessage(static_cast<int32_t>(kDuplicateValue));
            return false;
        }
    }
    // A cancelled entry stores nothing: the field typed into shows its value again.
    if (!accept) dropUnstoredText();
    if (ScreenObject* button = accept ? defaultButton() : cancelButton()) button->showPressed();
    return true;
}

void WindowInstance::dropUnstoredText() {
    if (FieldObject* field = asField(currentField()); field && field->window() == this && field->isModified())
        field->redisplayValue();
}

bool WindowInstance::storesEntryField(const ModeEvent& entry) {
    FieldObject* field = asField(currentField());
    if (!field || field->window() != this) return true;
    const bool typed = field->isModified();
    const FieldCommit stored = field->commit();
    if (!stored.stored) {
        tellRefusal(stored);
        return false;
    }
    // In find mode the field typed into last names what to find by.
    if (typed && entry.mode() == entry_mode::kFind) recordCommandState().promptedFindField = field->valueItem();
    return true;
}

bool WindowInstance::findStepEnds(bool accept) {
    if (accept) {
        const ItemRef findField = recordCommandState().promptedFindField;
        if (!findField.isEmpty() && runFind(find_command::kPrompted, findField) == 0) return true;
        alertMessage(static_cast<int32_t>(findField.isEmpty() ? kNothingToFindBy : kNothingFound));
    }
    // The fields show empty records again, ready for another value to find by, or for what comes after the find.
    clearMainAndConnectedRecords();
    redisplayAllFields();
    return !accept;
}

FieldObject* WindowInstance::fieldHoldingDuplicate() {
    RecordContext& context = currentRecordContext();
    if (!context.isPrepareInForce()) return nullptr;
    const bool editing = recordCommandState().prepareMode == 0;
    for (FieldObject* field : fields()) {
        const bool checked = field->objectKind() == kTextField &&
                             field->definition().option(field_option::kUniqueCheck) &&
                             !field->definition().option(field_option::kUniqueExempt);
        if (!checked || field->valueItem().isEmpty() || !isIndexedField(context, field->valueItem())) continue;
        if (context.indexValueExists(field->valueItem(), editing)) return field;
    }
    return nullptr;
}

}  // namespace pardo
