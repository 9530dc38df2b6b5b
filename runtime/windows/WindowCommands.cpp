/*
 * Carries out the method language's window commands: opening, placing and closing windows,
 * redrawing fields, field flags, titles, control methods and the start of data entry. The command
 * table sends each number to windowCommandHandler, which picks the function for it; that function
 * returns an error code or sets the command flag and goes on. Changes that can be undone leave an
 * undo record holding a window's serial number, not its pointer. Opening and closing also post
 * follow-up events to the front of a queue, so the order of posting is the reverse of the order of
 * running.
 */
#include "runtime/windows/WindowCommands.h"

#include <charconv>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/QueuedInput.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

namespace command {
constexpr CommandNumber kCloseAll = 12;
constexpr CommandNumber kCloseOthers = 15;
constexpr CommandNumber kEnterData = 83;
constexpr CommandNumber kInstallControl = 86;
constexpr CommandNumber kRemoveControl = 88;
constexpr CommandNumber kOpen = 184;
constexpr CommandNumber kClose = 185;
constexpr CommandNumber kCloseTop = 186;
constexpr CommandNumber kRedraw = 220;
constexpr CommandNumber kRedrawFields = 221;
constexpr CommandNumber kTestFlagA = 246;
constexpr CommandNumber kTestFlagB = 247;
constexpr CommandNumber kTestOpen = 249;
constexpr CommandNumber kSetFlagB = 286;
constexpr CommandNumber kClearFlagB = 287;
constexpr CommandNumber kSetTitle = 296;
constexpr CommandNumber kSetFlagA = 297;
constexpr CommandNumber kClearFlagA = 298;
constexpr CommandNumber kOpenMinimised = 1822;
constexpr CommandNumber kOpenMaximised = 1823;
constexpr CommandNumber kPromptedFind = 63;
}  // namespace command

namespace error {
// These codes are returned in place of kGoOn, and the functions here leave the command flag unset
// when they return one.
constexpr int16_t kClassNotFound = 8114;
constexpr int16_t kNoWindowForEntry = 8120;
constexpr int16_t kNoWindowForTitle = 8121;
constexpr int16_t kNoMethodNumber = 8123;
constexpr int16_t kNoWindowForFlags = 8128;
constexpr int16_t kNoWindowForRedraw = 8133;
constexpr int16_t kNoWindowToFindIn = 8147;
}  // namespace error

/// The position keywords of open-window texts.
constexpr TextId kWorkAreaKeyword{16130};
// Either of the two texts asks for centring.
constexpr TextId kCentreKeywords[] = {TextId{16131}, TextId{16132}};
// A longer part is not compared with the keywords at all; it can still be a number or belong to
// the class name.
constexpr size_t kMaxKeywordLength = 15;
constexpr int kLargestPosition = 32766;
// Left, top, right and bottom, in that order in the text.
constexpr int kPositionNumbers = 4;
constexpr char kPositionSeparator = '/';

/// Bits of the class style word that the open commands test.
constexpr uint16_t kMinimisedStyleBit = 1u << 14;
constexpr uint16_t kMaximisedStyleBit = 1u << 10;

// A false flag is an answer, not a failure: the method goes on either way and can test the flag.
int16_t succeed(bool flag) {
    execution().commandFlag = flag;
    return result_code::kGoOn;
}

// Strips spaces only, not tabs, and gives a view into the caller's text, which must outlive it. A
// text of nothing but spaces gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string upperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = upperChar(c);
    return upper;
}

// The part must be in upper case already, as parseOpenWindowText makes it; only the resource text
// is converted here.
bool isKeyword(std::string_view part, TextId keyword) {
    return part == upperCased(resourceText(keyword));
}

