/*
 * Implements the program's answers to the interfaces through which the notation, the methods, the
 * menus, the desktop and the engine reach one another. Many members look up a service that may be
 * absent, such as application() or OutputRuntime::installed(), and then give a neutral answer.
 * Commands come in through ProgramCommandServices, whose runFamilyCommand() and openWindow() try
 * their own cases in order and pass the rest on. EngineLibraryLifecycle tells the other parts when
 * libraries open, change and close, and SessionQueries holds one SQL query from open() through
 * fetch() to close().
 */
#include "ProgramServices.h"

#include <charconv>
#include <filesystem>

#include "EngineMethods.h"
#include "FileCommands.h"
#include "platform/desktop/Display.h"
#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/builtin/about/AboutWindow.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/builtin/windowlist/WindowList.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/RecordCommandEvents.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/windows/CheckWindow.h"
#include "runtime/datafiles/windows/MainFileWindow.h"
#include "runtime/datafiles/windows/MaintenanceWindow.h"
#include "runtime/datafiles/windows/Reorganisation.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/debugger/DebuggerTools.h"
#include "runtime/devtools/debugger/TraceLogWindow.h"
#include "runtime/devtools/findreplace/FindDialog.h"
#include "runtime/devtools/findreplace/TextTransferFile.h"
#include "runtime/exchange/dialogs/ExportWindow.h"
#include "runtime/exchange/dialogs/ImportWindows.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fields/EntryMask.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/interop/engine/ExternalCommands.h"
#include "runtime/interop/engine/FieldLinks.h"
#include "runtime/interop/engine/InterfaceResources.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/library/windows/LibraryWindow.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/PrintSetupWindow.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/MainLoop.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/sql/CursorAccess.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/palette/ColourPaletteWindow.h"
#include "runtime/windows/DevTools.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/ReportOutput.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowOrder.h"

namespace pardo {
namespace {

constexpr int32_t kWheelEvent = 50;

/// A method of a library that the application has not opened is none.
LibraryMethod shellMethod(const Application& app, const ApplicationMethod& method) {
    // The engine names a library by its file and the shell by its OpenLibrary entry, so the entry
    // has to be looked up. An unset method and a library without an entry both give an unset
    // LibraryMethod.
    OpenLibrary* library = method.isSet() ? app.findByFile(method.library) : nullptr;
    return library ? LibraryMethod{library, method.classNumber, method.methodNumber} : LibraryMethod{};
}

ApplicationMethod engineMethod(const LibraryMethod& method) {
    // Tested before the library pointer is followed, which an unset method cannot be relied on to
    // have.
    if (!method.isSet()) return {};
    return {&method.library->file(), method.classNumber, method.methodNumber};
}

}  // namespace

bool ApplicationNotationHost::renameLibrary(Library& library, std::string_view name) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    if (!open) return false;
    // The caller learns only that the library was found among the open ones and the new name
    // passed on.
    app->renameLibrary(*open, std::string(name));
    return true;
}

// Reads the entry's internal flag, the same one that setKeepsOpen() writes. A library without an
// entry answers false here and is passed over there.
bool ApplicationNotationHost::keepsOpen(const Library* library) {
    Application* app = application();
    const OpenLibrary* open = app ? app->findByFile(library) : nullptr;
    return open && open->isInternal();
}

void ApplicationNotationHost::setKeepsOpen(Library& library, bool keep) {
    Application* app = application();
    if (OpenLibrary* open = app ? app->findByFile(&library) : nullptr) open->setInternal(keep);
}

// The pointer leads to the preferences of the open library's entry, so it must not be kept beyond
// the closing of the library. Null when the application does not have the library open.
LibraryPreferences* ApplicationNotationHost::libraryPreferences(const Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    return open ? &open->preferences() : nullptr;
}

bool ApplicationNotationHost::changeLibraryPreference(Library& library, int preference, bool on) {
    LibraryPreferences* preferences = libraryPreferences(library);
    if (!preferences) return false;
    // The checks switch the preference over, silently, unless the library's names forbid it.
    LibraryNameChecks checks(library, *preferences, true);
    switch (preference) {
        case name_preference::kUniqueFieldNames: (void)checks.switchUniqueFieldNames(); break;
        case name_preference::kUpperCaseNames: (void)checks.switchUpperCaseNames(); break;
        case name_preference::kClassNamesDifferInCase: (void)checks.checkClassNameCase(); break;
        default: return false;
    }
    // The results of the checks are dropped; the flag read back decides. A change that the
    // library's names forbid leaves the flag as it was, and the answer is false.
    return preferences->flag(preference) == on;
}

int16_t ApplicationNotationHost::openModeFlags(const Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    // A library without an entry gets the base class's answer, not a fixed value.
    return open ? open->openModeResult() : NotationHost::openModeFlags(library);
}

