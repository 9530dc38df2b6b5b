#pragma once

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The numbers of the commands that change the records of the main file.
namespace prepare_command {
constexpr CommandNumber kEdit = 80;
constexpr CommandNumber kInsert = 81;
constexpr CommandNumber kInsertWithValues = 82;
constexpr CommandNumber kUpdate = 85;
constexpr CommandNumber kUpdateIfFlag = 87;
constexpr CommandNumber kDeleteAsking = 100;
constexpr CommandNumber kDelete = 101;
constexpr CommandNumber kCancel = 102;
constexpr CommandNumber kClearMain = 120;
constexpr CommandNumber kClearMainAndConnected = 121;
constexpr CommandNumber kClearLibraryFiles = 122;
constexpr CommandNumber kClearNamedFiles = 123;
constexpr CommandNumber kClearItems = 124;
constexpr CommandNumber kExclusiveUse = 243;
constexpr CommandNumber kCheckedEvaluation = 254;
constexpr CommandNumber kSqlOverDataFiles = 473;
}  // namespace prepare_command

/// Ends the prepare in force without writing, which frees its record locks.
void endPrepare();

/// Registers with the command table the commands that prepare, write, delete and empty records, empty a range of
/// items, take exclusive use of data files, evaluate with a check for data-file errors, and run SQL over the data
/// files.
void registerPrepareCommands();

}  // namespace pardo
