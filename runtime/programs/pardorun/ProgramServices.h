#pragma once

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/design/classes/ClassEditorHost.h"
#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/library/reports/QuerySqlSource.h"
#include "runtime/library/windows/ClassBrowserNotices.h"
#include "runtime/methods/execution/ApplicationCommands.h"
#include "runtime/methods/execution/EngineTrace.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/commands/CommandServices.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/menus/LibraryMenus.h"
#include "runtime/sql/SelectText.h"
#include "runtime/widgets/dragging/DragDrop.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/menus/MenuHost.h"

namespace pardo {

/// What the window procedures ask of the shell, answered by the shell's screen objects and the application.
class ShellProcedureHost final : public WindowProcedureHost {
public:
    void paintObject(DesktopObject& object, const ScreenRect& area) override;
    bool wheelTurned(bool forward) override;
    bool isHelpMode() const override;
    void startHelpMode(bool withTip) override;
    bool isHelpAvailable() const override;
    bool helpsWithFocusField() const override;
    void noteHelpClick() override;
    void endHelpMode() override;
    /// The session ends: the quit runs at once, without asking the windows.
    void endSession() override;
    /// The docks follow the main window's new size.
    void mainWindowResized() override;
};

/// The engine's timer and about methods are those of the application object, whose libraries are the open ones.
class ShellApplicationMethods final : public ApplicationMethods {
public:
    ApplicationMethod timerMethod() override;
    int32_t timerSeconds() override;
    void setTimerMethod(const ApplicationMethod& method, int32_t seconds) override;
    ApplicationMethod aboutMethod() override;
    void setAboutMethod(const ApplicationMethod& method) override;
    std::optional<NotificationMethod> notificationMethod(Library& library) override;
    void setNotificationMethod(Library& library, std::optional<NotificationMethod> method) override;
    void setLibraryFlag(Library& library, bool on) override;
};

/// Presses and drag start events of the screen objects drag the fields that the widgets let be dragged; the
/// field that a drop concerns becomes the application's drag source object, and calculations ask of the mouse here.
class FieldDragging final : public ObjectDragging, public DragHost {
public:
    bool checkDragStart(ScreenObject& object, bool leftButton, ScreenPoint point) override;
    void startDrag(ScreenObject& object) override;
    void mouseInformation(int n, Value& result) override;
    bool mouseButtonDown(bool primary) override;
    void setDragSourceObject(ScreenObject* field) override;
};

/// While the debugger runs, a context press on a name that the runtime drew opens the menu about that variable or
/// field, or about the class of that name.
class DebuggerTextPicking final : public TextPicking {
public:
    bool isOn() const override;
    bool showItemMenuForCapturedText(ScreenObject& object, std::string_view text, int index,
                                     ScreenPoint point) override;
    /// The names that the character at `index` (1-based) of a drawn text may belong to, shortest first: the name
    /// part there with the qualifying names before it, then longer by each name part that follows.
    static std::vector<std::string_view> namesAt(std::string_view text, int index);
    /// The scope in which the names that the object shows are found: that of the class its window shows, or of the
    /// method an editor shows, else the current one.
    static std::optional<ItemScope> scopeOf(const ScreenObject& object);
};

/// The engine's trace lines go to the development tools' trace log.
class DevToolsTrace final : public EngineTrace {
public:
    void addTraceLine(std::string_view text) override;
};

/// The fields that show an item are those of the open window instances, front to back.
class WindowFieldDisplay final : public ItemFieldDisplay {
public:
    void redisplayItemFields(const ItemRef& item, bool allWindows) override;
};

/// The libraries and data files that paths reach are the application's: opened, closed and made current through it,
/// and data files found by the names it gave them.
class ApplicationNotationHost final : public paths::NotationHost {
public:
    bool renameLibrary(Library& library, std::string_view name) override;
    /// The keep-open flag is the library's internal flag: an internal library stays open when all are closed
    /// without force.
    bool keepsOpen(const Library* library) override;
    void setKeepsOpen(Library& library, bool keep) override;
    Library* openLibrary(const OpenRequest& request, int16_t& error) override;
    bool closeLibrary(Library& library) override;
    std::string dataFileName(const DataFileHandle& file) override;
    bool renameDataFile(DataFileHandle& file, std::string_view name) override;
    bool setCurrentDataFile(DataFileHandle& file) override;
    DataFileHandle* openDataFile(std::string_view path, bool create, std::string_view name) override;
    bool closeDataFile(DataFileHandle& file) override;
    LibraryPreferences* libraryPreferences(const Library& library) override;
    bool changeLibraryPreference(Library& library, int preference, bool on) override;
    bool isValidEntryMask(std::string_view mask) override;
    int16_t openModeFlags(const Library& library) override;
    bool includesReservedClasses(const Library& library) override;
    bool setIncludesReservedClasses(Library& library, bool include) override;
    ItemRef mainFile() override { return applicationMainFile(); }
    bool setMainFile(const ItemRef& fileClass) override;
    ItemRef currentList() override { return applicationCurrentList(); }
    bool setCurrentList(const ItemRef& list) override;
    std::optional<ClassRef> chosenClass(ClassChoice choice) override;
    bool chooseClass(ClassChoice choice, const ClassRef& chosen) override;
    AreaSize workAreaSize() override;
    void toolbarTitleChanged(const Library& library, int32_t classNumber, std::string_view title) override;
};

class AppCommandDispatcher;

/// The menus' items take the state of their commands from the command dispatcher, and class menus their lines from
/// the library menus.
class CommandMenuHost final : public MenuHost {
public:
    CommandMenuHost(AppCommandDispatcher& commands, LibraryMenus& libraryMenus)
        : m_commands(commands), m_libraryMenus(libraryMenus) {}
    CommandItemState commandState(int32_t command) override;
    bool classMenuLines(int32_t ownerKey, int32_t ownerClass, std::vector<MenuClassLine>& lines) override {
        return m_libraryMenus.classMenuLines(ownerKey, ownerClass, lines);
    }
    std::unique_ptr<Event> classMenuEvent(int32_t ownerKey, int32_t ownerClass, int32_t line) override {
        return m_libraryMenus.classMenuEvent(ownerKey, ownerClass, line);
    }
    uint16_t findMenuByName(int32_t ownerKey, std::string_view name) override {
        return m_libraryMenus.findMenuByName(ownerKey, name);
    }
    void fillLibraryMenu(MenuRef& menu) override { m_libraryMenus.recentClasses().fill(menu); }
    /// The current field copies and pastes links to its item.
    bool fieldAllows(int32_t command) const override;
    /// The window menu names the open windows.
    bool addWindowItems(MenuRef& menu) override;
    /// The tools menu names the class editor frames.
    void addDesignItems(MenuRef& menu) override;
    /// The window and tools menus name the windows that are open as the bar's menus open.
    void menuOpening() override;
    /// A standard menu's help shows on the help line.
    void showMenuHelp(int32_t textNumber) override;
    void clearMenuHelp() override;
    bool isHelpMode() const override;
    void noteHelpClick() override;
    void endHelpMode() override;
    bool outputLoopRunning() const override;
    bool menuBarForced() const override;
    bool hasCurrentRecord() const override;
    bool recordStateChanged() override;
    /// The library that a window instance is open for decides whether the keys typed into it reach its methods.
    bool keyEventsPreferred(const NativeWindow* window) const override;
    void postToMethodQueue(std::unique_ptr<Event> event) override;
    /// A menu item is chosen only while the runtime is the active application.
    bool isActive() const override { return isRuntimeActive(); }

private:
    AppCommandDispatcher& m_commands;
    LibraryMenus& m_libraryMenus;
};

/// The help files beside the program, shown by the desktop's viewer; the one that the application names is only
/// looked for.
class PlatformHelpHost final : public HelpHost {
public:
    bool helpFileExists(HelpFileChoice file) const override;
    bool showHelpContext(uint32_t context, HelpFileChoice file) override;
    /// Takes the request that shows a topic, with its context number as the data, and the one that ends the viewer.
    bool callHelp(HelpFileChoice file, uint32_t command, std::string_view data) override;
    /// Help shows only while the runtime is the active application.
    bool isActive() const override { return isRuntimeActive(); }
};

/// The commands that the subsystems above the shell carry out: help's, for now.
class ProgramCommandServices final : public CommandServices {
public:
    /// The runtime's built-in windows open by their numbers.
    int16_t openWindow(int32_t windowId, OpenLibrary* library) override;
    int16_t openTimedWindow(int32_t windowId) override;
    int reportDestination() const override;
    int16_t runFamilyCommand(CommandFamily family, int32_t command, int32_t first, int32_t second) override;
    /// The report documents' frames are asked first, each with its save question.
    bool allWindowsAgreeToClose() override;
    /// The first plug-in library hears of the command with the field's text.
    bool offerToPlugins(int32_t command, ScreenObject* field) override;
    bool isDesignWindowInFront() const override;
    /// A job prints on the printer now.
    bool isPrinterBusy() const override;
    bool isHelpAvailable() const override;
    bool isSecondHelpAvailable() const override;
    /// The second byte is the output option that reports and the exchange formats read, which command 299 sets.
    bool runtimeWindowOption(int index) const override;
    bool hasNewLook() const override;
    /// The bar's standard menus, which the menu-switching commands show and take away and whose presence their
    /// lines' check marks follow.
    bool menuExists(int32_t menu) const override;
    bool menuIsShown(int32_t menu) const override;
    void showMenu(int32_t menu, bool shown) override;
    void setItemChecked(int32_t menu, int32_t item, bool checked) override;
    void notifyWindows(int32_t code) override;
    /// What the menu lines that follow a library read of it: whether it was opened read-only, its preference flags,
    /// and whether it has a class of kind 1, 2 or 3.
    bool isReadOnly(const OpenLibrary& library) const override;
    bool libraryPreference(const OpenLibrary& library, int flag) const override;
    bool hasWindowClasses(const OpenLibrary& library) const override;
    bool isDebuggerTracingEvents() const override;
    bool traceLogCan(int32_t command) const override;
    void familyState(CommandFamily family, int32_t command, MenuItemState& state) override;
};

/// The class editor frames hear of the application events that no layer handled.
class EditorEventHook final : public DesignEventHook {
public:
    void handleAppEvent(AppEvent& event, EventSlot& slot) override;
};

/// A closing library's toolbars, loaded methods and error handlers go with it.
class EngineLibraryLifecycle final : public LibraryLifecycle {
public:
    void libraryClosing(LibraryFile& library) override;
    void libraryBecameCurrent(LibraryFile& library) override;
    /// An opened library serves over DDE at once.
    void libraryOpened(LibraryFile& library, std::string_view path) override;
    /// The component plug-ins hear of both.
    void runStateReset() override;
    void lastLibraryClosed() override;
    /// Every open class browser lists again: its lines name libraries and mark the current one.
    void librariesChanged() override;
    /// Every open class browser that lists the data files lists them again.
    void dataFilesChanged() override;
};

/// As the application closes, the plug-ins hear it and their manager goes, then the externals unload, their own
/// rows too, and the command table goes.
class ProgramClosing final : public ApplicationClosing {
public:
    void closePlugins() override;
    void externalsAppClosing(LibraryFile* current) override;
    void releaseCommandTable() override;
};

/// The shell's hosts answer from the method engine: the error items, the runtime errors of data files and the owner
/// of the working message.
class EngineLink final : public MethodEngineLink {
public:
    bool errorItemsExpired() const override;
    void keepErrorItems() override;
    /// A data file's error number becomes a runtime error number as a command's result does.
    void raiseRuntimeError(DataFileError error) override;
    bool isWorkingMessageOfMethod() const override;
    bool postMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber,
                    std::span<const Value> parameters) override;
    std::string lastErrorText() const override;
    std::string methodName(LibraryFile& library, int32_t classNumber, int32_t methodNumber) override;
    bool hasQueuedMethods(LibraryFile& library) const override;
    bool commandFlag() const override;
    void setCommandFlag(bool on) override;
    void removeQueuedMethods(LibraryFile& library) override;
};

