/*
 * Carries out the commands that open, close, choose and flush data files, and those that set the
 * main file, the class modes and the data file of a class. The command table sends them all to
 * dataFileCommands, which picks a handler by number. A handler reads its text parameter, registers
 * an undo before it changes state, and answers through the flag, a returned error code or a
 * runtime error. A command that needs a data file when none is open queues the opening of the
 * default one and has its line run again.
 */
#include "runtime/datafiles/commands/DataFileCommands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/OpenByDialog.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

using namespace record_command;

constexpr int16_t kMainFileNotFound = 8139;
constexpr int16_t kModeClassNotFound = 8140;
constexpr int16_t kNotForMainFile = 8141;
// One of the two open errors that go back to the method; the other is kOutOfMemory.
constexpr int16_t kNameTaken = 25205;
constexpr int16_t kAttachedClassNotFound = 25206;
constexpr int16_t kNoSuchDataFile = 25213;

/// The application command that opens the current library's default data file.
constexpr int32_t kOpenDefaultDataFile = 52;

constexpr int kKeepOthersOption = 1;

/// Only "," parts a file name from its internal name: "/" belongs to the path.
constexpr char kNameSeparator = ',';

/// The file class that a name gives, without an item.
std::optional<ItemRef> fileClassNamed(const ItemScope& scope, std::string_view name) {
    auto found = resolveClassReference(scope, name);
    // A reference may name a field as well; clearing the item number leaves just the class.
    if (found) found->setItemNumber(0);
    return found;
}

/// The mode that the class's definitions give it; Unavailable without a library.
ClassKind modeOf(const ItemRef& fileClass) {
    Library* library = fileClass.scope().library;
    if (!library) return ClassKind::Unavailable;
    return fileClassMode(*library, static_cast<ClassNumber>(fileClass.groupCode()));
}

int16_t setMainFile(CommandLine& line, const ItemScope& scope) {
    // Leaves before anything has changed, so the line can run again from its start.
    if (!dataFileOpen()) return runAgainAfterOpeningDataFile(scope);
    const CountedString name = line.getTextParameter(scope, true);
    const auto fileClass = fileClassNamed(scope, trimmed(name.view()));
    if (!fileClass) return kMainFileNotFound;
    // The main file must be of a data-file kind. setClassModes guards the same rule from the other
    // side by refusing to take that kind away from it.
    if (!isDataFileKind(modeOf(*fileClass))) return kNotForMainFile;
    // A copy, because applicationMainFile returns a reference to the very state that is about to
    // change.
    const ItemRef previous = applicationMainFile();
    addUndoRecord(scope, [previous] {
        // By the time of the undo, the data file of the previous main file may have been closed.
        // It is then not put back, since its handle would no longer be valid.
        if (!previous.dataFile() || isOpenDataFile(previous.dataFile())) setApplicationMainFile(previous);
    });
    setApplicationMainFile(*fileClass);
    return 0;
}

// Gives the listed classes one mode, in order, and stops at the first name that fails. Classes
// before that name have their new mode by then.
int16_t setClassModes(CommandLine& line, const ItemScope& scope) {
    setFlag(true);
    // The mode is the distance from the first mode command, so the command numbers must follow the
    // order of ClassKind.
    const auto mode = static_cast<ClassKind>(line.command() - datafile_command::kModeReadWrite);
    const bool releases = !isDataFileKind(mode);
    const ItemRef mainFile = applicationMainFile();
    const CountedString text = line.getTextParameter(scope, true);
    for (const std::string_view name : namesOf(text.view())) {
        const auto fileClass = fileClassNamed(scope, name);
        if (!fileClass || !fileClass->scope().library) return kModeClassNotFound;
        Library& library = *fileClass->scope().library;
        const auto number = static_cast<ClassNumber>(fileClass->groupCode());
        const ClassKind previous = fileClassMode(library, number);
        // A class that already has the mode needs neither a change nor an undo.
        if (previous == mode) continue;
        // The main file must keep a data-file kind. A class is the main file only when both
        // library and class number match, as numbers repeat between libraries.
        if (releases && !mainFile.isEmpty() && mainFile.scope().library == &library &&
            mainFile.groupCode() == fileClass->groupCode())
            return kNotForMainFile;
        // One undo for each class, each with that class's own earlier mode.
        addUndoRecord(scope, [&library, number, previous] { (void)setFileClassMode(library, number, previous); });
        if (const DataFileError error = setFileClassMode(library, number, mode); error != DataFileError::None) {
            setFlag(false);
            return dataFileResult(error);
        }
    }
    return 0;
}

