// The commands that tell data entry where to go next by setting the event code of the current event (340 to 348),
// and the two that queue events for a window instance (398 its close, 408 a press that brings it to the front).

#include "runtime/windows/WindowCommands.h"

#include "runtime/desktop/windows/Message.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

namespace command {
constexpr CommandNumber kStayInCurrentField = 340;
constexpr CommandNumber kNextField = 341;
constexpr CommandNumber kPreviousField = 342;
constexpr CommandNumber kAcceptEntry = 343;
constexpr CommandNumber kCancelEntry = 344;
constexpr CommandNumber kGoToField = 345;
constexpr CommandNumber kKeepEventCode = 346;
constexpr CommandNumber kCodeFromKey = 347;
constexpr CommandNumber kStayInField = 348;
constexpr CommandNumber kQueueClose = 398;
constexpr CommandNumber kBringToFront = 408;
}  // namespace command

/// The event codes that the commands set.
namespace code {
constexpr int32_t kStay = 1;
constexpr int32_t kNext = 4;
constexpr int32_t kPrevious = 5;
constexpr int32_t kFieldBase = 1000;
}  // namespace code

constexpr int16_t kNoKeyCode = 8179;

/// The events that 408 and 398 queue for a window, by their code and sub-code: a press on the window's frame, which
/// brings it to the front, and the request to close it.
constexpr int32_t kFrontCode = kUiClassActivatingClick, kFrontSubCode = kUiNonClientPress;
constexpr int32_t kCloseCode = kUiClassObject, kCloseSubCode = kUiCloseRequest;

EventParameters* currentParameters() {
    return shellHost().currentEventParameters();
}

int16_t setEventCode(int32_t value) {
    if (EventParameters* parameters = currentParameters()) parameters->eventCode = value;
    return result_code::kGoOn;
}

/// 340 and 348 first select the whole text of the entry field that data entry is in.
void selectCurrentEntryText() {
    WindowInstance* top = topWindowInstance();
    if (!top || top->entryMode() == entry_mode::kNone) return;
    if (auto* text = dynamic_cast<TextField*>(currentField()); text && text->window() == top)
        text->setSelection(0, text->editor().text().size());
}

int16_t goToField(CommandLine& line, const ItemScope& scope) {
    const std::string name(line.getTextParameter(scope, true).view());
    const std::optional<NamedField> found = findFieldByName(scope, name, true, true, true);
    if (!found) return setEventCode(code::kStay);
    // A grid's column is a field that no object stands for: its number names the cell of the grid's current row.
    return setEventCode(code::kFieldBase + (found->column > 0 ? found->column : found->field->fieldNumber()));
}

/// 347: a key code is an application command above 11000, given as its number or as the item of a standard menu
/// that stands for one.
int16_t codeFromKey(CommandLine& line, const ItemScope& scope) {
    const ClassResolution resolved =
        resolveClassParameter(line, true, runningClass(scope), scope, {.number = true, .menus = true});
    if (resolved.result == MethodError::NothingToDo || resolved.result == MethodError::ResolveFailed)
        return setEventCode(code::kStay);
    if (resolved.result != MethodError::None) return static_cast<int16_t>(resolved.result);
    int32_t key = resolved.method;
    if (!resolved.standardMenu.empty())
        key = classNotation().menuItemCommand(resolved.standardMenu, resolved.method).value_or(0);
    else if (resolved.owner.library)
        key = 0;  // a class names no key
    if (key <= method_number::kFirstBuiltIn) return kNoKeyCode;
    return setEventCode(key);
}

int16_t eventCodeCommandHandler(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case command::kStayInCurrentField:
        case command::kStayInField: selectCurrentEntryText(); return setEventCode(code::kStay);
        case command::kNextField: return setEventCode(code::kNext);
        case command::kPreviousField: return setEventCode(code::kPrevious);
        case command::kAcceptEntry: return setEventCode(event_code::kAccept);
        case command::kCancelEntry: return setEventCode(event_code::kCancel);
        case command::kGoToField: return goToField(line, scope);
        case command::kKeepEventCode: {
            const EventParameters* parameters = currentParameters();
            return setEventCode(parameters ? parameters->currentCode : EventParameters::kResetCode);
        }
        default: return codeFromKey(line, scope);
    }
}

/// The window that a line names: none named, a name that cannot be resolved, or the open window instance of the
/// class (null when none is open).
struct NamedWindow {
    bool named = false;
    bool resolved = true;
    WindowInstance* window = nullptr;
};

NamedWindow namedWindow(CommandLine& line, const ItemScope& scope) {
    const std::string name(line.getTextParameter(scope, true).view());
    if (name.empty()) return {};
    const ClassResolution found = resolveClassName(name, runningClass(scope), scope, {});
    if (found.result != MethodError::None || !found.owner.library) return {true, false, nullptr};
    return {true, true, findWindowInstanceOfClass(found.owner.library, found.owner.number)};
}

void postWindowEvent(WindowInstance* window, int32_t eventCode, int32_t subCode) {
    auto event = std::make_unique<UiEvent>(eventCode);
    event->setSubCode(subCode);
    if (window) event->setWindow(window->nativeWindow(), true);
    mainEventQueue().postBack(std::move(event));
}

int16_t windowEventCommandHandler(CommandLine& line, const ItemScope& scope) {
    const NamedWindow target = namedWindow(line, scope);
    if (!target.resolved) return result_code::kGoOn;
    if (line.command() == command::kBringToFront) {
        if (target.window) postWindowEvent(target.window, kFrontCode, kFrontSubCode);
        return result_code::kGoOn;
    }
    // Without a name the close request goes to whichever window the shell takes it for.
    if (target.window || !target.named) postWindowEvent(target.window, kCloseCode, kCloseSubCode);
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(window_change::kActivationUpkeep));
    return result_code::kGoOn;
}

constexpr CommandRow kEventCodeCommands[] = {
    {command::kStayInCurrentField, command::kStayInField, eventCodeCommandHandler},
    {command::kQueueClose, command::kQueueClose, windowEventCommandHandler},
    {command::kBringToFront, command::kBringToFront, windowEventCommandHandler},
};

}  // namespace

void registerEventCodeCommands() {
    command_table::registerFamily(kEventCodeCommands);
}

}  // namespace pardo