/// A window class by name, as the open and close commands take it: 0 and the class, or the error to give.
std::pair<int16_t, ClassRef> resolveWindowClass(std::string_view name, const ItemScope& scope) {
    const ExpectedKinds windows{static_cast<int32_t>(LibraryClassKind::Window),
                                static_cast<int32_t>(LibraryClassKind::Window)};
    const ClassResolution found = resolveClassName(name, runningClass(scope), scope, {.kinds = windows});
    if (found.result == MethodError::None && found.owner.library) return {0, found.owner};
    // Both results are reported as class not found (8114); other failures go out under their own
    // number.
    if (found.result == MethodError::NothingToDo || found.result == MethodError::ResolveFailed)
        return {error::kClassNotFound, {}};
    return {static_cast<int16_t>(found.result), {}};
}

// Without a running method there is nothing to hold the record, and the undo is dropped.
void addUndoRecord(const ItemScope& scope, std::function<void()> undo) {
    if (MethodInstance* running = MethodInstance::fromScope(scope)) running->addUndoRecord(std::move(undo));
}

/// Finds a window again by its serial number when an undo runs: it may have closed meanwhile.
WindowInstance* windowWithSerial(uint32_t serial) {
    return findWindowByKey(serial);
}

// Leaves out the repaint, so that closeWindows can close many windows and repaint once. For a
// single window use closeWindowAndRepaint.
void closeWindow(WindowInstance& window) {
    window.close(false);
}

void repaintAllWindows() {
    for (NativeWindow* window = firstWindowList().front(); window; window = window->nextInList())
        windowManager().invalidateAll(window->handle());
}

/// The queue of the running method, or the main queue when none runs.
EventQueue& queueOfScope(const ItemScope& scope) {
    return MethodInstance::fromScope(scope) ? methodQueue() : mainEventQueue();
}

/// After windows open or close: the activation upkeep runs first, then the end of data entry, then the event
/// parameters of now become current again. The current ones start afresh meanwhile.
void queueWindowClosedEvents(EventQueue& queue) {
    if (EventParameters* current = shellHost().currentEventParameters()) {
        // The parameters must be handed to the event before reset() clears them. Being posted
        // first, this event ends up behind the two that follow.
        queue.postFront(std::make_unique<EventParametersEvent>(*current));
        current->reset();
    }
    queue.postFront(std::make_unique<MenuCommandEvent>(window_change::kFinishEntryCommand));
    queue.postFront(std::make_unique<MenuCommandEvent>(window_change::kActivationUpkeep));
}

// --- opening ---

void placeWindow(WindowInstance& window, const OpenWindowText& position) {
    // Without a native window, or with a text that gives no place, the window stays where it is.
    NativeWindow* native = window.nativeWindow();
    if (!native || !position.givesPlace()) return;
    // The work area is what the docked toolbars leave of the main client area; a left edge given in the text moves
    // clear of the left dock as the toolbar manager offsets windows.
    const ScreenRect work = windowSystemHooks().freeClientArea(windowManager().mainClient());
    ScreenRect frame = native->getRect();
    // Moves the frame by the difference to its present corner, so width and height stay the same:
    // a frame from 100 to 300 moved to left 50 runs from 50 to 250.
    const auto moveTo = [&](int left, int top) { frame = frame.translated(left - frame.left, top - frame.top); };
    const auto clearOfLeftDock = [](int left) {
        return toolbarManager().offsetForDocks(ScreenRect{left, 0, left, 0}).left;
    };
    if (position.keyword == OpenWindowText::Keyword::WorkArea) {
        // With this keyword, left and top are offsets from the corner of the work area, 0 when not
        // given; right and bottom are not used.
        moveTo(work.left + position.left.value_or(0), work.top + position.top.value_or(0));
    } else {
        // Without the work area keyword, a coordinate that is not given keeps the window's own.
        // The top counts from the top of the work area, while the left goes through the toolbar
        // offset.
        moveTo(position.left ? clearOfLeftDock(*position.left) : frame.left,
               position.top ? work.top + *position.top : frame.top);
        // Right and bottom can only enlarge the frame, and are compared after the move. With a
        // frame from 50 to 250, a right of 400 widens it to 400, while a right of 200 leaves it at
        // 250.
        if (position.right && *position.right > frame.right) frame.right = *position.right;
        if (position.bottom && *position.bottom > frame.bottom) frame.bottom = *position.bottom;
        // Centring comes last because it needs the final size. In a work area 800 wide from 0, a
        // frame of 600 goes to left 100; one of 1000 would go to -100, and std::max holds it at 0.
        if (position.keyword == OpenWindowText::Keyword::Centre)
            moveTo(std::max(work.left, work.left + (work.width() - frame.width()) / 2),
                   std::max(work.top, work.top + (work.height() - frame.height()) / 2));
    }
    const ScreenRect before = native->getRect();
    native->moveRepaint(frame, true);
    const ScreenRect after = native->getRect();
    // The size is read back from the window instead of taken from the frame asked for, as the
    // window may settle on another. Only a real change of size passes the new client area on to
    // the window instance.
    if (after.width() != before.width() || after.height() != before.height()) {
        const ScreenRect client = native->clientRectForObject();
        window.resize(client.width(), client.height());
    }
}

