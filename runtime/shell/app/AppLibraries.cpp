#include "runtime/shell/app/AppLibraries.h"

#include "platform/ScopeExit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/ScopeExit.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/AppCommands.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/MainLoop.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo {
namespace {

constexpr int kMostNameRounds = 99;
constexpr size_t kLongestName = 255;
constexpr size_t kLongestCountedName = 253;
constexpr int kPasswordLevels = 9;

/// The open mode that forbids a library's use, and the bit of an open-mode value that asks for it unless the library
/// has no password.
constexpr int16_t kOpenModeRefused = -1;
constexpr uint16_t kOpenModeLockedBit = 0x8000;
/// The bit of the open-mode mask that keeps design work away from the library.
constexpr uint8_t kDesignRefusedBit = 0x01;
/// Created libraries have these preferences set.
constexpr std::array<int, 2> kPreferencesOfNewLibraries = {17, 31};
constexpr AppEventCode kDesignStateChanged{38};
constexpr int32_t kDataFilesClosedNotification = 20;
/// Every window hears that a library has gone, once it is out of the open libraries: what it lists of one may be stale.
constexpr int32_t kLibrariesChangedNotification = 28;
/// Every window hears that a library has opened.
constexpr int32_t kLibraryOpenedNotification = 29;
/// Every window hears that another library has become current: what it lists of the current library may be stale.
constexpr int32_t kCurrentLibraryChangedNotification = 30;
/// The extension of the data file that a library without preference 1 opens beside itself.
constexpr std::string_view kCompanionExtension = ".YD1";
constexpr int kCompanionPathPreference = 1;
/// The menu class that starts a library goes by this name; its method 0 is the start-up method.
constexpr TextId kStartupClassName{711};
constexpr int32_t kStartupMethod = 0;
constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
/// Asks for the settings of a library (its place the second argument).
constexpr int32_t kLibrarySettingsCommand = 30;
/// Tells an editor to store what it has changed.
constexpr int32_t kSaveEditsNotification = 9;

/// An open mode that is not 0 allows what its value says; the mask is its low byte.
int16_t resolvedOpenMode(int16_t value) {
    return value;
}

uint8_t openModeMask(int16_t result) {
    return result < 0 ? 0 : static_cast<uint8_t>(result & 0xFF);
}

std::string inCapitals(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

/// The next name to try: the last character counted up, "9" carried into a new digit.
void countUp(std::string& name) {
    if (name.empty()) name = "X";
    if (name.size() >= kLongestName) name.resize(kLongestCountedName);
    char& last = name.back();
    if (last >= '0' && last <= '8') {
        ++last;
    } else if (last == '9') {
        last = '1';
        name += '0';
    } else {
        name += '1';
    }
}

constexpr int16_t kNotDone = 1;

bool isAltHeld() {
    return desktop().isKeyDown(VirtualKey::Alt);
}

/// A file that does not open is reported with its path, since the user may not know which file was meant.
void reportFileError(DataFileError error, std::string_view path) {
    alertMessage(0, std::string(path) + ": " + messageText(static_cast<int32_t>(error)));
}

/// The state stays unsettled (negative) only for a negative mode of a library whose first header name is set.
void settlePreferenceState(LibraryFile& library, int16_t openMode) {
    int16_t& state = library.settings().preferenceState;
    if (openMode >= 0) {
        state = openMode;
    } else if (library.headerName(0).view().empty()) {
        state = 0;
    }
}

}  // namespace

std::string deriveInternalName(std::string_view path, const std::function<bool(std::string_view)>& taken) {
    std::string name = inCapitals(std::filesystem::path(path).stem().native());
    for (int round = 0; round < kMostNameRounds && taken(name); ++round) countUp(name);
    return name;
}

std::string libraryPrefix(const OpenLibrary* library, const OpenLibrary* current) {
    if (!library || library == current) return {};
    return library->name() + settings().pathSeparator;
}

AppLibraries::AppLibraries(std::filesystem::path programFolder) : AppCore(std::move(programFolder)) {
    // Libraries and data files open through the data-file layer's client.
    startRecordContexts();
}

AppLibraries::~AppLibraries() {
    while (!m_libraries.empty()) closeOne(*m_libraries.back());
    for (OpenDataFile& file : m_dataFiles) pardo::closeDataFile(*file.handle);
    stopRecordContexts();
}

bool AppLibraries::isNameTaken(std::string_view name, bool ignoreOrdinary) const {
    return std::ranges::any_of(m_libraries, [&](const auto& open) {
        return (open->m_internal || !ignoreOrdinary) && sameText(open->m_name, name, true);
    });
}

std::string AppLibraries::derivedName(std::string_view path, bool ignoreOrdinary) const {
    return deriveInternalName(path, [&](std::string_view name) { return isNameTaken(name, ignoreOrdinary); });
}

OpenLibrary* AppLibraries::findByName(std::string_view name) const {
    // A name that methods gave keeps the letters they typed; it is found in capitals as well.
    const auto found =
        std::ranges::find_if(m_libraries, [&](const auto& open) { return sameText(open->m_name, name, true); });
    return found == m_libraries.end() ? nullptr : found->get();
}

bool AppLibraries::isOpen(const OpenLibrary* library) const {
    return library && std::ranges::any_of(m_libraries, [&](const auto& open) { return open.get() == library; });
}

int16_t AppLibraries::openModeFlags(const OpenLibrary& library, uint8_t* mask) const {
    if (mask) *mask = isOpen(&library) ? openModeMask(library.openModeResult()) : 0;
    return isOpen(&library) ? library.openModeResult() : kOpenModeRefused;
}

OpenLibrary* AppLibraries::findByFile(const Library* file) const {
    for (const auto& open : m_libraries)
        if (&open->file() == file) return open.get();
    return nullptr;
}

bool AppLibraries::prefFlag(const OpenLibrary* library, int number) const {
    return isOpen(library) && library->preferences().flag(number);
}

int32_t AppLibraries::prefValue(const OpenLibrary* library, int number) const {
    return isOpen(library) ? library->preferences().value(number) : 0;
}

OpenLibrary* AppLibraries::libraryOwning(const ScreenObject* object) const {
    const NativeWindow* native = object ? object->nativeWindow() : nullptr;
    const auto* window = native ? dynamic_cast<const ScreenObject*>(native->windowObject()) : nullptr;
    return window ? findByFile(window->instanceLibrary()) : nullptr;
}

bool AppLibraries::mouseEventsPref(const ScreenObject* object) const {
    return prefFlag(libraryOwning(object), library_preference::kMouseEvents);
}

bool AppLibraries::secondaryMousePref(const ScreenObject* object) const {
    return prefFlag(libraryOwning(object), library_preference::kSecondaryMouseEvents);
}

bool AppLibraries::keyEventsPref(const ScreenObject* object) const {
    return prefFlag(libraryOwning(object), library_preference::kKeyEvents);
}

bool AppLibraries::libraryAllowsLiveScroll(const OpenLibrary* library) const {
    return !library || prefFlag(library, library_preference::kLiveScrolling);
}

int32_t AppLibraries::libraryBaseYear(const OpenLibrary* library) const {
    const int32_t year = prefValue(library, library_preference::kBaseYear);
    return year > 0 ? year : Host::kDefaultCenturyBase;
}

bool AppLibraries::prefPair20(const OpenLibrary* library, int16_t& first, int16_t& second) const {
    if (!isOpen(library)) return false;
    first = static_cast<int16_t>(library->preferences().value(20));
    second = static_cast<int16_t>(library->preferences().value(21));
    return true;
}

void AppLibraries::updateDesignAllowed() {
    uint8_t mask = 0;
    m_designAllowed =
        m_libraryOpen && m_current && openModeFlags(*m_current, &mask) >= 0 && (mask & kDesignRefusedBit) == 0;
}

void AppLibraries::setOpenMode(OpenLibrary& library, int16_t value) {
    if (!isOpen(&library)) return;
    if (value >= 0) {
        library.m_openModeValue = value;
        library.m_openModeResult = resolvedOpenMode(value);
    } else {
        methodEngineLink().removeQueuedMethods(library.file());
        const auto place = std::ranges::find_if(m_libraries, [&](const auto& open) { return open.get() == &library; });
        mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(
            static_cast<int32_t>(AppCommand::CloseLibrary), 0, static_cast<int32_t>(place - m_libraries.begin()) + 1));
    }
    setCommandFlag(value >= 0);
    if (!m_libraryOpen || !m_current) return;
    updateDesignAllowed();
    if (m_current == &library) runAppEventNow(kDesignStateChanged);
}

