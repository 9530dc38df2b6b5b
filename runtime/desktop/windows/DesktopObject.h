#pragma once

#include <cstdint>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

class NativeWindow;

/// The object kinds that the desktop layer tells apart.
enum class ObjectKind : int32_t {
    Plain = 0,
    ListField = 1029,
    Toolbar = 32347,
    BuiltIn400 = 400,
    WindowInstance = 700,
    BuiltIn900 = 900,
};

/// What a native window needs of the screen object that it shows, and of the fields it names. The shell's screen
/// objects implement it; the desktop layer holds them through handles, so a destroyed object never answers.
class DesktopObject : public Tracked {
public:
    virtual ~DesktopObject() = default;

    virtual int32_t objectKind() const = 0;
    /// The number of the icon that the window shows when minimised.
    virtual int32_t iconNumber() const { return kDefaultIcon; }
    /// The object shows in `window`, or in none.
    virtual void setNativeWindow(NativeWindow* /*window*/) {}
    /// The native window of the object or of the window that holds it.
    virtual NativeWindow* nativeWindow() const { return nullptr; }
    /// Where a caret of this object may show: the scroll offset of its pane and the pane's visible rectangle, in
    /// the client coordinates of its native window.
    virtual void caretPane(ScreenPoint& scrollOffset, ScreenRect& visible) const;
    /// Both scroll bars or a status area show, so that a sizable window draws its size grip in the corner.
    virtual bool showsSizeGrip() const { return false; }
    /// Text fields widen a one-pixel caret.
    virtual bool isTextField() const { return false; }
    /// The window is closing: fields finish their work and the object is told.
    virtual void windowClosing() {}
    /// This object owns other windows and its own is closing: it closes itself.
    virtual void closeAsOwner() {}
    /// The size that the content asks for, as a client rectangle.
    virtual ScreenRect contentRect() const { return {}; }
    /// A press of the first button with Alt held, which windows otherwise pass over, goes to the window when this is
    /// true for the point of its client area where it went down: a control there gives Alt and a click a meaning of
    /// its own.
    virtual bool takesAltPress(ScreenPoint /*point*/) { return false; }

    static constexpr int32_t kDefaultIcon = 2000;
};

/// What the window lists ask of the layers above them; the defaults answer for a runtime without them.
class WindowSystemHooks {
public:
    virtual ~WindowSystemHooks() = default;
    /// The owner's window is closing: the windows that it owns are told, and it stops being the active object.
    virtual void ownerClosing(DesktopObject& /*owner*/) {}
    /// The current field of a window was replaced; the focus field follows when it was the old one.
    virtual void currentFieldReplaced(DesktopObject* /*old*/, DesktopObject* /*replacement*/) {}
    /// No window of a window instance is left.
    virtual void lastInstanceWindowClosed() {}
    /// The window-list menu shows the titles of the open windows.
    virtual void refreshWindowMenu() {}
    /// While an external runs, closed windows wait.
    virtual bool isDestructionSuspended() const { return false; }
    virtual bool isToolbarWindow(const NativeWindow& /*window*/) const { return false; }
    /// The part of the main client area that docked toolbars leave free.
    virtual ScreenRect freeClientArea(const ScreenRect& mainClient) const { return mainClient; }
    /// The active object, which focus notifications and the activation upkeep set.
    virtual void activeOwnerChanged(DesktopObject* /*owner*/) {}
    /// An open window of id 670 stores its position before a standard placement.
    virtual void storeWindowPosition(NativeWindow& /*window*/) {}
    /// The standard placement `code` as a rectangle and whether it cascades; false when there is none.
    virtual bool standardPlacement(int /*code*/, ScreenRect& /*rect*/, bool& /*cascade*/) const { return false; }
};

inline WindowSystemHooks& windowSystemHooks() {
    return Service<WindowSystemHooks>::get();
}

}  // namespace pardo
