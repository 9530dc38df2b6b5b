#include "runtime/methods/execution/QueuedInput.h"

#include <memory>

#include "runtime/foundation/system/KeyCode.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/WaitEvent.h"

namespace pardo {
namespace {

constexpr CommandNumber kQueueCancel = 399;
constexpr CommandNumber kQueueOk = 404;
constexpr CommandNumber kQueueTab = 406;
constexpr CommandNumber kQueueQuit = 407;
constexpr int kShiftOption = 1;
/// The application command that quits the runtime.
constexpr int32_t kQuitCommand = 9;

/// Input waits behind what the method queue holds now, and the windows take each piece in turn.
void queuePause() {
    methodQueue().postBack(std::make_unique<WaitEvent>(WaitEvent::Condition::Pause));
}

void queueKey(KeyNumber key, Modifiers modifiers = {}) {
    methodQueue().postBack(
        std::make_unique<AppEvent>(AppEventCode::Key, nullptr, ScreenPoint{}, makeVirtualKeyCode(key, modifiers)));
}

int16_t queueInputCommand(CommandLine& line, const ItemScope& /*scope*/) {
    queuePause();
    switch (line.command()) {
        case kQueueCancel: queueKey(KeyNumber::Escape); break;
        // The key of the numeric keypad, which accepts in every window.
        case kQueueOk: queueKey(KeyNumber::KeypadEnter); break;
        case kQueueTab:
            queueKey(KeyNumber::Tab, {.shift = line.testOption(kShiftOption)});
            queuePause();
            break;
        case kQueueQuit: methodQueue().postBack(std::make_unique<MenuCommandEvent>(kQuitCommand)); break;
        default: break;
    }
    return result_code::kGoOn;
}

constexpr CommandRow kQueuedInputCommands[] = {
    {kQueueCancel, kQueueCancel, queueInputCommand},
    {kQueueOk, kQueueOk, queueInputCommand},
    {kQueueTab, kQueueQuit, queueInputCommand},
};

}  // namespace

void registerQueuedInputCommands() {
    command_table::registerFamily(kQueuedInputCommands);
}

}  // namespace pardo
