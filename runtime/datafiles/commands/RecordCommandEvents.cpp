#include "runtime/datafiles/commands/RecordCommandEvents.h"

#include <optional>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

/// The record commands that the chains run.
constexpr CommandNumber kNextRecord = 65;
constexpr CommandNumber kPreviousRecord = 66;
constexpr CommandNumber kPromptedFind = 63;
constexpr CommandNumber kPrepareToEdit = 80;
constexpr CommandNumber kPrepareToInsert = 81;
constexpr CommandNumber kPrepareWithValues = 82;
constexpr CommandNumber kUpdate = 85;
constexpr CommandNumber kDeleteConfirmed = 100;
constexpr CommandNumber kClearRecords = 121;
/// The window-instance commands: data entry on the top instance, and the redisplay (of every instance with option 1).
constexpr CommandNumber kEnterData = 83;
constexpr CommandNumber kRedisplay = 220;
constexpr int kAllInstances = 1;

/// Alerts of a chain that cannot start: no current record in the main file, and a main file that cannot be written
/// (the number the texts give it elsewhere stands for another message here).
constexpr int32_t kNoClassWindowAlert = 8204;
constexpr int32_t kNoCurrentRecordAlert = 8205;
constexpr int32_t kMainFileNotWritableAlert = 16850;

/// Update errors that send the user back to the entry: the record does not pass its validation.
constexpr int32_t kFirstEntryError = 1279;
constexpr int32_t kLastEntryError = 1280;

/// The steps of an edit or insert chain.
enum EntryStep : int16_t {
    kPrepareStep = 0,
    kShowPreparedStep = 1,
    kEnterStep = 2,
    kUpdateStep = 3,
    kSettleStep = 4,
    kAfterClearStep = 5
};

bool isEntryChain(int32_t command) {
    return command >= record_menu::kEdit && command <= record_menu::kInsertWithValues;
}

CommandNumber firstCommandOf(int32_t command) {
    switch (command) {
        case record_menu::kNext: return kNextRecord;
        case record_menu::kPrevious: return kPreviousRecord;
        case record_menu::kPromptedFind: return kPromptedFind;
        case record_menu::kEdit: return kPrepareToEdit;
        case record_menu::kInsert: return kPrepareToInsert;
        case record_menu::kInsertWithValues: return kPrepareWithValues;
        case record_menu::kDelete: return kDeleteConfirmed;
        case record_menu::kClear: return kClearRecords;
        default: return method_code::kEmptyLine;
    }
}

bool mainFileHasRecord() {
    const std::optional<RecordStatus> status = currentRecordContext().recordStatus(applicationMainFile());
    return status && status->holdsRecord;
}

bool mainFileIsWritable() {
    RecordContext& context = currentRecordContext();
    const ClassDescriptor* descriptor = context.client().findClass(applicationMainFile());
    return descriptor && context.classKind(*descriptor) == ClassKind::ReadWrite;
}

/// Whether a window instance is open, for the user to find a record or enter data in.
bool classWindowOpen() {
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (isInstanceWindow(cursor)) return true;
    return false;
}

/// The alert that keeps a chain from starting, or 0: edit and delete need a current record, they and the inserts a
/// main file that can be written, and the prompted find, the edit and the inserts a window to work in.
int32_t startAlert(int32_t command) {
    const bool needsRecord = command == record_menu::kEdit || command == record_menu::kDelete;
    const bool writes = needsRecord || isEntryChain(command);
    const bool needsWindow = isEntryChain(command) || command == record_menu::kPromptedFind;
    if (needsRecord && !mainFileHasRecord()) return kNoCurrentRecordAlert;
    if (writes && !mainFileIsWritable()) return kMainFileNotWritableAlert;
    if (needsWindow && !classWindowOpen()) return kNoClassWindowAlert;
    return 0;
}

void setLockWait(bool on) {
    execution().recordChecksOff = !on;
}

/// The current library without a method instance; without the application object, the main file's library.
ItemScope currentLibraryScope() {
    Library* library = applicationCurrentLibrary();
    return {.library = library ? library : applicationMainFile().scope().library};
}

void endRecordPrepare() {
    (void)flushDataFileChanges(false);
}

}  // namespace

/// What a step runs: nothing for a command of 0. A last step posts no next one.
struct RecordCommandEvent::Choice {
    CommandNumber command = method_code::kEmptyLine;
    int option = 0;
    bool last = false;
};

