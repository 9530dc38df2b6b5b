#pragma once

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/app/DesktopServices.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/desktop/windows/DesktopHost.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/MethodEngineLink.h"

namespace pardo {

class Application;

/// The shell's answers to what the layers below ask of the application: one object for each interface, all of them
/// over the one application object. `RuntimeHosts` installs them for the length of its life.
class RuntimeShellHost final : public ShellHost {
public:
    explicit RuntimeShellHost(Application& app) : m_app(app) {}
    void offerToLayers(AppEvent& event, EventSlot& slot) override;
    void handleAppEvent(Event& event, EventSlot& slot) override;
    void setCurrentEventParameters(const EventParameters& parameters) override;
    EventParameters* currentEventParameters() override;
    int runState() const override;
    bool modeFlag() const override;
    bool leaveMode() override;
    void leaveModeOnActivation(bool emptyQueue) override;
    void enterMode() override;
    bool stateEventsPref(const ScreenObject* object) override;
    bool mouseEventsPref(const ScreenObject* object) override;
    bool secondaryMousePref(const ScreenObject* object) override;
    bool keyEventsPref(const ScreenObject* object) override;
    /// Goes by the current library, as the scroll bars of every window do.
    bool liveScrollingPref(const ScreenObject* object) override;

private:
    Application& m_app;
};

class RuntimeHost final : public DesktopHost {
public:
    explicit RuntimeHost(Application& app) : m_app(app) {}
    bool isWorkingMessageOpen() const override;
    void openWorkingMessage(TextId text) override;
    void closeWorkingMessage() override;
    void setWorkingMessageCount(int32_t count, bool add) override;
    bool errorItemsExpired() const override { return methodEngineLink().errorItemsExpired(); }
    void keepErrorItems() override { methodEngineLink().keepErrorItems(); }
    /// The items of group 100 that the run state gives.
    bool getApplicationSetting(int item, Value& value) override;
    bool setApplicationSetting(int item, const Value& value) override;
    /// From the current library's "#DFORMS", coded.
    std::string dateFormatEntry(int entry) const override;
    /// The base year of the current library.
    int centuryBase() const override;

private:
    Application& m_app;
};

class RuntimeDataFileHost final : public DataFileHost {
public:
    explicit RuntimeDataFileHost(Application& app);
    bool confirm(std::string_view question) override;
    void alert(std::string_view message) override;
    void setWorkingMessageText(std::string_view text) override;
    bool isWorkingMessageOfMethod() const override { return methodEngineLink().isWorkingMessageOfMethod(); }
    void raiseRuntimeError(DataFileError error) override { methodEngineLink().raiseRuntimeError(error); }
    bool convertPictureToBitmap(MemHandle& picture) override { return m_desktop.convertPictureToBitmap(picture); }
    std::string currentLibraryPath() const override;
    std::string activeLibraryPath() const override { return currentLibraryPath(); }
    std::string readSetting(std::string_view section, std::string_view key) override {
        return m_desktop.readSetting(section, key);
    }
    void writeSetting(std::string_view section, std::string_view key, std::string_view value) override {
        m_desktop.writeSetting(section, key, value);
    }

private:
    Application& m_app;
    DesktopDataFileHost m_desktop;
};

class RuntimeApplicationLayer final : public ApplicationLayer {
public:
    explicit RuntimeApplicationLayer(Application& app) : m_app(app) {}
    std::vector<Library*> openLibraries() override;
    std::vector<ClassEntry> libraryClasses(Library* library) override;
    Library* defaultLibrary() override;
    std::string libraryName(const Library* library) override;
    /// The library's preference flag of that number (the enumeration's values are the flag numbers).
    bool hasPreference(const Library* library, LibraryPreference preference) override;
    DataFileHandle* currentDataFile() override;
    std::vector<DataFileHandle*> openDataFiles() override;
    ItemRef currentList() override;
    /// Coded, from the library's "#DFORMS".
    std::string dateFormatEntry(const Library* library, int entry) override;

private:
    Application& m_app;
};

/// The colours of each library are those of its system tables.
class RuntimeColourHost final : public ColourHost {
public:
    explicit RuntimeColourHost(Application& app) : m_app(app) {}
    Library* currentLibrary() const override;
    LibraryColours libraryColours(Library& library) const override;

private:
    Application& m_app;
};

/// Every interface above installed, and the desktop's services, while it lives.
class RuntimeHosts {
public:
    explicit RuntimeHosts(Application& app);
    RuntimeHosts(const RuntimeHosts&) = delete;
    RuntimeHosts& operator=(const RuntimeHosts&) = delete;

private:
    RuntimeShellHost m_shell;
    RuntimeHost m_host;
    RuntimeDataFileHost m_dataFiles;
    RuntimeApplicationLayer m_application;
    RuntimeColourHost m_colours;
    DesktopServices m_desktop;
    Service<ShellHost>::Scope m_shellScope{m_shell};
    Service<Host>::Scope m_hostScope{m_host};
    Service<DataFileHost>::Scope m_dataFileScope{m_dataFiles};
    Service<ApplicationLayer>::Scope m_applicationScope{m_application};
    Service<ColourHost>::Scope m_colourScope{m_colours};
    Service<Desktop>::Scope m_desktopScope{m_desktop};
};

}  // namespace pardo
