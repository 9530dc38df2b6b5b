#include "ProgramServices.h"

#include <charconv>
#include <filesystem>

#include "EngineMethods.h"
#include "platform/desktop/Display.h"
#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/builtin/about/AboutWindow.h"
#include "runtime/builtin/classwindow/ClassWindow.h"
#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/builtin/values/ValuesWindow.h"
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
#include "runtime/interop/engine/PasteFromFile.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/library/views/OpenClassEvent.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/library/windows/LibraryWindow.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MessageCommands.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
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
#include "runtime/windows/DevTools.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/ReportOutput.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowOrder.h"

namespace pardo {
namespace {

constexpr int32_t kWheelEvent = 50;

/// The open library of the application that holds a library file, or null.
OpenLibrary* openLibraryOf(const Application& app, const Library* library) {
    for (const auto& open : app.libraries())
        if (&open->file() == library) return open.get();
    return nullptr;
}

/// A method of a library that the application has not opened is none.
LibraryMethod shellMethod(const Application& app, const ApplicationMethod& method) {
    OpenLibrary* library = method.isSet() ? openLibraryOf(app, method.library) : nullptr;
    return library ? LibraryMethod{library, method.classNumber, method.methodNumber} : LibraryMethod{};
}

ApplicationMethod engineMethod(const LibraryMethod& method) {
    if (!method.isSet()) return {};
    return {&method.library->file(), method.classNumber, method.methodNumber};
}

}  // namespace

bool ApplicationNotationHost::renameLibrary(Library& library, std::string_view name) {
    Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    if (!open) return false;
    app->renameLibrary(*open, std::string(name));
    return true;
}

LibraryPreferences* ApplicationNotationHost::libraryPreferences(const Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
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
    return preferences->flag(preference) == on;
}

int16_t ApplicationNotationHost::openModeFlags(const Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    return open ? open->openModeResult() : NotationHost::openModeFlags(library);
}

bool ApplicationNotationHost::includesReservedClasses(const Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    return open && open->includesReservedClasses();
}

bool ApplicationNotationHost::setIncludesReservedClasses(Library& library, bool include) {
    Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    if (open) open->setIncludesReservedClasses(include);
    return open != nullptr;
}

bool ApplicationNotationHost::isValidEntryMask(std::string_view mask) {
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
    return error == 0 && opened ? &opened->file() : nullptr;
}

bool ApplicationNotationHost::closeLibrary(Library& library) {
    Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    if (!open) return false;
    app->closeLibrary(open);
    return true;
}

std::vector<DataFileHandle*> ApplicationNotationHost::openDataFiles() {
    std::vector<DataFileHandle*> files;
    if (const Application* app = application())
        for (const OpenDataFile& file : app->dataFiles()) files.push_back(file.handle);
    return files;
}

std::string ApplicationNotationHost::dataFileName(const DataFileHandle& file) {
    if (const Application* app = application())
        for (const OpenDataFile& open : app->dataFiles())
            if (open.handle == &file) return open.name;
    return NotationHost::dataFileName(file);
}

bool ApplicationNotationHost::setCurrentDataFile(DataFileHandle& file) {
    Application* app = application();
    if (!app) return false;
    app->setCurrentGlobalContext(&file);
    return true;
}

DataFileHandle* ApplicationNotationHost::openDataFile(std::string_view path, bool create, std::string_view name) {
    Application* app = application();
    if (!app || app->openDataFile(std::string(path), create, false, std::string(name)) != 0) return nullptr;
    return app->currentDataFile();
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
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    if (!open || !open->notification()) return std::nullopt;
    const LibraryNotification& kept = *open->notification();
    return NotificationMethod{
        {&library, kept.classNumber, kept.methodNumber}, kept.forOtherLibraries, kept.forGeneralEvents};
}

void ShellApplicationMethods::setNotificationMethod(Library& library, std::optional<NotificationMethod> method) {
    const Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    if (!open) return;
    if (!method) {
        open->setNotification(std::nullopt);
        return;
    }
    open->setNotification(LibraryNotification{method->method.classNumber, method->method.methodNumber,
                                              method->forOtherLibraries, method->forGeneralEvents});
}

void ShellApplicationMethods::setLibraryFlag(Library& library, bool on) {
    constexpr int kLibraryFlag = 7;
    const Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr;
    if (!open) return;
    open->preferences().set(kLibraryFlag, on ? 1 : 0);
    // The check mark of the menu line that shows the flag follows it.
    applicationMenus().refreshStandardMenus();
}

void DevToolsTrace::addTraceLine(std::string_view text) {
    devTools().addTraceLine(text, {});
}

void WindowFieldDisplay::redisplayItemFields(const ItemRef& item, bool allWindows) {
    for (WindowInstance* window : windowInstances()) {
        for (FieldObject* field : window->fields()) {
            if (!field->valueItem().sameItem(item)) continue;
            field->redisplayValue();
            window->redisplayFollowingFields(*field);
        }
        if (!allWindows) break;
    }
    interop::adviseOn(interop::AdviseOccasion::FieldChange);
}

ScreenObject* WindowInputFields::findInputField(const ItemScope& scope, std::string_view name) {
    const std::optional<NamedField> found = findFieldByName(scope, name, true, false);
    return found ? found->field : nullptr;
}

void ShellProcedureHost::paintObject(DesktopObject& object, const ScreenRect& area) {
    if (auto* screenObject = dynamic_cast<ScreenObject*>(&object)) screenObject->paint(area);
}

bool ShellProcedureHost::wheelTurned(bool forward) {
    ScreenObject* field = currentField();
    if (!field) return false;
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

void EngineLibraryLifecycle::libraryClosing(LibraryFile& library) {
    const Application* app = application();
    const bool last = !app || app->libraries().size() <= 1;
    if (last) methodDebugger().stop();
    DebuggerTools::libraryClosing(library, last);
    if (interop::DdeLinks* links = interop::DdeLinks::installed()) links->libraryClosing(library);
    BuiltInServices::libraryClosing(library);
    toolbarManager().removeLibraryToolbars(library);
    forgetLibraryMethods(library);
    discardExchangeState();
    interop::unloadExternals(false);
}

bool EngineLink::errorItemsExpired() const {
    return pardo::errorItemsExpired();
}

void EngineLink::keepErrorItems() {
    pardo::keepErrorItems();
}

void EngineLink::raiseRuntimeError(DataFileError error) {
    setRuntimeError(static_cast<int32_t>(error) + kStandardErrorBase);
}

std::string EngineLink::lastErrorText() const {
    return currentRuntimeError().text;
}

bool EngineLink::isWorkingMessageOfMethod() const {
    return workingMessageHasOwner();
}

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

void EngineLink::removeQueuedMethods(LibraryFile& library) {
    removeUnstartedMethodsOf(library);
}

void ShellProcedureHost::endSession() {
    pardo::endSession();
}

void ShellProcedureHost::mainWindowResized() {
    toolbarManager().mainWindowResized();
    centreAboutWindow();
}

CommandItemState CommandMenuHost::commandState(int32_t command) {
    const MenuItemState state = m_commands.menuCommandState(command);
    return {.greyed = state.disabled || state.unavailable, .checked = state.checked};
}

bool CommandMenuHost::addWindowItems(MenuRef& menu) {
    fillWindowMenu(menu);
    return true;
}

void CommandMenuHost::addDesignItems(MenuRef& menu) {
    buildEditorWindowList(menu);
}

void CommandMenuHost::menuOpening() {
    if (MenuRef windows; windows.find(menu::kWindowList)) windows.refresh();
    refreshEditorMenu();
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

namespace {

/// The files of the platform help as the desktop layer names them; the named one is the help manager's.
HelpFile desktopHelpFile(HelpFileChoice file) {
    switch (file) {
        case HelpFileChoice::Runtime: return HelpFile::Runtime;
        case HelpFileChoice::Design: return HelpFile::Design;
        case HelpFileChoice::Named: break;
    }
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
    if (command == kQuit) return true;
    uint32_t context = 0;
    const auto [end, error] = std::from_chars(data.data(), data.data() + data.size(), context);
    if (command != kShowContext || error != std::errc() || end != data.data() + data.size()) return false;
    return showHelpContext(context, file);
}

namespace {

/// Commands 610 and 620: the settings or sort editor of the application's current class.
int16_t openReportEditorOfCurrentClass(int32_t command) {
    const ClassRef current = classOperationHost().currentClassItems();
    if (!current.library) return CommandServices::kNotDone;
    if (command == ReportSettingsEditor::kOpenCode)
        openReportSettingsEditor(*current.library, current.number);
    else
        openReportSortEditor(*current.library, current.number);
    return CommandServices::kDone;
}

}  // namespace

/// Commands of the trace-log family from this on are the text file's.
constexpr int32_t kFirstTextFileCommand = 23901;
constexpr int32_t kPasteFromFileCommand = 65;

int16_t ProgramCommandServices::runFamilyCommand(CommandFamily family, int32_t command, int32_t first, int32_t second) {
    if (family == CommandFamily::ReportDestination) return selectReportDestination(command);
    if (family == CommandFamily::WindowList) return handleWindowMenuCommand(command, false);
    if (family == CommandFamily::LibraryMenu) return applicationMenus().runRecentClassCommand(command, first != 0);
    if (family == CommandFamily::CurrentRecord) {
        if (command == record_menu::kChooseMainFile) return MainFileWindow::openMainFileWindow();
        postRecordCommand(command);
        return kDone;
    }
    if (family == CommandFamily::DataEntry) {
        bringWindowInstanceForward(ModeEvent::queuedMode());
        return kDone;
    }
    if (family == CommandFamily::Debugger) return methodDebugger().optionCommand(command, currentLibrary());
    if (family == CommandFamily::ClassKindEditor) return openReportEditorOfCurrentClass(command);
    if (family == CommandFamily::LayoutDesign) return designCurrentWindow();
    if (family == CommandFamily::CommonDialogs && command == kPasteFromFileCommand) return interop::pasteFromFile();
    if (family == CommandFamily::ClassEditor) return runEditorCommand(command, first != 0);
    if (family == CommandFamily::TraceLog) {
        Library* library = currentLibrary();
        if (!library) return kNotDone;
        return command >= kFirstTextFileCommand ? findreplace::runTextFileCommand(command, *library)
                                                : findreplace::runFindCommand(command, *library);
    }
    if (family != CommandFamily::Help) return CommandServices::runFamilyCommand(family, command, first, second);
    HelpManager::instance().runCommand(command);
    return kDone;
}

bool ProgramCommandServices::allWindowsAgreeToClose() {
    return closeEditorWindows(nullptr, nullptr);
}

bool ProgramCommandServices::offerToPlugins(int32_t command, ScreenObject* field) {
    interop::PluginManager* plugins = interop::PluginManager::installed();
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
        const LibraryClassKind kind =
            windowId == ClassBrowser::kReportsWindowId ? LibraryClassKind::Report : LibraryClassKind::RowTable;
        return ClassBrowser::openSingleKindBrowser(kind, file) ? kDone : kNotDone;
    }
    if (windowId == ExportWindow::kWindowId) return openExportDialog(file);
    if (windowId == ImportFormatWindow::kWindowId) return openImportFormatDialog(file);
    return openBuiltInWindow(windowId, library ? &library->file() : nullptr);
}

int16_t ProgramCommandServices::openTimedWindow(int32_t windowId) {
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

bool ProgramCommandServices::traceLogCan(int32_t command) const {
    return findreplace::findCommandAvailable(command);
}

bool ProgramCommandServices::isDebuggerTracingEvents() const {
    return methodDebugger().isActive();
}

void ProgramCommandServices::familyState(CommandFamily family, int32_t command, MenuItemState& state) {
    if (family != CommandFamily::Debugger) return;
    if (const auto checked = methodDebugger().optionChecked(command)) state.checked = *checked;
}

bool ProgramCommandServices::hasNewLook() const {
    return NativeWindow::newLook();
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

namespace {

/// Whether a window shows the class: an open window of it or its design view, a class window on it, or an editor
/// that holds it open as its owner. A null library stands for every class.
bool showsClass(DesktopObject& object, const ClassRef& ref) {
    const auto matches = [&](const Library* library, ClassNumber number) {
        return !ref.library || (library == ref.library && number == ref.number);
    };
    if (auto* shown = dynamic_cast<ItemWindow*>(&object)) return matches(&shown->library(), shown->classNumber());
    if (auto* window = dynamic_cast<ClassWindow*>(&object)) return matches(window->library(), window->classNumber());
    if (auto* owner = dynamic_cast<ClassOwner*>(&object)) {
        if (!ref.library) return true;
        return ref.library->classOwner(ref.number, OwnerRole::First) == owner ||
               ref.library->classOwner(ref.number, OwnerRole::Second) == owner;
    }
    return false;
}

/// The values window of the file class's fields, which the class operations open as its data window.
bool isDataWindowOf(DesktopObject& object, const ClassRef& ref) {
    const auto* values = dynamic_cast<ValuesWindow*>(&object);
    if (!values || values->isWatchList() || !ref.library) return false;
    const ClassNumber record = ref.library->fileClassRecord(ref.number);
    const ItemRef& group = values->groupItem();
    return record != 0 && group.scope().library == ref.library && group.groupCode() == static_cast<int32_t>(record);
}

/// The windows that show a class, told apart as the class operations close them. A data window is neither an
/// instance nor a design window.
enum class ShownIn { AnyWindow, Instance, Design };

bool isInstance(DesktopObject& object) {
    return dynamic_cast<WindowInstance*>(&object) != nullptr;
}

std::vector<NativeWindow*> windowsShowing(const ClassRef& ref, ShownIn sort = ShownIn::AnyWindow) {
    std::vector<NativeWindow*> shown;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);) {
        DesktopObject* object = cursor->windowObject();
        if (!object || cursor->isClosing()) continue;
        const bool data = isDataWindowOf(*object, ref);
        if (!data && !showsClass(*object, ref)) continue;
        if (sort == ShownIn::AnyWindow || (!data && (sort == ShownIn::Instance) == isInstance(*object)))
            shown.push_back(cursor);
    }
    return shown;
}

void closeAll(const std::vector<NativeWindow*>& windows) {
    for (NativeWindow* window : windows) window->closeWindow(false);
}

/// The place of the library among the application's open libraries, 1 for the first; 0 when it is not open.
int32_t libraryPlace(const Library* library) {
    const Application* app = application();
    if (!app) return 0;
    int32_t place = 1;
    for (const auto& open : app->libraries()) {
        if (&open->file() == library) return place;
        ++place;
    }
    return 0;
}

}  // namespace

bool ApplicationClassNotices::openModeProtects(const Library& library, LibraryClassKind kind) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    uint8_t mask = 0;
    if (!open || app->openModeFlags(*open, &mask) < 0) return false;
    const unsigned kindBit = 1u << static_cast<unsigned>(kind);
    return (mask & kindBit) != 0;
}

bool ApplicationClassNotices::hasOpenWindows(const ClassRef& ref) {
    return !windowsShowing(ref).empty();
}

bool ApplicationClassNotices::hasInstances(const ClassRef& ref) {
    return !windowsShowing(ref, ShownIn::Instance).empty();
}

bool ApplicationClassNotices::hasDesignWindows(const ClassRef& ref) {
    return !windowsShowing(ref, ShownIn::Design).empty();
}

void ApplicationClassNotices::closeAllWindows(const ClassRef& ref) {
    closeAll(windowsShowing(ref));
}

void ApplicationClassNotices::closeInstances(const ClassRef& ref) {
    closeAll(windowsShowing(ref, ShownIn::Instance));
}

void ApplicationClassNotices::closeDesignWindows(const ClassRef& ref) {
    closeAll(windowsShowing(ref, ShownIn::Design));
}

void ApplicationClassNotices::closeOtherDesignWindows(const ClassRef& ref) {
    if (ClassBrowser::keepsEditors()) return;
    std::vector<NativeWindow*> others;
    for (NativeWindow* window : windowsShowing({}, ShownIn::Design))
        if (!showsClass(*window->windowObject(), ref)) others.push_back(window);
    closeAll(others);
}

bool ApplicationClassNotices::captureOpenInstance(const ClassRef& ref, std::vector<uint8_t>& packed) {
    WindowInstance* instance = findWindowInstanceOfClass(ref.library, ref.number);
    if (!instance) return false;
    const MemHandle layout = instance->captureLayout();
    if (layout.empty()) return false;
    packed.assign(layout.data(), layout.data() + layout.size());
    return true;
}

void ApplicationClassNotices::notifyWindows(int notice, const ClassRef& ref) {
    const int32_t place = libraryPlace(ref.library);
    std::vector<ScreenObject*> windows;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* object = dynamic_cast<ScreenObject*>(cursor->windowObject()); object && !cursor->isClosing())
            windows.push_back(object);
    // A window may close or open others when it hears the notice: the list is taken first.
    for (ScreenObject* window : windows) window->notify(notice, static_cast<int32_t>(ref.number), place);
}

void ApplicationClassNotices::openDataWindow(const ClassRef& ref, int position) {
    const auto group = static_cast<int32_t>(ref.library->fileClassRecord(ref.number));
    const auto field = static_cast<int16_t>(position > 0 ? position : 0);
    (void)ValuesWindow::openValuesWindow(ItemRef({.library = ref.library}, group, field));
}

bool ApplicationClassNotices::printsDirectly() {
    OutputRuntime* output = OutputRuntime::installed();
    return (output && output->choices().printFromList) || dataFileOpen();
}

void registerClassRunOpening() {
    constexpr int kInstanceCode = 700;
    registerClassOpener(kInstanceCode, [](const ClassRef& ref, int /*position*/) {
        if (ref.library) openWindowInstanceOfClass(*ref.library, ref.number);
    });
    registerClassOpener(OpenClassEvent::kReportRun, [](const ClassRef& ref, int /*position*/) {
        OutputRuntime* output = OutputRuntime::installed();
        if (!output) return;
        const int16_t error =
            report_run::printWholeReport(*output, ref, output->choices().mainFile, applicationMainFile());
        if (hasMessage(static_cast<OutputError>(error))) alertMessage(error);
    });
}

void ApplicationClassNotices::postApplicationCommand(int command) {
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(command));
}

