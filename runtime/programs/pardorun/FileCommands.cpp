/*
 * Runs the application commands that work on a file chosen by the user. run() picks the command by
 * its family and gives it the application or the output runtime. Each dialog command hands
 * runFileDialogUse() a callback that works on the chosen path and returns an error number, 0 for
 * success. Failures of that work go through fileError(), and commandResult() turns the dialog's
 * outcome into the command's answer.
 */
#include "FileCommands.h"

#include "platform/ScopeExit.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/datafiles/io/FileObject.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/interop/engine/PasteFromFile.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/OpenByDialog.h"

namespace pardo::file_commands {
namespace {

constexpr int16_t kDone = CommandServices::kDone;
constexpr int16_t kNotDone = CommandServices::kNotDone;

/// The copy of a library would be written over a file that a library of the run has open.
constexpr int kCopyOntoItself = 18460;
constexpr int kCopyOntoOpenLibrary = 18461;

/// The dialog's answer to a command: 1 after a cancel.
int16_t commandResult(const std::optional<int>& result) {
    return result ? static_cast<int16_t>(*result) : kNotDone;
}

/// An error of a file, with the message that names it where there is one.
int fileError(DataFileError error, const std::string& path, FileAccess access) {
    (void)fileErrorMessage(error, path, access);
    return static_cast<int>(error);
}

int fileError(OutputError error, const std::string& path, FileAccess access) {
    // An error without a message goes back as its bare number. The cast below keeps the number
    // too, so it relies on the other output errors having the same numbers as in DataFileError.
    if (!hasMessage(error)) return static_cast<int>(error);
    return fileError(static_cast<DataFileError>(error), path, access);
}

/// Writes the library's file into a new one beside `path`, which takes its place once it is whole and on the disk.
DataFileError writeCopy(LibraryFile& library, const std::string& path) {
    ReplacingFile replacing(path);
    FileObject written;
    // Each later step runs only while the error is still None, so the first failure is the one
    // reported.
    DataFileError error = written.create(replacing.path().native(), {}, OpenMode::Exclusive);
    if (error == DataFileError::None) error = library.copyFileTo(written);
    if (error == DataFileError::None) error = written.flush();
    // Closed after a failure as well, and before the commit, which puts the finished file in the
    // place of `path`.
    written.close();
    if (error == DataFileError::None && !replacing.commit()) error = DataFileError::CreateFailed;
    return error;
}

int copyLibraryInto(Application& app, LibraryFile& library, const std::string& path) {
    // The library's own file is tested before the list of open ones, so that it answers 18460 and
    // not the 18461 of another open library. Both tests come before anything is written.
    if (library.isSameFile(path, {})) return kCopyOntoItself;
    for (const auto& open : app.libraries())
        if (open->file().isSameFile(path, {})) return kCopyOntoOpenLibrary;
    // copyFileTo() works from the file, so the changed classes must be in it first. A failure here
    // names the library's first segment, since the chosen path is not involved yet.
    if (const DataFileError error = library.saveChangedClasses(); error != DataFileError::None)
        return fileError(error, library.segmentName(1), FileAccess::Writing);
    // A target that cannot be replaced is refused before the copy is begun.
    if (const DataFileError error = checkReplaceable(path); error != DataFileError::None)
        return fileError(error, path, FileAccess::Writing);
    return fileError(writeCopy(library, path), path, FileAccess::Writing);
}

}  // namespace

// A family handled here answers kNotDone when the application or the output runtime it needs is
// absent. That differs from nullopt, on which the caller goes on to its other handlers.
std::optional<int16_t> run(CommandFamily family, int32_t command) {
    Application* app = application();
    OutputRuntime* output = OutputRuntime::installed();
    switch (family) {
        case CommandFamily::CommonDialogs:
            if (command == kPasteFromFile) return interop::pasteFromFile();
            if (command == kOpenDataFile && app) return openChosenDataFile(*app);
            return kNotDone;
        case CommandFamily::SaveLibraryAs: return app ? copyCurrentLibrary(*app) : kNotDone;
        case CommandFamily::SaveText: return output ? choosePrintFile(*output) : kNotDone;
        case CommandFamily::Import: return output ? chooseImportFile(*output) : kNotDone;
        default: return std::nullopt;
    }
}

int16_t openChosenDataFile(Application& app) {
    return commandResult(openDataFileFromDialog(app));
}

int16_t copyCurrentLibrary(Application& app) {
    OpenLibrary* current = app.currentLibrary();
    if (!current) return kNotDone;
    LibraryFile& library = current->file();
    // Held from before the dialog until the copy is written, so that no other process changes the library between.
    if (library.lockFile() != DataFileError::None) return static_cast<int16_t>(DataFileError::LibraryInUse);
    // Runs on every way out from here, a cancelled dialog and a failed copy included.
    const platform::ScopeExit unlock([&library] { library.unlockFile(false); });
    std::string name;
    return commandResult(
        runFileDialogUse(fileDialogSetup(FileDialogUse::CopyLibrary), name,
                         [&](const std::string& path) { return copyLibraryInto(app, library, path); }));
}

int16_t choosePrintFile(OutputRuntime& output) {
    std::string name = output.destinations().destinationFileName(DestinationCode::File, true);
    return commandResult(runFileDialogUse(fileDialogSetup(FileDialogUse::OutputFile), name,
                                          [&](const std::string& path) { return openPrintFile(output, path); }));
}

int openPrintFile(OutputRuntime& output, const std::string& path) {
    // The running report ends first; otherwise the file would change beneath it.
    output.endRunningReport(DestinationCode::File);
    const OutputError error = output.destinations().openReportDestination(DestinationCode::File, path);
    return fileError(error, path, FileAccess::Writing);
}

int16_t chooseImportFile(OutputRuntime& output) {
    std::string name = output.destinations().destinationFileName(DestinationCode::ImportFile, true);
    return commandResult(
        runFileDialogUse(fileDialogSetup(FileDialogUse::SecondOutputFile), name, [&](const std::string& path) {
            // The import file is opened as a destination like the print file, but its errors are
            // worded for reading.
            const OutputError error = output.destinations().openReportDestination(DestinationCode::ImportFile, path);
            return fileError(error, path, FileAccess::Reading);
        }));
}

}  // namespace pardo::file_commands
