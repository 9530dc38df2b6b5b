#pragma once

#include <string_view>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class NativeWindow;
class ToolbarWindow;

/// What toolbars ask of the application around them: the main window's work area and look, the windows that the top
/// and left docks push aside, and the queues that a control's action goes to. The answers here are those of a
/// runtime without a main window: a work area of 640 by 480, the classic toolbar style, and actions that go nowhere.
class ToolbarHost {
public:
    virtual ~ToolbarHost() = default;

    /// The main window's client area.
    virtual ScreenRect workArea() const { return {0, 0, kDefaultWidth, kDefaultHeight}; }
    /// Property 719 of the runtime options: 0 the classic style, 1 and 2 the flat ones.
    virtual int toolbarStyle() const { return 0; }
    /// Keeps a new style; false where the style cannot change.
    virtual bool setToolbarStyle(int /*style*/) { return false; }
    /// Whether the front window of the window lists shows.
    virtual bool isFrontWindowVisible() const { return false; }
    virtual bool newLook() const { return true; }
    /// The height of a floating frame's caption.
    virtual int captionHeight() const { return kCaptionHeight; }
    /// The width of a text in the toolbars' font, a tooltip's or a floating frame's caption, and the height of the
    /// tooltip's font.
    virtual int toolbarTextWidth(std::string_view text) const {
        return static_cast<int>(text.size()) * kAverageCharWidth;
    }
    virtual int tooltipFontHeight() const { return kFontHeight; }
    /// Docks, frames, toolbars or the tooltip changed: what shows them is to follow.
    virtual void toolbarsChanged() {}
    /// The shown window whose timer drives the tooltips, while toolbars show in windows.
    virtual NativeWindow* hoverWindow() const { return nullptr; }
    /// The window that shows a toolbar window; null while it shows in none.
    virtual NativeWindow* windowOf(const ToolbarWindow& /*window*/) const { return nullptr; }
    /// The application's windows move by this much, as a dock appears or grows.
    virtual void moveWindows(int /*dx*/, int /*dy*/) {}
    /// False when the command's menu state marks it unavailable or disabled.
    virtual bool isCommandAvailable(int /*command*/) { return true; }
    /// A command event with the application command.
    virtual void postCommand(int /*command*/) {}
    /// A method instance of the class's method at the front of the method queue, with the toolbar event of the control
    /// ahead of it.
    virtual void postMethod(const ClassRef& /*owner*/, int32_t /*method*/, int /*control*/) {}

    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    static constexpr int kCaptionHeight = 15;
    static constexpr int kAverageCharWidth = 6;
    static constexpr int kFontHeight = 13;
};

/// The help line of toolbar controls, which the help layer gives; without it no help shows.
class ToolbarHelp {
public:
    virtual ~ToolbarHelp() = default;

    /// The help text that the method gives for the wanted flags (1 for a disabled control, 2 for a checked button)
    /// becomes the help context under the pointer; without such a text the help context is cleared.
    virtual void showMethodHelp(const ClassRef& /*owner*/, int32_t /*method*/, int /*wanted*/) {}
    virtual void clearHelp() {}

    static constexpr int kForDisabled = 1;
    static constexpr int kForChecked = 2;
};

inline ToolbarHost& toolbarHost() {
    return Service<ToolbarHost>::get();
}

}  // namespace pardo
