/*
 * Connects the method engine to the rest of the runtime. Constructing MethodExecutionServices puts
 * the engine's commands in the command table, while its member scopes install the hosts through
 * which the queue, calculations and libraries call the engine. The host methods hold little logic
 * of their own: they forward to engine modules and turn outcomes into state kept in execution(),
 * such as the command flag and the failed-assignment mark, or into the runtime error.
 */
#include "runtime/methods/execution/MethodExecution.h"

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/system/MachineInfo.h"
#include "runtime/library/older/OlderConversion.h"
#include "runtime/methods/evaluation/ClassDataDifference.h"
#include "runtime/methods/execution/AbsentFeatures.h"
#include "runtime/methods/execution/ApplicationCommands.h"
#include "runtime/methods/execution/Assignment.h"
#include "runtime/methods/execution/ClipboardCommands.h"
#include "runtime/methods/execution/DataFileAliases.h"
#include "runtime/methods/execution/ErrorHandlers.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/FlowControl.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/methods/execution/QueuedInput.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo {

void registerMethodExecutionCommands() {
    // The initialiser of a local static runs once, so a second call finds the value set and
    // registers nothing. A new command family belongs inside the lambda to get the same
    // protection.
    static const bool registered = [] {
        registerAssignmentCommands();
        registerFlowControlCommands();
        registerErrorHandlerCommands();
        registerApplicationCommands();
        registerDataFileAliasCommands();
        registerMessageCommands();
        registerAbsentCommands();
        registerClipboardCommands();
        registerQueuedInputCommands();
        return true;
    }();
    (void)registered;
}

}  // namespace pardo

namespace pardo {

void MethodEngineQueueHooks::run(EventQueue& queue) {
    runMethodQueue(queue);
}

// The flag is shared through execution(), so without this the first command of a queue run would
// see what an earlier run left.
void MethodEngineQueueHooks::queueStarting() {
    execution().commandFlag = false;
}

void forgetLibraryMethods(Library& library) {
    discardLoadedMethodsOf(library);
    globalErrorHandlers().removeLibrary(&library);
}

void EngineLibraryHost::forgetLibrary(Library& library) {
    forgetLibraryMethods(library);
    removeDataFileAliasesOf(&library);
    system_tables::forget(library);
    // The base class comes last, after the engine has dropped everything that it keeps for the
    // library.
    MethodLibraryHost::forgetLibrary(library);
}

// The library itself stays open, so only the loaded methods of this class go; error handlers,
// aliases and system tables stay.
void EngineLibraryHost::forgetTemporaryClass(Library& library, ClassNumber number) {
    discardLoadedMethodsOf(library, number);
}

void EngineLibraryHost::loadSystemTables(Library& library) {
    system_tables::loadSystemTables(library);
}

int EngineLibraryHost::dateFormatCount(const Library* library) const {
    return system_tables::dateFormatCount(library);
}

std::string EngineLibraryHost::dateFormatText(const Library* library, int number) const {
    return system_tables::dateFormatEntry(library, number, true);
}

DataFileError EngineLibraryHost::convertOlderLibrary(LibraryFile& library, std::string_view name, const Folder& folder,
                                                     const LibraryOpenOptions& options) {
    return pardo::convertOlderLibrary(library, name, folder, options);
}

bool EngineLibraryHost::isConvertingLibrary() const {
    return isConvertingOlderLibrary();
}

void EngineEvaluationHost::recordEvaluationError(ItemAccess& /*items*/, ErrorCode error) {
    setRuntimeError(static_cast<int32_t>(error));
}

void EngineEvaluationHost::noteFailedAssignment() {
    execution().assignmentFailed = true;
}

ErrorCode EngineEvaluationHost::lookup(std::string_view name, const Value& key, int field, Value& result) {
    return readDataFileAlias(name, key, field, result);
}

bool EngineEvaluationHost::systemValue(int n, Value& result) {
    // What the machine tells (mouse, screen, printer, memory, processor) comes first; the engine knows the rest.
    if (machineInfo(static_cast<MachineFact>(n), result)) return true;
    // The library is that of the command now running, since runLines() stores its scope in
    // execution() before it calls a handler.
    return sys(execution().currentCommandScope.library, n, result);
}

std::string EngineEvaluationHost::openFilePath(int slot) {
    const std::vector<DataFileHandle*> files = applicationLayer().openDataFiles();
    // Slots count from 1 and the vector from 0: slot 2 reads files[1], while slot 0 or a slot past
    // the last file gives an empty path.
    if (slot < 1 || static_cast<size_t>(slot) > files.size()) return {};
    constexpr uint16_t kFirstSegment = 1;
    return std::string(dataFileSegmentName(*files[slot - 1], kFirstSegment, true).view());
}

std::optional<int> EngineEvaluationHost::libraryColourIndex(int32_t code) {
    const Library* current = colourHost().currentLibrary();
    if (!current) return std::nullopt;
    const ColourMap& map = libraryColourMap(*current);
    // The lowest matching slot wins when a colour occurs twice. Results count from 1, so a match
    // in slot 0 is reported as 1.
    for (int slot = 0; slot <= ColourMap::kLastSlot; ++slot)
        if (map.slotColour(slot) == code) return slot + 1;
    return std::nullopt;
}

namespace {

/// No error clears the error items and sets the flag; any other outcome is raised, and clears the flag.
void reportClassDataStatus(class_data::Status status) {
    const auto number = static_cast<int32_t>(status);
    setRuntimeError(number);
    execution().commandFlag = status == class_data::Status::Done;
}

}  // namespace

void EngineEvaluationHost::classDataDifference(Value& newRow, const Value& oldRow) {
    // The outcome needs a value of its own because newRow is also an input. It replaces newRow
    // whatever the status, so a failure does not leave the caller's row in place.
    Value result;
    const class_data::Status status = class_data::classDataDifference(newRow, oldRow, result);
    newRow = std::move(result);
    reportClassDataStatus(status);
}

void EngineEvaluationHost::classDataPatch(Value& difference, const Value& oldRow) {
    Value result;
    const class_data::Status status = class_data::applyClassDataDifference(difference, oldRow, result);
    difference = std::move(result);
    reportClassDataStatus(status);
}

// Members are initialised before this body, so the hosts are already installed when the commands
// are registered. On destruction each scope goes before the object that it was given, because it
// is declared after it.
MethodExecutionServices::MethodExecutionServices() {
    registerMethodExecutionCommands();
}

}  // namespace pardo
