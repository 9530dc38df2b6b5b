/*
 * Runs application commands by number and works out the state of the menu items that carry them.
 * Two separate tables, one of operations and one of state rules, are searched by the same range
 * lookup, so a number may have a state and no operation, as 44 has, or the reverse. An operation
 * receives a CommandCall and returns a result code; dispatchAppCommand() turns the codes that are
 * message numbers into alerts. A state rule receives a StateQuery and writes its flags in place.
 * The tables meet where a menu switch asks for the state of the menu it is about to show, and both
 * sides share the trace log option kept in the dispatcher.
 */
#include "runtime/shell/commands/AppCommandTable.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "runtime/desktop/windows/Message.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/OpenByDialog.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

using Result = int16_t;
constexpr Result kDone = CommandServices::kDone;
constexpr Result kNotDone = CommandServices::kNotDone;
// A result from here up is the number of the message that dispatchAppCommand() shows; a smaller
// one ends the command without an alert there.
constexpr Result kFirstShownError = 100;

/// Messages of the commands themselves.
constexpr int32_t kDiscardWindowQuestion = 5076;
constexpr int32_t kInformationMessage = 263;
constexpr int32_t kDebuggerNotAvailable = 24053;
constexpr int32_t kCommandMessage = 32000;

/// Windows that commands open by number.
namespace window {
constexpr int32_t kAbout = 28998;
constexpr int32_t kLibrarySettings = 30;
constexpr int32_t kClassData = 1300;
constexpr int32_t kBuiltIn670 = 670;
constexpr int32_t kRuntime29000 = 29000;
constexpr int32_t kReportOptions = 94;
}  // namespace window

constexpr int32_t kFirstPluginCommand = 9000;
constexpr int32_t kLastPluginCommand = 9499;
constexpr int32_t kFinishEntryCommand = 8000;
constexpr int32_t kRefreshCommand = 4;
constexpr int32_t kPrinterChangedNotification = 36;
constexpr int32_t kTraceLogMenu = 23900;
constexpr int32_t kTraceLogOptionItem = 23904;
constexpr int32_t kHelpModeCommand = 29062;

/// Everything an operation may reach, for one command.
struct CommandCall {
    // The call refers to the event, services and dispatcher without owning them, so it is valid
    // only while its command runs.
    const MenuCommandEvent& event;
    Application* app;
    CommandServices& services;
    AppCommandDispatcher& dispatcher;

    int32_t command() const { return event.command(); }
    OpenLibrary* current() const { return app ? app->currentLibrary() : nullptr; }

    /// The library that the second argument names, or null when it names none that is open.
    OpenLibrary* namedLibrary() const {
        if (!app) return nullptr;
        // Places count from 1, and 0 means the current library. With three libraries open, 1 gives
        // the first, 3 the last, and 4 or -1 gives null.
        const int32_t place = event.second();
        if (place == 0) return app->currentLibrary();
        const auto& libraries = app->libraries();
        if (place < 0 || static_cast<size_t>(place) > libraries.size()) return nullptr;
        return libraries[static_cast<size_t>(place) - 1].get();
    }
};

using Operation = Result (*)(CommandCall&);

// One operation serves the numbers from `first` to `last`, both included, and reads the actual
// number from the call when it matters.
struct CommandRow {
    int32_t first;
    int32_t last;
    Operation run;
};

Result windowOf(CommandCall& call, int32_t windowId, OpenLibrary* library) {
    return call.services.openWindow(windowId, library);
}

/// The window whose id is the command number itself.
Result ownWindow(CommandCall& call) {
    return windowOf(call, call.command(), nullptr);
}

// The current library may be null here; the window is asked for all the same.
Result ownWindowOfCurrent(CommandCall& call) {
    return windowOf(call, call.command(), call.current());
}

// The command number goes along with both arguments, which lets one row cover a range: 5002 to
// 5010 are nine commands told apart by the family's handler.
Result family(CommandCall& call, CommandFamily which) {
    return call.services.runFamilyCommand(which, call.command(), call.event.argument(), call.event.second());
}

// The family is a template argument because a table row holds a plain function pointer and has no
// room for extra data.
template <CommandFamily Which>
Result familyCommand(CommandCall& call) {
    return family(call, Which);
}