int16_t openWindow(CommandLine& line, const ItemScope& scope) {
    const OpenWindowText position = parseOpenWindowText(line.getTextParameter(scope, true).view());
    const auto [failure, found] = resolveWindowClass(position.className, scope);
    if (failure != 0) return failure;
    // An instance of the class that is open already is used again; no second one is made.
    WindowInstance* window = findWindowInstanceOfClass(found.library, found.number);
    const bool isNew = window == nullptr;
    const CommandNumber number = line.command();
    if (isNew) {
        window = &WindowInstance::openInstance(*found.library, found.number, true, false);
        // The window's method 0 runs before the events that follow the opening.
        EventQueue& queue = queueOfScope(scope);
        // These are posted before method 0 because each post goes to the front: method 0 is posted
        // last and therefore runs first.
        queueWindowClosedEvents(queue);
        if (windowMethodExists(*found.library, found.number, 0))
            queue.postFront(window->ownedMethod({found.library, found.number, 0}));
        // The undo keeps the serial number, since the window may be gone by the time it runs and a
        // pointer would then dangle.
        const uint32_t serial = window->serial();
        addUndoRecord(scope, [serial] {
            if (WindowInstance* opened = windowWithSerial(serial)) closeWindowAndRepaint(*opened);
        });
    } else if (number == command::kOpen && window->nativeWindow()->isMinimised()) {
        // Only the plain open (184) brings back a minimised window; 1822 and 1823 skip this step.
        window->nativeWindow()->restore(false, false);
    }
    placeWindow(*window, position);
    NativeWindow& native = *window->nativeWindow();
    ItemList items(*window);
    const uint16_t style = items.getClassFlags().style;
    // The class style must allow the state: without its bit, 1822 and 1823 open the window as 184
    // does, except that they do not restore a minimised one.
    if (number == command::kOpenMinimised && (style & kMinimisedStyleBit) != 0) native.minimise(false);
    if (number == command::kOpenMaximised && (style & kMaximisedStyleBit) != 0) native.maximise();
    if (isNew) {
        window->bringUpNew();
    } else {
        native.show(true);
        native.bringToFront(true);
    }
    return succeed(true);
}

// --- closing ---

int16_t closeWindows(CommandNumber number, const ItemScope& scope) {
    // Works on its own copy of the list, as closing windows changes which ones are open.
    std::vector<WindowInstance*> open = windowInstances();
    // The first window of the list is the one that stays. If it is the only one, the list becomes
    // empty and nothing is closed.
    if (number == command::kCloseOthers && !open.empty()) open.erase(open.begin());
    for (WindowInstance* window : open) closeWindow(*window);
    if (open.empty()) return succeed(true);
    repaintAllWindows();
    // Only closing all windows posts the follow-up events; closing the others does not.
    if (number == command::kCloseAll) queueWindowClosedEvents(queueOfScope(scope));
    return succeed(true);
}

