#include "runtime/interop/engine/DdeCommands.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"

namespace pardo::interop {
namespace {

using dde::DdeLink;
using dde::LinkOptions;

namespace dde_command {
constexpr CommandNumber kSetChannel = 300;
constexpr CommandNumber kOpen = 301;
constexpr CommandNumber kClose = 302;
constexpr CommandNumber kRequest = 303;
constexpr CommandNumber kAdvise = 304;
constexpr CommandNumber kUnadvise = 305;
constexpr CommandNumber kPoke = 306;
constexpr CommandNumber kExecute = 307;
constexpr CommandNumber kServerOptions = 308;
constexpr CommandNumber kAdviseOptions = 309;
constexpr CommandNumber kAdviseAll = 310;
constexpr CommandNumber kTimeout = 318;
constexpr CommandNumber kClearItemName = 326;
constexpr CommandNumber kAddToItemName = 327;
}  // namespace dde_command

constexpr char kTopicSeparator = '|';
constexpr int kMillisecondsPerSecond = 1000;

/// Commands 311 to 317 each set one option from option 1.
using OptionField = bool LinkOptions::*;
constexpr std::pair<CommandNumber, OptionField> kSingleOptions[] = {
    {311, &LinkOptions::acceptPokes},         {312, &LinkOptions::acceptRequests},
    {313, &LinkOptions::acceptAdvises},       {314, &LinkOptions::acceptExecutes},
    {315, &LinkOptions::adviseOnEntryEnd},    {316, &LinkOptions::adviseAfterRecordCommands},
    {317, &LinkOptions::adviseOnFieldChange},
};

/// The library whose link a command changed, found again when the change is reversed.
void onReversal(const ItemScope& scope, const DdeLink& link, std::function<void(DdeLink&)> undo) {
    MethodInstance* instance = MethodInstance::fromScope(scope);
    if (!instance) return;
    instance->addUndoRecord([library = link.owner(), undo = std::move(undo)] {
        const DdeLinks* links = DdeLinks::installed();
        if (DdeLink* current = links ? links->linkOf(library) : nullptr) undo(*current);
    });
}

void setOptions(DdeLink& link, const LinkOptions& options, const ItemScope& scope) {
    onReversal(scope, link, [was = link.options()](DdeLink& changed) { changed.setOptions(was); });
    link.setOptions(options);
}

/// Parameter 0 evaluated as a value and taken as a number.
int32_t numberOf(const CommandLine& line, const ItemScope& scope) {
    Value value;
    line.getValueParameter(0, scope, value, true);
    return value.getInt();
}

std::string textOf(CommandLine& line, const ItemScope& scope) {
    return std::string(line.getTextParameter(scope, true).view());
}

/// The DDE item name of a line: its text, else the name of its field.
std::string ddeItemName(CommandLine& line, const ItemScope& scope, const ItemRef& item) {
    std::string name = textOf(line, scope);
    if (name.empty()) name = std::string(itemNames().getItemName(item).view());
    return name;
}

bool connect(DdeLink& link, std::string_view text, const ItemScope& scope) {
    const size_t bar = text.find(kTopicSeparator);
    const std::string_view service = text.substr(0, bar);
    const std::string_view topic = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    if (!link.connect(service, topic)) return false;
    onReversal(scope, link, [](DdeLink& changed) { changed.disconnect(false); });
    return true;
}

bool setChannel(DdeLink& link, int32_t channel, const ItemScope& scope) {
    const int16_t was = link.channel();
    if (channel < DdeLink::kFirstChannel || channel > DdeLink::kLastChannel) return false;
    (void)link.setChannel(static_cast<int16_t>(channel));
    onReversal(scope, link, [was](DdeLink& changed) { (void)changed.setChannel(was); });
    return true;
}

/// The flag that the command leaves; nothing for a command that leaves it as it was.
std::optional<bool> linkCommand(DdeLink& link, CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case dde_command::kSetChannel: return setChannel(link, numberOf(line, scope), scope);
        case dde_command::kOpen: return connect(link, textOf(line, scope), scope);
        case dde_command::kClose: link.disconnect(line.testOption(1)); return std::nullopt;
        case dde_command::kRequest: {
            const ItemRef item = line.getValue(scope);
            return link.request(item, ddeItemName(line, scope, item));
        }
        case dde_command::kAdvise: {
            const ItemRef item = line.getValue(scope);
            return link.adviseStart(item, ddeItemName(line, scope, item));
        }
        case dde_command::kUnadvise: link.adviseStop(line.getValue(scope), line.testOption(1)); return std::nullopt;
        case dde_command::kPoke: {
            const ItemRef item = line.getValue(scope);
            return link.poke(item, ddeItemName(line, scope, item));
        }
        case dde_command::kExecute: return link.execute(textOf(line, scope));
        case dde_command::kServerOptions: {
            LinkOptions options = link.options();
            options.acceptRequests = line.testOption(1);
            options.acceptPokes = line.testOption(2);
            options.acceptAdvises = line.testOption(3);
            options.acceptExecutes = line.testOption(4);
            setOptions(link, options, scope);
            return std::nullopt;
        }
        case dde_command::kAdviseOptions: {
            LinkOptions options = link.options();
            options.adviseAfterRecordCommands = line.testOption(1);
            options.adviseOnEntryEnd = line.testOption(2);
            options.adviseOnFieldChange = line.testOption(4);
            setOptions(link, options, scope);
            return std::nullopt;
        }
        case dde_command::kAdviseAll: link.adviseAllItems(); return std::nullopt;
        case dde_command::kTimeout:
            link.setTimeout(std::chrono::milliseconds(int64_t{numberOf(line, scope)} * kMillisecondsPerSecond));
            return std::nullopt;
        case dde_command::kClearItemName:
            onReversal(scope, link,
                       [was = link.transferItemName()](DdeLink& changed) { changed.transferItemName() += was; });
            link.transferItemName().clear();
            return std::nullopt;
        case dde_command::kAddToItemName: link.transferItemName() += textOf(line, scope); return true;
        default: break;
    }
    for (const auto& [command, field] : kSingleOptions) {
        if (command != line.command()) continue;
        LinkOptions options = link.options();
        options.*field = line.testOption(1);
        setOptions(link, options, scope);
    }
    return std::nullopt;
}

int16_t ddeCommands(CommandLine& line, const ItemScope& scope) {
    ExecutionState& state = execution();
    DdeLink* link = getLibraryDdeLink();
    if (!link) {
        state.commandFlag = false;
        return result_code::kGoOn;
    }
    if (const std::optional<bool> flag = linkCommand(*link, line, scope)) state.commandFlag = *flag;
    return result_code::kGoOn;
}

/// The record commands after which a link may advise its clients: first, last, find, prompted find, find on a
/// field, next, previous (60 to 66) and the records of connected classes (68).
constexpr CommandNumber kFirstRecordCommand = 60;
constexpr CommandNumber kLastSteppingCommand = 66;
constexpr CommandNumber kLoadConnected = 68;
constexpr size_t kRecordCommandSlots = kLoadConnected - kFirstRecordCommand + 1;
/// Their own handlers, which the advising one runs first.
std::array<CommandHandler, kRecordCommandSlots> g_recordHandlers{};

/// A record command that found its records tells the current library's link, whose option says whether it advises.
int16_t advisingRecordCommand(CommandLine& line, const ItemScope& scope) {
    const CommandHandler own = g_recordHandlers[static_cast<size_t>(line.command() - kFirstRecordCommand)];
    const int16_t result = own(line, scope);
    if (execution().commandFlag) adviseOn(AdviseOccasion::RecordCommand);
    return result;
}

constexpr CommandRow kAdvisingRecordCommands[] = {
    {kFirstRecordCommand, kLastSteppingCommand, advisingRecordCommand},
    {kLoadConnected, kLoadConnected, advisingRecordCommand},
};

constexpr CommandRow kDdeCommands[] = {
    {dde_command::kSetChannel, dde_command::kTimeout, ddeCommands},
    {dde_command::kClearItemName, dde_command::kAddToItemName, ddeCommands},
};

}  // namespace

void registerDdeCommands() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kDdeCommands);
    for (const CommandRow& row : kAdvisingRecordCommands) {
        for (CommandNumber command = row.first; command <= row.last; ++command)
            g_recordHandlers[static_cast<size_t>(command - kFirstRecordCommand)] = commandHandler(command);
    }
    command_table::registerFamily(kAdvisingRecordCommands);
}

}  // namespace pardo::interop
