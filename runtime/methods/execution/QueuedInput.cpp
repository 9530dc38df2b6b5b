#include "runtime/methods/execution/QueuedInput.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/foundation/system/KeyCode.h"
#include "runtime/foundation/system/KeyDesc.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/LineParts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {
namespace {

constexpr CommandNumber kQueueCancel = 399;
constexpr CommandNumber kQueueFocus = 400;
constexpr CommandNumber kQueueClick = 401;
constexpr CommandNumber kQueueDoubleClick = 402;
constexpr CommandNumber kQueueTyping = 403;
constexpr CommandNumber kQueueOk = 404;
constexpr CommandNumber kQueueScroll = 405;
constexpr CommandNumber kQueueTab = 406;
constexpr CommandNumber kQueueQuit = 407;
constexpr int kShiftOption = 1;
constexpr int kControlOption = 3;
constexpr int kByPagesOption = 4;
/// The application command that quits the runtime.
constexpr int32_t kQuitCommand = 9;
/// The sub-codes of the events that give a field the focus, alone or as a grid's cell.
constexpr int32_t kFocusAction = 30;
constexpr int32_t kGridFocusAction = 88;
/// The characters by which the two position events of a click are told apart.
constexpr char kFirstPosition = 1;
constexpr char kSecondPosition = 2;
/// A typed key is two characters.
constexpr size_t kKeyCodeLength = 2;

/// The serial numbers of the queued input events that may still wait in the method queue.
std::vector<uint32_t>& pendingInput() {
    static std::vector<uint32_t> serials;
    return serials;
}

/// Forgets the input that has run or was cleared; what remains is in queue order.
void forgetTakenInput() {
    std::vector<uint32_t>& serials = pendingInput();
    std::vector<uint32_t> waiting;
    for (const Event* event = methodQueue().first(); event; event = event->next())
        if (std::ranges::find(serials, event->serial()) != serials.end()) waiting.push_back(event->serial());
    serials = std::move(waiting);
}

void postInput(std::unique_ptr<Event> event) {
    // Input that no data entry ever takes is forgotten from time to time, once it has run.
    constexpr size_t kPruneAt = 256;
    if (pendingInput().size() >= kPruneAt) forgetTakenInput();
    pendingInput().push_back(event->serial());
    methodQueue().postBack(std::move(event));
}

/// Input waits behind what the method queue holds now, and the windows take each piece in turn.
void queuePause() {
    postInput(std::make_unique<WaitEvent>(WaitEvent::Condition::Pause));
}

void queueKeyCode(KeyCode key) {
    postInput(std::make_unique<AppEvent>(AppEventCode::Key, nullptr, ScreenPoint{}, key));
}

void queueKey(KeyNumber key, Modifiers modifiers = {}) {
    queueKeyCode(makeVirtualKeyCode(key, modifiers));
}

void queueFieldEvent(ScreenObject& field, int32_t code, KeyCode key, int32_t subCode = 0) {
    auto event = std::make_unique<UiEvent>(code);
    event->setTarget(&field, true);
    event->setKey(key);
    event->setSubCode(subCode);
    postInput(std::move(event));
}

/// The field that part 1 of the line names, with its focus queued.
ScreenObject* namedField(CommandLine& line, const ItemScope& scope) {
    if (line_parts::count(line) < 1) return nullptr;
    const MemHandle name = line.getParameterText(0, scope, true, false);
    return findFieldForInput(scope, name.text());
}

/// A click is the positions that the line gives, then the click itself; a double-click adds the second click.
void queueClick(CommandLine& line, const ItemScope& scope) {
    ScreenObject* field = namedField(line, scope);
    if (!field) return;
    const Modifiers options{.shift = line.testOption(kShiftOption), .control = line.testOption(kControlOption)};
    const int parts = line_parts::count(line);
    if (parts >= 2) {
        queueFieldEvent(*field, kUiFieldPosition, makeCharKeyCode(kFirstPosition, options),
                        line_parts::evaluated(line, scope, 2).getInt());
    }
    if (parts >= 3) {
        queueFieldEvent(*field, kUiFieldPosition, makeCharKeyCode(kSecondPosition, {.shift = true}),
                        line_parts::evaluated(line, scope, 3).getInt());
    }
    queueFieldEvent(*field, kUiFieldClick, makeCharKeyCode('\0', options));
    if (line.command() == kQueueDoubleClick) queueFieldEvent(*field, kUiFieldDoubleClick, makeCharKeyCode('\0'));
}

/// Each two characters of the key list are a key, as the key list stores it; the windows catch up after each Tab.
void queueTyping(CommandLine& line, const ItemScope& scope) {
    const CountedString text = line.getTextParameter(scope, false);
    const std::string_view keys = text.view();
    for (size_t at = 0; at + kKeyCodeLength <= keys.size(); at += kKeyCodeLength) {
        const KeyCode key = KeyDesc{static_cast<uint8_t>(keys[at]), static_cast<uint8_t>(keys[at + 1])}.toKeyCode();
        queueKeyCode(key);
        if (key.virtualKey() == KeyNumber::Tab) queuePause();
    }
}

/// The key that scrolls in a direction, by steps or by pages.
struct ScrollDirection {
    int32_t direction;
    KeyNumber step;
    KeyNumber page;
};
constexpr KeyNumber kPageLeft = static_cast<KeyNumber>(23);
constexpr KeyNumber kPageRight = static_cast<KeyNumber>(24);
constexpr ScrollDirection kScrollDirections[] = {
    {23, KeyNumber::Left, kPageLeft},
    {24, KeyNumber::Right, kPageRight},
    {25, KeyNumber::Up, KeyNumber::PageUp},
    {26, KeyNumber::Down, KeyNumber::PageDown},
};

/// A direction other than the four scrolls nothing.
void queueScroll(CommandLine& line, const ItemScope& scope) {
    const int32_t direction = line.evaluateNumberParameter(scope);
    const ScrollDirection* found = nullptr;
    for (const ScrollDirection& known : kScrollDirections)
        if (known.direction == direction) found = &known;
    if (!found) return;
    ScreenObject* field = namedField(line, scope);
    if (!field) return;
    const int32_t count = line_parts::count(line) >= 2 ? line_parts::evaluated(line, scope, 2).getInt() : 1;
    const KeyNumber key = line.testOption(kByPagesOption) ? found->page : found->step;
    queueFieldEvent(*field, kUiWheel, makeVirtualKeyCode(key), count);
}

int16_t queueInputCommand(CommandLine& line, const ItemScope& scope) {
    queuePause();
    switch (line.command()) {
        case kQueueCancel: queueKey(KeyNumber::Escape); break;
        case kQueueFocus: findFieldForInput(scope, line.getTextParameter(scope, false).view()); break;
        case kQueueClick:
        case kQueueDoubleClick: queueClick(line, scope); break;
        case kQueueTyping: queueTyping(line, scope); break;
        // The key of the numeric keypad, which accepts in every window.
        case kQueueOk: queueKey(KeyNumber::KeypadEnter); break;
        case kQueueScroll: queueScroll(line, scope); break;
        case kQueueTab:
            queueKey(KeyNumber::Tab, {.shift = line.testOption(kShiftOption)});
            queuePause();
            break;
        case kQueueQuit: postInput(std::make_unique<MenuCommandEvent>(kQuitCommand)); break;
        default: break;
    }
    return result_code::kGoOn;
}

constexpr CommandRow kQueuedInputCommands[] = {
    {kQueueCancel, kQueueQuit, queueInputCommand},
};

}  // namespace

