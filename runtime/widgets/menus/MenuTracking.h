#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/widgets/menus/MenuBarView.h"
#include "runtime/widgets/menus/MenuPainting.h"

namespace pardo {

class Event;
class MenuRef;
class NativeWindow;

/// What a tracked menu answers: the chosen item's event, or that the press stayed inside the caller's rectangle.
struct MenuChoice {
    std::unique_ptr<Event> event;
    uint16_t identifier = 0;
    bool insideMarker = false;
};

/// Makes the menus ready to be used, as a menu opens or before a shortcut is looked up: the Edit menu is brought up
/// to date, the window in front says which edit commands it offers now (user-interface event 46), and the runtime
/// prepares its own menus.
void prepareMenusForUse();

/// One run of a menu with the mouse or the keyboard: the pop-ups shown as top-most windows of the window manager,
/// a cascade each in its own, and a nested loop over the queue until an item is chosen or the menu is left. While
/// it runs, the runtime hears the menu's init, select, idle and command events; other windows still paint.
class MenuTracker {
public:
    /// From the bar: the titles switch as the mouse or the arrow keys move along it.
    static MenuChoice trackBar(uint16_t menu, bool byKeyboard);
    /// A pop-up with its top-left at `where` (main-window client coordinates).
    static MenuChoice trackPopup(uint16_t menu, ScreenPoint where);
    /// The tracker that runs now, if any.
    static MenuTracker* active();
    /// The item chosen from the bar runs as a menu command; in help mode it asks for its help instead.
    static void runChosen(const MenuChoice& choice);

private:
    struct Level {
        uint16_t menu = 0;
        WindowId window = 0;
        ScreenRect frame;
        PopupLayout layout;
        int highlighted = -1;
    };

    MenuTracker(bool fromBar, bool byKeyboard);
    ~MenuTracker();
    MenuChoice run();

    void openBarMenu(uint16_t menu);
    void openLevel(uint16_t menu, ScreenPoint where);
    void closeLevelsFrom(size_t level);
    void paintLevel(const Level& level);
    void highlight(size_t level, int item);
    void choose(size_t level, int item);
    void finish(std::unique_ptr<Event> event, uint16_t identifier);

    void handle(const Message& message);
    void handleKey(uint32_t virtualKey);
    void moveHighlight(int step);
    void stepBar(int step);
    void handleMouse(const Message& message);
    void handleBarMouse(const Message& message);
    /// The level and item under a point of the main window's client area; level -1 for none.
    std::pair<int, int> itemAt(ScreenPoint point) const;

    bool m_fromBar;
    bool m_keyboard;
    bool m_done = false;
    bool m_buttonWasDown = false;
    uint16_t m_barMenu = 0;
    std::vector<Level> m_levels;
    MenuChoice m_choice;
    WindowId m_previousFocus = 0;
    MenuTracker* m_outer = nullptr;
};

/// The runtime's menu bar in the top strip of the main window's frame: it paints the installed menus' titles and
/// starts tracking on a press. Install one for the life of the main window.
class MenuBarStrip final : public MenuBarView, public FrameStripPainter {
public:
    MenuBarStrip();
    ~MenuBarStrip() override;
    MenuBarStrip(const MenuBarStrip&) = delete;
    MenuBarStrip& operator=(const MenuBarStrip&) = delete;

    void redraw() override;
    void paintStrips(Image& main, const ScreenRect& top, const ScreenRect& bottom) override;
    void stripInput(const Message& message) override;
    HitCode bottomStripHit(ScreenPoint point, const ScreenRect& bottom) const override;

    /// The menu whose title is highlighted while it is open, 0 for none.
    void setOpenMenu(uint16_t menu, bool keyboard);

    /// The bottom strip is the help line's, when it shows one.
    void setBottomPainter(FrameStripPainter* painter, int height);

private:
    Service<MenuBarView>::Scope m_scope;
    uint16_t m_open = 0;
    bool m_keyboard = false;
    FrameStripPainter* m_bottom = nullptr;
    int m_bottomHeight = 0;
};

}  // namespace pardo
