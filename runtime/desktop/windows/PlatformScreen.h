#pragma once

#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

/// Joins the window manager to the platform's main window: the input that the platform's handlers queued becomes
/// the window manager's input, and its composed image is shown in the main window. Needs an open display and a main
/// window; for the runtime's one thread.
class PlatformScreen final : public ScreenLink {
public:
    /// Connects to the current main window and sizes the window manager's screen to its client area.
    PlatformScreen();
    ~PlatformScreen() override;
    PlatformScreen(const PlatformScreen&) = delete;
    PlatformScreen& operator=(const PlatformScreen&) = delete;

    void collectInput(std::optional<uint64_t> timeout) override;
    void present(const Image& image, const RectList& changed) override;
    void resizeMainWindow(int width, int height) override;

    /// Hands everything queued by the platform to the window manager, without waiting.
    static void drainInput();
};

}  // namespace pardo