RecordCommandEvent::RecordCommandEvent(int32_t command, int16_t step, bool savedLockWait)
    : Event(EventKind::RecordCommand), m_command(command), m_step(step), m_savedLockWait(savedLockWait) {}

std::unique_ptr<Event> RecordCommandEvent::clone() const {
    return std::make_unique<RecordCommandEvent>(m_command, m_step, m_savedLockWait);
}

void RecordCommandEvent::restoreLockWait() const {
    setLockWait(m_savedLockWait);
}

void RecordCommandEvent::endEntryChain() const {
    restoreLockWait();
    endRecordPrepare();
}

RecordCommandEvent::Choice RecordCommandEvent::choose() {
    if (isEntryChain(m_command)) return chooseEntryStep();
    if (m_step == 0) return {.command = firstCommandOf(m_command)};
    if (m_step != 1) return {};
    const bool quietFailure = m_command == record_menu::kClear || m_command == record_menu::kPromptedFind;
    if (!record_command::flag() && !quietFailure) beep();
    return {.command = kRedisplay, .option = kAllInstances, .last = true};
}

RecordCommandEvent::Choice RecordCommandEvent::chooseEntryStep() {
    const Choice redisplay{.command = kRedisplay, .option = kAllInstances};
    switch (m_step) {
        case kPrepareStep:
            m_savedLockWait = lockWaitOn();
            setLockWait(true);
            return {.command = firstCommandOf(m_command)};
        case kShowPreparedStep:
            if (record_command::flag()) return redisplay;
            restoreLockWait();
            return {};
        case kEnterStep: return {.command = kEnterData};
        case kUpdateStep:
            if (!record_command::flag()) {
                m_step = kSettleStep;
                return {.command = kClearRecords};
            }
            setRuntimeError(0);
            return {.command = kUpdate};
        case kSettleStep:
        case kAfterClearStep: {
            if (m_step == kSettleStep && !record_command::flag()) {
                const RuntimeError error = currentRuntimeError();
                if (error.number >= kFirstEntryError && error.number <= kLastEntryError) {
                    alertMessage(error.number, error.text);
                    m_step = kEnterStep;
                    return {.command = kEnterData};
                }
                if (error.text.empty())
                    beep();
                else
                    alertMessage(error.number, error.text);
                restoreLockWait();
                return {};
            }
            endEntryChain();
            return {.command = kRedisplay, .option = kAllInstances, .last = true};
        }
        default: return {};
    }
}

void RecordCommandEvent::perform(std::unique_ptr<Event>& /*self*/) {
    if (applicationMainFile().isEmpty()) {
        alertMessage(record_command::kNoMainFile);
        return;
    }
    if (m_step == 0) {
        if (const int32_t alert = startAlert(m_command)) {
            alertMessage(alert);
            return;
        }
    }
    const Choice choice = choose();
    if (choice.command == method_code::kEmptyLine) return;

    RecordCommandEvent* next = nullptr;
    if (!choice.last) {
        const bool flag = record_command::flag();
        auto event = std::make_unique<RecordCommandEvent>(m_command, static_cast<int16_t>(m_step + 1), m_savedLockWait);
        next = event.get();
        (queue() ? *queue() : methodQueue()).postFront(std::move(event));
        record_command::setFlag(flag);
    }
    EditableCommandLine line(choice.command);
    if (choice.option) line.setOption(choice.option);
    buildCommandTable();
    int16_t result = 0;
    {
        const WaitCursor waiting;
        result = commandHandler(choice.command)(line, currentLibraryScope());
    }
    if (!result_code::isErrorNumber(result)) return;

    if (next && next->queue() && next->queue()->containsEvent(*next)) next->queue()->remove(*next);
    showAlert(AlertStyle{}, result);
    if (!isEntryChain(m_command)) return;
    // A chain cut after its prepare would leave the prepared record locked for everyone else.
    if (m_step == kPrepareStep)
        restoreLockWait();
    else
        endEntryChain();
}

void postRecordCommand(int32_t command) {
    if (command == record_menu::kChooseMainFile) return;
    if (!dataFileOpen()) return postAfterOpeningDataFile(command);
    methodQueue().postFront(std::make_unique<RecordCommandEvent>(command, int16_t{0}, lockWaitOn()));
}

}  // namespace pardo