/// Runs `then` only once every window has agreed to close; a refusal ends the command quietly.
template <Operation Then>
Result afterWindowsClose(CommandCall& call) {
    return call.services.allWindowsAgreeToClose() ? Then(call) : kNotDone;
}

Result nothing(CommandCall& /*call*/) {
    return kDone;
}

Result notDone(CommandCall& /*call*/) {
    return kNotDone;
}

Result soundBeep(CommandCall& /*call*/) {
    beep();
    return kDone;
}

Result runUiEvent(CommandCall& call) {
    // Indexed by command - 1: command 1 runs code 14, command 2 code 9 and command 6 code 13. The
    // row of this operation must stay within 1 to 6, or the index leaves the array.
    static constexpr std::array<int32_t, 6> kCodes = {14, 9, 10, 11, 12, 13};
    Event::run(std::make_unique<UiEvent>(kCodes[static_cast<size_t>(call.command() - 1)]));
    return kDone;
}

// The table wraps this in afterWindowsClose, so the windows have already agreed. The outcome of
// the shutdown does not change the result.
Result quit(CommandCall& call) {
    if (!call.app) return kNotDone;
    (void)call.app->shutdown(false);
    return kDone;
}

/// The start-up method, queued ahead of every other method, or the about window when none is set.
Result runStartupMethodOrAbout(CommandCall& call) {
    // The about window also opens when there is no application to ask for a start-up method.
    return call.app && call.app->startAboutMethod() ? kDone : windowOf(call, window::kAbout, nullptr);
}

Result startupScreen(CommandCall& call) {
    return call.services.openTimedWindow(window::kAbout);
}

/// Asks for a library's file name and opens it, or creates it; the dialog asks again after an error, which the
/// opening has told of with the file's name.
Result libraryFromDialog(CommandCall& call, bool create) {
    if (!call.app) return kNotDone;
    const std::optional<int> result = openLibraryFromDialog(*call.app, {.create = create});
    // No value from the dialog ends the command quietly; a value is passed on as the command's
    // result.
    return result ? static_cast<Result>(*result) : kNotDone;
}

Result openLibraryChosen(CommandCall& call) {
    return libraryFromDialog(call, false);
}

Result newLibraryChosen(CommandCall& call) {
    return libraryFromDialog(call, true);
}

Result openStartupLibraries(CommandCall& call) {
    if (!call.app) return kNotDone;
    call.app->openStartupLibraries();
    return kDone;
}

Result closeLibrary(CommandCall& call) {
    if (!call.app || !call.app->isLibraryOpen()) return kNotDone;
    OpenLibrary* library = call.namedLibrary();
    if (!library) return kNotDone;
    // Only closing the current library asks the windows first. Another library, named by its
    // place, closes without the question.
    if (library == call.current() && !call.services.allWindowsAgreeToClose()) return kNotDone;
    call.app->closeLibrary(library);
    return kDone;
}

/// The library's own data file opens, and the common dialogs' file command of this number follows while both queues
/// wait: it is not the open dialog of command 50, since the file is open already. A
/// file that does not open ends the method that waits for it, which would otherwise ask for it again at once; the
/// file's alert has named it already.
Result companionDataFile(CommandCall& call) {
    if (!call.app) return kNotDone;
    // Three outcomes: success goes on to the file command; kNotDone stops without telling the
    // application anything; any other result reports the failure through
    // companionDataFileChosen(true). Both failures return kNotDone, which keeps
    // dispatchAppCommand() from showing a second alert.
    if (const Result opened = call.app->openCompanionDataFile(call.namedLibrary()); opened != kDone) {
        if (opened != kNotDone) call.app->companionDataFileChosen(true);
        return kNotDone;
    }
    const Result chosen = call.services.runFamilyCommand(CommandFamily::CommonDialogs, call.command(), 0, 0);
    // A message number counts as a failure for the waiting method and is also returned, so this
    // one is shown by the dispatcher.
    call.app->companionDataFileChosen(chosen >= kFirstShownError);
    return chosen;
}

Result notifyAllLibraries(CommandCall& call) {
    if (!call.app) return kNotDone;
    call.app->notifyAllLibraries();
    return kDone;
}

