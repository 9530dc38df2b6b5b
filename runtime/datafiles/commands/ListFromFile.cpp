#include <algorithm>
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

constexpr int16_t kListFull = 8187;
/// The fewest lines by which the list grows; it doubles once it is larger.
constexpr int32_t kGrowthStep = 10;

/// Room for one more line: the list grows geometrically, and never beyond its maximum line count.
int16_t makeRoom(ListRef& list, int32_t filled) {
    if (filled < list.rowCount()) return 0;
    if (filled >= list.maxRows()) return kListFull;
    const int32_t wanted = std::min(std::max(filled * 2, filled + kGrowthStep), list.maxRows());
    return static_cast<int16_t>(list.setRowCount(wanted));
}

/// Fills a line for each record from the current one on, from line 1; 0 when the records ran out. `filled` counts
/// the lines filled, also when the list ran full first.
int16_t fillLines(RecordCursor& cursor, ListRef& list, const ItemScope& scope, DataFileError first, int32_t& filled) {
    const BreakPoll poll;
    const StepOptions step = stepOptions();
    for (DataFileError moved = first; moved != DataFileError::EndOfRecords;
         moved = cursor.navigate(FindOperation::Next, step)) {
        if (moved != DataFileError::None) return static_cast<int16_t>(moved);
        if (poll.broken()) return kUserBreak;
        if (const int16_t full = makeRoom(list, filled)) return full;
        if (const ErrorCode error = list.storeItemsToRow(nullptr, filled + 1, scope); error != ErrorCode::None)
            return static_cast<int16_t>(error);
        ++filled;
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
        int32_t filled = 0;
        (void)current.list.setRowCount(0);
        result = fillLines(*set.cursor, current.list, scope, set.cursor->navigate(start), filled);
        (void)current.list.setRowCount(filled);
    }
    set.cursor.reset();
    useMainRecordContext();
    if (result == static_cast<int16_t>(DataFileError::NoSuchIndex)) result = kInvalidItem;
    setFlag(result == 0);
    return dataFileResult(result);
}

}  // namespace pardo
