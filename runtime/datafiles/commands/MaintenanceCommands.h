#pragma once

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The numbers of the commands that maintain the current data file.
namespace maintenance_command {
constexpr CommandNumber kDeleteSlot = 432;
constexpr CommandNumber kRenameSlot = 433;
constexpr CommandNumber kClearIndexes = 436;
constexpr CommandNumber kRebuildIndexes = 437;
constexpr CommandNumber kQuickCheck = 439;
constexpr CommandNumber kCheckClasses = 440;
constexpr CommandNumber kClearReport = 447;
constexpr CommandNumber kOpenProblems = 449;
}  // namespace maintenance_command

/// Registers the maintenance commands with the command table: deleting (432) and renaming (433) slots, clearing
/// (436) and rebuilding (437) a class's indexes, the quick check (439) and the check of classes (440), emptying the
/// maintenance report (447) and repairing what it still lists (449).
void registerMaintenanceCommands();

}  // namespace pardo