Result nextLibraryWindow(CommandCall& call) {
    if (!call.app) return kNotDone;
    // Shift is read when the command runs, not when it was posted.
    call.app->nextLibraryWindow(desktop().isKeyDown(VirtualKey::Shift));
    return kDone;
}

Result librarySettings(CommandCall& call) {
    OpenLibrary* library = call.namedLibrary();
    return library ? windowOf(call, window::kLibrarySettings, library) : kNotDone;
}

/// The standard menus that commands switch in and out of the menu bar.
struct MenuSwitch {
    // Several menu numbers are also numbers in the state table, which is how switchMenu() asks
    // whether a menu may be shown.
    int32_t command;
    int32_t menu;
};
constexpr MenuSwitch kMenuSwitches[] = {
    {40, 104}, {41, 107}, {43, 105}, {45, 106}, {68, 111}, {69, 109}, {73, 116}, {74, 115},
};

// Zero means that the command switches no menu; checkSwitchedMenu() relies on it to leave other
// items alone.
int32_t switchedMenu(int32_t command) {
    for (const MenuSwitch& entry : kMenuSwitches)
        if (entry.command == command) return entry.menu;
    return 0;
}

Result switchMenu(CommandCall& call) {
    const int32_t menu = switchedMenu(call.command());
    // Hiding a menu needs no permission, so a menu that has become disabled can still be switched
    // off. Only showing it goes through the state rules.
    if (call.services.menuIsShown(menu)) {
        call.services.showMenu(menu, false);
        return kDone;
    }
    // The state asked for is that of the menu, not of the command: command 43 looks up 105. Menu
    // 116, switched by command 73, has no row there, so showing it is not refused.
    const MenuItemState state = call.dispatcher.menuCommandState(menu);
    if (state.disabled || state.unavailable) return kNotDone;
    call.services.showMenu(menu, true);
    return kDone;
}

Result runtimeWindowOfCurrent(CommandCall& call) {
    return windowOf(call, window::kRuntime29000, call.current());
}

Result printerSetup(CommandCall& call) {
    const Result result = family(call, CommandFamily::PrinterSetup);
    // The windows hear of a printer change only when the setup reports kDone.
    if (result == kDone) call.services.notifyWindows(kPrinterChangedNotification);
    return result;
}

Result fileCommandThenRefresh(CommandCall& call) {
    const Result result = family(call, CommandFamily::CommonDialogs);
    // The refresh is queued rather than run here, so events already waiting in the main queue come
    // first. As command 4 it arrives at runUiEvent(), which runs code 11.
    if (result == kDone) mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kRefreshCommand));
    return result;
}

Result informationAlert(CommandCall& /*call*/) {
    (void)showAlert({.noIcon = false, .atTop = true, .buttons = AlertButtons::Ok, .beep = true}, kInformationMessage);
    return kDone;
}

Result windowAfterQuestion(CommandCall& call) {
    // A "no" returns kNotDone, below the alert range, so the command ends without a message.
    return askYesNo(kDiscardWindowQuestion) ? ownWindowOfCurrent(call) : kNotDone;
}

Result debuggerCommand(CommandCall& call) {
    // The beep replaces the command and counts as done. debuggerItems() tests the same condition
    // and marks the items unavailable.
    if (!call.services.isDebuggerTracingEvents()) return soundBeep(call);
    return family(call, CommandFamily::Debugger);
}

Result debuggerMessage(CommandCall& /*call*/) {
    // The message number itself is the result: 24053 fits in 16 bits and lies above
    // kFirstShownError, so the dispatcher shows it.
    return static_cast<Result>(kDebuggerNotAvailable);
}

/// Finishing data entry may leave the command 8000 it posts in its queue; it goes unless something ran it. The
/// entry is finished as the user leaves it: the current field takes the focus.
Result finishEntry(CommandCall& call) {
    // The command is posted to the queue that the event belongs to, or to the method queue for an
    // event that is in none.
    EventQueue& queue = call.event.queue() ? *call.event.queue() : methodQueue();
    queue.postFront(std::make_unique<MenuCommandEvent>(kFinishEntryCommand));
    // The address identifies the posted command afterwards, when the queue may have moved on.
    Event* posted = queue.first();
    if (call.app) call.app->finishDataEntry(true);
    // The event may have been run and be gone by now, so its address is compared with the head of
    // the queue before it is used. Left in place, command 8000 would come back to this operation
    // and post another.
    if (posted && queue.first() == posted) (void)queue.remove(*posted);
    return kDone;
}