bool ApplicationClassNotices::notifyDesignWindow(const ClassRef& ref, int notice) {
    for (NativeWindow* window : windowsShowing(ref, ShownIn::Design)) {
        if (auto* object = dynamic_cast<ScreenObject*>(window->windowObject())) {
            object->notify(notice, 0, 0);
            return true;
        }
    }
    return false;
}

bool ApplicationClassNotices::isMethodRunning(const ClassRef& ref) {
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        const auto& instance = static_cast<const MethodInstance&>(*event);
        if (instance.library() == ref.library && instance.classNumber() == ref.number) return true;
    }
    return false;
}

void ApplicationClassNotices::classDeleted(const ClassRef& ref) {
    ClassBrowserNotices::classDeleted(ref);
    if (ref.library) methodDebugger().forgetClass(*ref.library, ref.number);
}

void ApplicationClassNotices::classRenamed(const ClassRef& ref) {
    ClassBrowserNotices::classRenamed(ref);
    for (NativeWindow* window : windowsShowing(ref))
        if (auto* titled = dynamic_cast<ClassNameShown*>(window->windowObject())) titled->showClassName();
    if (ref.library) methodDebugger().forgetClass(*ref.library, ref.number);
}

int16_t ApplicationClassNotices::renameReferences(const ClassRef& ref, std::string_view oldName) {
    if (!ref.library) return kNotAvailable;
    const std::string newName(ref.library->className(ref.number).view());
    const int16_t result = findreplace::SearchState::renameInNotation(*ref.library, oldName, newName);
    // Nothing named the class: nothing to rename.
    return result == 1 ? int16_t{0} : result;
}

