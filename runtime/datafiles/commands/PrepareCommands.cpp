/*
 * Runs the commands that start a prepare, write or delete the record under it, and clear records
 * or items, along with exclusive use, checked evaluation and SQL. A command table row leads to one
 * dispatcher, which picks the handler by command number. Starting a prepare leaves a mode and a
 * file in the shared record command state, and a later update reads both to choose between insert
 * and update, so it is refused unless a prepare is in force. Writes and deletes are followed by a
 * flush, which also says whether the prepare is kept or ended. Handlers report through the flag
 * and through their result, where 0 means that no error is passed on.
 */
#include "runtime/datafiles/commands/PrepareCommands.h"

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/client/ClassDescriptor.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/DataFileSql.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

using namespace record_command;

constexpr int16_t kReadOnly = 1593;
constexpr int16_t kNoPrepare = 8124;
constexpr int16_t kDifferentGroups = 8130;
constexpr int16_t kClassNotFound = 8171;
constexpr TextId kDeleteQuestion{8201};

/// The write errors after which the prepare stays, so that the method can put the record right.
constexpr bool keepsPrepare(DataFileError error) {
    constexpr auto kFirstKept = static_cast<DataFileError>(1279);
    constexpr auto kSecondKept = static_cast<DataFileError>(1280);
    return error == kFirstKept || error == kSecondKept;
}

constexpr int kKeepPrepareOption = 1;

// Asks the record context rather than prepareMode, because mode 0 stands both for an edit and for
// no prepare at all.
bool prepareInForce() {
    return currentRecordContext().isPrepareInForce();
}

/// An operation's own error, or the flush's when the operation left its error pending.
int16_t afterFlush(DataFileError operation, DataFileError flushed) {
    // With operation None or Pending the flush's result is returned, even if that is None. With
    // another operation error, that error is returned and the flush's own is dropped.
    const bool flushDecides = operation == DataFileError::None || operation == DataFileError::Pending;
    return static_cast<int16_t>(flushDecides ? flushed : operation);
}

// Sets the flag on success and clears it on failure; only a non-zero result goes through
// dataFileResult.
int16_t finish(int16_t result) {
    setFlag(result == 0);
    return result == 0 ? 0 : dataFileResult(result);
}

// The two early returns come before any state is touched, so a missing main file or a read-only
// class leaves an earlier prepare and the flag as they were.
int16_t prepare(CommandLine& line, const ItemScope& scope) {
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return kNoMainFile;
    if (isFileClassReadOnly(mainFile)) return kReadOnly;
    // Ending the prepare is registered as an undo step, so a prepare left open by the method is
    // closed when its undo steps run.
    addUndoRecord(scope, [] { endPrepare(); });
    RecordCommandState& state = recordCommandState();
    RecordContext& context = currentRecordContext();
    switch (line.command()) {
        case prepare_command::kEdit: state.prepareMode = 0; break;
        // Both insert commands set mode 1, but only this one clears the main file's record first;
        // the default case goes on with the values already there.
        case prepare_command::kInsert:
            (void)context.clearRecord(mainFile);
            state.prepareMode = 1;
            break;
        default:
            context.markAsNewRecord(mainFile);
            state.prepareMode = 1;
            break;
    }
    // Update writes to this remembered file, not to the main file of the moment, so changing the
    // main file in between does not redirect the write.
    state.preparedFile = mainFile;
    // A prepare already in force is taken over: mode and file change above, but beginPrepare is
    // not called a second time.
    if (!prepareInForce()) {
        if (const DataFileError locked = context.beginPrepare(lockWait()); locked != DataFileError::None)
            return finish(static_cast<int16_t>(locked));
    }
    setFlag(true);
    return 0;
}

int16_t update(CommandLine& line, const ItemScope& /*scope*/) {
    if (!prepareInForce()) return kNoPrepare;
    const Prepare asked = line.testOption(kKeepPrepareOption) ? Prepare::Keep : Prepare::End;
    // With the flag false nothing is written, yet the flush still runs so that the prepare ends or
    // stays as asked. Success returns 0 without setting the flag here.
    if (line.command() == prepare_command::kUpdateIfFlag && !flag()) {
        const DataFileError flushed = flushDataFileChanges(false, asked);
        if (flushed == DataFileError::None) return 0;
        return dataFileResult(flushed);
    }
    const RecordCommandState& state = recordCommandState();
    const DataFileError written = currentRecordContext().writeRecord(
        state.prepareMode == 1 ? Write::Insert : Write::Update, state.preparedFile, lockWait());
    // An error that keeps the prepare overrides the option. For example, a write that gives 1279
    // without the option flushes with false and Keep, and the command then reports 1279 with the
    // flag cleared.
    const Prepare kept = keepsPrepare(written) ? Prepare::Keep : asked;
    const DataFileError flushed = flushDataFileChanges(written == DataFileError::None, kept);
    return finish(afterFlush(written, flushed));
}