Result activationUpkeep(CommandCall& /*call*/) {
    (void)updateActivation(true, false);
    return kDone;
}

Result switchTraceLogOption(CommandCall& call) {
    // The dispatcher keeps the option, since the state rule of the same item reads it there.
    call.dispatcher.switchTraceLogOption();
    return kDone;
}

Result reportOptions(CommandCall& call) {
    return windowOf(call, window::kReportOptions, nullptr);
}

Result helpCommand(CommandCall& call) {
    // The help mode command shares the row 29051 to 29062 but needs the new look; helpModeItem()
    // holds its menu item to the same condition.
    if (call.command() == kHelpModeCommand && !call.services.hasNewLook()) return soundBeep(call);
    return family(call, CommandFamily::Help);
}

Result commandMessage(CommandCall& /*call*/) {
    alertMessage(kCommandMessage);
    return kDone;
}

Result classData(CommandCall& call) {
    return windowOf(call, window::kClassData, call.current());
}

Result builtIn670(CommandCall& call) {
    return windowOf(call, window::kBuiltIn670, call.current());
}

/// Sorted by number; a number in no row sounds the beep.
constexpr CommandRow kCommands[] = {
    {1, 6, runUiEvent},
    {9, 9, afterWindowsClose<quit>},
    {10, 10, runStartupMethodOrAbout},
    {11, 11, startupScreen},
    {20, 20, afterWindowsClose<openLibraryChosen>},
    {21, 21, openStartupLibraries},
    {22, 22, closeLibrary},
    {23, 23, afterWindowsClose<newLibraryChosen>},
    {30, 30, librarySettings},
    {40, 41, switchMenu},
    {42, 42, familyCommand<CommandFamily::WindowCommands>},
    {43, 43, switchMenu},
    {45, 45, switchMenu},
    {47, 48, familyCommand<CommandFamily::WindowCommands>},
    {49, 49, familyCommand<CommandFamily::LayoutDesign>},
    {50, 50, familyCommand<CommandFamily::CommonDialogs>},
    {52, 52, companionDataFile},
    {53, 53, runtimeWindowOfCurrent},
    {60, 60, ownWindow},
    {61, 61, notifyAllLibraries},
    {62, 62, nextLibraryWindow},
    {64, 64, printerSetup},
    {65, 65, fileCommandThenRefresh},
    {67, 67, informationAlert},
    {68, 69, switchMenu},
    {70, 70, ownWindowOfCurrent},
    {71, 71, familyCommand<CommandFamily::SaveLibraryAs>},
    {73, 74, switchMenu},
    {80, 80, nothing},
    {90, 90, ownWindow},
    {91, 91, familyCommand<CommandFamily::SaveText>},
    {92, 92, familyCommand<CommandFamily::Import>},
    {93, 94, ownWindow},
    {130, 133, notDone},
    {134, 134, familyCommand<CommandFamily::DdeCopyLink>},
    {610, 610, familyCommand<CommandFamily::ClassKindEditor>},
    {620, 620, familyCommand<CommandFamily::ClassKindEditor>},
    {630, 630, windowAfterQuestion},
    {660, 664, ownWindowOfCurrent},
    {670, 670, afterWindowsClose<builtIn670>},
    {701, 701, familyCommand<CommandFamily::DataEntry>},
    {1200, 1200, ownWindow},
    {1250, 1250, ownWindow},
    {1300, 1300, afterWindowsClose<classData>},
    {1400, 1400, ownWindow},
    {1500, 1500, ownWindow},
    {1553, 1554, ownWindow},
    {1700, 1700, ownWindow},
    {1820, 1820, ownWindow},
    {1901, 1911, debuggerCommand},
    {1912, 1912, debuggerMessage},
    {1913, 1913, debuggerCommand},
    {1941, 1941, ownWindow},
    {1942, 1943, familyCommand<CommandFamily::TraceLog>},
    {1944, 1944, ownWindow},
    {3600, 3600, ownWindowOfCurrent},
    {3700, 3700, ownWindowOfCurrent},
    {3950, 3950, ownWindowOfCurrent},
    {4000, 4000, ownWindowOfCurrent},
    {5002, 5010, familyCommand<CommandFamily::CurrentRecord>},
    {5900, 5999, familyCommand<CommandFamily::LibraryMenu>},
    {7000, 7999, familyCommand<CommandFamily::ClassEditor>},
    {8000, 8000, finishEntry},
    {8001, 8001, activationUpkeep},
    {8002, 8002, finishEntry},
    {8500, 8520, familyCommand<CommandFamily::WindowList>},
    {9000, 9000, familyCommand<CommandFamily::Clipboard>},
    {23901, 23903, familyCommand<CommandFamily::TraceLog>},
    {23904, 23904, switchTraceLogOption},
    {28001, 28007, familyCommand<CommandFamily::ReportDestination>},
    {28009, 28009, reportOptions},
    {29051, 29062, helpCommand},
    {32000, 32000, commandMessage},
};

