#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/shell/app/AppDialogs.h"

namespace pardo {

class AppEvent;
class EventSlot;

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
    [[nodiscard]] int16_t init(const ProgramArguments& commandLine);
    /// Offers an application event to the layers in the order it asks for, until one answers.
    void offerToLayers(AppEvent& event, EventSlot& slot);

    /// The quit: SQL sessions logged off, libraries and windows closed, the close event, the window position saved.
    /// When the session ends, the main window is left to the desktop.
    int shutdown(bool sessionEnding);
};

/// The application object while one exists, else null.
Application* application();

}  // namespace pardo
