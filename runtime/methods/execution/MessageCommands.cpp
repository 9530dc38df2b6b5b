#include "runtime/methods/execution/MessageCommands.h"

#include <string>

#include "runtime/foundation/system/Desktop.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {

namespace {

constexpr CommandNumber kOkMessage = 140;
constexpr CommandNumber kYesNoMessage = 141;
constexpr CommandNumber kNoYesMessage = 142;
constexpr CommandNumber kWorkingMessage = 143;
constexpr CommandNumber kSoundBell = 144;
constexpr CommandNumber kCloseWorkingMessage = 146;
constexpr CommandNumber kShowWorkingItem = 225;

namespace message_option {
constexpr int kAtTop = 1;
/// The icon of an alert; a working message without it is compact.
constexpr int kIcon = 2;
constexpr int kBeepOrCancel = 3;
constexpr int kCounter = 4;
}  // namespace message_option

/// Who opened the working message, and from which line: the same line in a loop only advances its counter.
struct WorkingMessageOwner {
    const MethodInstance* instance = nullptr;
    uint32_t lineOffset = 0;
    ItemScope scope;
    std::string itemName;
};

WorkingMessageOwner owner;

int16_t alertCommand(CommandLine& line, const ItemScope& scope) {
    takeBackCommandCount();
    AlertStyle style;
    style.atTop = line.testOption(message_option::kAtTop);
    style.noIcon = !line.testOption(message_option::kIcon);
    style.beep = line.testOption(message_option::kBeepOrCancel);
    const CommandNumber c = line.command();
    style.buttons = c == kOkMessage      ? AlertButtons::Ok
                    : c == kYesNoMessage ? AlertButtons::YesNo
                                         : AlertButtons::YesNoDefaultNo;
    const CountedString text = line.getTextParameter(scope, true);
    const bool yes = showAlert(style, 0, text.view());
    if (c != kOkMessage) execution().commandFlag = yes;
    return result_code::kGoOn;
}

int16_t workingMessageCommand(CommandLine& line, const ItemScope& scope) {
    takeBackCommandCount();
    const MethodInstance* instance = MethodInstance::fromScope(scope);
    WorkingMessageState& message = workingMessage();
    const uint32_t offset = instance ? instance->previousLineOffset() : 0;
    if (message.isOpen() && owner.instance == instance && owner.lineOffset == offset) {
        message.setCount(1, true);
        return result_code::kGoOn;
    }
    owner = {instance, offset, scope, std::string(line.getRawText().view())};
    const CountedString text = line.getTextParameter(scope, true);
    message.open({.compact = !line.testOption(message_option::kIcon),
                  .atTop = line.testOption(message_option::kAtTop),
                  .withCancel = line.testOption(message_option::kBeepOrCancel),
                  .withCounter = line.testOption(message_option::kCounter)},
                 0, text.view());
    message.setCount(1, true);
    return result_code::kGoOn;
}

int16_t bellCommand(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    takeBackCommandCount();
    desktop().beep();
    return result_code::kGoOn;
}

int16_t closeWorkingMessageCommand(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    takeBackCommandCount();
    workingMessage().close();
    return result_code::kGoOn;
}

int16_t showWorkingItemCommand(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    takeBackCommandCount();
    if (!workingMessage().isOpen() || !owner.instance) return result_code::kGoOn;
    if (const auto item = itemNames().resolveItemName(owner.scope, owner.itemName)) {
        Value value;
        currentItems().getItemValue(*item, DataType::Character, kNoSubtype, value);
        workingMessage().setText(0, value.toText().view());
    }
    return result_code::kGoOn;
}

constexpr CommandRow kMessageCommands[] = {
    {kOkMessage, kNoYesMessage, alertCommand},
    {kWorkingMessage, kWorkingMessage, workingMessageCommand},
    {kSoundBell, kSoundBell, bellCommand},
    {kCloseWorkingMessage, kCloseWorkingMessage, closeWorkingMessageCommand},
    {kShowWorkingItem, kShowWorkingItem, showWorkingItemCommand},
};

}  // namespace

bool ownsWorkingMessage(const MethodInstance* instance) {
    return instance && owner.instance == instance;
}

bool workingMessageHasOwner() {
    return owner.instance != nullptr;
}

void forgetWorkingMessageOwner() {
    owner = {};
}

void registerMessageCommands() {
    command_table::registerFamily(kMessageCommands);
}

}  // namespace pardo