void AppLibraries::suspendLibraryAccess(OpenLibrary& library) {
    methodQueue().postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::WindowSerialChanged));
    m_designAllowed = false;
    library.m_openModeValue = kOpenModeRefused;
    library.m_openModeResult = kOpenModeRefused;
}

int16_t AppLibraries::checkPassword(OpenLibrary& library, const LibraryOpenRequest& request) const {
    LibraryFile& file = library.file();
    if (request.password.empty()) {
        if (file.headerName(0).view().empty()) return 0;
    } else {
        for (int level = 0; level < kPasswordLevels; ++level) {
            if (inCapitals(file.headerName(level).view()) != inCapitals(request.password)) continue;
            library.m_passwordLevel = level;
            return 0;
        }
    }
    return request.passwordRequired ? static_cast<int16_t>(LibraryOpenError::WrongPassword) : int16_t{0};
}

int16_t AppLibraries::openLibrary(const LibraryOpenRequest& request, OpenLibrary** opened) {
    if (opened) *opened = nullptr;
    const std::string internalName = inCapitals(request.internalName);
    for (const auto& open : m_libraries) {
        // A new library cannot take the place of a file that is open: the create is refused and leaves it open.
        if (request.create || !open->file().isSameFile(request.path, {})) continue;
        if (request.failIfOpen) return static_cast<int16_t>(LibraryOpenError::NameTaken);
        if (!internalName.empty() && !request.closeOthers) {
            const OpenLibrary* named = findByName(internalName);
            if (named && named != open.get()) return static_cast<int16_t>(LibraryOpenError::NameTaken);
        }
        closeLibrary(open.get());  // reopening a file replaces its library
        break;
    }

    auto file = std::make_unique<LibraryFile>(dataClient());
    LibraryOpenOptions options{.create = request.create, .replace = request.replaceExisting, .shared = true};
    DataFileError error = file->open(request.path, {}, options);
    if (error != DataFileError::None && !request.create) {
        // A file that this user may not write is still read.
        options.readOnly = true;
        if (file->open(request.path, {}, options) == DataFileError::None) error = DataFileError::None;
    }
    if (error != DataFileError::None) {
        reportFileError(error, request.path);
        return static_cast<int16_t>(error);
    }

    // Every check comes before the other libraries close, so that a refused open leaves them as they were.
    auto library = std::make_unique<OpenLibrary>(std::move(file), request.path);
    library->m_internal = request.internal;
    library->m_readOnly = options.readOnly;
    if (!internalName.empty()) {
        if (isNameTaken(internalName, request.closeOthers)) return static_cast<int16_t>(LibraryOpenError::NameTaken);
        library->m_name = internalName;
    } else {
        library->m_name = derivedName(request.path, request.closeOthers);
    }
    if (const int16_t refused = checkPassword(*library, request); refused != 0) return refused;

    if (request.closeOthers) closeLibrary(nullptr);
    if (request.create) {
        for (const int preference : kPreferencesOfNewLibraries)
            (void)library->file().setLibraryProperty(preference, Value::ofInt(1), false);
    }
    OpenLibrary* added = library.get();
    if (const int16_t error = applyLibraryPrefs(std::move(library), static_cast<int16_t>(added->m_passwordLevel));
        error != 0)
        return error;
    if (opened) *opened = added;
    Service<LibraryLifecycle>::get().librariesChanged();
    broadcastToWindows(kLibraryOpenedNotification, 0, 0);
    return 0;
}

