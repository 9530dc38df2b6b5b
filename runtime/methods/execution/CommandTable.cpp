#include "runtime/methods/execution/CommandTable.h"

#include <array>
#include <memory>
#include <vector>

#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"

namespace pardo {

namespace {

/// The commands that are no command at all (empty lines, comments, declarations and numbers never used): they run
/// as empty lines. Every other command of the table belongs to some family.
constexpr CommandRow kEmptyLines[] = {
    {0, 0, noOpCommand},       {27, 27, noOpCommand},     {79, 79, noOpCommand},     {145, 145, noOpCommand},
    {147, 147, noOpCommand},   {173, 173, noOpCommand},   {229, 230, noOpCommand},   {255, 259, noOpCommand},
    {319, 319, noOpCommand},   {328, 329, noOpCommand},   {331, 339, noOpCommand},   {350, 350, noOpCommand},
    {357, 364, noOpCommand},   {368, 369, noOpCommand},   {409, 409, noOpCommand},   {419, 419, noOpCommand},
    {452, 466, noOpCommand},   {472, 472, noOpCommand},   {486, 489, noOpCommand},   {496, 499, noOpCommand},
    {1810, 1810, noOpCommand}, {1815, 1821, noOpCommand}, {1824, 2000, noOpCommand},
};

std::vector<std::span<const CommandRow>>& families() {
    static std::vector<std::span<const CommandRow>> registered;
    return registered;
}

std::unique_ptr<std::array<CommandHandler, command_table::kSlots>> commandTable;

void fill(std::array<CommandHandler, command_table::kSlots>& slots, std::span<const CommandRow> rows) {
    for (const CommandRow& row : rows) {
        for (int command = row.first; command <= row.last; ++command) {
            const int slot = command_table::slotOf(static_cast<CommandNumber>(command));
            if (slot >= 0) slots[static_cast<size_t>(slot)] = row.handler;
        }
    }
}

}  // namespace

namespace command_table {

void registerFamily(std::span<const CommandRow> rows) {
    families().push_back(rows);
    commandTable.reset();  // built again with the new family
}

int slotOf(CommandNumber command) {
    if (command < kFirstMiddleCommand || command == kExternalsSlot) return command;
    if (command < kFirstHighCommand) return -1;
    const int slot = command - kHighCommandShift;
    return slot < kSlots ? slot : -1;
}

}  // namespace command_table

void buildCommandTable() {
    if (commandTable) return;
    registerMethodExecutionCommands();  // the engine's own commands are there whoever builds the table first
    auto slots = std::make_unique<std::array<CommandHandler, command_table::kSlots>>();
    slots->fill(absentCommand);
    fill(*slots, kEmptyLines);
    for (const auto rows : families()) fill(*slots, rows);
    // The slot of command 510 takes the externals' handler; the low commands mapped onto it above are empty lines.
    (*slots)[command_table::kExternalsSlot] =
        (*slots)[static_cast<size_t>(command_table::slotOf(command_table::kExternalsFamily))];
    commandTable = std::move(slots);
}

void releaseCommandTable() {
    commandTable.reset();
}

CommandHandler commandHandler(CommandNumber command) {
    const int slot = command_table::slotOf(command);
    if (slot < 0) return noOpCommand;
    buildCommandTable();
    return (*commandTable)[static_cast<size_t>(slot)];
}

int16_t noOpCommand(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    takeBackCommandCount();
    return result_code::kGoOn;
}

int16_t absentCommand(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    execution().commandFlag = false;
    return result_code::kGoOn;
}

}  // namespace pardo