ClassRef ApplicationClassNotices::currentClassItems() {
    const Application* app = application();
    if (!app) return {};
    const LibraryMethod& current = app->currentClassItems();
    return current.library ? ClassRef{&current.library->file(), current.classNumber} : ClassRef{};
}

void ApplicationClassNotices::setCurrentClassItems(const ClassRef& ref) {
    if (Application* app = application()) app->setCurrentClassItems(app->findByFile(ref.library), ref.number);
}

ClassRef ApplicationClassNotices::currentFileClass() {
    const auto& search = recordCommandState().searchClass;
    return search ? ClassRef{search->library, static_cast<ClassNumber>(search->number)} : ClassRef{};
}

void ApplicationClassNotices::setCurrentFileClass(const ClassRef& ref) {
    RecordCommandState& state = recordCommandState();
    if (ref.library)
        state.setCurrentSearch(RecordCommandState::SearchClass{ref.library, static_cast<int32_t>(ref.number)});
    else if (state.searchClass)
        state.setCurrentSearch();
}

bool ApplicationClassNotices::isMenuInstalled(const ClassRef& ref) {
    const Application* app = application();
    OpenLibrary* open = app ? openLibraryOf(*app, ref.library) : nullptr;
    return open && applicationMenus().menuIsInstalled(open, static_cast<int32_t>(ref.number));
}