// Checks what findRow() depends on: no range runs backwards, and each starts after the previous
// one ends. Ranges that merely touch on a number, such as 5 to 9 and 9 to 12, are refused too, as
// 9 would have two rows.
template <class Row>
constexpr bool isSortedTable(std::span<const Row> rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].first > rows[i].last) return false;
        if (i > 0 && rows[i - 1].last >= rows[i].first) return false;
    }
    return true;
}
// A row added in the wrong place stops the build; at run time it would only show as a command that
// is not found.
static_assert(isSortedTable<CommandRow>(kCommands));

template <class Row>
const Row* findRow(std::span<const Row> rows, int32_t command) {
    // Finds the first row that starts beyond the command, which leaves the row before it as the
    // sole candidate. For 5 that is 1 to 6, a match. For 7 it is the same row, but 7 lies past its
    // end, so the gap gives null. For 0 there is no row before, which the next line catches.
    auto after = std::upper_bound(rows.begin(), rows.end(), command,
                                  [](int32_t number, const Row& row) { return number < row.first; });
    if (after == rows.begin()) return nullptr;
    const Row& row = *(after - 1);
    return command <= row.last ? &row : nullptr;
}

// ---- The state of menu items ----

/// Bits of a library's open-mode mask: menus and design, data maintenance, window design.
constexpr uint8_t kModeBitMenus = 0x01;
// A set bit in the mask closes the items that depend on it; a clear bit leaves them open.
constexpr uint8_t kModeBitData = 0x40;
constexpr uint8_t kModeBitDesign = 0x80;

/// What the state rules read, for one command.
struct StateQuery {
    int32_t command;
    Application* app;
    CommandServices& services;
    const AppCommandDispatcher& dispatcher;
    // The rules write straight into the caller's state. It starts out fresh for each query, so a
    // rule sets only the flags it cares about.
    MenuItemState& state;

    OpenLibrary* current() const { return app ? app->currentLibrary() : nullptr; }
    bool libraryOpen() const { return app && app->isLibraryOpen(); }
    /// The current library's open mode allows changes to it.
    bool designAllowed() const {
        // A negative result of the mode query refuses as well, whatever the mask holds.
        if (!libraryOpen() || !current()) return false;
        const OpenModeFlags mode = openMode();
        return mode.result >= 0 && (mode.mask & kModeBitMenus) == 0;
    }
    // Dereferences the application and the current library, so callers must have tested both.
    OpenModeFlags openMode() const {
        OpenModeFlags mode;
        mode.result = app->openModeFlags(*current(), &mode.mask);
        return mode;
    }
    // Without a current library this is false, which the data rules treat like a read-only one.
    bool currentIsWritable() const { return current() && !services.isReadOnly(*current()); }
    // Without a current library each preference reads as false, so a rule that checks an item for
    // a cleared preference must test for the library itself.
    bool preference(int flag) const { return current() && services.libraryPreference(*current(), flag); }

    /// Disabled without an open and current library that its open mode allows, or with `bit` of its mask set.
    void libraryCheck(uint8_t bit = 0) {
        if (!libraryOpen() || !current()) {
            state.disabled = true;
            return;
        }
        const OpenModeFlags mode = openMode();
        // With the default bit of 0 the mask test never applies and only a failed mode query
        // disables. The flag is set here but never cleared, so a rule can add further conditions
        // afterwards.
        if (mode.result < 0 || (mode.mask & bit) != 0) state.disabled = true;
    }
    // The menu's existence is tested first, so menuIsShown() is asked only about a menu that
    // exists.
    void checkShown(int32_t menu) { state.checked = services.menuExists(menu) && services.menuIsShown(menu); }
};