int16_t closeOrTestClass(CommandLine& line, const ItemScope& scope) {
    const ClassResolution resolved = resolveClassParameter(
        line, true, runningClass(scope), scope,
        {.kinds = {static_cast<int32_t>(LibraryClassKind::Window), static_cast<int32_t>(LibraryClassKind::Window)}});
    if (resolved.result != MethodError::None || !resolved.owner.library)
        return resolved.result == MethodError::NothingToDo || resolved.result == MethodError::ResolveFailed
                   ? error::kClassNotFound
                   : static_cast<int16_t>(resolved.result);
    WindowInstance* window = findWindowInstanceOfClass(resolved.owner.library, resolved.owner.number);
    // Testing shares the name lookup with closing, so an unknown class is an error in both, while
    // a known class without a window gives a false flag here.
    if (line.command() == command::kTestOpen) return succeed(window != nullptr);
    if (window) {
        closeWindowAndRepaint(*window);
        queueWindowClosedEvents(queueOfScope(scope));
    }
    // Closing a class that has no open window still sets the flag to true, but posts no events.
    return succeed(true);
}

// With no window open this does nothing and still succeeds.
int16_t closeTop(CommandLine& /*line*/, const ItemScope& scope) {
    if (WindowInstance* top = topWindowInstance()) {
        closeWindowAndRepaint(*top);
        queueWindowClosedEvents(queueOfScope(scope));
    }
    return succeed(true);
}

// --- fields ---

/// The field range of a line: first 0 means 1, last 0 means first.
std::pair<int32_t, int32_t> fieldRange(CommandLine& line, const ItemScope& scope) {
    // The numbers 0 and 0 give field 1 alone, 3 and 0 give field 3 alone, and 0 and 5 give fields
    // 1 to 5. A last below the first, such as 5 and 2, is kept, and the callers' loops then touch
    // no field.
    int32_t first = line.evaluateNumberParameter(scope);
    int32_t last = line.evaluateNumberParameter2(scope);
    if (first == 0) first = 1;
    if (last == 0) last = first;
    return {first, last};
}

int16_t redraw(CommandLine& line, const ItemScope& scope) {
    if (line.command() == command::kRedraw) {
        std::vector<WindowInstance*> windows = windowInstances();
        // Without option 1 only the first window of the list is redrawn. Having no window is no
        // error for 220, unlike for 221 below.
        if (!line.testOption(1) && !windows.empty()) windows.resize(1);
        for (WindowInstance* window : windows) window->redisplayAllFields();
        return succeed(true);
    }
    WindowInstance* top = topWindowInstance();
    if (!top) return error::kNoWindowForRedraw;
    const auto [first, last] = fieldRange(line, scope);
    FieldObject* lastFound = nullptr;
    // Numbers without a field are skipped, so a range may have gaps or run past the last field.
    for (int32_t n = first; n <= last; ++n)
        if (FieldObject* field = top->findField(n)) {
            field->redisplayValue();
            lastFound = field;
        }
    // Done once, after the last field that was found, and not after each one. A range that holds
    // no field leaves the rest of the window alone.
    if (lastFound) top->redisplayFollowingFields(*lastFound);
    return succeed(true);
}

int16_t testFlag(CommandLine& line, const ItemScope& scope) {
    WindowInstance* top = topWindowInstance();
    FieldObject* field = top ? top->findField(line.evaluateNumberParameter(scope)) : nullptr;
    // The flag answers whether the field's own flag is clear, not whether it is set. A missing
    // window or field gives false, the same answer as a set flag.
    const bool flagClear = field && (line.command() == command::kTestFlagA ? !field->flagA() : !field->flagB());
    return succeed(flagClear);
}