int16_t remove(CommandLine& line, const ItemScope& scope) {
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return kNoMainFile;
    RecordContext& context = currentRecordContext();
    // Read before the lock below, so that the later steps can tell a prepare that was already
    // there, which must survive, from a lock taken just for this delete.
    const bool prepared = prepareInForce();
    if (!prepared) {
        if (const DataFileError locked = context.lockCurrentRecord(mainFile, lockWait()); locked != DataFileError::None)
            return finish(static_cast<int16_t>(locked));
    }
    if (line.command() == prepare_command::kDeleteAsking) {
        const CountedString given = line.getTextParameter(scope, true);
        // The question may be a view into the text held by given, which therefore has to live
        // until confirm returns.
        const std::string_view question = given.view().empty() ? resourceText(kDeleteQuestion) : given.view();
        if (!dataFileHost().confirm(question)) {
            setFlag(false);
            // Declining is no error: the flag is false and the result 0. Only a lock taken by this
            // command is given up.
            if (!prepared) endPrepare();
            return 0;
        }
    }
    const DataFileError deleted = context.deleteRecord(mainFile, lockWait());
    const DataFileError flushed =
        flushDataFileChanges(deleted == DataFileError::None, prepared ? Prepare::Keep : Prepare::End);
    return finish(afterFlush(deleted, flushed));
}

int16_t clearRecords(CommandLine& line, const ItemScope& scope) {
    const ItemRef& mainFile = applicationMainFile();
    // Unlike prepare and remove, clearing without a main file is quietly accepted.
    if (mainFile.isEmpty()) return 0;
    if (line.command() == prepare_command::kClearMainAndConnected) {
        clearMainAndConnectedRecords(scope);
    } else {
        clearRecordForUndo(scope, mainFile);
    }
    return 0;
}

/// Whether 122 and 123 empty the class's current record: not for a class that is unavailable or not yet settled.
bool clearsRecordOf(const ItemRef& fileClass) {
    const ClassDescriptor* descriptor = dataClient().findClass(fileClass);
    if (!descriptor) return false;
    const ClassKind kind = currentRecordContext().classKind(*descriptor);
    return kind != ClassKind::Unavailable && kind != ClassKind::Unsettled;
}

void clearUnlessUnavailable(const ItemScope& scope, const ItemRef& fileClass) {
    if (clearsRecordOf(fileClass)) clearRecordForUndo(scope, fileClass);
}

int16_t clearLibraryFiles(const ItemScope& scope) {
    Library* library = scope.library;
    if (!library) return 0;
    constexpr ClassFilter kEveryClass{.includeAll = true};
    // The search starts after number 0 and goes on from the number last found, until no further
    // file class is returned.
    for (auto listed = library->findClassOfKind(0, LibraryClassKind::File, kEveryClass); listed;
         listed = library->findClassOfKind(listed->number, LibraryClassKind::File, kEveryClass))
        clearUnlessUnavailable(scope, ItemRef(scope, static_cast<int32_t>(listed->number), 0));
    return 0;
}

int16_t clearNamedFiles(CommandLine& line, const ItemScope& scope) {
    const CountedString text = line.getTextParameter(scope, true);
    for (const std::string_view name : namesOf(text.view())) {
        const auto fileClass = resolveClassReference(scope, name);
        // Names are handled in order, so classes named before the unknown one have already been
        // cleared.
        if (!fileClass) return kClassNotFound;
        clearUnlessUnavailable(scope, ItemRef(fileClass->scope(), fileClass->groupCode(), 0));
    }
    return 0;
}

/// The items of group 100 that command 124 empties.
constexpr bool isClearedSystemItem(int32_t item) {
    constexpr int32_t kLastPlainItem = 68;
    constexpr int32_t kFirstList = 231;
    constexpr int32_t kLastList = 238;
    // Items 1 to 68 and 231 to 238 pass; 0, 69 and 230 do not.
    return (item >= 1 && item <= kLastPlainItem) || (item >= kFirstList && item <= kLastList);
}

void clearItem(const ItemScope& scope, const ItemRef& item) {
    // The old value must be saved before it is overwritten. Outside a method there is no instance,
    // and the item is emptied without undo.
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->saveItemForUndo(item);
    Value empty;
    empty.setText(std::string_view());
    currentItems().setItemValue(item, empty);
}

int16_t clearItemRange(CommandLine& line, const ItemScope& scope) {
    ItemRef first;
    ItemRef last;
    if (!line.getReferenceParameter(scope, first) || first.isEmpty()) return 0;
    // Without a second reference the range is the single item first.
    if (!line.getReferenceParameter2(scope, last) || last.isEmpty()) last = first;
    const int32_t group = item_group::isSystem(first.groupCode()) ? item_group::kSystem : first.groupCode();
    ItemRef firstGroup(first.scope(), group, 0);
    ItemRef lastGroup(last.scope(), last.groupCode(), 0);
    if (!firstGroup.sameItem(lastGroup)) return kDifferentGroups;
    // Both ends are included, and a start above the end clears nothing. In the system group, items
    // that command 124 does not empty are skipped: 66 to 70 clears only 66, 67 and 68.
    const auto clear = [&](int32_t from, int32_t to) {
        for (int32_t item = from; item <= to; ++item) {
            if (group == item_group::kSystem && !isClearedSystemItem(item)) continue;
            clearItem(scope, ItemRef(first.scope(), group, static_cast<int16_t>(item)));
        }
    };
    constexpr int32_t kWrapAbove = 60;
    constexpr int32_t kLastItem = 255;
    const int32_t from = first.itemNumber();
    const int32_t to = last.itemNumber();
    if (group == item_group::kSystem && from > kWrapAbove && to <= kWrapAbove) {
        clear(from, kLastItem);
        clear(1, kWrapAbove);
    } else {
        clear(from, to);
    }
    return 0;
}