using StateRule = void (*)(StateQuery&);

// The range has the same member names as in CommandRow, which lets isSortedTable() and findRow()
// serve both tables.
struct StateRow {
    int32_t first;
    int32_t last;
    StateRule rule;
};

void noState(StateQuery& /*query*/) {}

void disabledWithoutLibrary(StateQuery& query) {
    query.state.disabled = !query.libraryOpen();
}

void disabledWithoutCurrent(StateQuery& query) {
    query.state.disabled = !query.libraryOpen() || !query.current();
}

void disabledWithoutDesign(StateQuery& query) {
    query.state.disabled = !query.designAllowed();
}

// Sets the other flag than disabledWithoutDesign() for the same condition. For running a command
// the two weigh the same: switchMenu() and commandAvailable() refuse on either.
void unavailableWithoutDesign(StateQuery& query) {
    query.state.unavailable = !query.designAllowed();
}

void libraryCheck(StateQuery& query) {
    query.libraryCheck();
}

/// Every menu switch is checked while its menu shows.
void checkSwitchedMenu(StateQuery& query) {
    if (const int32_t menu = switchedMenu(query.command)) query.checkShown(menu);
}

void menuAndLibrary(StateQuery& query) {
    // Commands 40 and 69 are also disabled when the mask has the menus bit; 41, 68 and 73 only
    // need a library whose mode can be read.
    query.libraryCheck(query.command == 40 || query.command == 69 ? kModeBitMenus : 0);
    checkSwitchedMenu(query);
}

void designItems(StateQuery& query) {
    // The library check comes first and applies to each number of this rule. For 51, 105 and 630
    // it is the whole rule, since the switch and the range test below let them fall out.
    query.libraryCheck(kModeBitDesign);
    MenuItemState& state = query.state;
    switch (query.command) {
        case 43: checkSwitchedMenu(query); return;
        case 44: state.checked = query.services.runtimeWindowOption(0); return;
        case 53: state.unavailable = !query.designAllowed(); return;
        case 66: state.checked = query.preference(3); return;
        // The colour condition is added to the outcome of the library check; a plain assignment
        // would enable the item without a library.
        case 70: state.disabled = state.disabled || !query.services.hasColourCapability(); return;
        case 72: state.checked = query.services.runtimeWindowOption(1); return;
        case 4007: state.checked = query.services.runtimeWindowOption(3); return;
        default: break;
    }
    // Only 660, 670 and 4001 to 4006 go on from here, and they need design to be allowed on top of
    // the library check.
    if (query.command != 660 && query.command != 670 && (query.command < 4001 || query.command > 4006)) return;
    // Returning here also keeps 4003, which is checked for a cleared preference, from appearing
    // checked when no library is current.
    if (!query.current() || !query.designAllowed()) {
        state.unavailable = true;
        state.checked = false;
        return;
    }
    switch (query.command) {
        case 4001: state.checked = query.services.runtimeWindowOption(2); break;
        case 4002: state.checked = query.preference(2); break;
        // Checked while preference 4 is off, the reverse of its neighbours.
        case 4003: state.checked = !query.preference(4); break;
        case 4004:
            state.checked = query.preference(5);
            // Preference 4 overrides preference 5: with both set, 4004 is disabled and unchecked,
            // although preference 5 alone would check it.
            if (query.preference(4)) {
                state.disabled = true;
                state.checked = false;
            }
            break;
        case 4005: state.checked = query.preference(7); break;
        case 4006: state.checked = query.preference(6); break;
        default: break;
    }
}

void dataItems(StateQuery& query) {
    query.libraryCheck(kModeBitData);
    // Takes effect only for 45 and 74, the numbers of this rule that switch a menu.
    checkSwitchedMenu(query);
    // These two also need a library that can be written; a read-only one makes them unavailable,
    // while the library check above sets only the disabled flag.
    if (query.command == 1300 || query.command == 23900) {
        if (!query.currentIsWritable()) query.state.unavailable = true;
    }
}