bool ApplicationNotationHost::includesReservedClasses(const Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    return open && open->includesReservedClasses();
}

bool ApplicationNotationHost::setIncludesReservedClasses(Library& library, bool include) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    if (open) open->setIncludesReservedClasses(include);
    return open != nullptr;
}

bool ApplicationNotationHost::isValidEntryMask(std::string_view mask) {
    // validateMaskText() answers with a value that tests true for a bad mask, hence the negation.
    return !validateMaskText(mask);
}

Library* ApplicationNotationHost::openLibrary(const OpenRequest& request, int16_t& error) {
    Application* app = application();
    if (!app) {
        error = kCannotOpen;
        return nullptr;
    }
    OpenLibrary* opened = nullptr;
    error = app->openLibrary({.path = request.path,
                              .create = request.create,
                              .internalName = request.internalName,
                              .password = request.password,
                              .passwordRequired = true},
                             &opened);
    // Null also when there is no error but no entry came back, so a caller has to test the pointer
    // and not the error alone.
    return error == 0 && opened ? &opened->file() : nullptr;
}

bool ApplicationNotationHost::closeLibrary(Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    if (!open) return false;
    app->closeLibrary(open);
    return true;
}

std::string ApplicationNotationHost::dataFileName(const DataFileHandle& file) {
    // Files are matched by the address of their handle. One that the application does not list, or
    // any file while there is no application, gets its name from the base class.
    if (const Application* app = application())
        for (const OpenDataFile& open : app->dataFiles())
            if (open.handle == &file) return open.name;
    return NotationHost::dataFileName(file);
}

bool ApplicationNotationHost::renameDataFile(DataFileHandle& file, std::string_view name) {
    Application* app = application();
    return app && app->renameDataFile(file, std::string(name));
}

bool ApplicationNotationHost::setCurrentDataFile(DataFileHandle& file) {
    Application* app = application();
    if (!app) return false;
    app->setCurrentGlobalContext(&file);
    return true;
}

DataFileHandle* ApplicationNotationHost::openDataFile(std::string_view path, bool create, std::string_view name) {
    Application* app = application();
    // openDataFile() answers just an error number. The handle is taken from currentDataFile()
    // afterwards, which relies on a newly opened file becoming the current one.
    if (!app || app->openDataFile(std::string(path), create, false, std::string(name)) != 0) return nullptr;
    return app->currentDataFile();
}

bool ApplicationNotationHost::setMainFile(const ItemRef& fileClass) {
    setApplicationMainFile(fileClass);
    return true;
}

bool ApplicationNotationHost::setCurrentList(const ItemRef& list) {
    setApplicationCurrentList(list);
    return true;
}

std::optional<ClassRef> ApplicationNotationHost::chosenClass(ClassChoice choice) {
    // The search class lives in the record command state and the report class in the output
    // choices. Any choice other than Search is treated as the report.
    if (choice == ClassChoice::Search) {
        const auto& search = recordCommandState().searchClass;
        if (!search) return std::nullopt;
        return ClassRef{search->library, static_cast<ClassNumber>(search->number)};
    }
    OutputRuntime* output = OutputRuntime::installed();
    // A report number of 0 stands for no report chosen.
    if (output == nullptr || output->choices().currentReport.number == 0) return std::nullopt;
    return output->choices().currentReport;
}

bool ApplicationNotationHost::chooseClass(ClassChoice choice, const ClassRef& chosen) {
    if (choice == ClassChoice::Search) {
        // The search is set through setCurrentSearch(), while the report below is a plain
        // assignment. Only the report can fail, when no output runtime is installed.
        recordCommandState().setCurrentSearch(
            RecordCommandState::SearchClass{chosen.library, static_cast<int32_t>(chosen.number)});
        return true;
    }
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return false;
    output->choices().currentReport = chosen;
    return true;
}

paths::NotationHost::AreaSize ApplicationNotationHost::workAreaSize() {
    // The docked toolbars are taken off the work area, so the size is what remains for windows.
    // The height comes first in the result, then the width.
    const ScreenRect area = toolbarManager().excludeDocks(toolbarHost().workArea());
    return {area.height(), area.width()};
}

void ApplicationNotationHost::toolbarTitleChanged(const Library& library, int32_t classNumber, std::string_view title) {
    toolbarManager().retitleClassToolbar(library, static_cast<ClassNumber>(classNumber), title);
}

bool ApplicationNotationHost::closeDataFile(DataFileHandle& file) {
    Application* app = application();
    if (!app) return false;
    app->closeDataFile(&file);
    return true;
}

ApplicationMethod ShellApplicationMethods::timerMethod() {
    const Application* app = application();
    return app ? engineMethod(app->timerMethod()) : ApplicationMethod{};
}

int32_t ShellApplicationMethods::timerSeconds() {
    const Application* app = application();
    return app ? app->timerSeconds() : 0;
}

