#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/app/HostProtocol.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/AppCore.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/app/LibraryPreferences.h"

namespace pardo {

class DataFileHandle;
class ScreenObject;

/// The method that a library has started on library events, and whose events it hears of.
struct LibraryNotification {
    int32_t classNumber = 0;
    int32_t methodNumber = 0;
    bool forOtherLibraries = false;
    bool forGeneralEvents = false;
};

/// An open library and what the shell keeps of it.
class OpenLibrary {
public:
    OpenLibrary(std::unique_ptr<LibraryFile> file, std::string path)
        : m_file(std::move(file)), m_path(std::move(path)) {}

    LibraryFile& file() const { return *m_file; }
    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }
    /// An internal library is not one of the application's ordinary ones: it stays open when every library closes
    /// without force, and it neither starts nor ends the application's use of libraries. Methods set it as the
    /// library's keep-open flag.
    bool isInternal() const { return m_internal; }
    void setInternal(bool internal) { m_internal = internal; }
    /// Its file could not be opened for writing.
    bool isReadOnly() const { return m_readOnly; }
    /// The level (0 to 8) whose password opened it.
    int passwordLevel() const { return m_passwordLevel; }
    /// The user logged on at another level.
    void setPasswordLevel(int level) { m_passwordLevel = level; }
    /// The open mode that the application set, and what it allows: -1 forbids the library's use.
    int16_t openModeValue() const { return m_openModeValue; }
    int16_t openModeResult() const { return m_openModeResult; }
    const LibraryPreferences& preferences() const { return m_preferences; }
    LibraryPreferences& preferences() { return m_preferences; }
    /// Whether the groups of its classes also give, to callers from other libraries, the classes that it keeps for
    /// its own methods.
    bool includesReservedClasses() const { return m_includesReserved; }
    void setIncludesReservedClasses(bool include) { m_includesReserved = include; }
    const std::optional<LibraryNotification>& notification() const { return m_notification; }
    void setNotification(std::optional<LibraryNotification> notification) { m_notification = notification; }

private:
    friend class AppLibraries;

    std::unique_ptr<LibraryFile> m_file;
    std::string m_path;
    std::string m_name;
    bool m_internal = false;
    bool m_readOnly = false;
    bool m_closing = false;
    bool m_includesReserved = false;
    int m_passwordLevel = 0;
    std::optional<LibraryNotification> m_notification;
    int16_t m_openModeValue = 0;
    int16_t m_openModeResult = 0;
    LibraryPreferences m_preferences;
};

/// A data file open as a global context.
struct OpenDataFile {
    DataFileHandle* handle = nullptr;
    std::string path;
    std::string name;
};

/// What the layers above the shell do as libraries and data files go: the method engine forgets a closing library's
/// loaded methods and handlers, the class browser lists the open libraries and data files again. The default does
/// nothing, as a runtime without methods or class browser.
class LibraryLifecycle {
public:
    virtual ~LibraryLifecycle() = default;
    /// The library is about to close: nothing of it may stay behind.
    virtual void libraryClosing(LibraryFile& /*library*/) {}
    /// The library has become the current one.
    virtual void libraryBecameCurrent(LibraryFile& /*library*/) {}
    /// The library has opened from the file at the path.
    virtual void libraryOpened(LibraryFile& /*library*/, std::string_view /*path*/) {}
    /// The first library opened and the run state was reset, menus and all.
    virtual void runStateReset() {}
    /// The last ordinary library closed and the state of the libraries was cleared.
    virtual void lastLibraryClosed() {}
    /// A library opened or closed, or another one became current: the class browser lists again.
    virtual void librariesChanged() {}
    /// A data file opened or closed, or another one became the current global context: the class browser lists
    /// them again.
    virtual void dataFilesChanged() {}
};

/// The library layer: the open libraries in the order of opening and the current one, the data files open as
/// global contexts, and the start-up libraries, which wait until the runtime first goes idle. It answers the host
/// protocol's library requests too.
class AppLibraries : public AppCore, public HostRequests {
public:
    explicit AppLibraries(std::filesystem::path programFolder);
    ~AppLibraries() override;

    /// 0 and the library in `opened`, or the error, which has been reported unless it is one of this layer's own.
    /// With `closeOthers` the other libraries close only once the new one has passed its checks.
    int16_t openLibrary(const LibraryOpenRequest& request, OpenLibrary** opened = nullptr);
    /// Closes one library, or every ordinary one (and the internal ones with `internalToo`) for null.
    void closeLibrary(OpenLibrary* library, bool internalToo = false);
    void setCurrentLibrary(OpenLibrary* library, bool notify);