/// 286, 287, 297 and 298: every field of the range takes the flag; the undo puts back each field's own.
int16_t setFlags(CommandLine& line, const ItemScope& scope) {
    WindowInstance* top = topWindowInstance();
    if (!top) return error::kNoWindowForFlags;
    const CommandNumber number = line.command();
    // The two values split the four commands: 297 sets flag A and 298 clears it, 286 sets flag B
    // and 287 clears it.
    const bool flagA = number == command::kSetFlagA || number == command::kClearFlagA;
    const bool on = number == command::kSetFlagA || number == command::kSetFlagB;
    const auto [first, last] = fieldRange(line, scope);
    std::vector<std::pair<int32_t, bool>> saved;
    for (int32_t n = first; n <= last; ++n) {
        FieldObject* field = top->findField(n);
        if (!field) continue;
        // The old value must be read before the flag is set below, or the undo would put back the
        // new one.
        saved.emplace_back(n, flagA ? field->flagA() : field->flagB());
        if (flagA)
            field->setFlagA(on);
        else
            field->setFlagB(on);
    }
    addUndoRecord(scope, [serial = top->serial(), saved = std::move(saved), flagA] {
        WindowInstance* window = windowWithSerial(serial);
        if (!window) return;
        // The fields are looked up again by number in the window found by its serial; any that are
        // missing by then are passed over.
        for (const auto& [n, was] : saved)
            if (FieldObject* field = window->findField(n)) flagA ? field->setFlagA(was) : field->setFlagB(was);
    });
    return succeed(true);
}

int16_t setTitle(CommandLine& line, const ItemScope& scope) {
    WindowInstance* top = topWindowInstance();
    if (!top) return error::kNoWindowForTitle;
    // The same parameter is read in two forms, and each is copied into a string so that neither
    // depends on the parameter object any longer.
    const std::string written(line.getTextParameter(scope, false).view());
    const std::string shown(line.getTextParameter(scope, true).view());
    const std::string previous = top->classTitle();
    top->setTitle(written, shown);
    addUndoRecord(scope, [serial = top->serial(), previous] {
        // One text serves as both forms here, since only the class title from before the change
        // was kept.
        if (WindowInstance* window = windowWithSerial(serial)) window->setTitle(previous, previous);
    });
    return succeed(true);
}

// --- data entry ---

/// The current event parameters, which data entry puts back as it ends, so that the method behind it reads its own
/// event again; the entry starts with fresh ones.
std::optional<EventParameters> keepEventParametersForEntry() {
    // An empty result tells the entry to leave the event parameters alone when it ends. The copy
    // must be made before the reset.
    EventParameters* current = shellHost().currentEventParameters();
    if (!current) return std::nullopt;
    std::optional<EventParameters> saved = *current;
    current->reset();
    return saved;
}

/// 83: data entry on the top window; the method waits behind it until the user accepts or cancels.
int16_t enterData(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    WindowInstance* top = topWindowInstance();
    if (!top) return error::kNoWindowForEntry;
    // A drop-down or pop-up that is still open would hold the user away from the fields.
    closeMarkedWindows();
    top->nativeWindow()->bringToFront(true);
    // Read before the mode is changed below; otherwise the entry would put back its own mode when
    // it ends.
    const int32_t savedMode = top->entryMode();
    // At the front of the method queue the unfinished entry is not ready, and that is what keeps
    // the method waiting.
    methodQueue().postFront(
        std::make_unique<ModeEvent>(*top, entry_mode::kEntry, keepEventParametersForEntry(), savedMode));
    takeQueuedInputAhead();
    top->setEntryMode(entry_mode::kEntry);
    setCursorShape(CursorShape::Arrow);
    // The command flag is not set here: it tells how the entry ended, which is known only once the
    // user accepts or cancels.
    return result_code::kGoOn;
}