void ShellApplicationMethods::setTimerMethod(const ApplicationMethod& method, int32_t seconds) {
    // A method whose library is not open arrives as an unset one, while the seconds are passed on
    // unchanged.
    if (Application* app = application()) app->setTimerMethod(shellMethod(*app, method), seconds);
}

ApplicationMethod ShellApplicationMethods::aboutMethod() {
    const Application* app = application();
    return app ? engineMethod(app->aboutMethod()) : ApplicationMethod{};
}

void ShellApplicationMethods::setAboutMethod(const ApplicationMethod& method) {
    if (Application* app = application()) app->setAboutMethod(shellMethod(*app, method));
}

std::optional<NotificationMethod> ShellApplicationMethods::notificationMethod(Library& library) {
    const Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    if (!open || !open->notification()) return std::nullopt;
    // The entry stores the class and method numbers but no library, so the library asked about is
    // filled in as the method's own.
    const LibraryNotification& kept = *open->notification();
    return NotificationMethod{
        {&library, kept.classNumber, kept.methodNumber}, kept.forOtherLibraries, kept.forGeneralEvents};
}

void ShellApplicationMethods::setNotificationMethod(Library& library, std::optional<NotificationMethod> method) {
    const Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    if (!open) return;
    if (!method) {
        open->setNotification(std::nullopt);
        return;
    }
    // The library named inside `method` is not kept. The method is later taken to belong to the
    // library it is set for, as notificationMethod() shows.
    open->setNotification(LibraryNotification{method->method.classNumber, method->method.methodNumber,
                                              method->forOtherLibraries, method->forGeneralEvents});
}

void ShellApplicationMethods::setLibraryFlag(Library& library, bool on) {
    constexpr int kLibraryFlag = 7;
    const Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    if (!open) return;
    open->preferences().set(kLibraryFlag, on ? 1 : 0);
    // The check mark of the menu line that shows the flag follows it.
    applicationMenus().refreshStandardMenus();
}

void DevToolsTrace::addTraceLine(std::string_view text) {
    devTools().addTraceLine(text, {});
}

void WindowFieldDisplay::redisplayItemFields(const ItemRef& item, bool allWindows) {
    // Within a window every field on the item is redrawn, followed by the fields that the window
    // counts as depending on it. Fields on other items are skipped.
    for (WindowInstance* window : windowInstances()) {
        for (FieldObject* field : window->fields()) {
            if (!field->valueItem().sameItem(item)) continue;
            field->redisplayValue();
            window->redisplayFollowingFields(*field);
        }
        // Without `allWindows` the walk ends after the first window of the list, whether or not it
        // has a field for the item.
        if (!allWindows) break;
    }
    // Runs once after the whole walk, even when no window shows the item, so that links outside
    // the windows hear of the change too.
    interop::adviseOn(interop::AdviseOccasion::FieldChange);
}

void ShellProcedureHost::paintObject(DesktopObject& object, const ScreenRect& area) {
    // A desktop object that is no ScreenObject is left unpainted.
    if (auto* screenObject = dynamic_cast<ScreenObject*>(&object)) screenObject->paint(area);
}

bool ShellProcedureHost::wheelTurned(bool forward) {
    // The wheel works on the field with the focus, not on the one under the pointer. False tells
    // the caller that nothing took the turn.
    ScreenObject* field = currentField();
    if (!field) return false;
    // A turn of the wheel travels as an Up or Down key inside the wheel event, so the field tells
    // the direction from the key.
    const KeyCode key = makeVirtualKeyCode(forward ? KeyNumber::Up : KeyNumber::Down);
    Event::run(std::make_unique<UiEvent>(kWheelEvent, ScreenPoint{}, key, field, nullptr));
    return true;
}

void EngineLibraryLifecycle::libraryOpened(LibraryFile& library, std::string_view path) {
    if (interop::DdeLinks* links = interop::DdeLinks::installed()) links->libraryOpened(library, path);
}

void EngineLibraryLifecycle::runStateReset() {
    if (interop::PluginManager* plugins = interop::PluginManager::installed())
        plugins->broadcast(external::plugin::Message::RunStateReset);
}

void EngineLibraryLifecycle::lastLibraryClosed() {
    if (interop::PluginManager* plugins = interop::PluginManager::installed())
        plugins->broadcast(external::plugin::Message::ApplicationEvent34);
}

void EngineLibraryLifecycle::librariesChanged() {
    // The browser's current class is read first and handed back to the refill, unlike in
    // dataFilesChanged(), where the refill gets no class.
    for (ClassBrowser* browser : ClassBrowser::openBrowsers()) browser->refill(browser->currentClass());
}

void EngineLibraryLifecycle::dataFilesChanged() {
    // Only browsers that list data files are affected by the change, so the others keep their
    // contents.
    for (ClassBrowser* browser : ClassBrowser::openBrowsers())
        if (browser->filter() == browser_filter::kDataFiles) browser->refill();
}

