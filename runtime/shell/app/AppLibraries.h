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

namespace pardo {

class DataFileHandle;

/// The errors of opening libraries and data files.
enum class LibraryOpenError : int16_t {
    None = 0,
    NameTaken = 25202,      ///< the library is open already and may not be, or its internal name is taken
    WrongPassword = 25203,  ///< a password was required and matches no level
    DataFileNameTaken = 25205,
};

/// How a library is to be opened.
struct LibraryOpenRequest {
    std::string path;
    bool create = false;
    bool closeOthers = false;
    bool internal = false;     ///< an internal library does not count as one of the application's
    std::string internalName;  ///< empty: derived from the file name
    std::string password;
    bool passwordRequired = false;
    bool failIfOpen = false;
};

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
    bool isInternal() const { return m_internal; }
    /// The level (0 to 8) whose password opened it.
    int passwordLevel() const { return m_passwordLevel; }
    /// The open mode that the application set, and what it allows: -1 forbids the library's use.
    int16_t openModeValue() const { return m_openModeValue; }
    int16_t openModeResult() const { return m_openModeResult; }
    const std::optional<LibraryNotification>& notification() const { return m_notification; }
    void setNotification(std::optional<LibraryNotification> notification) { m_notification = notification; }

private:
    friend class AppLibraries;

    std::unique_ptr<LibraryFile> m_file;
    std::string m_path;
    std::string m_name;
    bool m_internal = false;
    bool m_closing = false;
    int m_passwordLevel = 0;
    std::optional<LibraryNotification> m_notification;
    int16_t m_openModeValue = 0;
    int16_t m_openModeResult = 0;
};

/// A data file open as a global context.
struct OpenDataFile {
    DataFileHandle* handle = nullptr;
    std::string path;
    std::string name;
};

/// What the layers above the shell do as libraries come and go: the method engine starts a library's start-up
/// method and forgets its loaded methods and handlers when it closes. The defaults do nothing, as a runtime without
/// methods.
class LibraryLifecycle {
public:
    virtual ~LibraryLifecycle() = default;
    /// An opened library starts; without `runStartup` its start-up method does not run.
    virtual void libraryStarted(LibraryFile& /*library*/, bool /*runStartup*/) {}
    /// The library is about to close: nothing of it may stay behind.
    virtual void libraryClosing(LibraryFile& /*library*/) {}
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
    bool isOpen(const OpenLibrary* library) const;
    /// The library's open-mode result, -1 when it is not open; `mask` takes the parts of the menus it restricts.
    int16_t openModeFlags(const OpenLibrary& library, uint8_t* mask = nullptr) const;
    const std::vector<std::unique_ptr<OpenLibrary>>& libraries() const { return m_libraries; }
    bool isLibraryOpen() const { return m_libraryOpen; }

    /// Opens the data file as the current global context; `replaceAll` closes the others first.
    int16_t openDataFile(const std::string& path, bool create, bool replaceAll, std::string internalName = {});
    /// Closes one data file, or all of them for null.
    void closeDataFile(DataFileHandle* file);
    DataFileHandle* currentDataFile() const { return m_currentDataFile; }
    const std::vector<OpenDataFile>& dataFiles() const { return m_dataFiles; }
    bool isDataFileOpen() const { return m_dataFileOpen; }

    /// A library asked for before start-up is done waits for command 21; after that it opens at once.
    void queueStartupLibrary(std::string path, bool runStartup);
    /// Command 21: the next waiting library, or the command line's once the list is empty.
    void openStartupLibraries();
    bool startupDone() const { return m_startupDone; }

    bool modeFlag() const { return m_modeFlag; }

    void handleLibrariesEvent(AppEvent& event, EventSlot& slot);

    // The host protocol.
    int32_t openLibrary(std::string_view path, bool runStartup) override;
    bool closeLibrary(std::string_view name) override;
    void abandonWork() override;
    /// A hand-over brings the main window forward, restored when it was minimised.
    void bringForward() override;
    bool isAltDown() const override;

protected:
    bool m_modeFlag = true;
    /// The library named on the command line, opened after the waiting ones.
    std::string m_commandLineLibrary;

private:
    struct Pending {
        std::string path;
        bool runStartup = true;
    };

    bool isNameTaken(std::string_view name, bool ignoreOrdinary) const;
    std::string derivedName(std::string_view path, bool ignoreOrdinary) const;
    int16_t checkPassword(OpenLibrary& library, const LibraryOpenRequest& request) const;
    void addLibrary(std::unique_ptr<OpenLibrary> library);
    OpenLibrary* nextCurrentAfter(const OpenLibrary& closing) const;
    void closeOne(OpenLibrary& library);
    void startLibrary(OpenLibrary& library, bool runStartup);

    std::vector<std::unique_ptr<OpenLibrary>> m_libraries;
    OpenLibrary* m_current = nullptr;
    bool m_libraryOpen = false;
    std::vector<OpenDataFile> m_dataFiles;
    DataFileHandle* m_currentDataFile = nullptr;
    bool m_dataFileOpen = false;
    std::deque<Pending> m_pending;
    bool m_startupDone = false;
};

/// Derives an internal name that none of `taken` has: the file name without its extension, its last character
/// counted up while the name is taken (MAIN, MAIN1, MAIN2; LIB9 then LIB10).
std::string deriveInternalName(std::string_view path, const std::function<bool(std::string_view)>& taken);

}  // namespace pardo