int16_t AppLibraries::applyLibraryPrefs(std::unique_ptr<OpenLibrary> library, int16_t openMode) {
    library->m_preferences.read(library->file());
    settlePreferenceState(library->file(), openMode);
    auto value = static_cast<uint16_t>(openMode);
    if ((value & kOpenModeLockedBit) != 0 && library->file().headerName(0).view().empty()) value = 0;
    library->m_openModeValue = static_cast<int16_t>(value);
    library->m_openModeResult = (value & kOpenModeLockedBit) != 0 ? kOpenModeRefused
                                : value != 0                      ? resolvedOpenMode(static_cast<int16_t>(value))
                                                                  : int16_t{0};
    OpenLibrary& added = *library;
    system_tables::loadSystemTables(added.file());
    registerFileClasses(added.file());
    m_libraries.push_back(std::move(library));
    Service<LibraryLifecycle>::get().libraryOpened(added.file(), added.path());
    if (!m_libraryOpen && !added.m_internal) {
        m_libraryOpen = true;
        m_current = &added;
        updateDesignAllowed();
        Service<LibraryLifecycle>::get().libraryBecameCurrent(added.file());
        runAppEventNow(AppEvents::kFirstLibraryOpened, true);
    } else if (!m_current) {
        setCurrentLibrary(&added, true);
    }
    return 0;
}