    OpenLibrary* currentLibrary() const { return m_current; }
    /// In capitals or not; null when no open library has that name.
    OpenLibrary* findByName(std::string_view name) const;
    /// The open library whose file this is; null when none is.
    OpenLibrary* findByFile(const Library* file) const;
    /// The name by which findByName() finds it from now on.
    void renameLibrary(OpenLibrary& library, std::string name) { library.m_name = std::move(name); }
    bool isOpen(const OpenLibrary* library) const;
    /// The library's open-mode result, -1 when it is not open; `mask` takes the parts of the menus it restricts.
    int16_t openModeFlags(const OpenLibrary& library, uint8_t* mask = nullptr) const;
    /// A negative mode ends the library's use: its queued methods go and it closes once the current event is over.
    void setOpenMode(OpenLibrary& library, int16_t value);
    /// Holds the methods while a window made after this call is in front (the library's settings, say), and allows
    /// nothing of the library meanwhile.
    void suspendLibraryAccess(OpenLibrary& library);
    /// Design work on the current library is allowed: its open mode permits it.
    bool isDesignAllowed() const { return m_designAllowed; }

    // The preferences of an open library; a library that is not open gives 0.
    bool prefFlag(const OpenLibrary* library, int number) const;
    int32_t prefValue(const OpenLibrary* library, int number) const;
    bool prefFlag2(const OpenLibrary* library) const { return prefFlag(library, 2); }
    bool prefFlag3(const OpenLibrary* library) const { return prefFlag(library, 3); }
    bool prefFlag4(const OpenLibrary* library) const { return prefFlag(library, 4); }
    bool prefFlag5(const OpenLibrary* library) const { return prefFlag(library, 5); }
    bool prefFlag6(const OpenLibrary* library) const { return prefFlag(library, 6); }
    bool prefFlag7(const OpenLibrary* library) const { return prefFlag(library, 7); }
    bool prefFlag8(const OpenLibrary* library) const { return prefFlag(library, 8); }
    bool prefFlag9(const OpenLibrary* library) const { return prefFlag(library, 9); }
    bool prefFlag10(const OpenLibrary* library) const { return prefFlag(library, 10); }
    bool prefFlag11(const OpenLibrary* library) const { return prefFlag(library, 11); }
    int16_t prefValue12(const OpenLibrary* library) const { return static_cast<int16_t>(prefValue(library, 12)); }
    int16_t prefValue13(const OpenLibrary* library) const { return static_cast<int16_t>(prefValue(library, 13)); }
    bool prefFlag14(const OpenLibrary* library) const { return prefFlag(library, 14); }
    bool prefFlag15(const OpenLibrary* library) const { return prefFlag(library, 15); }
    bool prefFlag16(const OpenLibrary* library) const { return prefFlag(library, 16); }
    bool prefFlag17(const OpenLibrary* library) const { return prefFlag(library, 17); }
    int16_t prefValue18(const OpenLibrary* library) const { return static_cast<int16_t>(prefValue(library, 18)); }
    bool prefFlag19(const OpenLibrary* library) const { return prefFlag(library, 19); }
    bool prefFlag22(const OpenLibrary* library) const { return prefFlag(library, 22); }
    /// Preferences 20 and 21; false when the library is not open.
    bool prefPair20(const OpenLibrary* library, int16_t& first, int16_t& second) const;
    bool prefFlag31(const OpenLibrary* library) const { return prefFlag(library, 31); }
    int16_t prefValue32(const OpenLibrary* library) const { return static_cast<int16_t>(prefValue(library, 32)); }
    /// The open library whose window instance the object lies in; null for an object of any other window.
    OpenLibrary* libraryOwning(const ScreenObject* object) const;
    /// The mouse-events and secondary-mouse preferences of the library that owns the object: off for an object that
    /// no open library owns.
    bool mouseEventsPref(const ScreenObject* object) const;
    bool secondaryMousePref(const ScreenObject* object) const;
    bool keyEventsPref(const ScreenObject* object) const;
    /// Whether the library lets a dragged thumb scroll at once; allowed where there is no library.
    bool libraryAllowsLiveScroll(const OpenLibrary* library) const;
    /// The first year of the hundred that the library's two-digit years stand for (preference 40); 1980 while it
    /// holds none or where there is no library.
    int32_t libraryBaseYear(const OpenLibrary* library) const;
    const std::vector<std::unique_ptr<OpenLibrary>>& libraries() const { return m_libraries; }
    bool isLibraryOpen() const { return m_libraryOpen; }

