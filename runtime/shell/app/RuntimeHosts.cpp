/*
 * Carries the calls that lower layers make through their host interfaces over to the one
 * Application, to the working message and to the system tables. The answers are not cached: each
 * call asks the application again, so a change of current library, list or data file shows at the
 * next call. Where a current library is needed and there is none, most answers fall back to an
 * empty text or a null pointer. RuntimeHosts builds the objects and installs them together.
 */
#include "runtime/shell/app/RuntimeHosts.h"

#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo {

void RuntimeShellHost::offerToLayers(AppEvent& event, EventSlot& slot) {
    m_app.offerToLayers(event, slot);
}

// An event of the Application kind leaves here with its slot untouched.
void RuntimeShellHost::handleAppEvent(Event& event, EventSlot& slot) {
    // Application events reach the layers through offerToLayers; the others meet only the run-state layer.
    if (event.kind() != EventKind::Application) m_app.handleDialogsEvent(event, slot);
}

void RuntimeShellHost::setCurrentEventParameters(const EventParameters& parameters) {
    m_app.setCurrentEventParameters(parameters);
}

// Points at the application's own record, not a copy, so what the caller changes through it is
// what the items of group 100 read next.
EventParameters* RuntimeShellHost::currentEventParameters() {
    return &m_app.currentEventParameters();
}

int RuntimeShellHost::runState() const {
    return m_app.runMode();
}

bool RuntimeShellHost::modeFlag() const {
    return m_app.modeFlag();
}

// Reads the flag back instead of taking the change for granted: true means that the mode is off
// now, also when it was off before.
bool RuntimeShellHost::leaveMode() {
    m_app.setModeFlag(false, false);
    return !m_app.modeFlag();
}

void RuntimeShellHost::leaveModeOnActivation(bool emptyQueue) {
    m_app.setModeFlag(false, emptyQueue);
}

// Passes true for the argument that leaveModeOnActivation calls `emptyQueue`, whereas leaveMode
// passes false.
void RuntimeShellHost::enterMode() {
    m_app.setModeFlag(true, true);
}

// The mode overrides the preference: while its flag is set the answer is false, and the base class
// is not asked.
bool RuntimeShellHost::stateEventsPref(const ScreenObject* object) {
    return !m_app.modeFlag() && ShellHost::stateEventsPref(object);
}

bool RuntimeShellHost::mouseEventsPref(const ScreenObject* object) {
    return m_app.mouseEventsPref(object);
}

bool RuntimeShellHost::secondaryMousePref(const ScreenObject* object) {
    return m_app.secondaryMousePref(object);
}

bool RuntimeShellHost::keyEventsPref(const ScreenObject* object) {
    return m_app.keyEventsPref(object);
}

bool RuntimeShellHost::liveScrollingPref(const ScreenObject* /*object*/) {
    return m_app.libraryAllowsLiveScroll(m_app.currentLibrary());
}

bool RuntimeHost::isWorkingMessageOpen() const {
    return workingMessage().isOpen();
}

// Asks for a counter, which setWorkingMessageCount then sets or adds to.
void RuntimeHost::openWorkingMessage(TextId text) {
    workingMessage().open({.withCounter = true}, static_cast<int32_t>(text), {});
}

void RuntimeHost::closeWorkingMessage() {
    workingMessage().close();
}

void RuntimeHost::setWorkingMessageCount(int32_t count, bool add) {
    workingMessage().setCount(count, add);
}

// False means that the run state does not give this item, and `value` is then unchanged.
bool RuntimeHost::getApplicationSetting(int item, Value& value) {
    return m_app.readHashVariable(m_app.currentLibrary(), item, value);
}

bool RuntimeHost::setApplicationSetting(int item, const Value& value) {
    return m_app.writeHashVariable(m_app.currentLibrary(), item, value);
}

std::string RuntimeHost::dateFormatEntry(int entry) const {
    const OpenLibrary* library = m_app.currentLibrary();
    return library ? system_tables::dateFormatEntry(&library->file(), entry, false) : std::string();
}