/// The file name, and the internal name after the last ",".
struct DataFileText {
    std::string path;
    std::string internalName;
};

// Splits at the last comma, so a path may contain others as long as an internal name follows:
// "a,b.dat, Main" gives "a,b.dat" and "Main", but "a,b.dat" alone gives "a" and "b.dat". Only the
// internal name is trimmed.
DataFileText splitDataFileText(std::string_view text) {
    const size_t at = text.rfind(kNameSeparator);
    if (at == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, at)), std::string(trimmed(text.substr(at + 1)))};
}

/// Opening a data file without keeping the others ends the report commands' print job first; the end of a job
/// that does not run does nothing.
void endPrintJobUnlessKept(const CommandLine& line, const ItemScope& scope) {
    // With the option set, the other data files stay open and the print job goes on.
    if (line.testOption(kKeepOthersOption)) return;
    EditableCommandLine end(command::kEndPrintJob);
    (void)commandHandler(command::kEndPrintJob)(end, scope);
}

int16_t openDataFile(CommandLine& line, const ItemScope& scope) {
    endPrintJobUnlessKept(line, scope);
    const CountedString text = line.getTextParameter(scope, true);
    // Cleared before the empty test, so a line without a file name ends with a false flag and no
    // error.
    setFlag(false);
    if (text.view().empty()) return 0;
    const DataFileText parts = splitDataFileText(text.view());
    const bool create = line.command() == datafile_command::kCreate;
    // The option says keep and the parameter says close, hence the negation.
    const int16_t result =
        openApplicationDataFile(parts.path, create, !line.testOption(kKeepOthersOption), parts.internalName);
    setFlag(result == 0);
    // These results go back to the method. Any other error is set as a runtime error with
    // kStandardErrorBase added, and the method goes on with a false flag: result 1 becomes
    // kStandardErrorBase + 1, and 0 is returned.
    if (result == 0 || result == kNameTaken || result == kOutOfMemory) return result;
    setRuntimeError(kStandardErrorBase + result);
    return 0;
}

/// 166: the file that the user chooses opens under the line's internal name.
int16_t openChosenDataFile(CommandLine& line, const ItemScope& scope) {
    endPrintJobUnlessKept(line, scope);
    const std::string internalName(trimmed(line.getTextParameter(scope, true).view()));
    Application* app = application();
    if (!app) {
        setFlag(false);
        return 0;
    }
    // No value means that no open was tried. It clears the flag like a failure but reports
    // nothing; real results are sorted as in openDataFile.
    const std::optional<int> result = openDataFileFromDialog(*app, !line.testOption(kKeepOthersOption), internalName);
    setFlag(result && *result == 0);
    if (!result || *result == 0 || *result == kNameTaken || *result == kOutOfMemory)
        return result ? static_cast<int16_t>(*result) : 0;
    setRuntimeError(kStandardErrorBase + *result);
    return 0;
}

int16_t closeDataFile(CommandLine& line, const ItemScope& scope) {
    const CountedString name = line.getTextParameter(scope, true);
    // An empty name closes all data files and sets the flag. Otherwise the flag tells whether a
    // file of that name was open.
    setFlag(closeApplicationDataFile(trimmed(name.view())));
    return 0;
}

int16_t chooseDataFile(CommandLine& line, const ItemScope& scope) {
    const CountedString name = line.getTextParameter(scope, true);
    // An empty name is never looked up and ends as kNoSuchDataFile.
    DataFileHandle* file = trimmed(name.view()).empty() ? nullptr : applicationDataFileNamed(trimmed(name.view()));
    if (!file) return kNoSuchDataFile;
    DataFileHandle* previous = applicationCurrentDataFile();
    if (file == previous) return 0;
    addUndoRecord(scope, [previous] {
        // The previous file may have been closed since, and only an open one can become current
        // again.
        if (isOpenDataFile(previous)) setApplicationCurrentDataFile(previous);
    });
    setApplicationCurrentDataFile(file);
    return 0;
}

int16_t attachClasses(CommandLine& line, const ItemScope& scope) {
    if (!dataFileOpen()) return runAgainAfterOpeningDataFile(scope);
    // Read once, so all classes of the line go to the same data file.
    DataFileHandle* current = applicationCurrentDataFile();
    const bool fixed = line.command() == datafile_command::kAttachFixed;
    const CountedString text = line.getTextParameter(scope, true);
    for (const std::string_view name : namesOf(text.view())) {
        const auto fileClass = fileClassNamed(scope, name);
        // An unknown name ends the line; the classes before it are attached already.
        if (!fileClass) return kAttachedClassNotFound;
        // Scope and group are copied out because the undo runs after the loop's fileClass is gone.
        const ItemScope classScope = fileClass->scope();
        const int32_t group = fileClass->groupCode();
        DataFileHandle* previous = fileClassDataFile(classScope, group);
        addUndoRecord(scope, [classScope, group, previous] {
            if (isOpenDataFile(previous)) (void)setFileClassDataFile(classScope, group, previous);
        });
        (void)setFileClassDataFile(classScope, group, current, fixed);
    }
    return 0;
}

