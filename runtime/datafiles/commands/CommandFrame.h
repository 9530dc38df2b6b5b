#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/ItemScope.h"

namespace pardo {

class CommandLine;

/// What the record and list commands share: the flag, their results, undo and the polling of user breaks.
namespace record_command {

constexpr int16_t kOutOfMemory = 1109;
constexpr int16_t kNoMainFile = 8138;
constexpr int16_t kUserBreak = 3;

/// The options of the lines that find records: only records with the index field's value, through the current
/// search, in the order of the sort fields.
constexpr int kExactOption = 1;
constexpr int kSearchOption = 2;
constexpr int kSortOption = 4;

/// Whether records that another user holds are waited for, and the steps of record sets that follow that.
Wait lockWait();
StepOptions stepOptions();

/// The text without the spaces at either end.
std::string_view trimmed(std::string_view text);

/// The names of a list separated by ",", each trimmed; empty ones left out.
std::vector<std::string_view> namesOf(std::string_view text);

void setFlag(bool on);
bool flag();

/// The flag true for 0; the error given back only when a method must hear of it: a user break, or an error with a
/// message other than a full list.
int16_t listCommandResult(int16_t error);
inline int16_t listCommandResult(ErrorCode error) {
    return listCommandResult(static_cast<int16_t>(error));
}

/// A data-file result settled for the command (RecordContexts.h).
int16_t dataFileResult(DataFileError error);
inline int16_t dataFileResult(int16_t error) {
    return dataFileResult(static_cast<DataFileError>(error));
}

/// Registers the undo when the line runs in a reversible block of a method; true when it did.
bool addUndoRecord(const ItemScope& scope, std::function<void()> undo);
/// Whether the line runs in a reversible block.
bool inReversibleBlock(const ItemScope& scope);
bool runsInMethod(const ItemScope& scope);

/// Tests for a user break, when breaks are enabled, no more often than every kRecordTicks.
class BreakPoll {
public:
    static constexpr int kRecordTicks = 20;

    bool broken() const;
};

}  // namespace record_command
}  // namespace pardo