/// Design mode as the application keeps it: the mode flag is the application's, and the data-file check on closing a
/// file-class editor is a design preference of the run, on unless switched off. The check asks before it converts.
class ApplicationClassEditorHost final : public ClassEditorHost {
public:
    bool checksDataFilesOnClose() override { return m_checksDataFiles; }
    void setChecksDataFilesOnClose(bool on) { m_checksDataFiles = on; }
    void enterDesignMode() override;
    bool inDesignMode() override;
    /// The application's report-settings-changed flag: a report class's settings were written by its editors.
    void reportSettingsChanged(const ClassRef& /*ref*/) override { m_reportSettingsChanged = true; }
    bool reportSettingsWereChanged() const { return m_reportSettingsChanged; }
    void clearReportSettingsChanged() { m_reportSettingsChanged = false; }

private:
    bool m_checksDataFiles = true;
    bool m_reportSettingsChanged = false;
};

/// The class operations' notices as the program hears them: the current class is the application's, which the report
/// commands of the application open the editors of. A class shows in the windows that hold it, which close before it
/// is deleted.
class ApplicationClassNotices final : public ClassBrowserNotices {
public:
    using ClassBrowserNotices::ClassBrowserNotices;

    /// The application's design-allowed flag: a current library open for changes, whose open mode does not refuse
    /// design.
    bool designPermitted(const Library& library) override;
    /// The library's open-mode mask protects a kind by the bit of its number, as the user levels' permission words
    /// keep it: 0x02 file classes, 0x04 window classes, 0x08 report classes, 0x20 menu classes.
    bool openModeProtects(const Library& library, LibraryClassKind kind) override;
    /// The open windows that show the class: window instances, design views, class windows and the editors that
    /// hold it open.
    bool hasOpenWindows(const ClassRef& ref) override;
    void closeAllWindows(const ClassRef& ref) override;
    /// A class that goes (never while a method of it runs) takes the debugger's go point in it along.
    void classDeleted(const ClassRef& ref) override;
    /// Besides the recent classes, every open window whose title names the class shows its new name; the running
    /// methods of the class and the go point in it go, as for a class that goes.
    void classRenamed(const ClassRef& ref) override;
    /// The notation paths of the library's classes take the class's new name.
    int16_t renameReferences(const ClassRef& ref, std::string_view oldName) override;
    /// Instances are the open windows of window classes; every other window that shows a class is one of its
    /// design windows, the method editors among them.
    bool hasInstances(const ClassRef& ref) override;
    bool hasDesignWindows(const ClassRef& ref) override;
    void closeInstances(const ClassRef& ref) override;
    void closeDesignWindows(const ClassRef& ref) override;
    void closeOtherDesignWindows(const ClassRef& ref) override;
    /// The first open instance of the window class, its fields where they lie now.
    bool captureOpenInstance(const ClassRef& ref, std::vector<uint8_t>& packed) override;
    /// Every window object hears the notice with the class's number and, second, the place of its library among
    /// the application's open libraries (1 for the first).
    void notifyWindows(int notice, const ClassRef& ref) override;
    /// The values window of the file class's fields; a position from 1 is the field whose line becomes current.
    void openDataWindow(const ClassRef& ref, int position) override;
    /// A report prints from a list, or reads the records of a data file that the application has open.
    bool printsDirectly() override;
    /// Into the main queue, which a running method's queue takes the posts of while it runs.
    void postApplicationCommand(int command) override;
    /// Whether a method instance of the class is in the method queue: running, or held by the debugger.
    bool isMethodRunning(const ClassRef& ref) override;
    /// The design window of the class opened first hears the notice.
    bool notifyDesignWindow(const ClassRef& ref, int notice) override;

