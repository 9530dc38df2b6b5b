#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/shell/app/AppLibraries.h"

namespace pardo {

class AppEvent;
class EventSlot;

/// The development layer: the method debugger's event trace and the design and debug menus. Without the
/// development tools it keeps only the mode flag that its constructor sets.
class AppLayer3 : public AppLibraries {
public:
    explicit AppLayer3(std::filesystem::path programFolder);
    void handleLayer3Event(AppEvent& event, EventSlot& slot);
    /// The method debugger traces events; never, without the development tools.
    bool isEventTraceOn() const { return false; }
};

/// The dialog and run-state layer: the data-entry mode and the switch of the mode flag.
class AppDialogs : public AppLayer3 {
public:
    /// The data-entry modes of `runMode`; 3 says that an entry has finished and waits to be completed.
    static constexpr int32_t kEntryFinished = 3;

    explicit AppDialogs(std::filesystem::path programFolder);
    void handleDialogsEvent(AppEvent& event, EventSlot& slot);

    int32_t runMode() const { return m_runMode; }
    void setRunMode(int32_t mode) { m_runMode = mode; }
    /// Switches the mode flag, which holds the method queue; nothing happens when it has that value already. Every
    /// window hears of the new value; leaving the mode empties the method queue with `emptyQueue`, closes the
    /// windows marked for closing and tells the active window object. Leaving the mode cannot be refused without
    /// the method debugger.
    void setModeFlag(bool on, bool emptyQueue);
    /// Completes a finished data entry; the window layer takes it over.
    void finishDataEntry() { m_runMode = 0; }

private:
    int32_t m_runMode = 0;
};

/// The one application object: the six layers from `AppPlatform` up, each with its start-up, its share of the
/// application events and its state. `init` runs the layers' start-up from the bottom; events reach the layers'
/// handlers through one array, walked from either end.
class Application final : public AppDialogs {
public:
    explicit Application(std::filesystem::path programFolder);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    /// Sets "ZARNO" and starts the layers; the first failure's code, or 0.
    [[nodiscard]] int16_t init(const CommandLine& commandLine);
    /// Offers an application event to the layers in the order it asks for, until one answers.
    void offerToLayers(AppEvent& event, EventSlot& slot);

    /// The quit: libraries and windows closed, the close event, the window position saved. When the session ends,
    /// the main window is left to the desktop.
    int shutdown(bool sessionEnding);
};

/// The application object while one exists, else null.
Application* application();

}  // namespace pardo
