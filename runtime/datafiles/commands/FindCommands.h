#pragma once

#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The numbers of the commands that find the records of the main file.
namespace find_command {
constexpr CommandNumber kFirst = 60;
constexpr CommandNumber kLast = 61;
constexpr CommandNumber kFind = 62;
constexpr CommandNumber kPrompted = 63;
constexpr CommandNumber kOnField = 64;
constexpr CommandNumber kNext = 65;
constexpr CommandNumber kPrevious = 66;
constexpr CommandNumber kLoadConnected = 68;
constexpr CommandNumber kEndFind = 118;
constexpr CommandNumber kHasRecord = 240;
constexpr CommandNumber kUniqueValue = 242;
constexpr CommandNumber kSetSelection = 450;
constexpr CommandNumber kClearSelection = 451;
}  // namespace find_command

/// The find of the main file that the commands share, through the index of the field: 0 when a record was found,
/// EndOfRecords (22) when none was, or an error. A find that succeeds is kept in the main file's find state, from
/// which next and previous go on.
int16_t runFind(CommandNumber command, const ItemRef& indexField);

/// Empties the current records of the main file and of the classes connected to it.
void clearMainAndConnectedRecords();

/// Keeps the class's current record, to bring it back when the reversible block of the scope's method ends; nothing
/// outside such a block.
void saveRecordForUndo(const ItemScope& scope, const ItemRef& fileClass);

/// Empties a class's current record, kept first for the reversible block of the scope's method.
void clearRecordForUndo(const ItemScope& scope, const ItemRef& fileClass);

/// Empties the current records of the main file and of the classes connected to it, each kept first for the
/// reversible block of the scope's method.
void clearMainAndConnectedRecords(const ItemScope& scope);

/// Registers the find commands with the command table: first (60), last (61), by value (62), on a field (64), next
/// (65), previous (66), the records of connected classes (68), the end of a find (118), the tests for a current
/// record (240) and an unused index value (242), and the selection of joined classes (450, 451).
void registerFindCommands();

}  // namespace pardo