void ProgramClosing::closePlugins() {
    interop::releaseInterfaceResources();
}

void ProgramClosing::externalsAppClosing(LibraryFile* /*current*/) {
    // The externals' registry serves every library at once: all of them unload.
    interop::unloadExternals(true);
}

void ProgramClosing::releaseCommandTable() {
    // The qualification is needed: the bare name would find this member itself and recurse without
    // end. The same goes for errorItemsExpired(), keepErrorItems() and endSession() further on.
    pardo::releaseCommandTable();
}

void EngineLibraryLifecycle::libraryClosing(LibraryFile& library) {
    const Application* app = application();
    // The closing library is still in the list at this point, so a size of 1 means that it is the
    // last: with two open the size is 2 and the debugger keeps running. Without an application the
    // library counts as the last as well.
    const bool last = !app || app->libraries().size() <= 1;
    if (last) methodDebugger().stop();
    DebuggerTools::libraryClosing(library, last);
    if (interop::DdeLinks* links = interop::DdeLinks::installed()) links->libraryClosing(library);
    BuiltInServices::libraryClosing(library);
    // The choices of reports and searches name classes of the library, which goes with it.
    if (OutputRuntime* output = OutputRuntime::installed()) output->choices().forgetLibrary(library);
    // The search class holds a plain pointer to its library, so it has to be dropped before the
    // library goes. Calling setCurrentSearch() without a class clears it; a search class of
    // another library stays.
    if (RecordCommandState& records = recordCommandState();
        records.searchClass && records.searchClass->library == &library)
        records.setCurrentSearch();
    toolbarManager().removeLibraryToolbars(library);
    forgetLibraryMethods(library);
    discardExchangeState();
    // The false stands against the true in externalsAppClosing(), where all externals unload.
    interop::unloadExternals(false);
}

bool EngineLink::errorItemsExpired() const {
    return pardo::errorItemsExpired();
}

void EngineLink::keepErrorItems() {
    pardo::keepErrorItems();
}

void EngineLink::raiseRuntimeError(DataFileError error) {
    // The error is raised under its own number plus kStandardErrorBase, so code that reads it back
    // must take the base off again to get the DataFileError.
    setRuntimeError(static_cast<int32_t>(error) + kStandardErrorBase);
}

std::string EngineLink::lastErrorText() const {
    return currentRuntimeError().text;
}

bool EngineLink::isWorkingMessageOfMethod() const {
    return workingMessageHasOwner();
}

// The answer is true in every case and says that the instance was queued; it does not tell whether
// the method exists or how it ends. The instance goes to the head of the queue, before events
// already waiting.
bool EngineLink::postMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber,
                            std::span<const Value> parameters) {
    postMethodInstance(library, classNumber, methodNumber, parameters);
    return true;
}

std::string EngineLink::methodName(LibraryFile& library, int32_t classNumber, int32_t methodNumber) {
    return nameOfMethod(library, classNumber, methodNumber);
}

bool EngineLink::commandFlag() const {
    return execution().commandFlag;
}

void EngineLink::setCommandFlag(bool on) {
    execution().commandFlag = on;
}

bool EngineLink::hasQueuedMethods(LibraryFile& library) const {
    return hasQueuedMethodsOf(library);
}

// Instances that have started stay in the queue, so hasQueuedMethods() can still answer true
// straight after this call.
void EngineLink::removeQueuedMethods(LibraryFile& library) {
    removeUnstartedMethodsOf(library);
}

void ShellProcedureHost::endSession() {
    pardo::endSession();
}

void ShellProcedureHost::mainWindowResized() {
    // The toolbars are placed first, since their docks decide how much of the work area is left,
    // as in workAreaSize().
    toolbarManager().mainWindowResized();
    centreAboutWindow();
    BuiltInServices::placeWaitingWindows();
    LayoutView::placePalettesAgain();
}

CommandItemState CommandMenuHost::commandState(int32_t command) {
    const MenuItemState state = m_commands.menuCommandState(command);
    // The menu draws disabled and unavailable commands alike, so the two states become one here.
    return {.greyed = state.disabled || state.unavailable, .checked = state.checked};
}

bool CommandMenuHost::fieldAllows(int32_t command) const {
    return interop::fieldLinkAvailable(command, currentField());
}

bool CommandMenuHost::addWindowItems(MenuRef& menu) {
    fillWindowMenu(menu);
    return true;
}

void CommandMenuHost::addDesignItems(MenuRef& menu) {
    buildEditorWindowList(menu);
}

void CommandMenuHost::menuOpening() {
    // The window list is refreshed only if its menu exists; the editor menus are brought up to
    // date on each opening.
    if (MenuRef windows; windows.find(menu::kWindowList)) windows.refresh();
    refreshEditorMenu();
    prepareEditorMenus();
}