void commonDialogsOrNotify(StateQuery& query) {
    // Command 50 is content with a library whose mode can be read, whereas 61, the other number of
    // this rule, needs design to be allowed.
    if (query.command == 50)
        query.libraryCheck();
    else
        disabledWithoutDesign(query);
}

void printingItems(StateQuery& query) {
    query.libraryCheck();
    // The printer is asked about only for 114, and only while the item is still enabled.
    if (query.command == 114 && !query.state.disabled) query.state.disabled = query.services.isPrinterBusy();
}

void debuggerItems(StateQuery& query) {
    if (!query.services.isDebuggerTracingEvents()) {
        query.state.unavailable = true;
        return;
    }
    // While the debugger traces events, its own family fills in the flags.
    query.services.familyState(CommandFamily::Debugger, query.command, query.state);
}

void traceLogItems(StateQuery& query) {
    disabledWithoutDesign(query);
    // 1942 and 1943 have a condition of their own, which can only disable further; 1941 and 1944
    // depend on design alone.
    if ((query.command == 1942 || query.command == 1943) && !query.services.traceLogCan(query.command))
        query.state.disabled = true;
}

void windowClassItem(StateQuery& query) {
    // The order matters: hasWindowClasses() takes the library by reference, so the tests for a
    // current one must come before it.
    const bool enabled = query.designAllowed() && query.current() && query.libraryOpen() &&
                         query.services.hasWindowClasses(*query.current());
    query.state.disabled = !enabled;
}

void designWindowItems(StateQuery& query) {
    query.state.disabled = !query.services.isDesignWindowInFront();
}

void traceLogOptionItem(StateQuery& query) {
    // The item is checked while the option is off, the same sense in which switchTraceLogOption()
    // sets the mark.
    query.state.checked = !query.dispatcher.traceLogOption();
}

void destinationItems(StateQuery& query) {
    // Destination types by command from 28001, not in numerical order: 28003 stands for type 7 and
    // 28004 for type 2. The array must have one entry for each number in the rule's row.
    static constexpr std::array<int, 7> kTypes = {0, 1, 7, 2, 3, 4, 5};
    query.state.checked = query.services.reportDestination() == kTypes[static_cast<size_t>(query.command - 28001)];
}

void destinationOptions(StateQuery& query) {
    const int type = query.services.reportDestination();
    // Only types 2 and 3, which commands 28004 and 28005 stand for, have options to open.
    query.state.disabled = type != 2 && type != 3;
}

void helpItems(StateQuery& query) {
    query.state.disabled = !query.services.isHelpAvailable();
}

void helpIndexItem(StateQuery& query) {
    // Either of the two helps is enough for this item, unlike its neighbours, which need the
    // first.
    query.state.disabled = !query.services.isHelpAvailable() && !query.services.isSecondHelpAvailable();
}

void helpModeItem(StateQuery& query) {
    // Without the new look both flags are set; with it the item still needs an open and current
    // library.
    if (!query.services.hasNewLook()) {
        query.state.unavailable = true;
        query.state.disabled = true;
        return;
    }
    disabledWithoutCurrent(query);
}