    ClassRef currentClassItems() override;
    void setCurrentClassItems(const ClassRef& ref) override;
    /// The current search class is that of the record commands; a null library takes the class away, and with it
    /// the search.
    ClassRef currentFileClass() override;
    void setCurrentFileClass(const ClassRef& ref) override;
    /// Menu classes are installed in the menu bar by their open library; a null library stands for the menu
    /// installed last, or with `all` for every one.
    bool isMenuInstalled(const ClassRef& ref) override;
    void installMenu(const ClassRef& ref) override;
    void removeInstalledMenu(const ClassRef& ref, bool all) override;
    bool isCurrentLibrary(const Library* library) override;
    /// The open library becomes the application's current one, as the libraries' menu makes it.
    void makeCurrentLibrary(Library& library) override;
};

/// The openers of the classes that the class operations run: open-class 700 brings the window class's instance to
/// the front or opens one, 900 prints the report class over the records of its main file on the current destination.
void registerClassRunOpening();

/// The rows of a working copy's report bound to an SQL session: its query class's SELECT runs on the cursor that
/// has the session's name, and each row goes into the fields of the query's columns.
class SessionQueries final : public QuerySqlSource {
public:
    int16_t open(std::string_view session, RowTableSource& queryClass, int32_t& rowLimit) override;
    int16_t fetch() override;
    void close() override;

private:
    uint64_t m_cursor = 0;
    std::vector<sql::SelectColumn> m_columns;
    std::vector<ItemRef> m_items;
    Service<QuerySqlSource>::Scope m_scope{*this};
};

}  // namespace pardo