void AppLibraries::setCurrentLibrary(OpenLibrary* library, bool notify) {
    if (library == m_current || (library && !isOpen(library))) return;
    m_current = library;
    if (!library) return;
    updateDesignAllowed();
    Service<LibraryLifecycle>::get().libraryBecameCurrent(library->file());
    if (notify) runAppEventNow(AppEvents::kCurrentLibraryChanged);
    Service<LibraryLifecycle>::get().librariesChanged();
    broadcastToWindows(kCurrentLibraryChangedNotification, 0, 0);
}

OpenLibrary* AppLibraries::nextCurrentAfter(const OpenLibrary& closing) const {
    OpenLibrary* lastInternal = nullptr;
    for (const auto& open : m_libraries) {
        if (open.get() == &closing || open->m_closing) continue;
        if (!open->m_internal) return open.get();
        lastInternal = open.get();
    }
    return lastInternal;
}

void AppLibraries::closeLibrary(OpenLibrary* library, bool internalToo) {
    if (!library) {
        std::vector<OpenLibrary*> closing;
        for (const auto& open : m_libraries) {
            if (internalToo) open->m_closing = false;
            if (internalToo || !open->m_internal) closing.push_back(open.get());
        }
        for (OpenLibrary* open : closing) closeLibrary(open, internalToo);
        return;
    }
    if (!isOpen(library) || library->m_closing) return;
    library->m_closing = true;
    if (library == m_current) {
        OpenLibrary* next = nextCurrentAfter(*library);
        if (next) {
            setCurrentLibrary(next, true);
        } else {
            m_current = nullptr;
        }
    }
    if (methodEngineLink().hasQueuedMethods(library->file())) {
        methodQueue().clear();
        (void)flushDataFileChanges(false);
    }
    forgetLibrary(*library);
    const bool ordinaryLeft =
        std::ranges::any_of(m_libraries, [&](const auto& open) { return open.get() != library && !open->m_internal; });
    if (!ordinaryLeft && m_libraryOpen) {
        m_libraryOpen = false;
        runAppEventNow(AppEvents::kLastLibraryClosed);
    }
    if (!m_current) closeDataFile(nullptr);
    closeOne(*library);
}

namespace {

/// Whether the object is an editor of one of the library's classes or a window of one of them.
bool ofLibrary(const ScreenObject& object, const Library& library) {
    return object.belongsToLibrary(library) || object.instanceLibrary() == &library;
}

/// Every window that belongs to the library closes at once, while what it holds can still be stored in the library.
/// A closing window may open or close others, so the windows are looked at again until none of the library is left;
/// one that stays open when asked to close is asked once only.
void closeWindowsOfLibrary(const Library& library) {
    std::vector<Handle<DesktopObject>> asked;
    for (;;) {
        NativeWindow* found = nullptr;
        for (NativeWindow* window = nullptr; !found && nextWindow(window);) {
            auto* object = dynamic_cast<ScreenObject*>(window->windowObject());
            if (object && !window->isClosing() && ofLibrary(*object, library) &&
                std::ranges::none_of(asked, [&](const auto& handle) { return handle.get() == object; }))
                found = window;
        }
        if (!found) return;
        asked.push_back(Handle<DesktopObject>(*found->windowObject()));
        found->closeWindow(true);
    }
}

}  // namespace

void AppLibraries::closeOne(OpenLibrary& library) {
    closeWindowsOfLibrary(library.file());
    (void)library.m_preferences.write(library.file());
    Service<LibraryLifecycle>::get().libraryClosing(library.file());
    system_tables::forget(library.file());
    (void)library.file().close();
    std::erase_if(m_libraries, [&](const auto& open) { return open.get() == &library; });
    Service<LibraryLifecycle>::get().librariesChanged();
    broadcastToWindows(kLibrariesChangedNotification, 0, 0);
}

