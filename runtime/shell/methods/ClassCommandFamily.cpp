#include "runtime/shell/methods/ClassCommandFamily.h"

#include <utility>

#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo {
namespace {

constexpr CommandNumber kCreateClass = 380;
constexpr CommandNumber kCloseAllDesign = 387;
constexpr CommandNumber kMethodDesign = 394;
constexpr CommandNumber kWriteClass = 420;
constexpr CommandNumber kForgetClass = 427;
constexpr CommandNumber kMakeCurrentLibrary = 429;
constexpr CommandNumber kPrintListing = 444;
constexpr CommandNumber kFirstOutput = 484;
constexpr CommandNumber kSecondOutput = 485;

/// Rename's option 2 renames what refers to the class as well.
constexpr int kWithReferencesOption = 2;

/// The parameter is evaluated as text in the method's scope; the method's class is the current one. A message the
/// operation showed itself leaves only the flag cleared; any other error goes to the method's error handling.
int16_t classCommand(CommandLine& line, const ItemScope& scope) {
    const CountedString parameter = line.getTextParameter(scope, true);
    const MethodInstance* caller = MethodInstance::fromScope(scope);
    const ClassRef current = caller ? caller->owner() : ClassRef{scope.library, 0};
    const ClassCommandResult result =
        runClassCommand(line.command(), parameter.view(), line.testOption(kWithReferencesOption), current, scope);
    execution().commandFlag = result.flag;
    if (result.error == class_operation_error::kShown) return result_code::kGoOn;
    return result.error;
}

constexpr CommandRow kClassCommands[] = {
    {kCreateClass, kCloseAllDesign, classCommand}, {kMethodDesign, kMethodDesign, classCommand},
    {kWriteClass, kWriteClass, classCommand},      {kForgetClass, kMakeCurrentLibrary, classCommand},
    {kPrintListing, kPrintListing, classCommand},  {kFirstOutput, kSecondOutput, classCommand},
};

}  // namespace

void registerClassCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kClassCommands);
}

}  // namespace pardo
