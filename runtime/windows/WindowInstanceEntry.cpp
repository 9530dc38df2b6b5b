// The data-entry modes of a window instance: entry, find and import, and the accept and cancel that end them.

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {

void WindowInstance::setEntryMode(int32_t mode) {
    if (mode == entry_mode::kApplicationMode) {
        mode = ModeEvent::queuedMode();
        if (mode == entry_mode::kNone && m_options.staysInEntry) mode = entry_mode::kEntry;
    }
    m_entryMode = mode;
    if (mode == entry_mode::kNone) return;
    const bool fromStart = (mode == entry_mode::kEntry || mode == entry_mode::kImport) && m_options.startingField > 0;
    FieldObject* candidate = nullptr;
    for (FieldObject* field : fields()) {
        // Reaching the starting field drops a field found before it.
        if (fromStart && field->fieldNumber() == m_options.startingField) candidate = nullptr;
        if (candidate || field->flagB() || !field->canEnter()) continue;
        candidate = field;
    }
    if (!candidate) return;
    // A window behind the top one only notes the field; the user's focus stays where it is.
    if (NativeWindow* native = nativeWindow()) native->setCurrentField(candidate);
    const ScreenObject* focus = currentField();
    if (topWindowInstance() == this || (focus && focus->nativeWindow() == nativeWindow())) setCurrentField(candidate);
}

bool WindowInstance::finishModeStep(bool accept) {
    ModeEvent* entry = ModeEvent::waitingFor(*this);
    if (!entry) return false;
    if (accept)
        if (FieldObject* field = asField(currentField()); field && field->window() == this) {
            const bool typed = field->isModified();
            const FieldCommit stored = field->commit();
            if (!stored.stored) {
                tellRefusal(stored);
                return false;
            }
            if (typed && entry->mode() == entry_mode::kFind)
                recordCommandState().promptedFindField = field->valueItem();
        }
    if (entry->mode() == entry_mode::kFind && !findStepEnds(accept)) return false;
    if (accept && entry->mode() == entry_mode::kEntry && holdsDuplicate()) {
        alertMessage(static_cast<int32_t>(kDuplicateValue));
        return false;
    }
    execution().commandFlag = accept;
    if (accept && entry->mode() == entry_mode::kEntry) Service<EntryAcceptance>::get().entryAccepted();
    entry->finish(accept ? event_code::kAccept : event_code::kCancel);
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

bool WindowInstance::holdsDuplicate() {
    RecordContext& context = currentRecordContext();
    if (!context.isPrepareInForce()) return false;
    const bool editing = recordCommandState().prepareMode == 0;
    for (FieldObject* field : fields()) {
        const bool checked = field->objectKind() == kTextField &&
                             field->definition().option(field_option::kUniqueCheck) &&
                             !field->definition().option(field_option::kUniqueExempt);
        if (!checked || field->valueItem().isEmpty() || !isIndexedField(context, field->valueItem())) continue;
        if (context.indexValueExists(field->valueItem(), editing)) return true;
    }
    return false;
}

}  // namespace pardo