void queueFieldFocus(ScreenObject& field, bool inGrid) {
    queueFieldEvent(field, inGrid ? kUiClassGridObject : kUiClassObject, KeyCode::currentModifiers(),
                    inGrid ? kGridFocusAction : kFocusAction);
    queuePause();
}

ScreenObject* findFieldForInput(const ItemScope& scope, std::string_view name) {
    ScreenObject* field = Service<InputFields>::get().findInputField(scope, name);
    if (!field || field->isDisabled()) return nullptr;
    ScreenObject* parent = field->parent();
    if (parent && parent->objectKind() == ScreenObject::kGridField) {
        queueFieldFocus(*parent, false);
        queueFieldFocus(*field, true);
    } else {
        queueFieldFocus(*field, false);
    }
    return field;
}

void takeQueuedInputAhead() {
    forgetTakenInput();
    // Each goes to the front, so the last one goes first and they keep their order.
    std::vector<std::unique_ptr<Event>> input;
    for (Event* event = methodQueue().first(); event;) {
        Event* next = event->next();
        if (std::ranges::find(pendingInput(), event->serial()) != pendingInput().end())
            input.push_back(methodQueue().remove(*event));
        event = next;
    }
    for (auto it = input.rbegin(); it != input.rend(); ++it) methodQueue().postFront(std::move(*it));
}

void registerQueuedInputCommands() {
    command_table::registerFamily(kQueuedInputCommands);
}

}  // namespace pardo
