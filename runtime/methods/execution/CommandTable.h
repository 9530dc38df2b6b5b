#pragma once

#include <cstdint>
#include <span>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/methods/code/LineFormat.h"

namespace pardo {

class CommandLine;

/// Every command's handler: the decoded line and the scope of the method that runs it (library, instance, class
/// word) in, a result code (ExecutionState.h) or a runtime error number out. A line run outside any method gets a
/// library scope without an instance, and its handler copes with that.
using CommandHandler = int16_t (*)(CommandLine& line, const ItemScope& scope);

/// One row of a family's table: the commands from `first` to `last` share the handler, which tells them apart by the
/// command number.
struct CommandRow {
    CommandNumber first;
    CommandNumber last;
    CommandHandler handler;
};

/// The table of handlers by command slot. Command c uses slot c below 1800 and slot c - 1301 from 1800, so the table
/// serves 0 to 499, 510 (the externals' slot, which also serves 1811) and 1800 to 2000; any other command runs as an
/// empty line. Each subsystem registers its family of commands before the table is built; a command of the
/// language whose family is not registered behaves as an absent feature: it clears the flag and does nothing.
namespace command_table {
constexpr int kSlots = 700;
/// Commands from here to kFirstHighCommand, but for the externals' slot, lie outside the table.
constexpr CommandNumber kFirstMiddleCommand = 500;
constexpr CommandNumber kFirstHighCommand = 1800;
constexpr int kHighCommandShift = 1301;
constexpr CommandNumber kExternalsSlot = 510;
/// The family whose handler also serves the externals' slot.
constexpr CommandNumber kExternalsFamily = 51;

/// The rows stay the caller's and must live as long as the table; a later row wins over an earlier one.
void registerFamily(std::span<const CommandRow> rows);
/// The slot of a command, or -1 for a command outside the table.
int slotOf(CommandNumber command);
}  // namespace command_table

/// Builds the table once; it is built again after releaseCommandTable().
void buildCommandTable();
void releaseCommandTable();
/// The handler that runs a command; noOpCommand for one the table does not serve. Builds the table when needed.
CommandHandler commandHandler(CommandNumber command);

/// The handler of lines that do nothing: it leaves a pending error readable.
int16_t noOpCommand(CommandLine& line, const ItemScope& scope);
/// The handler of commands whose feature this runtime does not have.
int16_t absentCommand(CommandLine& line, const ItemScope& scope);

}  // namespace pardo
