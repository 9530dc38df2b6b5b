#include "runtime/methods/execution/Assignment.h"

#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {

namespace {

constexpr CommandNumber kCalculate = 1;
constexpr int16_t kAssignmentIncomplete = 1282;

/// Calculate item as calculation. It keeps a pending error readable. A calculation that fails empties the target and
/// leaves its error in the error variables; only an assignment that could not be completed ends the line with an error.
int16_t calculateCommand(CommandLine& line, const ItemScope& scope) {
    takeBackCommandCount();
    ItemRef target;
    if (!line.getReferenceParameter(scope, target)) return result_code::kGoOn;
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->saveItemForUndo(target);
    execution().assignmentFailed = false;
    line.assignParameter(0, scope, target);
    return execution().assignmentFailed ? kAssignmentIncomplete : result_code::kGoOn;
}

constexpr CommandRow kAssignmentCommands[] = {
    {kCalculate, kCalculate, calculateCommand},
};

}  // namespace

void registerAssignmentCommands() {
    command_table::registerFamily(kAssignmentCommands);
}

}  // namespace pardo