void ApplicationClassNotices::installMenu(const ClassRef& ref) {
    const Application* app = application();
    if (OpenLibrary* open = app ? openLibraryOf(*app, ref.library) : nullptr)
        applicationMenus().installMenu(open, static_cast<int32_t>(ref.number), true);
}

void ApplicationClassNotices::removeInstalledMenu(const ClassRef& ref, bool all) {
    ApplicationMenus& menus = applicationMenus();
    if (!ref.library) {
        if (all)
            menus.removeInstalledMenuClasses();
        else
            menus.removeNewestMenu();
        return;
    }
    const Application* app = application();
    if (OpenLibrary* open = app ? openLibraryOf(*app, ref.library) : nullptr)
        menus.installMenu(open, static_cast<int32_t>(ref.number), false);
}

bool ApplicationClassNotices::designPermitted(const Library& /*library*/) {
    const Application* app = application();
    return app && app->isDesignAllowed();
}

bool ApplicationClassNotices::isCurrentLibrary(const Library* library) {
    const Application* app = application();
    return app && library && app->currentLibrary() && &app->currentLibrary()->file() == library;
}

void ApplicationClassNotices::makeCurrentLibrary(Library& library) {
    Application* app = application();
    if (OpenLibrary* open = app ? openLibraryOf(*app, &library) : nullptr) app->setCurrentLibrary(open, true);
}

