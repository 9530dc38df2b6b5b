#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/desktop/Geometry.h"
#include "platform/desktop/Image.h"
#include "platform/desktop/Region.h"

namespace platform::desktop {

enum class WindowState : uint8_t { Hidden, Normal, Minimized, Maximized };

/// Cursor shapes that the desktop draws itself.
enum class StandardCursor : uint8_t {
    Arrow,
    Busy,
    ArrowBusy,
    TextBeam,
    Cross,
    Move,
    SizeHorizontal,
    SizeVertical,
    SplitHorizontal,
    SplitVertical,
    Help,
    Forbidden,
    Hand
};

/// The program's one top-level window. It shows a frame image that the runtime composes: everything inside the
/// client area is the runtime's drawing. Its input goes to the InputQueue. Needs an open display; main thread only.
class MainWindow {
public:
    MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    /// The open main window, or null.
    static MainWindow* current();

    void setTitle(std::string_view utf8);
    /// The client area's place on the screen.
    void setGeometry(const Rect& client);
    [[nodiscard]] Rect geometry() const;
    /// The outer frame's place on the screen, with the desktop's decoration.
    [[nodiscard]] Rect frameGeometry() const;
    [[nodiscard]] Size clientSize() const;
    void setMinimumSize(Size size);

    void setState(WindowState state);
    [[nodiscard]] WindowState state() const;
    void activate();
    [[nodiscard]] bool isActive() const;

    /// The image that the window shows, as large as the client area (it follows a resize at once, keeping its
    /// top-left pixels). Change it, then present the changed part.
    [[nodiscard]] Image& frame();
    /// Shows the region of the frame on the screen at the desktop's next paint.
    void present(const Region& changed);
    /// Paints what was presented now, without waiting for the loop.
    void flush();

    void setCursor(StandardCursor shape);
    /// A cursor from a PNG picture whose transparent pixels let the window show; false for bytes that are not one.
    bool setCursor(std::span<const uint8_t> png, Point hotSpot);

    /// Places the window inside another X window, given by its id, at its top-left and with its size; false on a
    /// platform other than xcb.
    bool embedInto(uint64_t x11Window);
    [[nodiscard]] uint64_t nativeId() const;

    /// Client to screen coordinates and back.
    [[nodiscard]] Point toScreen(Point client) const;
    [[nodiscard]] Point fromScreen(Point screen) const;

private:
    friend struct MainWindowAccess;
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace platform::desktop