/// 63: find mode on the top window; the find runs when the user accepts the value that the fields take.
int16_t promptedFind(CommandLine& /*line*/, const ItemScope& /*scope*/) {
    WindowInstance* top = topWindowInstance();
    if (!top) return error::kNoWindowToFindIn;
    // The old find field and the records are cleared before the redisplay, so that the fields show
    // the cleared records and not the former values.
    recordCommandState().promptedFindField.clear();
    clearMainAndConnectedRecords();
    top->redisplayAllFields();
    top->nativeWindow()->bringToFront(true);
    // The window's present mode is read here as the one to put back, so this has to come before
    // setEntryMode.
    methodQueue().postFront(
        std::make_unique<ModeEvent>(*top, entry_mode::kFind, keepEventParametersForEntry(), top->entryMode()));
    takeQueuedInputAhead();
    top->setEntryMode(entry_mode::kFind);
    return result_code::kGoOn;
}

// --- control methods ---

int16_t controlMethod(CommandLine& line, const ItemScope& scope) {
    WindowInstance* top = topWindowInstance();
    if (!top) return succeed(true);
    // Stays empty for the remove command (88), and also when 86 names nothing that resolves:
    // setting it then takes away the method installed before.
    ControlMethod method;
    if (line.command() == command::kInstallControl) {
        const ClassResolution resolved =
            resolveClassParameter(line, true, runningClass(scope), scope, {.number = true});
        if (resolved.result == MethodError::None) {
            // A class alone is not enough: the name must lead to a method number of 0 or more in a
            // library.
            if (resolved.method < 0 || !resolved.owner.library) return error::kNoMethodNumber;
            method = {resolved.owner.library, resolved.owner.number, resolved.method};
        } else if (resolved.result != MethodError::NothingToDo && resolved.result != MethodError::ResolveFailed) {
            return static_cast<int16_t>(resolved.result);
        }
    }
    // Kept for the undo, which puts back the earlier control method, or the empty one if there was
    // none.
    const ControlMethod previous = top->controlMethod();
    top->setControlMethod(method);
    addUndoRecord(scope, [serial = top->serial(), previous] {
        if (WindowInstance* window = windowWithSerial(serial)) window->setControlMethod(previous);
    });
    return succeed(true);
}

int16_t windowCommandHandler(CommandLine& line, const ItemScope& scope) {
    switch (line.command()) {
        case command::kOpen:
        case command::kOpenMinimised:
        case command::kOpenMaximised: return openWindow(line, scope);
        case command::kCloseAll:
        case command::kCloseOthers: return closeWindows(line.command(), scope);
        case command::kClose:
        case command::kTestOpen: return closeOrTestClass(line, scope);
        case command::kCloseTop: return closeTop(line, scope);
        case command::kRedraw:
        case command::kRedrawFields: return redraw(line, scope);
        case command::kTestFlagA:
        case command::kTestFlagB: return testFlag(line, scope);
        case command::kSetFlagB:
        case command::kClearFlagB:
        case command::kSetFlagA:
        case command::kClearFlagA: return setFlags(line, scope);
        case command::kSetTitle: return setTitle(line, scope);
        case command::kEnterData: return enterData(line, scope);
        case command::kPromptedFind: return promptedFind(line, scope);
        // Takes 86 and 88. A number added to the table below without a case of its own would land
        // here too, and controlMethod treats everything but 86 as a removal.
        default: return controlMethod(line, scope);
    }
}

// Each row gives a first and a last number, both included: the row from kOpen to kCloseTop covers
// 184, 185 and 186. Numbers 246 and 247 share a row, while 249 has its own because 248 is not
// handled here.
constexpr CommandRow kWindowCommands[] = {
    {command::kCloseAll, command::kCloseAll, windowCommandHandler},
    {command::kCloseOthers, command::kCloseOthers, windowCommandHandler},
    {command::kEnterData, command::kEnterData, windowCommandHandler},
    {command::kPromptedFind, command::kPromptedFind, windowCommandHandler},
    {command::kInstallControl, command::kInstallControl, windowCommandHandler},
    {command::kRemoveControl, command::kRemoveControl, windowCommandHandler},
    {command::kOpen, command::kCloseTop, windowCommandHandler},
    {command::kRedraw, command::kRedrawFields, windowCommandHandler},
    {command::kTestFlagA, command::kTestFlagB, windowCommandHandler},
    {command::kTestOpen, command::kTestOpen, windowCommandHandler},
    {command::kSetFlagB, command::kClearFlagB, windowCommandHandler},
    {command::kSetTitle, command::kClearFlagA, windowCommandHandler},
    {command::kOpenMinimised, command::kOpenMaximised, windowCommandHandler},
};

