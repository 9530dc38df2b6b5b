/*
 * Carries out the commands that choose the current search, test the current record against it and
 * edit the sort fields, all on the shared RecordCommandState. A command that replaces the search
 * first saves the old one for a reversible block and then sets the new one, which drops the
 * compiled form. Testing compiles the search when needed and answers through the flag, while the
 * handlers' return value is kept for errors. Changes to the sort fields are likewise saved before
 * they are made.
 */
#include "runtime/datafiles/commands/SearchCommands.h"

#include <memory>
#include <utility>

#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

using namespace record_command;
using namespace search_command;

/// The application command that lets the user choose the search.
constexpr int32_t kSearchDialogCommand = 1554;

constexpr int16_t kSortTableFull = 8155;

/// What the search was, so that the end of a reversible block brings it back.
void saveSearchUndo(const ItemScope& scope) {
    if (!inReversibleBlock(scope)) return;
    RecordCommandState& state = recordCommandState();
    auto searchClass = state.searchClass;
    // This takes the calculation out of the state. A shared pointer keeps the closure copyable,
    // which a captured unique_ptr would not.
    std::shared_ptr<SearchCalculation> calculation = std::move(state.searchCalculation);
    addUndoRecord(scope, [searchClass, calculation] {
        RecordCommandState& restored = recordCommandState();
        // The calculation is tried first because it outranks the class. Restoring through the
        // setters also drops a spec compiled in the meantime, so the next test builds from the
        // restored search.
        if (calculation) {
            restored.setSearchCalculation(std::make_unique<SearchCalculation>(*calculation));
        } else if (searchClass) {
            restored.setCurrentSearch(*searchClass);
        } else {
            restored.setCurrentSearch();
        }
    });
}

int16_t setSearchCalculation(CommandLine& line, const ItemScope& scope) {
    saveSearchUndo(scope);
    RecordCommandState& state = recordCommandState();
    // Cleared before the parameter is read, so an empty calculation leaves no search at all.
    state.setCurrentSearch();
    const Parameter calculation = line.getParameter(0, true);
    if (calculation.empty()) return 0;
    auto kept = std::make_unique<SearchCalculation>();
    kept->scope = scope;
    kept->kind = calculation.kind;
    kept->tokens.assign(calculation.bytes.begin(), calculation.bytes.end());
    state.setSearchCalculation(std::move(kept));
    return 0;
}

int16_t setSearchClass(CommandLine& line, const ItemScope& scope) {
    const ClassRef current{scope.library, static_cast<ClassNumber>(scopeOwnerId(scope).identifier)};
    const ClassResolution resolved = resolveClassParameter(
        line, true, current, scope, {.kinds = {static_cast<int32_t>(LibraryClassKind::RowTable)}});
    // An error returns before anything is saved or changed, so the old search stays in force.
    // NothingToDo is let through and clears the search below.
    if (resolved.result != MethodError::None && resolved.result != MethodError::NothingToDo)
        return static_cast<int16_t>(resolved.result);
    saveSearchUndo(scope);
    RecordCommandState& state = recordCommandState();
    if (resolved.result == MethodError::NothingToDo || !resolved.owner.library) {
        state.setCurrentSearch();
        return 0;
    }
    state.setCurrentSearch(
        RecordCommandState::SearchClass{resolved.owner.library, static_cast<int32_t>(resolved.owner.number)});
    return 0;
}

int16_t testRecord() {
    // Asks for the same mode as command 13, so a search built by that command is reused here.
    const int16_t compiled = compileSearch(false, SearchMode::OneRecord);
    if (compiled == kNoSearch) {
        // Without a search every record passes.
        setFlag(true);
        return 0;
    }
    if (compiled != 0) return compiled;
    const auto result = static_cast<int16_t>(recordCommandState().compiledSearch->testSearch(currentRecordContext()));
    // A result of 0 sets the flag; 1 clears it and still returns 0, as a record that does not
    // match is no error. A result of 2 or more clears the flag and goes through dataFileResult().
    setFlag(result == 0);
    return result > kNoSearch ? dataFileResult(result) : 0;
}

int16_t searchCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        // A compile error is dropped here, but it leaves no compiled search, so command 241
        // compiles again and returns the error itself.
        case kBuildSearch: (void)compileSearch(true, SearchMode::OneRecord); return 0;
        case kSearchCalculation: return setSearchCalculation(line, scope);
        case kSearchClass: return setSearchClass(line, scope);
        case kPromptForSearch:
            saveSearchUndo(scope);
            MethodInstance::queueOf(scope).postFront(std::make_unique<MenuCommandEvent>(kSearchDialogCommand));
            return 0;
        case kClearSearch:
            saveSearchUndo(scope);
            recordCommandState().setCurrentSearch();
            return 0;
        default: return testRecord();
    }
}

void saveSortFieldsForUndo(const ItemScope& scope) {
    if (!inReversibleBlock(scope)) return;
    // The capture copies the whole table before the change, so one undo serves both adding and
    // clearing.
    addUndoRecord(scope, [saved = recordCommandState().sortFields] { recordCommandState().sortFields = saved; });
}

int16_t sortFieldCommands(CommandLine& line, const ItemScope& scope) {
    SortFieldTable& table = recordCommandState().sortFields;
    if (line.command() == kClearSortFields) {
        saveSortFieldsForUndo(scope);
        table.entries.clear();
        return 0;
    }
    ItemRef field;
    // A missing or empty field, or one that makePlain() refuses, adds nothing and is no error.
    if (!line.getReferenceParameter(scope, field) || field.isEmpty() || !field.makePlain({}, false)) return 0;
    // With nine entries a tenth is refused before the undo is saved. Duplicates are not looked
    // for: a field added twice takes two places.
    if (table.isFull()) return kSortTableFull;
    saveSortFieldsForUndo(scope);
    table.entries.push_back({.field = field,
                             .descending = line.testOption(1),
                             .upperCase = line.testOption(2),
                             .option4 = line.testOption(4),
                             .option3 = line.testOption(3)});
    return 0;
}

// A row gives the first and last number of a run and its handler, so 204 and 205 share one.
constexpr CommandRow kSearchCommands[] = {
    {kBuildSearch, kBuildSearch, searchCommands},         {kSearchCalculation, kSearchCalculation, searchCommands},
    {kSearchClass, kSearchClass, searchCommands},         {kPromptForSearch, kPromptForSearch, searchCommands},
    {kClearSearch, kClearSearch, searchCommands},         {kTestRecord, kTestRecord, searchCommands},
    {kAddSortField, kClearSortFields, sortFieldCommands},
};

}  // namespace

void registerSearchCommands() {
    command_table::registerFamily(kSearchCommands);
}

}  // namespace pardo
