#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/shell/commands/CommandServices.h"

namespace pardo {

class Application;
class OutputRuntime;

/// The application commands that ask for a file through the file dialog and then work on the file chosen. Each
/// answers 0 when done and 1 when the user cancelled; a failed work shows its message and brings the dialog back.
namespace file_commands {

constexpr int32_t kOpenDataFile = 50;
constexpr int32_t kPasteFromFile = 65;

/// The command of `family`, or nothing when the family has no file commands.
std::optional<int16_t> run(CommandFamily family, int32_t command);

/// 50: a data file chosen in the open dialog, or a new one made through its create button, opens beside the others
/// and becomes the current one.
int16_t openChosenDataFile(Application& app);

/// 71: the current library is copied into the file chosen in the save dialog, its changed classes written first.
/// The library stays open as it was; the copy takes the place of a file of that name only once it is whole.
int16_t copyCurrentLibrary(Application& app);

/// 91: the file chosen in the save dialog becomes the print file, which text and reports are sent to.
int16_t choosePrintFile(OutputRuntime& output);
/// The work of the print file's dialog: a report that runs to the old print file ends, and the file of `path` takes
/// its place. 0, or an error for the dialog to show, whose message names the file.
int openPrintFile(OutputRuntime& output, const std::string& path);

/// 92: the file chosen in the open dialog becomes the import file, which methods read their imports from.
int16_t chooseImportFile(OutputRuntime& output);

}  // namespace file_commands
}  // namespace pardo