int16_t AppLibraries::openDataFile(const std::string& path, bool create, bool replaceAll, std::string internalName,
                                   bool replaceExisting) {
    internalName = inCapitals(internalName);
    const auto samePath = std::ranges::find(m_dataFiles, path, &OpenDataFile::path);
    DataFileHandle* replaced = samePath == m_dataFiles.end() ? nullptr : samePath->handle;
    // The name is checked before anything closes, so that a refused open leaves the open files as they were.
    const auto named = [&](std::string_view name) {
        return std::ranges::any_of(m_dataFiles, [&](const OpenDataFile& open) {
            return sameText(open.name, name, true) && open.handle != replaced && !replaceAll;
        });
    };
    if (!internalName.empty() && named(internalName)) return static_cast<int16_t>(LibraryOpenError::DataFileNameTaken);
    // A file to be made is made while one of its name is still open, which it then cannot replace. The file itself
    // opens again; the others close only once it has, so that a file that fails leaves them open.
    if (create) {
        if (const DataFileError error = createDataFile(path, {}, {.replace = replaceExisting});
            error != DataFileError::None) {
            reportFileError(error, path);
            return static_cast<int16_t>(error);
        }
    }
    if (replaced) closeDataFile(replaced);
    DataFileHandle* handle = nullptr;
    if (const DataFileError error = pardo::openDataFile(handle, path); error != DataFileError::None) {
        reportFileError(error, path);
        return static_cast<int16_t>(error);
    }
    if (replaceAll) closeDataFile(nullptr);
    m_dataFiles.push_back({handle, path, internalName.empty() ? deriveInternalName(path, named) : internalName});
    m_currentDataFile = handle;
    // The file classes that the libraries have used without a data file now use the one just opened, whichever
    // road opened it: a command, the library's own data file behind its first record command, or the notation.
    for (const auto& library : m_libraries) attachClassesToDataFile(&library->file(), {.from = nullptr, .to = handle});
    if (!m_dataFileOpen) {
        makeDefaultDataFile(path);
        m_dataFileOpen = true;
        runAppEventNow(AppEvents::kFirstDataFileOpened, true);
    }
    Service<LibraryLifecycle>::get().dataFilesChanged();
    return 0;
}

void AppLibraries::makeDefaultDataFile(const std::string& path) {
    // Every open library takes the first data file as the one it opens beside itself; a data file's header holds
    // nothing that could keep it from doing so. The path is kept whole, case and folder included, so that the
    // library finds the file again wherever it was and whatever the folder it runs in.
    const Value opened = Value::ofText(std::filesystem::absolute(path).native());
    for (const auto& library : m_libraries)
        (void)library->file().setLibraryProperty(kCompanionPathPreference, opened, true);
}

void AppLibraries::closeDataFile(DataFileHandle* file) {
    if (!file) {
        while (!m_dataFiles.empty()) closeDataFile(m_dataFiles.back().handle);
        return;
    }
    const auto found = std::ranges::find(m_dataFiles, file, &OpenDataFile::handle);
    if (found == m_dataFiles.end()) return;
    m_dataFiles.erase(found);
    if (m_currentDataFile == file) m_currentDataFile = m_dataFiles.empty() ? nullptr : m_dataFiles.front().handle;
    if (m_dataFiles.empty() && m_dataFileOpen) {
        runAppEventNow(AppEvents::kLastDataFileClosed);
        m_dataFileOpen = false;
    }
    pardo::closeDataFile(*file);
    Service<LibraryLifecycle>::get().dataFilesChanged();
}

DataFileHandle* AppLibraries::findDataFileByName(std::string_view name) const {
    const auto found =
        std::ranges::find_if(m_dataFiles, [&](const OpenDataFile& open) { return sameText(open.name, name, true); });
    return found == m_dataFiles.end() ? nullptr : found->handle;
}

bool AppLibraries::renameDataFile(DataFileHandle& file, std::string name) {
    const auto found = std::ranges::find(m_dataFiles, &file, &OpenDataFile::handle);
    if (found == m_dataFiles.end() || name.empty()) return false;
    found->name = std::move(name);
    Service<LibraryLifecycle>::get().dataFilesChanged();
    return true;
}

