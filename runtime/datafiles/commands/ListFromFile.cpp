#include <memory>
#include <vector>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {
namespace {

using namespace record_command;

constexpr int16_t kInvalidItem = 8148;

/// The record set that the command walks: over the main file, in the order of the given field.
struct BuildSet {
    std::unique_ptr<RecordCursor> cursor;
    std::vector<SortField> sortFields;
};

int16_t openBuildSet(CommandLine& line, const ItemScope& scope, const ItemRef& mainFile, BuildSet& set) {
    RecordSetOptions options;
    if (line.getReferenceParameter(scope, options.indexField) && !options.indexField.isEmpty() &&
        !options.indexField.makePlain({}, false))
        return kInvalidItem;
    const bool exact = line.testOption(kExactOption);
    options.equalKey = exact;
    if (line.testOption(kSearchOption)) {
        const int16_t compiled = compileSearch(true, SearchMode::RecordSets);
        if (compiled != 0 && compiled != kNoSearch) return compiled;
        if (compiled == 0 && !(options.search = copyOfCompiledSearch())) return kOutOfMemory;
    }
    if (line.testOption(kSortOption)) set.sortFields = recordCommandState().sortFields.sortFields();
    options.sortFields = set.sortFields;
    options.step = stepOptions();
    const DataFileError opened = openRecordSet(!exact, mainFile, std::move(options), set.cursor);
    return static_cast<int16_t>(opened);
}

/// Fills a line for each record from the current one on; 0 when the records ran out.
int16_t fillLines(RecordCursor& cursor, ListRef& list, const ItemScope& scope, DataFileError first) {
    const BreakPoll poll;
    const StepOptions step = stepOptions();
    for (DataFileError moved = first; moved != DataFileError::EndOfRecords;
         moved = cursor.navigate(FindOperation::Next, step)) {
        if (moved != DataFileError::None) return static_cast<int16_t>(moved);
        if (poll.broken()) return kUserBreak;
        const int32_t row = list.insertRow(list.rowCount() + 1);
        if (row < 0) return static_cast<int16_t>(-row);
        if (const ErrorCode error = list.storeItemsToRow(nullptr, row, scope); error != ErrorCode::None)
            return static_cast<int16_t>(error);
    }
    return 0;
}

}  // namespace

int16_t buildFromFile(CommandLine& line, const ItemScope& scope) {
    CurrentList current;
    if (const int16_t error = bindCurrentList(current)) return error;
    const ItemRef mainFile = applicationMainFile();
    if (mainFile.isEmpty()) return kNoMainFile;
    useSpareRecordContext();
    BuildSet set;
    int16_t result = openBuildSet(line, scope, mainFile, set);
    if (result == 0) {
        const FindOperation start = line.testOption(kExactOption) ? FindOperation::AtOrAfter : FindOperation::First;
        result = fillLines(*set.cursor, current.list, scope, set.cursor->navigate(start));
    }
    set.cursor.reset();
    useMainRecordContext();
    if (result == static_cast<int16_t>(DataFileError::NoSuchIndex)) result = kInvalidItem;
    setFlag(result == 0);
    return dataFileResult(result);
}

}  // namespace pardo