int16_t exclusiveUse(CommandLine& line, const ItemScope& scope) {
    // With no data file open, or outside a method, no lock is taken and the flag is still true.
    // This test also has to come before the method instance is dereferenced below.
    if (!dataFileOpen() || !runsInMethod(scope)) {
        setFlag(true);
        return 0;
    }
    DataFileHandle* file = line.testOption(1) ? nullptr : currentDataFile();
    const DataFileError locked = dataClient().lockDataFiles(file);
    if (locked == DataFileError::None) {
        MethodInstance::fromScope(scope)->addUndoRecord(
            [file] {
                // The data file may have been closed by the time the undo step runs, so a
                // particular file is unlocked only if it is still open.
                if (!file || isOpenDataFile(file)) dataClient().unlockDataFiles(file);
            },
            true);
        setFlag(true);
        return 0;
    }
    setFlag(false);
    // Declined shows only in the false flag; other errors are also passed to dataFileResult.
    return locked == DataFileError::Declined ? 0 : dataFileResult(locked);
}

int16_t checkedEvaluation(CommandLine& line, const ItemScope& scope) {
    RecordContext& context = currentRecordContext();
    // An error left from earlier is reported first, so that it is not taken for a failure of this
    // evaluation.
    if (context.failed()) return dataFileResult(context.takeError());
    Value value;
    line.getValueParameter(0, scope, value, false);
    setFlag(!context.failed());
    // The value itself is discarded. A failure is handed to dataFileResult, but its return is
    // ignored and the command gives 0, leaving the false flag as the sign.
    if (context.failed()) (void)dataFileResult(context.takeError());
    return 0;
}

int16_t runSql(CommandLine& line, const ItemScope& scope) {
    const Parameter statement = line.getParameter(0, true);
    const int16_t result = dataFileSql().runDataFileSql(scope, statement.asCalculation());
    setFlag(result == 0);
    // A refused statement clears the flag but returns 0, without going through dataFileResult.
    return result == 0 || result == DataFileSql::kRefused ? 0 : dataFileResult(result);
}

int16_t prepareCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case prepare_command::kEdit:
        case prepare_command::kInsert:
        case prepare_command::kInsertWithValues: return prepare(line, scope);
        case prepare_command::kUpdate:
        case prepare_command::kUpdateIfFlag: return update(line, scope);
        case prepare_command::kDeleteAsking:
        case prepare_command::kDelete: return remove(line, scope);
        case prepare_command::kCancel: endPrepare(); return 0;
        case prepare_command::kClearLibraryFiles: return clearLibraryFiles(scope);
        case prepare_command::kClearNamedFiles: return clearNamedFiles(line, scope);
        case prepare_command::kClearItems: return clearItemRange(line, scope);
        case prepare_command::kExclusiveUse: return exclusiveUse(line, scope);
        case prepare_command::kCheckedEvaluation: return checkedEvaluation(line, scope);
        case prepare_command::kSqlOverDataFiles: return runSql(line, scope);
        // The two commands that clear the main file's record arrive here, as would a number that a
        // table row covers but no case names.
        default: return clearRecords(line, scope);
    }
}

// Each row gives the first and last command number of a range and its handler. A new command needs
// a row that covers it as well as a case in prepareCommands.
constexpr CommandRow kPrepareCommands[] = {
    {prepare_command::kEdit, prepare_command::kInsertWithValues, prepareCommands},
    {prepare_command::kUpdate, prepare_command::kUpdate, prepareCommands},
    {prepare_command::kUpdateIfFlag, prepare_command::kUpdateIfFlag, prepareCommands},
    {prepare_command::kDeleteAsking, prepare_command::kCancel, prepareCommands},
    {prepare_command::kClearMain, prepare_command::kClearItems, prepareCommands},
    {prepare_command::kExclusiveUse, prepare_command::kExclusiveUse, prepareCommands},
    {prepare_command::kCheckedEvaluation, prepare_command::kCheckedEvaluation, prepareCommands},
    {prepare_command::kSqlOverDataFiles, prepare_command::kSqlOverDataFiles, prepareCommands},
};

}  // namespace

// The flush's error is dropped, so callers cannot learn of it. The mode goes back to 0 while
// preparedFile keeps its value, which update reads only with a prepare in force.
void endPrepare() {
    (void)flushDataFileChanges(false, Prepare::End);
    recordCommandState().prepareMode = 0;
}

void registerPrepareCommands() {
    command_table::registerFamily(kPrepareCommands);
}

}  // namespace pardo