void AppLibraries::setCurrentGlobalContext(DataFileHandle* file) {
    if (file == m_currentDataFile || std::ranges::find(m_dataFiles, file, &OpenDataFile::handle) == m_dataFiles.end())
        return;
    m_currentDataFile = file;
    Service<LibraryLifecycle>::get().dataFilesChanged();
}

int16_t AppLibraries::openCompanionDataFile(OpenLibrary* library) {
    if (!library) library = m_current;
    if (!isOpen(library)) return kNotDone;
    // A name without a folder, or with a relative one, lies beside the library, as the file that it names by default.
    const std::filesystem::path libraryPath(library->path());
    std::filesystem::path path(library->file().libraryProperty(kCompanionPathPreference).toText().view());
    if (path.empty()) path = std::filesystem::path(libraryPath).replace_extension(kCompanionExtension);
    if (path.is_relative()) path = libraryPath.parent_path() / path;
    if (const int16_t error = openDataFile(path.native(), false, false); error != 0) return error;
    // Both queues wait while the user chooses what to do with the file.
    m_companionChosen = false;
    for (EventQueue* queue : {&mainEventQueue(), &methodQueue()})
        queue->postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::FlagSet, &m_companionChosen));
    return 0;
}

void AppLibraries::companionDataFileChosen(bool failed) {
    m_companionChosen = true;
    if (!failed) return;
    mainEventQueue().clear();
    methodQueue().clear();
}

namespace {

/// The kinds of window objects that command 62 steps through: the library's own windows.
bool isLibraryWindowKind(int32_t kind) {
    constexpr std::array<int32_t, 7> kKinds = {200, 300, 400, 500, 600, 610, 620};
    return std::ranges::find(kKinds, kind) != kKinds.end();
}

int32_t windowKindOf(const NativeWindow& window) {
    const DesktopObject* object = window.windowObject();
    return object ? object->objectKind() : 0;
}

}  // namespace

void AppLibraries::notifyAllLibraries() {
    setCursorShape(CursorShape::Busy);
    // Saving may open or close windows, and even libraries: the editors are gathered first and held by handles.
    for (size_t at = 0; at < m_libraries.size(); ++at) {
        const Library& library = m_libraries[at]->file();
        std::vector<Handle<ScreenObject>> editors;
        for (NativeWindow* window = nullptr; nextWindow(window);) {
            auto* object = dynamic_cast<ScreenObject*>(window->windowObject());
            if (object && object->belongsToLibrary(library)) editors.push_back(handleOf(object));
        }
        for (const Handle<ScreenObject>& editor : editors)
            if (ScreenObject* object = editor.get()) object->notify(kSaveEditsNotification, 0, 0);
    }
}

void AppLibraries::nextLibraryWindow(bool backwards) {
    NativeWindow* front = frontWindow();
    if (!front) return;
    const DesktopObject* owner = front->ownerObject();
    NativeWindow* chosen = nullptr;
    for (NativeWindow* window = nullptr; backwards ? previousWindow(window) : nextWindow(window);) {
        if (window == front || window->ownerObject() == owner || !window->isVisible()) continue;
        if (!isLibraryWindowKind(windowKindOf(*window))) continue;
        chosen = window;
        break;
    }
    if (!chosen) return;
    chosen->bringToFront(true);
    if (!backwards && isLibraryWindowKind(windowKindOf(*front))) front->sendToBack();
}

void AppLibraries::startLibrary(OpenLibrary& library, const LibraryStart& start) {
    if (start.installMenu || start.runStartup) {
        const std::optional<Library::ListedClass> startup =
            library.file().findClass(resourceText(kStartupClassName), kEveryClass);
        if (startup && startup->kind == LibraryClassKind::Menu) {
            if (start.installMenu) applicationMenus().installMenu(&library, startup->number, true);
            if (start.runStartup)
                (void)methodEngineLink().postMethod(library.file(), startup->number, kStartupMethod, start.parameters);
        }
    }
    if (library.file().settings().preferenceState < 0)
        mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kLibrarySettingsCommand, 0, placeOf(library)));
}

int32_t AppLibraries::placeOf(const OpenLibrary& library) const {
    for (size_t at = 0; at < m_libraries.size(); ++at)
        if (m_libraries[at].get() == &library) return static_cast<int32_t>(at + 1);
    return 0;
}

