/*
 * Moves the main file's current record through sets of records, and tests, loads, clears and
 * restores the current records around it. Each command handler turns its line into a request or a
 * class; find() opens a record set, positions it and leaves the set and its settings in the main
 * file's find state, which next and previous read to decide whether they may go on. The outcome
 * reaches the method through the flag, and finishFind() turns a failed find into a cleared flag
 * and emptied records. Inside a reversible block the handlers queue the undo of a record before
 * they change it, so that order has to stay.
 */
#include "runtime/datafiles/commands/FindCommands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"

namespace pardo {
namespace {

using namespace record_command;

// The handlers return these codes directly and not through finishFind(), so the flag and the
// current records stay as they were.
constexpr int16_t kFieldNotPlain = 8142;
constexpr int16_t kNoField = 8143;
constexpr int16_t kTestedClassNotFound = 8145;
constexpr int16_t kNotIndexed = 8146;
constexpr int16_t kConnectedClassNotFound = 8144;
constexpr int16_t kNoSelectedClass = 25209;
/// The option of 450 that joins the classes without the connections between them.
constexpr int kWithoutConnectionsOption = 2;

/// What a find line asks for.
struct FindRequest {
    // The defaults ask for a plain find: no equal key, no search and no sort. runFind() relies on
    // them, as it sets only the command and the field.
    CommandNumber command = 0;
    ItemRef indexField;
    bool exact = false;
    bool useSearch = false;
    bool useSort = false;
};

// Fills the request from the line's option bits and its reference parameter. On an error the
// request is only partly filled and must not be used.
int16_t readRequest(CommandLine& line, const ItemScope& scope, FindRequest& request) {
    request.command = line.command();
    request.exact = line.testOption(kExactOption);
    request.useSearch = line.testOption(kSearchOption);
    request.useSort = line.testOption(kSortOption);
    // Only a reference with a live object has to be made plain. A line without a reference is no
    // error here; the commands that need a field test for it themselves.
    if (line.getReferenceParameter(scope, request.indexField) && request.indexField.hasLiveObject() &&
        !request.indexField.isEmpty() && !request.indexField.makePlain({}, false))
        return kFieldNotPlain;
    // A reference to no kind of item becomes empty, so the later isEmpty() tests take it as no
    // field given.
    if (request.indexField.groupCode() == item_group::kNone) request.indexField.clear();
    return 0;
}

/// Whether two plain references name the same item in the same data file.
bool samePlace(const ItemRef& a, const ItemRef& b) {
    // A reference with a live object matches nothing, not even itself, so a line that uses one is
    // read again each time.
    return !a.hasLiveObject() && !b.hasLiveObject() && a.groupCode() == b.groupCode() &&
           a.itemNumber() == b.itemNumber() && a.dataFile() == b.dataFile() && a.scope() == b.scope();
}

/// What the last step read of its line. A line with the same parameters in the same scope asks for the same while the
/// count of item places stands, unless its field names another one, which is followed again each time: a loop of
/// steps reads its line once.
struct ReadStep {
    // The line's own copy of its parameter bytes. Together with the command, the scope and the
    // change count it forms the key under which the request is reused.
    std::vector<uint8_t> parameters;
    ItemScope scope;
    // readStepRequest() puts 0 here before it reads a line, which marks that nothing is kept.
    uint64_t changeCount = 0;
    FindRequest request;
};

// Only one line is remembered, shared by all callers. A loop with one step line reuses it on each
// pass, while two different step lines that alternate replace each other's reading.
int16_t readStepRequest(CommandLine& line, const ItemScope& scope, FindRequest& request) {
    static ReadStep last;
    const Bytes parameters = line.parameterBytes();
    if (last.changeCount == item_places::changeCount() && last.request.command == line.command() &&
        last.scope == scope && std::ranges::equal(parameters, last.parameters)) {
        request = last.request;
        return 0;
    }
    // The bytes are copied before the line is evaluated, so the kept key is the line as it stood
    // when it was read.
    std::vector<uint8_t> read(parameters.begin(), parameters.end());
    // Dropped before the read, so an error cannot leave the old key beside a request that no
    // longer belongs to it.
    last.changeCount = 0;
    if (const int16_t error = readRequest(line, scope, request)) return error;
    // The value as written is compared with the field it led to. A line that names the field
    // itself gives the same place twice and is kept. A line that names a variable referring to the
    // field gives two places and is not kept, because the variable may refer to another field next
    // time.
    const ItemRef written = line.getValue(scope);
    const bool direct = written.isEmpty() ? request.indexField.isEmpty() : samePlace(written, request.indexField);
    if (direct) last = {std::move(read), scope, item_places::changeCount(), request};
    return 0;
}

/// The classes whose current records a find changes: the main file and those connected to it.
std::vector<ItemRef> changedClasses(const ItemRef& mainFile) {
    // The main file comes first, and the connected classes follow in the order in which
    // nextConnectedClass() moves the number on from 0.
    std::vector<ItemRef> classes{mainFile};
    int32_t connected = 0;
    while (currentRecordContext().nextConnectedClass(mainFile, connected))
        classes.emplace_back(mainFile.scope(), connected, 0);
    return classes;
}

// The test up front spares the walk over the connected classes when there is nothing to undo;
// saveRecordForUndo() would ignore each of them anyway.
void saveFindUndo(const ItemScope& scope, const ItemRef& mainFile) {
    if (!inReversibleBlock(scope)) return;
    for (const ItemRef& fileClass : changedClasses(mainFile)) saveRecordForUndo(scope, fileClass);
}

// Next and previous start at the key of the current record, or at the given key when it must be
// equal. Next with neither starts at the first record; previous without a record has already ended
// in find().
FindOperation startOf(const FindRequest& request, bool hasRecord) {
    switch (request.command) {
        case find_command::kFirst: return FindOperation::First;
        case find_command::kLast: return FindOperation::Last;
        case find_command::kFind:
        case find_command::kPrompted: return FindOperation::AtOrAfter;
        default: return hasRecord || request.exact ? FindOperation::AtOrAfter : FindOperation::First;
    }
}

/// Moves the set on from the key of the current record until it meets that record again.
DataFileError continueFrom(RecordCursor& set, const ItemRef& mainFile, RecordId current, bool forward) {
    // Several records can share a key, so starting at the key may land before the current record.
    // If records 7, 9 and 12 share it and 9 is current, the set starts at 7, steps to 9, and then
    // gives 12 for next or 7 for previous. The caller must pass the id it read before the set
    // first moved, since each step changes the current record.
    const BreakPoll poll;
    for (;;) {
        if (currentRecordContext().currentRecordId(mainFile) == current)
            return set.navigate(forward ? FindOperation::Next : FindOperation::Previous, stepOptions());
        if (const DataFileError moved = set.navigate(FindOperation::Next, stepOptions()); moved != DataFileError::None)
            return moved;
        // A long run of equal keys can take many steps, so the user can break off the loop.
        if (poll.broken()) return DataFileError::UserBreak;
    }
}

// Takes a copy of the compiled search, so find() must have compiled it before this is called.
int16_t openFindSet(const FindRequest& request, const ItemRef& mainFile, bool selection, FindState& state) {
    RecordSetOptions options;
    options.indexField = request.indexField;
    options.equalKey = request.exact;
    if (request.useSearch) options.search = copyOfCompiledSearch();
    std::vector<SortField> sortFields;
    if (request.useSort) sortFields = recordCommandState().sortFields.sortFields();
    options.sortFields = sortFields;
    options.step = stepOptions();
    return static_cast<int16_t>(openRecordSet(selection, mainFile, std::move(options), state.recordSet));
}

// The request is taken by value because the command decides which of its options count. On success
// the set is kept and the flag is set; on failure the code is returned and the caller deals with
// the flag and the records.
int16_t find(FindRequest request) {
    const ItemRef mainFile = applicationMainFile();
    FindState* state = fileClassSearchState(mainFile);
    if (!state) return kNoMainFile;
    // The old set goes first, so a find that fails on the way leaves none for next and previous to
    // go on with.
    state->recordSet.reset();
    // First and last look for no key, so an equal key has no meaning for them.
    if (request.command == find_command::kFirst || request.command == find_command::kLast) request.exact = false;
    if (request.command == find_command::kFind) request.useSort = false;
    // A prompted find looks for what the user typed, through the field's own index alone.
    const bool prompted = request.command == find_command::kPrompted;
    if (prompted) request.useSort = request.useSearch = false;
    const bool continues = request.command == find_command::kNext || request.command == find_command::kPrevious;
    // Read before the set is opened and moved, since moving replaces the current record that
    // continueFrom() has to meet again.
    const RecordId current = continues ? currentRecordContext().currentRecordId(mainFile) : RecordId{};
    const bool hasRecord = !current.isNull();
    // There is nothing before no record, so this counts as the end of the records and not as a
    // fault of the line.
    if (request.command == find_command::kPrevious && !hasRecord)
        return static_cast<int16_t>(DataFileError::EndOfRecords);
    if (request.useSearch) {
        // Having no search to compile is no error: the find runs without one, and the state then
        // records that no search was used.
        const int16_t compiled = compileSearch(true, SearchMode::RecordSets);
        if (compiled == kNoSearch)
            request.useSearch = false;
        else if (compiled != 0)
            return compiled;
    }
    // For example, first gives true, and so does next without a current record or an equal key;
    // next from a current record gives false, as does any find with an equal key.
    const bool selection = !(prompted || request.exact || (continues && hasRecord));
    if (const int16_t opened = openFindSet(request, mainFile, selection, *state)) return opened;
    RecordCursor& set = *state->recordSet;
    DataFileError moved = set.navigate(startOf(request, hasRecord), stepOptions());
    if (moved == DataFileError::None && continues && hasRecord)
        moved = continueFrom(set, mainFile, current, request.command == find_command::kNext);
    if (moved != DataFileError::None) {
        state->recordSet.reset();
        return static_cast<int16_t>(moved);
    }
    // Kept only after success, for continuesFind() to compare with the next line. They describe
    // the find as it ran, after the options that did not apply were dropped.
    state->indexField = request.indexField;
    state->exact = request.exact;
    state->useSearch = request.useSearch;
    state->useSort = request.useSort;
    state->dataFile = mainFile.dataFile();
    setFlag(true);
    return 0;
}

/// The end of a find that changed the main file's records: the flag says whether one was found.
int16_t finishFind(int16_t result) {
    // On success find() or the step has already set the flag. Any other result, the end of the
    // records included, empties the main file's and the connected classes' current records.
    if (result == 0) return 0;
    setFlag(false);
    const int16_t settled = dataFileResult(result);
    clearMainAndConnectedRecords();
    return settled;
}

// Works on the class of the field, which need not be the main file, and leaves the main file's
// record set alone.
int16_t findOnField(CommandLine& line, const ItemScope& scope, const FindRequest& request) {
    if (request.indexField.isEmpty()) return kNoField;
    const ItemRef fileClass(request.indexField.scope(), request.indexField.groupCode(), 0);
    // Must come before the assignment below, which already changes the class's current record.
    saveRecordForUndo(scope, fileClass);
    // The value to look for is placed in the field itself, as findByIndex() is given only the
    // field. Without a value on the line, the field's present value is looked up.
    if (line.hasParameters() && !line.getParameter(0).empty()) line.assignParameter(0, scope, request.indexField);
    RecordContext& context = currentRecordContext();
    const DataFileError found = context.findByIndex(request.indexField, lockWait());
    // KeyFound always counts as found. None counts only when the line did not ask for an equal
    // key.
    if (found == DataFileError::KeyFound || (found == DataFileError::None && !request.exact)) {
        setFlag(true);
        return 0;
    }
    setFlag(false);
    const int16_t settled = dataFileResult(found);
    (void)context.clearRecord(fileClass);
    return settled;
}

// The records are saved for undo before the value is put into the field. Only find by value
// assigns the line's parameter; first, last and the prompted find ignore it.
int16_t findCommands(CommandLine& line, const ItemScope& scope) {
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return kNoMainFile;
    FindRequest request;
    if (const int16_t error = readRequest(line, scope, request)) return error;
    if (line.command() == find_command::kOnField) return findOnField(line, scope, request);
    saveFindUndo(scope, mainFile);
    if (line.command() == find_command::kFind && line.hasParameters() && !line.getParameter(0).empty() &&
        !request.indexField.isEmpty())
        line.assignParameter(0, scope, request.indexField);
    return finishFind(find(request));
}

/// Whether the state holds a set of the last find in the data file that the main file now uses.
bool setOfMainFile(const FindState& state, const ItemRef& mainFile) {
    if (!state.recordSet) return false;
    // A main file reference may carry no data file of its own; the one its class uses is then
    // looked up for the comparison.
    DataFileHandle* dataFile =
        mainFile.dataFile() ? mainFile.dataFile() : fileClassDataFile(mainFile.scope(), mainFile.groupCode());
    // A set kept without a data file matches whichever one the main file uses now.
    return !state.dataFile || state.dataFile == dataFile;
}

/// Whether 65 and 66 go on with the set of the last find, or start a find of their own.
bool continuesFind(const FindState& state, const FindRequest& request, const ItemRef& mainFile) {
    // A line may ask for less than the set offers, but not for more. A set opened with an equal
    // key serves a step without that option, while a step that asks for an equal key on a set
    // opened without it starts a new find. The sort option is not compared.
    if (!setOfMainFile(state, mainFile)) return false;
    if (state.selection) return true;
    if ((request.exact && !state.exact) || (request.useSearch && !state.useSearch)) return false;
    return request.indexField.isEmpty() || request.indexField.sameItem(state.indexField);
}

// Goes on with the kept set where it can, and otherwise runs a full find that starts from the
// current record.
int16_t stepCommands(CommandLine& line, const ItemScope& scope) {
    const ItemRef& mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return kNoMainFile;
    FindState* state = fileClassSearchState(mainFile);
    if (!state) return kNoMainFile;
    FindRequest request;
    // A find over joined classes goes on whatever the line asks; any other reads the line first.
    const bool joined = state->selection && setOfMainFile(*state, mainFile);
    if (!joined)
        if (const int16_t error = readStepRequest(line, scope, request)) return error;
    saveFindUndo(scope, mainFile);
    if (!joined && !continuesFind(*state, request, mainFile)) {
        // A step that names no field uses the field of the last successful find, even when its set
        // has since been dropped.
        if (request.indexField.isEmpty()) request.indexField = state->indexField;
        return finishFind(find(request));
    }
    const bool forward = line.command() == find_command::kNext;
    const DataFileError moved =
        state->recordSet->navigate(forward ? FindOperation::Next : FindOperation::Previous, stepOptions());
    // Running past either end goes through finishFind(), so it drops the current records and
    // clears the flag.
    if (moved != DataFileError::None) return finishFind(static_cast<int16_t>(moved));
    setFlag(true);
    return 0;
}

int16_t testCommands(CommandLine& line, const ItemScope& scope) {
    const ItemRef mainFile = applicationMainFile();
    RecordContext& context = currentRecordContext();
    switch (line.command()) {
        case find_command::kEndFind: {
            if (mainFile.isEmpty()) return kNoMainFile;
            // Only the set is dropped. The field and the joined classes stay, so a later next or
            // previous can open a new set from them.
            if (FindState* state = fileClassSearchState(mainFile)) state->recordSet.reset();
            return 0;
        }
        case find_command::kHasRecord: {
            const CountedString name = line.getTextParameter(scope, true);
            ItemRef fileClass = mainFile;
            if (!name.view().empty()) {
                const auto found = resolveClassReference(scope, name.view());
                if (!found) return kTestedClassNotFound;
                fileClass = ItemRef(found->scope(), found->groupCode(), 0);
            }
            // With neither a name nor a main file there is no class to test, and the flag becomes
            // false without an error.
            const auto status = fileClass.isEmpty() ? std::nullopt : context.recordStatus(fileClass);
            setFlag(status && status->holdsRecord);
            return 0;
        }
        // Takes any command that has no case above, so a new number routed here needs its own
        // case. The flag is true when the index does not hold the field's value.
        default: {
            ItemRef field;
            if (!line.getReferenceParameter(scope, field) || field.isEmpty() || !isIndexedField(context, field))
                return kNotIndexed;
            setFlag(!context.indexValueExists(field, false));
            return 0;
        }
    }
}

// Without a name the main file is taken. The class itself is not saved for undo, only those
// connected to it, as theirs are the records being loaded.
int16_t loadConnected(CommandLine& line, const ItemScope& scope) {
    const CountedString name = line.getTextParameter(scope, true);
    ItemRef fileClass = applicationMainFile();
    if (!trimmed(name.view()).empty()) {
        const auto found = resolveClassReference(scope, trimmed(name.view()));
        if (!found) return kConnectedClassNotFound;
        fileClass = ItemRef(found->scope(), found->groupCode(), 0);
    }
    if (fileClass.isEmpty()) return kConnectedClassNotFound;
    int32_t connected = 0;
    // The block is tested in the loop condition, so outside a reversible block the connected
    // classes are not walked at all.
    while (inReversibleBlock(scope) && currentRecordContext().nextConnectedClass(fileClass, connected))
        saveRecordForUndo(scope, ItemRef(fileClass.scope(), connected, 0));
    const DataFileError loaded = currentRecordContext().loadConnectedRecords(fileClass, lockWait());
    setFlag(loaded == DataFileError::None);
    return loaded == DataFileError::None ? 0 : dataFileResult(loaded);
}

/// 450 and 451: the classes whose records a find of the main file joins.
int16_t joinedClassCommands(CommandLine& line, const ItemScope& scope) {
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return kNoMainFile;
    FindState* state = fileClassSearchState(mainFile);
    if (!state) return kNoMainFile;
    // The old selection is captured by value, and the state is looked up again when the undo runs,
    // since it may be gone by then. The set is dropped with it because it belongs to the selection
    // being undone.
    addUndoRecord(scope, [mainFile, saved = state->selection] {
        if (FindState* restored = fileClassSearchState(mainFile)) {
            restored->recordSet.reset();
            restored->selection = saved;
        }
    });
    // Cleared before the line is read, so a line that then fails with 25209 leaves no joined
    // classes rather than the former ones.
    state->selection.reset();
    state->recordSet.reset();
    if (line.command() == find_command::kClearSelection) return 0;
    SelectionClasses selection;
    selection.mainFile = mainFile;
    selection.withoutConnections = line.testOption(kWithoutConnectionsOption);
    const CountedString text = line.getTextParameter(scope, true);
    const std::vector<std::string_view> names = namesOf(text.view());
    if (names.empty()) return kNoSelectedClass;
    for (const std::string_view name : names) {
        const auto found = resolveClassReference(scope, name);
        if (!found) return kNoSelectedClass;
        const ItemRef fileClass(found->scope(), found->groupCode(), 0);
        // Only the first count entries are in use, so the search for duplicates stops there.
        const auto used = selection.classes.begin() + selection.count;
        const bool known =
            std::any_of(selection.classes.begin(), used, [&](const ItemRef& kept) { return kept.sameItem(fileClass); });
        // Repeated classes and those beyond the limit are passed over without an error: the names
        // A, B, A give two classes. Each name must still resolve, even when it would be passed
        // over.
        if (known || static_cast<size_t>(selection.count) == SelectionClasses::kMaxClasses) continue;
        selection.classes[static_cast<size_t>(selection.count++)] = fileClass;
    }
    state->selection = selection;
    return 0;
}

// Each row gives the first and last number of a range and its handler, so the order of the numbers
// matters: first to find covers 60 to 62 in one row.
constexpr CommandRow kFindCommands[] = {
    {find_command::kFirst, find_command::kFind, findCommands},
    {find_command::kOnField, find_command::kOnField, findCommands},
    {find_command::kNext, find_command::kPrevious, stepCommands},
    {find_command::kEndFind, find_command::kEndFind, testCommands},
    {find_command::kHasRecord, find_command::kHasRecord, testCommands},
    {find_command::kUniqueValue, find_command::kUniqueValue, testCommands},
    {find_command::kLoadConnected, find_command::kLoadConnected, loadConnected},
    {find_command::kSetSelection, find_command::kClearSelection, joinedClassCommands},
};

}  // namespace

// Uses no equal key, search or sort. It saves nothing for undo and, on failure, neither clears the
// flag nor empties the records, so the caller has to do that.
int16_t runFind(CommandNumber command, const ItemRef& indexField) {
    return find(FindRequest{.command = command, .indexField = indexField});
}

void clearMainAndConnectedRecords() {
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return;
    // The result of each clearing is ignored, so one class that fails does not keep the others
    // from being emptied.
    for (const ItemRef& fileClass : changedClasses(mainFile)) (void)currentRecordContext().clearRecord(fileClass);
}

// Keeps only the record's id, not its contents: the undo loads the record again from the data
// file.
void saveRecordForUndo(const ItemScope& scope, const ItemRef& fileClass) {
    if (!inReversibleBlock(scope)) return;
    const RecordId record = currentRecordContext().currentRecordId(fileClass);
    addUndoRecord(scope, [fileClass, record] {
        // The data file may have been closed since, and its records can then no longer be loaded.
        if (fileClass.dataFile() && !isOpenDataFile(fileClass.dataFile())) return;
        RecordContext& context = currentRecordContext();
        // A class that had no record is emptied again, and so is one whose record can no longer be
        // loaded.
        if (record.isNull() || context.loadRecordById(fileClass, record, lockWait()) != DataFileError::None)
            (void)context.clearRecord(fileClass);
    });
}

// The order matters: once the class is emptied, the id to bring back could no longer be read.
void clearRecordForUndo(const ItemScope& scope, const ItemRef& fileClass) {
    saveRecordForUndo(scope, fileClass);
    (void)currentRecordContext().clearRecord(fileClass);
}

void clearMainAndConnectedRecords(const ItemScope& scope) {
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return;
    for (const ItemRef& fileClass : changedClasses(mainFile)) clearRecordForUndo(scope, fileClass);
}

void registerFindCommands() {
    command_table::registerFamily(kFindCommands);
}

}  // namespace pardo
