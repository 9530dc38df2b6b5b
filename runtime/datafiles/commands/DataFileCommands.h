#pragma once

#include <cstdint>

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

struct ItemScope;

/// The numbers of the commands that choose the main file and the data files.
namespace datafile_command {
constexpr CommandNumber kSetMainFile = 160;
/// 161 to 164 give the named classes the modes 0 to 3.
constexpr CommandNumber kModeReadWrite = 161;
constexpr CommandNumber kModeReadOnly = 162;
constexpr CommandNumber kModeMemoryOnly = 163;
constexpr CommandNumber kModeUnavailable = 164;
constexpr CommandNumber kOpen = 165;
constexpr CommandNumber kOpenChosen = 166;
constexpr CommandNumber kCreate = 422;
constexpr CommandNumber kClose = 423;
constexpr CommandNumber kSetCurrent = 424;
constexpr CommandNumber kAttachFixed = 430;
constexpr CommandNumber kAttach = 431;
constexpr CommandNumber kFlushOff = 441;
constexpr CommandNumber kFlushOn = 442;
constexpr CommandNumber kFlushNow = 443;
}  // namespace datafile_command

/// A command that needs a data file while none is open: the method runs the line again once the application has
/// opened the library's default data file. Gives 0.
int16_t runAgainAfterOpeningDataFile(const ItemScope& scope);
/// Opens the current library's default data file first (application command 52), and then runs the application
/// command.
void postAfterOpeningDataFile(int32_t command);

/// Registers with the command table the commands that set the main file (160) and the modes of file classes (161 to
/// 164), open by name (165) or through the file dialog (166), create (422), close (423) and choose (424) data files,
/// attach file classes to the current one (430, 431), and switch (441, 442) or do (443) the flushing of segment files.
void registerDataFileCommands();

}  // namespace pardo