int16_t switchFlushing(CommandLine& line, const ItemScope& scope) {
    const bool on = line.command() == datafile_command::kFlushOn;
    ApplicationLayer& layer = applicationLayer();
    // The flag reports whether the setting changed. Asking for the present state clears it and
    // registers no undo.
    if (layer.flushSegmentFiles() == on) {
        setFlag(false);
        return 0;
    }
    // The test above has shown that the old state was the opposite of on, so !on restores it. The
    // layer is fetched again when the undo runs.
    addUndoRecord(scope, [on] { applicationLayer().setFlushSegmentFiles(!on); });
    layer.setFlushSegmentFiles(on);
    setFlag(true);
    return 0;
}

int16_t flushNow(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    // Null starts the walk and null ends it. The outcome of each flush is ignored, and the flag
    // stays as it was.
    for (DataFileHandle* file = nextGlobalContext(nullptr); file; file = nextGlobalContext(file))
        (void)file->dataFile().segments().flushToDisk();
    return 0;
}

// A number that the table sends here without a case of its own runs flushNow, so a new command
// needs both a row and a case.
int16_t dataFileCommands(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case datafile_command::kSetMainFile: return setMainFile(line, scope);
        case datafile_command::kModeReadWrite:
        case datafile_command::kModeReadOnly:
        case datafile_command::kModeMemoryOnly:
        case datafile_command::kModeUnavailable: return setClassModes(line, scope);
        case datafile_command::kOpen:
        case datafile_command::kCreate: return openDataFile(line, scope);
        case datafile_command::kOpenChosen: return openChosenDataFile(line, scope);
        case datafile_command::kClose: return closeDataFile(line, scope);
        case datafile_command::kSetCurrent: return chooseDataFile(line, scope);
        case datafile_command::kAttachFixed:
        case datafile_command::kAttach: return attachClasses(line, scope);
        case datafile_command::kFlushOff:
        case datafile_command::kFlushOn: return switchFlushing(line, scope);
        default: return flushNow(line, scope);
    }
}

// Each row covers a run of command numbers from its first to its last; the numbers between the
// runs are not claimed here.
constexpr CommandRow kDataFileCommands[] = {
    {datafile_command::kSetMainFile, datafile_command::kOpenChosen, dataFileCommands},
    {datafile_command::kCreate, datafile_command::kSetCurrent, dataFileCommands},
    {datafile_command::kAttachFixed, datafile_command::kAttach, dataFileCommands},
    {datafile_command::kFlushOff, datafile_command::kFlushNow, dataFileCommands},
};

}  // namespace

// Rewinding makes the method execute the same line again, by which time the opening is meant to
// have been handled from the front of the queue. A line outside a method only gets the opening.
// The 0 returned means that waiting is no error.
int16_t runAgainAfterOpeningDataFile(const ItemScope& scope) {
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) instance->rewindLine();
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(kOpenDefaultDataFile));
    return 0;
}

namespace {

/// A command that waits on the opening of the default data file. It runs only when a data file is open by then, so
/// an opening that the user cancelled or that failed ends the command instead of asking for the file again.
class CommandAfterOpeningDataFile final : public MenuCommandEvent {
public:
    using MenuCommandEvent::MenuCommandEvent;
    // Copies as this class, so that the test in perform is not lost with the clone.
    std::unique_ptr<Event> clone() const override {
        return std::make_unique<CommandAfterOpeningDataFile>(command(), argument(), second());
    }

protected:
    void perform(std::unique_ptr<Event>& self) override {
        // Tested when the event runs and not when it is posted, as the opening takes place in
        // between.
        if (dataFileOpen()) MenuCommandEvent::perform(self);
    }
};

}  // namespace

// Both events go to the front, so the one posted last runs first: the opening, then the command.
void postAfterOpeningDataFile(int32_t command) {
    mainEventQueue().postFront(std::make_unique<CommandAfterOpeningDataFile>(command));
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(kOpenDefaultDataFile));
}

void registerDataFileCommands() {
    command_table::registerFamily(kDataFileCommands);
}

}  // namespace pardo