void AppLibraries::queueStartupLibrary(std::string path, LibraryStart start) {
    if (!m_startupDone) {
        m_pending.push_back({std::move(path), std::move(start)});
        return;
    }
    OpenLibrary* opened = nullptr;
    if (openLibrary({.path = std::move(path)}, &opened) == 0) startLibrary(*opened, start);
}

void AppLibraries::openStartupLibraries() {
    const bool startOptions = !isAltHeld();
    if (!m_pending.empty()) {
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        m_modeFlag = false;
        methodQueue().clear();
        OpenLibrary* opened = nullptr;
        const int16_t error = openLibrary({.path = next.path}, &opened);
        // The next waiting library follows once this one's start-up has run.
        methodQueue().postFront(
            std::make_unique<MenuCommandEvent>(static_cast<int32_t>(AppCommand::OpenStartupLibraries)));
        if (error == 0) {
            next.start.installMenu = next.start.installMenu && startOptions;
            next.start.runStartup = next.start.runStartup && startOptions;
            startLibrary(*opened, next.start);
        }
        return;
    }
    if (m_startupDone) return;
    m_startupDone = true;
    if (m_commandLineLibrary.empty()) return;
    OpenLibrary* opened = nullptr;
    if (openLibrary({.path = m_commandLineLibrary}, &opened) == 0)
        startLibrary(*opened, LibraryStart::withOptions(startOptions));
}

void AppLibraries::handleLibrariesEvent(AppEvent& event, EventSlot& /*slot*/) {
    switch (static_cast<int32_t>(event.code())) {
        case static_cast<int32_t>(AppEventCode::Close): closeLibrary(nullptr, true); break;
        case static_cast<int32_t>(AppEvents::kLastLibraryClosed):
            m_designAllowed = false;
            m_modeFlag = true;
            break;
        case static_cast<int32_t>(AppEvents::kLastDataFileClosed):
            broadcastToWindows(kDataFilesClosedNotification, 0, 0);
            break;
        case static_cast<int32_t>(AppEventCode::Idle):
            if (!m_startupDone && methodQueue().isEmpty())
                mainEventQueue().postFront(
                    std::make_unique<MenuCommandEvent>(static_cast<int32_t>(AppCommand::OpenStartupLibraries)));
            break;
        case static_cast<int32_t>(AppEventCode::Fatal): closeAllWindows(); break;
        default: break;
    }
}

int32_t AppLibraries::openLibrary(std::string_view path, bool runStartup) {
    OpenLibrary* opened = nullptr;
    const int16_t error = openLibrary({.path = std::string(path)}, &opened);
    if (error == 0) startLibrary(*opened, {.installMenu = true, .runStartup = runStartup, .parameters = {}});
    return error;
}

bool AppLibraries::closeLibrary(std::string_view name) {
    OpenLibrary* library = findByName(name);
    if (!library) return false;
    closeLibrary(library);
    return true;
}

int32_t AppLibraries::executeCommand(std::string_view library, std::string_view command) {
    constexpr int32_t kNotOpen = 0;
    OpenLibrary* running = findByName(library);
    if (!running) return kNotOpen;
    OpenLibrary* previous = m_current;
    setCurrentLibrary(running, false);
    // Also when the line's work is given up on the way back to the main loop. The line may have closed the library
    // that was current before it.
    const platform::ScopeExit putBack([&] {
        if (!previous || isOpen(previous)) setCurrentLibrary(previous, false);
    });
    std::string message;
    return interop::interopHost().runMethodText(command, message);
}

std::optional<std::string> AppLibraries::evaluateItem(std::string_view item, std::string_view library) {
    const OpenLibrary* scope = library.empty() ? nullptr : findByName(library);
    if (!library.empty() && !scope) return std::nullopt;
    Value value;
    if (!interop::interopHost().evaluateIn({.library = scope ? &scope->file() : nullptr}, item, value))
        return std::nullopt;
    return std::string(value.toText().view());
}

void AppLibraries::abandonWork() {
    // Before the main loop runs there is no recovery point to go back to.
    if (isMainLoopRunning()) resumeMainLoop();
}

void AppLibraries::bringForward() {
    platform::desktop::MainWindow* window = mainWindow();
    if (!window) return;
    if (window->state() == platform::desktop::WindowState::Minimized)
        window->setState(platform::desktop::WindowState::Normal);
    window->activate();
}

bool AppLibraries::isAltDown() const {
    return isAltHeld();
}

}  // namespace pardo