int RuntimeHost::centuryBase() const {
    return m_app.libraryBaseYear(m_app.currentLibrary());
}

// The desktop's own data file host does the picture conversion and the settings; the application
// is asked for the library path.
RuntimeDataFileHost::RuntimeDataFileHost(Application& app) : m_app(app), m_desktop(app) {}

bool RuntimeDataFileHost::confirm(std::string_view question) {
    return askYesNo(0, question);
}

void RuntimeDataFileHost::alert(std::string_view message) {
    alertMessage(0, message);
}

void RuntimeDataFileHost::setWorkingMessageText(std::string_view text) {
    workingMessage().setText(0, text);
}

std::string RuntimeDataFileHost::currentLibraryPath() const {
    const OpenLibrary* library = m_app.currentLibrary();
    return library ? library->path() : std::string();
}

// The pointers are borrowed from the application's open libraries and must not be kept beyond the
// closing of a library.
std::vector<Library*> RuntimeApplicationLayer::openLibraries() {
    std::vector<Library*> libraries;
    for (const auto& library : m_app.libraries()) libraries.push_back(&library->file());
    return libraries;
}

std::vector<ApplicationLayer::ClassEntry> RuntimeApplicationLayer::libraryClasses(Library* library) {
    constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};
    std::vector<ClassEntry> entries;
    if (!library) return entries;
    // Each class number found is the starting point for the next search. With classes 3 and 7 the
    // calls pass 0, 3 and 7, and the last finds nothing and ends the loop.
    for (auto listed = library->nextClass(0, kEveryClass); listed;
         listed = library->nextClass(listed->number, kEveryClass))
        entries.push_back({.number = static_cast<int32_t>(listed->number),
                           .name = std::string(listed->name.view()),
                           .isFileClass = listed->kind == LibraryClassKind::File});
    return entries;
}

Library* RuntimeApplicationLayer::defaultLibrary() {
    OpenLibrary* library = m_app.currentLibrary();
    return library ? &library->file() : nullptr;
}

// A library that the application does not have open gets an empty name.
std::string RuntimeApplicationLayer::libraryName(const Library* library) {
    const OpenLibrary* open = m_app.findByFile(library);
    return open ? open->name() : std::string{};
}

bool RuntimeApplicationLayer::hasPreference(const Library* library, LibraryPreference preference) {
    return m_app.prefFlag(m_app.findByFile(library), static_cast<int>(preference));
}

DataFileHandle* RuntimeApplicationLayer::currentDataFile() {
    return m_app.currentDataFile();
}

// Copies the handles alone; the files stay with the application.
std::vector<DataFileHandle*> RuntimeApplicationLayer::openDataFiles() {
    std::vector<DataFileHandle*> files;
    for (const OpenDataFile& file : m_app.dataFiles()) files.push_back(file.handle);
    return files;
}

ItemRef RuntimeApplicationLayer::currentList() {
    return m_app.currentList();
}

// Goes by the library given, whereas RuntimeHost's function of the same name goes by the current
// one.
std::string RuntimeApplicationLayer::dateFormatEntry(const Library* library, int entry) {
    return system_tables::dateFormatEntry(library, entry, false);
}

Library* RuntimeColourHost::currentLibrary() const {
    OpenLibrary* library = m_app.currentLibrary();
    return library ? &library->file() : nullptr;
}

LibraryColours RuntimeColourHost::libraryColours(Library& library) const {
    return system_tables::libraryColours(library);
}

// The hosts are declared before the scopes that install them, and members are destroyed in reverse
// order. Each host is therefore withdrawn before it is destroyed; moving a scope above its host
// would break that.
RuntimeHosts::RuntimeHosts(Application& app)
    : m_shell(app), m_host(app), m_dataFiles(app), m_application(app), m_colours(app), m_desktop(app) {}

}  // namespace pardo