void EditorEventHook::handleAppEvent(AppEvent& event, EventSlot& slot) {
    handleEditorAppEvent(event, slot);
}

void CommandMenuHost::showMenuHelp(int32_t textNumber) {
    HelpManager::instance().setContext(HelpKind::Help, static_cast<uint32_t>(textNumber), 0, 0, {});
}

void CommandMenuHost::clearMenuHelp() {
    HelpManager::instance().clearContext();
}

bool CommandMenuHost::isHelpMode() const {
    return HelpManager::instance().isHelpMode();
}

void CommandMenuHost::noteHelpClick() {
    HelpManager::instance().noteHelpClick();
}

void CommandMenuHost::endHelpMode() {
    HelpManager::instance().endHelpMode();
}

bool CommandMenuHost::outputLoopRunning() const {
    const Application* app = application();
    return app && app->isOutputLoopRunning();
}

bool CommandMenuHost::menuBarForced() const {
    const Application* app = application();
    return app && app->optionByte(AppDialogs::OptionByte::ForcedMenuBar);
}

bool CommandMenuHost::hasCurrentRecord() const {
    const Application* app = application();
    return app && app->hasCurrentRecord();
}

bool CommandMenuHost::recordStateChanged() {
    Application* app = application();
    return app && app->recordStateChanged();
}

bool CommandMenuHost::keyEventsPreferred(const NativeWindow* window) const {
    // Only windows that show window instances can prefer key events. The test also covers a null
    // window, before the application is asked.
    if (!window || window->windowId() != kInstanceWindowId) return false;
    const Application* app = application();
    // The cast gives null when the window's object is no ScreenObject, and keyEventsPref() is then
    // called with null.
    return app && app->keyEventsPref(dynamic_cast<const ScreenObject*>(window->windowObject()));
}

void CommandMenuHost::postToMethodQueue(std::unique_ptr<Event> event) {
    // Of two events posted one after the other, the second stands first in the queue. Method
    // instances from postMethodInstance() go in the same way.
    methodQueue().postFront(std::move(event));
}

namespace {

/// The files of the platform help as the desktop layer names them; the named one is the help manager's.
HelpFile desktopHelpFile(HelpFileChoice file) {
    switch (file) {
        case HelpFileChoice::Runtime: return HelpFile::Runtime;
        case HelpFileChoice::Design: return HelpFile::Design;
        case HelpFileChoice::Named: break;
    }
    // Reached for the named file, whose path goes along separately from namedHelpFile().
    return HelpFile::Current;
}

std::filesystem::path namedHelpFile() {
    return HelpManager::instance().helpFileName();
}

}  // namespace

bool PlatformHelpHost::helpFileExists(HelpFileChoice file) const {
    const Application* app = application();
    return app && app->helpFileExists(desktopHelpFile(file), namedHelpFile());
}

bool PlatformHelpHost::showHelpContext(uint32_t context, HelpFileChoice file) {
    const Application* app = application();
    return app && app->showHelpContext(context, desktopHelpFile(file), namedHelpFile());
}

bool PlatformHelpHost::callHelp(HelpFileChoice file, uint32_t command, std::string_view data) {
    constexpr uint32_t kShowContext = 1, kQuit = 2;
    // Quitting is answered as done without any call, whatever the data holds.
    if (command == kQuit) return true;
    uint32_t context = 0;
    const auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), context);
    // The data must be a decimal number and nothing more: "120" shows context 120, while "120x",
    // "-1" and empty data answer false. Any command other than showing a context is refused as
    // well.
    if (command != kShowContext || error != std::errc() || end != data.data() + data.size()) return false;
    return showHelpContext(context, file);
}

namespace {

/// Commands 610 and 620: the settings or sort editor of the application's current class.
int16_t openReportEditorOfCurrentClass(int32_t command) {
    const ClassRef current = classOperationHost().currentClassItems();
    // Without a current class there is nothing to edit. Past this test the answer is kDone, as the
    // results of the editors are not looked at.
    if (!current.library) return CommandServices::kNotDone;
    if (command == ReportSettingsEditor::kOpenCode)
        openReportSettingsEditor(*current.library, current.number);
    else
        openReportSortEditor(*current.library, current.number);
    return CommandServices::kDone;
}

}  // namespace

namespace {

/// The window menu's commands that close a group of windows, once the design editors among them agree: those of
/// the front window's owner, those of the others, or every window.
int16_t closeWindowGroup(int32_t command) {
    constexpr int32_t kFrontOwnersWindows = 42;
    constexpr int32_t kOtherOwnersWindows = 47;
    // Command 42 gives '*', 47 gives '/', and any other command of the family gives '0' for every
    // window.
    const char code = command == kFrontOwnersWindows ? '*' : command == kOtherOwnersWindows ? '/' : '0';
    // closeEditorWindows() is passed along as the function that asks the design editors, so they
    // can hold the closing up. An answer of 0 counts as success.
    return closeWindowsByCode(code, closeEditorWindows) == 0 ? CommandServices::kDone : CommandServices::kNotDone;
}

}  // namespace