// The whole part must be a decimal number from -32766 to 32766. A minus sign is accepted; a plus
// sign, trailing characters as in 12x, or a larger value give no number.
std::optional<int> positionNumber(std::string_view part) {
    int value = 0;
    const auto [end, failure] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (failure != std::errc() || end != part.data() + part.size() || value < -kLargestPosition ||
        value > kLargestPosition)
        return std::nullopt;
    return value;
}

}  // namespace

ClassRef runningClass(const ItemScope& scope) {
    // The class that owns the running method is where a name lookup starts; with no method
    // running, the scope's library with class number 0 stands in.
    if (MethodInstance* running = MethodInstance::fromScope(scope)) return running->owner();
    return {scope.library, 0};
}

// Reads the text from its end, because a class name may itself contain the separator. Lib/Cls/10
// gives left 10; CLS is neither keyword nor number, so reading stops there and the class name is
// Lib/Cls.
OpenWindowText parseOpenWindowText(std::string_view text) {
    OpenWindowText position;
    std::vector<std::optional<int>> numbers;  // from the end
    size_t end = text.size();
    while (numbers.size() < kPositionNumbers) {
        // Searching from end - 1 looks only in front of the separator found last. When that one
        // was the first character, end is 0 and the same separator would be found again, so the
        // test below stops the loop.
        const size_t at = text.rfind(kPositionSeparator, end == 0 ? 0 : end - 1);
        if (at == std::string_view::npos || end == 0) break;
        const std::string part = upperCased(trimmed(text.substr(at + 1, end - at - 1)));
        if (part.size() <= kMaxKeywordLength && isKeyword(part, kWorkAreaKeyword)) {
            // A keyword takes no place among the four numbers, so it may stand before, between or
            // after them. If several are given, the leftmost one read wins, as it is read last.
            position.keyword = OpenWindowText::Keyword::WorkArea;
        } else if (part.size() <= kMaxKeywordLength &&
                   (isKeyword(part, kCentreKeywords[0]) || isKeyword(part, kCentreKeywords[1]))) {
            position.keyword = OpenWindowText::Keyword::Centre;
        } else if (part.empty()) {
            // An empty part keeps its place without a value: Cls//20 leaves the left edge open and
            // gives top 20.
            numbers.emplace_back();
        } else if (const auto number = positionNumber(part)) {
            numbers.emplace_back(number);
        } else {
            break;
        }
        end = at;
    }
    position.className = std::string(text.substr(0, end));
    // Turned round, the numbers begin at the left edge again, and the resize fills the missing
    // ones at the end with no value: Cls/10/20 gives left 10 and top 20, with right and bottom
    // unset.
    std::vector<std::optional<int>> inOrder(numbers.rbegin(), numbers.rend());
    inOrder.resize(kPositionNumbers);
    position.left = inOrder[0];
    position.top = inOrder[1];
    position.right = inOrder[2];
    position.bottom = inOrder[3];
    return position;
}

void closeWindowAndRepaint(WindowInstance& window) {
    closeWindow(window);
    repaintAllWindows();
}

void registerWindowCommands() {
    static bool registered = false;
    // The exchange gives the old value and sets the flag in one step, so the families are
    // registered on the first call and later calls return at once.
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kWindowCommands);
    registerEventCodeCommands();
    registerRedrawCommands();
}

}  // namespace pardo