    /// Opens the data file as the current global context; `replaceAll` closes the others first. With `create` the
    /// file is made first: a file of that name is refused (1227) unless `replaceExisting`, which the user has agreed
    /// to, lets the new file take its place; one that this or another run has open is never replaced.
    int16_t openDataFile(const std::string& path, bool create, bool replaceAll, std::string internalName = {},
                         bool replaceExisting = false);
    /// Closes one data file, or all of them for null.
    void closeDataFile(DataFileHandle* file);
    DataFileHandle* findDataFileByName(std::string_view name) const;
    /// The name by which findDataFileByName() finds the open file from now on; false for an empty name or a file
    /// that is not open.
    bool renameDataFile(DataFileHandle& file, std::string name);
    void setCurrentGlobalContext(DataFileHandle* file);
    /// Command 52: opens the data file that the library names (its preference 1), or the one beside it, then lets
    /// the user choose a file class. 1 when the library is not open.
    int16_t openCompanionDataFile(OpenLibrary* library);
    /// The file command that follows has run; when it failed, both queues are emptied.
    void companionDataFileChosen(bool failed);
    /// Command 61: library by library in the order of opening, every open editor of one of its classes is told to
    /// save its work (notification 9).
    void notifyAllLibraries();
    /// Command 62: brings the next of the library's own windows to the front, or with `backwards` the last one.
    void nextLibraryWindow(bool backwards);
    DataFileHandle* currentDataFile() const { return m_currentDataFile; }
    const std::vector<OpenDataFile>& dataFiles() const { return m_dataFiles; }
    bool isDataFileOpen() const { return m_dataFileOpen; }

    /// A library asked for before start-up is done waits for command 21; after that it opens at once.
    void queueStartupLibrary(std::string path, LibraryStart start);
    /// Command 21: the next waiting library, or the command line's once the list is empty.
    void openStartupLibraries();
    bool startupDone() const { return m_startupDone; }
    /// An opened library starts: the menu class named as the start-up class installs its menu and posts its method
    /// 0 as the options say; a library whose preferences were never settled then asks for them (command 30).
    void startLibrary(OpenLibrary& library, const LibraryStart& start);
    /// The library's place in the order of opening, from 1, as commands name it; 0 when it is not open.
    int32_t placeOf(const OpenLibrary& library) const;

    bool modeFlag() const { return m_modeFlag; }

    void handleLibrariesEvent(AppEvent& event, EventSlot& slot);

    // The host protocol.
    int32_t openLibrary(std::string_view path, bool runStartup) override;
    bool closeLibrary(std::string_view name) override;
    /// The line runs through the externals' command service with the library current for its length.
    int32_t executeCommand(std::string_view library, std::string_view command) override;
    std::optional<std::string> evaluateItem(std::string_view item, std::string_view library) override;
    void abandonWork() override;
    /// A hand-over brings the main window forward, restored when it was minimised.
    void bringForward() override;
    bool isAltDown() const override;

protected:
    /// A library is closing: what the layers above keep of it goes. The current library is already the next one.
    virtual void forgetLibrary(OpenLibrary& /*library*/) {}
    /// The method language's flag, which the run-state layer keeps.
    virtual void setCommandFlag(bool /*on*/) {}

    bool m_modeFlag = true;
    /// The library named on the command line, opened after the waiting ones.
    std::string m_commandLineLibrary;

private:
    struct Pending {
        std::string path;
        LibraryStart start;
    };

    bool isNameTaken(std::string_view name, bool ignoreOrdinary) const;
    std::string derivedName(std::string_view path, bool ignoreOrdinary) const;
    int16_t checkPassword(OpenLibrary& library, const LibraryOpenRequest& request) const;
    int16_t applyLibraryPrefs(std::unique_ptr<OpenLibrary> library, int16_t openMode);
    void updateDesignAllowed();
    OpenLibrary* nextCurrentAfter(const OpenLibrary& closing) const;
    void closeOne(OpenLibrary& library);
    /// The first data file becomes every open library's default data file (preference 1), by its path.
    void makeDefaultDataFile(const std::string& path);

    std::vector<std::unique_ptr<OpenLibrary>> m_libraries;
    OpenLibrary* m_current = nullptr;
    bool m_libraryOpen = false;
    std::vector<OpenDataFile> m_dataFiles;
    DataFileHandle* m_currentDataFile = nullptr;
    bool m_dataFileOpen = false;
    bool m_designAllowed = false;
    bool m_companionChosen = true;
    std::deque<Pending> m_pending;
    bool m_startupDone = false;
};

/// What names of another library's items begin with: its internal name and the library separator, when the library
/// is given and is not the current one; else empty.
std::string libraryPrefix(const OpenLibrary* library, const OpenLibrary* current);

/// Derives an internal name that none of `taken` has: the file name without its extension, its last character
/// counted up while the name is taken (MAIN, MAIN1, MAIN2; LIB9 then LIB10).
std::string deriveInternalName(std::string_view path, const std::function<bool(std::string_view)>& taken);

}  // namespace pardo