/// Commands of the trace-log family from this on are the text file's.
constexpr int32_t kFirstTextFileCommand = 23901;

// The families are tried in order and the first match ends the command. The file commands are
// asked in the middle, and a family they answer, even with kNotDone, never reaches the tests after
// them. What is left at the end goes to the base class, except for Help.
int16_t ProgramCommandServices::runFamilyCommand(CommandFamily family, int32_t command, int32_t first, int32_t second) {
    if (family == CommandFamily::ReportDestination) return selectReportDestination(command);
    if (family == CommandFamily::PrinterSetup) return showPrinterSetup();
    if (family == CommandFamily::WindowCommands) return closeWindowGroup(command);
    if (family == CommandFamily::WindowList) return handleWindowMenuCommand(command, false);
    if (family == CommandFamily::LibraryMenu) return applicationMenus().runRecentClassCommand(command, first != 0);
    if (family == CommandFamily::CurrentRecord) {
        // Choosing the main file opens its window at once. The other record commands are only
        // posted, so kDone is answered without waiting for their outcome.
        if (command == record_menu::kChooseMainFile) return MainFileWindow::openMainFileWindow();
        postRecordCommand(command);
        return kDone;
    }
    if (family == CommandFamily::DataEntry) {
        // The window instance is brought forward in the mode that is queued, and the command
        // counts as done either way.
        bringWindowInstanceForward(ModeEvent::queuedMode());
        return kDone;
    }
    if (family == CommandFamily::Debugger) return methodDebugger().optionCommand(command, currentLibrary());
    if (family == CommandFamily::ClassKindEditor) return openReportEditorOfCurrentClass(command);
    if (family == CommandFamily::LayoutDesign) return designCurrentWindow();
    // No value means that the family is not one of the file commands, and the tests below go on.
    if (const std::optional<int16_t> result = file_commands::run(family, command)) return *result;
    if (family == CommandFamily::ClassEditor) return runEditorCommand(command, first != 0);
    if (family == CommandFamily::DdeCopyLink) return interop::ddeCopyLink(currentField());
    if (family == CommandFamily::Clipboard) return interop::pasteDdeLink(currentField());
    if (family == CommandFamily::TraceLog) {
        Library* library = currentLibrary();
        if (!library) return kNotDone;
        // Both groups share the family and are told apart by number: 23900 is still a find
        // command, 23901 the first of the text file. Both need a library, which is why its absence
        // is answered before.
        return command >= kFirstTextFileCommand ? findreplace::runTextFileCommand(command, *library)
                                                : findreplace::runFindCommand(command, *library);
    }
    if (family != CommandFamily::Help) return CommandServices::runFamilyCommand(family, command, first, second);
    HelpManager::instance().runCommand(command);
    return kDone;
}

bool ProgramCommandServices::allWindowsAgreeToClose() {
    // The same function gives the editors' consent in closeWindowGroup(); here it is called
    // directly.
    return closeEditorWindows(nullptr, nullptr);
}

bool ProgramCommandServices::offerToPlugins(int32_t command, ScreenObject* field) {
    interop::PluginManager* plugins = interop::PluginManager::installed();
    // The plugins get the text of the field along with the command, or an empty text when there is
    // no field. False when no plugin manager is installed, so the command is free for others.
    return plugins && plugins->menuCommand(command, field ? field->text() : std::string_view());
}

bool ProgramCommandServices::isDesignWindowInFront() const {
    return frontWindowIsEditor();
}

bool ProgramCommandServices::isPrinterBusy() const {
    const OutputRuntime* output = OutputRuntime::installed();
    return output != nullptr && output->printerDevice().isPrinterBusy();
}

void EngineLibraryLifecycle::libraryBecameCurrent(LibraryFile& library) {
    BuiltInServices::libraryBecameCurrent(library);
    // Where nobody can see a stopped method, none may stop: errors keep their usual report.
    if (!platform::desktop::Display::isHeadless()) methodDebugger().start(library);
}

/// Application command 1200, which the menus reach as a window of its own number.
constexpr int32_t kReorganiseDataFile = 1200;