int16_t SessionQueries::open(std::string_view session, RowTableSource& queryClass, int32_t& rowLimit) {
    using namespace sql::cursor_access;
    constexpr int16_t kNotConnected = 24501;
    close();
    const CursorId cursor = findSqlCursorByName(session);
    if (cursor == 0) return kNoSession;
    if (!isConnectedCursor(cursor)) return kNotConnected;
    sql::QueryDefinition query;
    if (const int16_t error = sql::readQueryClass(queryClass, query); error != 0) return error;
    if (query.fileClasses.empty()) return TempLibraryFile::kQueryUnusable;
    sql::SelectText select;
    if (const int16_t error = sql::buildSelectText(query, false, select); error != 0) return error;
    std::vector<FieldValue> values;
    for (size_t column = 0; column < query.columns.size(); ++column)
        values.push_back({query.columns[column], select.columns[column].type, {}});
    if (!bindCursorFieldValues(cursor, std::move(values))) return kNoSession;
    if (const int16_t status = executeCursorText(cursor, select.text); status != 0) {
        closeCursorFieldValues(cursor);
        return status;
    }
    m_cursor = cursor;
    m_items = std::move(query.columns);
    m_columns = std::move(select.columns);
    rowLimit = select.rowLimit;
    return 0;
}

int16_t SessionQueries::fetch() {
    using namespace sql::cursor_access;
    if (m_cursor == 0) return kEndOfRows;
    if (const int16_t status = fetchCursorFieldValues(m_cursor); status != 0) return status;
    ItemAccess& items = currentItems();
    for (size_t column = 0; column < m_items.size(); ++column) {
        Value value;
        const TypeDesc& type = m_columns[column].type;
        if (getCursorFieldValue(m_cursor, m_items[column], type.type, type.subtype, value))
            items.setItemValue(m_items[column], value);
    }
    return 0;
}

void SessionQueries::close() {
    if (m_cursor != 0) sql::cursor_access::closeCursorFieldValues(m_cursor);
    m_cursor = 0;
    m_items.clear();
    m_columns.clear();
}

}  // namespace pardo
