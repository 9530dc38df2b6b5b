#pragma once

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The numbers of the commands that maintain the current data file.
namespace maintenance_command {
constexpr CommandNumber kDeleteSlot = 432;
constexpr CommandNumber kRenameSlot = 433;
constexpr CommandNumber kStoreDefinitions = 434;
constexpr CommandNumber kReorganise = 435;
constexpr CommandNumber kClearIndexes = 436;
constexpr CommandNumber kRebuildIndexes = 437;
constexpr CommandNumber kConvertOlderLayout = 438;
constexpr CommandNumber kQuickCheck = 439;
constexpr CommandNumber kCheckClasses = 440;
constexpr CommandNumber kOpenReport = 445;
constexpr CommandNumber kCloseReport = 446;
constexpr CommandNumber kClearReport = 447;
constexpr CommandNumber kPrintReport = 448;
constexpr CommandNumber kOpenProblems = 449;
}  // namespace maintenance_command

/// Registers the maintenance commands with the command table: deleting (432) and renaming (433) slots, giving
/// classes their library's definitions (434) and reorganising them (435), clearing (436) and rebuilding (437) a
/// class's indexes, converting classes from the older layout (438), the quick check (439) and the check of classes
/// (440), opening (445) and closing (446) the report window, emptying (447) and printing (448) the maintenance report
/// and repairing what it still lists (449).
void registerMaintenanceCommands();

}  // namespace pardo