int16_t ProgramCommandServices::openWindow(int32_t windowId, OpenLibrary* library) {
    // The current library stands in when the caller names none, and it can be null too. The cases
    // that dereference it test it first, while the others hand the pointer on as it is.
    Library* file = library ? &library->file() : currentLibrary();
    if (windowId == TraceLogWindow::kWindowId) return TraceLogWindow::show() ? kDone : kNotDone;
    if (windowId == findreplace::FindDialog::kWindowId)
        return file && findreplace::FindDialog::show(*file, findreplace::frontEditorClass(*file)) ? kDone : kNotDone;
    if (windowId == LibraryWindow::kWindowId) return LibraryWindow::openLibraryWindow(file);
    if (windowId == MaintenanceWindow::kWindowId) return MaintenanceWindow::openMaintenanceWindow();
    if (windowId == kReorganiseDataFile) return reorganiseDataFileClasses();
    if (windowId == CheckWindow::kWindowId) return CheckWindow::openCheckWindow();
    if (windowId == ClassBrowser::kWindowId) return ClassBrowser::openClassBrowser(file) ? kDone : kNotDone;
    if (windowId == ClassBrowser::kReportsWindowId || windowId == ClassBrowser::kSearchClassesWindowId) {
        // The two single-kind browsers share this branch, so a window number that is not the
        // reports' can only be that of the search classes, which are of kind RowTable.
        const LibraryClassKind kind =
            windowId == ClassBrowser::kReportsWindowId ? LibraryClassKind::Report : LibraryClassKind::RowTable;
        return ClassBrowser::openSingleKindBrowser(kind, file) ? kDone : kNotDone;
    }
    if (windowId == ColourPaletteWindow::kWindowId)
        return file ? static_cast<int16_t>(openColourPaletteWindow(*file)) : kNotDone;
    if (windowId == ExportWindow::kWindowId) return openExportDialog(file);
    if (windowId == ImportFormatWindow::kWindowId) return openImportFormatDialog(file);
    // The built-in windows get the library the caller named, or null, and not the current library
    // that the cases above fall back on.
    return openBuiltInWindow(windowId, library ? &library->file() : nullptr);
}

int16_t ProgramCommandServices::openTimedWindow(int32_t windowId) {
    // Only the about window has a timed form, asked for with true. Any other window opens as
    // usual, on the current library, since no library is passed.
    return windowId == AboutWindow::kWindowId ? openAbout(true) : openWindow(windowId, nullptr);
}

int ProgramCommandServices::reportDestination() const {
    return reportOutput().reportDestination();
}

bool ProgramCommandServices::isHelpAvailable() const {
    return HelpManager::instance().helpAvailable();
}

bool ProgramCommandServices::isSecondHelpAvailable() const {
    return HelpManager::instance().secondFileExists();
}

bool ProgramCommandServices::runtimeWindowOption(int index) const {
    constexpr int kOutputOptionByte = 1;
    const OutputRuntime* output = OutputRuntime::installed();
    // Index 1 is the only option answered here, and it is the same setting as
    // ProgramReportOutput::oemOption(). Other indexes are off.
    return index == kOutputOptionByte && output != nullptr && output->oemText();
}

bool ProgramCommandServices::traceLogCan(int32_t command) const {
    return findreplace::findCommandAvailable(command);
}

bool ProgramCommandServices::isDebuggerTracingEvents() const {
    return methodDebugger().isActive();
}

void ProgramCommandServices::familyState(CommandFamily family, int32_t command, MenuItemState& state) {
    if (family != CommandFamily::Debugger) return;
    // The state arrives filled in by the caller. Only the check mark is replaced, and only for
    // commands that the debugger knows; otherwise it stays as it was.
    if (const auto checked = methodDebugger().optionChecked(command)) state.checked = *checked;
}

bool ProgramCommandServices::hasNewLook() const {
    return NativeWindow::newLook();
}

bool ProgramCommandServices::menuExists(int32_t menu) const {
    MenuRef found;
    return found.find(menu);
}

bool ProgramCommandServices::menuIsShown(int32_t menu) const {
    MenuRef found;
    // A menu can exist without being installed, in which case its install key is 0. menuExists()
    // leaves out this second test.
    return found.find(menu) && found.installKey() != 0;
}

void ProgramCommandServices::showMenu(int32_t menu, bool shown) {
    // The menu is installed or taken out before the bar is updated, so that the bar shows the
    // change.
    applicationMenus().installMenu(nullptr, menu, shown);
    updateMenuBar(false);
}

void ProgramCommandServices::setItemChecked(int32_t menu, int32_t item, bool checked) {
    // A menu that does not exist is passed over silently.
    if (MenuRef found; found.find(menu)) found.checkItem(item, checked);
}

void ProgramCommandServices::notifyWindows(int32_t code) {
    broadcastToWindows(code, 0, 0);
}

bool ProgramCommandServices::isReadOnly(const OpenLibrary& library) const {
    return library.isReadOnly();
}

bool ProgramCommandServices::libraryPreference(const OpenLibrary& library, int flag) const {
    const Application* app = application();
    return app && app->prefFlag(&library, flag);
}