/// Sorted by number; a number in no row leaves every flag clear.
constexpr StateRow kStates[] = {
    {20, 20, noState},
    {22, 22, disabledWithoutLibrary},
    {23, 23, noState},
    {30, 30, disabledWithoutLibrary},
    {40, 40, menuAndLibrary},
    {41, 41, menuAndLibrary},
    {42, 42, disabledWithoutCurrent},
    {43, 44, designItems},
    {45, 45, dataItems},
    {47, 48, disabledWithoutCurrent},
    {49, 49, disabledWithoutDesign},
    {50, 50, commonDialogsOrNotify},
    {51, 51, designItems},
    {52, 52, disabledWithoutLibrary},
    {53, 53, designItems},
    {60, 60, disabledWithoutCurrent},
    {61, 61, commonDialogsOrNotify},
    {62, 62, disabledWithoutDesign},
    {64, 64, printingItems},
    {66, 66, designItems},
    {68, 68, menuAndLibrary},
    {69, 69, menuAndLibrary},
    {70, 70, designItems},
    {71, 71, libraryCheck},
    {72, 72, designItems},
    {73, 73, menuAndLibrary},
    {74, 74, dataItems},
    {90, 90, printingItems},
    {104, 104, disabledWithoutDesign},
    {105, 105, designItems},
    {106, 106, dataItems},
    {107, 107, libraryCheck},
    {108, 108, debuggerItems},
    {109, 110, unavailableWithoutDesign},
    {111, 111, libraryCheck},
    {112, 112, disabledWithoutLibrary},
    {113, 113, disabledWithoutCurrent},
    {114, 114, printingItems},
    {115, 115, dataItems},
    {130, 133, noState},
    {190, 190, dataItems},
    {630, 630, designItems},
    {660, 660, designItems},
    {670, 670, designItems},
    {1200, 1200, dataItems},
    {1250, 1250, dataItems},
    {1300, 1300, dataItems},
    {1400, 1400, dataItems},
    {1500, 1500, disabledWithoutDesign},
    {1700, 1700, dataItems},
    {1820, 1820, dataItems},
    {1901, 1911, debuggerItems},
    {1912, 1912, disabledWithoutLibrary},
    {1913, 1913, debuggerItems},
    {1941, 1944, traceLogItems},
    {3950, 3950, windowClassItem},
    {4001, 4007, designItems},
    {5002, 5010, libraryCheck},
    {5900, 5999, disabledWithoutDesign},
    {7001, 7004, libraryCheck},
    {7105, 7111, designWindowItems},
    {23900, 23900, dataItems},
    {23904, 23904, traceLogOptionItem},
    {28001, 28007, destinationItems},
    {28009, 28009, destinationOptions},
    {29051, 29056, helpItems},
    {29057, 29057, helpIndexItem},
    {29058, 29061, helpItems},
    {29062, 29062, helpModeItem},
};
static_assert(isSortedTable<StateRow>(kStates));

}  // namespace

// Plugins are offered the numbers 9000 to 9499 before the table is searched. If none takes the
// command, 9000 goes on to the clipboard row and the others end in the beep. An unknown number
// counts as done after its beep, and 0 is done silently.
int16_t AppCommandDispatcher::runCommand(const MenuCommandEvent& event) {
    CommandServices& services = commandServices();
    const int32_t command = event.command();
    if (command >= kFirstPluginCommand && command <= kLastPluginCommand &&
        services.offerToPlugins(command, currentField()))
        return kDone;
    const CommandRow* row = findRow<CommandRow>(kCommands, command);
    if (!row) {
        if (command != 0) beep();
        return kDone;
    }
    CommandCall call{event, application(), services, *this};
    return row->run(call);
}

// The one place that turns a command's result into an alert. A direct caller of runCommand() gets
// the code instead and has to deal with it.
void AppCommandDispatcher::dispatchAppCommand(MenuCommandEvent& event) {
    const int16_t result = runCommand(event);
    if (result >= kFirstShownError) alertMessage(result);
}

// The rule works on a local state, and the three outputs are written at the end, so they are set
// even for a number without a rule.
int16_t AppCommandDispatcher::menuCommandState(int32_t command, bool& disabled, bool& unavailable, bool& checked) {
    MenuItemState state;
    if (const StateRow* row = findRow<StateRow>(kStates, command)) {
        StateQuery query{command, application(), commandServices(), *this, state};
        row->rule(query);
    }
    disabled = state.disabled;
    unavailable = state.unavailable;
    checked = state.checked;
    return static_cast<int16_t>(command);
}

// A number without a state row counts as available, whether or not it has an operation.
bool AppCommandDispatcher::commandAvailable(int32_t command) {
    const MenuItemState state = menuCommandState(command);
    return !state.disabled && !state.unavailable;
}

MenuItemState AppCommandDispatcher::menuCommandState(int32_t command) {
    MenuItemState state;
    (void)menuCommandState(command, state.disabled, state.unavailable, state.checked);
    return state;
}

void AppCommandDispatcher::switchTraceLogOption() {
    m_traceLogOption = !m_traceLogOption;
    // The mark is the inverse of the option: switching it on removes the check. It is set here at
    // once, and traceLogOptionItem() gives the same answer when the state is next asked for.
    commandServices().setItemChecked(kTraceLogMenu, kTraceLogOptionItem, !m_traceLogOption);
}

}  // namespace pardo
