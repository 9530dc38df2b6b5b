#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop/Geometry.h"

namespace platform::desktop {

/// The connection to the desktop: an X display, or Qt's offscreen platform, on which nothing needs a screen.
/// One per process, opened on the runtime's main thread and used only there, except wake().
class Display {
public:
    /// The platform named by QT_QPA_PLATFORM, else "xcb" when DISPLAY is set, else "offscreen".
    static std::string defaultPlatform();
    /// Opens the display once; later calls answer whether the first one worked. False when the platform is not
    /// there, such as xcb without a reachable X server.
    static bool open(std::string_view programName, std::string_view platform = defaultPlatform());
    [[nodiscard]] static bool isOpen();
    [[nodiscard]] static std::string platformName();
    /// True on a platform without a screen: dialogs cannot be answered there.
    [[nodiscard]] static bool isHeadless();

    /// The primary screen's size in pixels, and the part of it left for windows.
    [[nodiscard]] static Size screenSize();
    [[nodiscard]] static Rect workArea();
    /// The runtime draws at 96 pixels per inch on every screen.
    static constexpr int kPixelsPerInch = 96;
    [[nodiscard]] static int doubleClickMilliseconds();
    static void beep();
};

/// Runs the desktop's own event loop. Its handlers only queue input (Input.h), so no runtime code runs beneath it.
class Pump {
public:
    /// Handles what the desktop has waiting, without waiting.
    static void processPending();
    /// Handles the desktop's events until input is queued, wake() is called or the timeout passes; a negative
    /// timeout waits without end. True when input is waiting.
    static bool waitForInput(std::chrono::milliseconds timeout);
    /// Ends a wait. Any thread, and signal handlers, may call it.
    static void wake();

    /// Calls onReadable from the pump whenever the descriptor can be read, until unwatch(). The callback must
    /// only queue work and wake the loop.
    static void watch(int descriptor, std::function<void()> onReadable);
    /// As watch(), but onReadable runs once, when the descriptor can next be read, until rearm(). For data that a
    /// later pass of the loop takes: a loop nested in between, which does not take it, is woken once, not on every
    /// turn.
    static void watchOnce(int descriptor, std::function<void()> onReadable);
    /// Watches a descriptor of watchOnce() again; nothing for one that is not watched.
    static void rearm(int descriptor);
    static void unwatch(int descriptor);
};

}  // namespace platform::desktop