bool ProgramCommandServices::hasWindowClasses(const OpenLibrary& library) const {
    // The filter holds back no class for being ordinary or special, so the search below depends on
    // the kind alone.
    constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
    LibraryFile& file = library.file();
    // One class of any of the three kinds is enough, so a library with only reports answers true,
    // while one with only row tables answers false. The search goes from class number 0 and stops
    // at the first hit.
    for (const LibraryClassKind kind : {LibraryClassKind::File, LibraryClassKind::Window, LibraryClassKind::Report})
        if (file.findClassOfKind(0, kind, kEveryClass)) return true;
    return false;
}

bool ShellProcedureHost::isHelpMode() const {
    return HelpManager::instance().isHelpMode();
}

void ShellProcedureHost::startHelpMode(bool withTip) {
    HelpManager::instance().startHelpMode(withTip);
}

bool ShellProcedureHost::isHelpAvailable() const {
    return HelpManager::instance().helpAvailable();
}

/// The help key asks for the focus field's topic whenever a field has the focus.
bool ShellProcedureHost::helpsWithFocusField() const {
    return currentField() != nullptr;
}

void ShellProcedureHost::noteHelpClick() {
    HelpManager::instance().noteHelpClick();
}

void ShellProcedureHost::endHelpMode() {
    HelpManager::instance().endHelpMode();
}

void ApplicationClassEditorHost::enterDesignMode() {
    if (Application* app = application()) app->setModeFlag(true, true);
}

bool ApplicationClassEditorHost::inDesignMode() {
    const Application* app = application();
    return app && app->modeFlag();
}

int16_t SessionQueries::open(std::string_view session, RowTableSource& queryClass, int32_t& rowLimit) {
    using namespace sql::cursor_access;
    constexpr int16_t kNotConnected = 24501;
    // The previous query is given up before anything is checked, so a failed open leaves no query,
    // and fetch() then reports the end of the rows.
    close();
    const CursorId cursor = findSqlCursorByName(session);
    // A cursor id of 0 stands for no cursor of that name. The same value in m_cursor marks that no
    // query is open.
    if (cursor == 0) return kNoSession;
    if (!isConnectedCursor(cursor)) return kNotConnected;
    sql::QueryDefinition query;
    if (const int16_t error = sql::readQueryClass(queryClass, query); error != 0) return error;
    // A query that names no file class gives no table to select from, so it is refused before the
    // text is built.
    if (query.fileClasses.empty()) return TempLibraryFile::kQueryUnusable;
    sql::SelectText select;
    if (const int16_t error = sql::buildSelectText(query, false, select); error != 0) return error;
    std::vector<FieldValue> values;
    // The two column lists run in step: the item comes from the query and its type from the built
    // select text at the same index. fetch() relies on the same pairing.
    for (size_t column = 0; column < query.columns.size(); ++column)
        values.push_back({query.columns[column], select.columns[column].type, {}});
    if (!bindCursorFieldValues(cursor, std::move(values))) return kNoSession;
    // The values are bound before the text is executed, so a failure here has to release them by
    // hand. m_cursor is not set yet, and close() would therefore not do it.
    if (const int16_t status = executeCursorText(cursor, select.text); status != 0) {
        closeCursorFieldValues(cursor);
        return status;
    }
    // The members are set only after all steps have succeeded, so a cursor in m_cursor always has
    // values bound for close() to release.
    m_cursor = cursor;
    m_items = std::move(query.columns);
    m_columns = std::move(select.columns);
    // Written on success only. fetch() does not count rows, so keeping to the limit is up to the
    // caller.
    rowLimit = select.rowLimit;
    return 0;
}

int16_t SessionQueries::fetch() {
    using namespace sql::cursor_access;
    // Before a successful open() and after close() the query looks like one whose rows are used
    // up.
    if (m_cursor == 0) return kEndOfRows;
    // Any status other than 0, the end of the rows included, goes to the caller before an item is
    // touched.
    if (const int16_t status = fetchCursorFieldValues(m_cursor); status != 0) return status;
    ItemAccess& items = currentItems();
    for (size_t column = 0; column < m_items.size(); ++column) {
        Value value;
        const TypeDesc& type = m_columns[column].type;
        // The value is converted to the type that the select text gave the column. A column that
        // yields no value is skipped, so its item keeps the value it had before the fetch.
        if (getCursorFieldValue(m_cursor, m_items[column], type.type, type.subtype, value))
            items.setItemValue(m_items[column], value);
    }
    return 0;
}

void SessionQueries::close() {
    // The test makes a second close() harmless, which matters because open() starts with one. Only
    // the bound values are released here; the cursor belongs to the session that open() found by
    // name.
    if (m_cursor != 0) sql::cursor_access::closeCursorFieldValues(m_cursor);
    m_cursor = 0;
    m_items.clear();
    m_columns.clear();
}

}  // namespace pardo
