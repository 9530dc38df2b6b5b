/*
 * Runs two carets, one for a screen object and one for a bare native window, over the window
 * manager's single caret. Creating, moving and positioning the object caret only change the stored
 * state; `placeObjectCaret` brings it to the screen, called when the caret is shown or resumed. A
 * caret that is already shown therefore moves on screen only after a hide and a new show. Once
 * created, the object caret has precedence, and `setWindowCaret` then leaves it alone.
 */
#include "runtime/desktop/windows/Caret.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

namespace {

/// The platform's border width and height, which a caret of no size takes.
constexpr int kBorderSize = 1;
constexpr int kTextFieldCaretWidth = 2;

// `rect` outlives a suspension, and `suspended` remembers the window between `suspendCarets` and
// `resumeCarets`.
struct WindowCaret {
    NativeWindow* window = nullptr;
    ScreenRect rect;
    NativeWindow* suspended = nullptr;
};

CaretState objectCaret;
WindowCaret windowCaret;

// A null owner matches any active caret. Once the owning object is gone its handle yields null, so
// only a null argument still matches.
bool isFor(const DesktopObject* owner) {
    return objectCaret.active && (!owner || owner == objectCaret.owner.get());
}

WindowId ownerWindowHandle() {
    DesktopObject* owner = objectCaret.owner.get();
    NativeWindow* window = owner ? owner->nativeWindow() : nullptr;
    return window ? window->handle() : kMainWindow;
}

void destroyWindowCaret() {
    WindowManager& wm = windowManager();
    // The window manager may by now hold a caret of another window, which must stay, hence the
    // comparison of owners.
    if (windowCaret.window && wm.caretOwner() == windowCaret.window->handle()) wm.destroyCaret();
}

void placeObjectCaret() {
    DesktopObject* owner = objectCaret.owner.get();
    if (!owner) return;
    ScreenPoint offset;
    ScreenRect visible;
    owner->caretPane(offset, visible);
    // The pane grows by a pixel on each side, so that a caret just over its edge still counts as
    // inside and is not cut.
    visible = visible.inset(-1, -1);
    ScreenRect caret =
        ScreenRect::ofSize(objectCaret.x, objectCaret.y, objectCaret.width, objectCaret.height).translated(offset);
    const bool inside = visible.contains(caret);
    WindowManager& wm = windowManager();
    if (!inside || objectCaret.needsCreate) {
        // A cut caret has the wrong size for later, so the flag stays set until a placement finds
        // it wholly inside and creates it in full. It is set before the return below, so a caret
        // wholly out of view is also created later.
        objectCaret.needsCreate = !inside;
        if (!inside) caret = caret.intersected(visible);
        if (caret.isEmpty()) return;
        destroyWindowCaret();
        if (objectCaret.created) wm.destroyCaret();
        wm.createCaret(ownerWindowHandle(), caret.width(), caret.height());
        objectCaret.created = true;
    }
    wm.setCaretPosition(caret.topLeft());
    wm.showCaret(ownerWindowHandle());
}

}  // namespace

const CaretState& caretState() {
    return objectCaret;
}

void createCaretFor(DesktopObject* owner, int width, int height) {
    // Any earlier caret goes first, whoever owns it, so a null owner simply ends the current one.
    if (objectCaret.active) destroyCaretOf(nullptr);
    if (!owner) return;
    objectCaret = {};
    objectCaret.active = true;
    objectCaret.owner = Handle<DesktopObject>(*owner);
    objectCaret.height = height ? height : kBorderSize;
    objectCaret.width = width ? width : kBorderSize;
    // This follows the default for zero, so in a text field a width of 0 becomes 1 and then 2.
    if (owner->isTextField() && objectCaret.width == 1) objectCaret.width = kTextFieldCaretWidth;
    objectCaret.needsCreate = true;
}

void setCaretPosition(const DesktopObject* owner, int x, int y) {
    if (!isFor(owner)) return;
    objectCaret.x = x;
    objectCaret.y = y;
}

void moveCaretBy(const DesktopObject* owner, int dx, int dy) {
    if (!isFor(owner)) return;
    objectCaret.x += dx;
    objectCaret.y += dy;
}

void showCaretOf(const DesktopObject* owner) {
    if (!isFor(owner) || objectCaret.shown) return;
    objectCaret.shown = true;
    placeObjectCaret();
}

void hideCaretOf(const DesktopObject* owner) {
    if (!isFor(owner) || !objectCaret.shown) return;
    // `created` stays set: the caret is hidden, not destroyed, and the next show can reuse it
    // unless it needs creating.
    objectCaret.shown = false;
    windowManager().hideCaret(ownerWindowHandle());
}

void destroyCaretOf(const DesktopObject* owner) {
    if (!isFor(owner)) return;
    objectCaret.active = false;
    if (objectCaret.created) windowManager().destroyCaret();
    objectCaret.created = false;
    objectCaret.shown = false;
}

bool hasCaret(const DesktopObject* owner) {
    return isFor(owner);
}

void setWindowCaret(NativeWindow* window, const ScreenRect* rect, bool destroyOnly) {
    destroyWindowCaret();
    if (destroyOnly) {
        windowCaret.window = nullptr;
        return;
    }
    // The caret on screen belongs to the object, so the request ends here and the stored window
    // and rectangle stay as they were.
    if (objectCaret.active && objectCaret.created) return;
    if (rect) windowCaret.rect = *rect;
    if (window) windowCaret.window = window;
    if (!windowCaret.window) return;
    WindowManager& wm = windowManager();
    wm.createCaret(windowCaret.window->handle(), windowCaret.rect.width(), windowCaret.rect.height());
    wm.setCaretPosition(windowCaret.rect.topLeft());
}

void suspendCarets() {
    // The window is saved first, and cleared only after `destroyWindowCaret`, which needs it. The
    // object caret keeps `active` and `shown`, from which `resumeCarets` restores it.
    windowCaret.suspended = windowCaret.window;
    destroyWindowCaret();
    windowCaret.window = nullptr;
    if (objectCaret.active && objectCaret.created) {
        windowManager().destroyCaret();
        objectCaret.created = false;
    }
}

void resumeCarets() {
    if (objectCaret.active) {
        // The platform caret was destroyed on suspension, so moving it is not enough; a hidden one
        // is created at its next show.
        objectCaret.needsCreate = true;
        if (objectCaret.shown) placeObjectCaret();
    }
    // The exchange empties the slot, so a second resume does not bring the window caret back
    // again.
    if (NativeWindow* window = std::exchange(windowCaret.suspended, nullptr)) {
        setWindowCaret(window, nullptr, false);
        if (!objectCaret.active) windowManager().setCaretPosition({0, 0});
    }
}

void resumeCaretsFor(const DesktopObject* windowObject) {
    DesktopObject* owner = objectCaret.owner.get();
    if (objectCaret.active && owner && windowObject && owner->nativeWindow() &&
        owner->nativeWindow()->windowObject() == windowObject)
        resumeCarets();
}

void DesktopObject::caretPane(ScreenPoint& scrollOffset, ScreenRect& visible) const {
    // The default pane does not scroll and shows the whole client area, or an empty rectangle
    // without a window.
    scrollOffset = {};
    NativeWindow* window = nativeWindow();
    const ScreenRect client = window ? windowManager().clientRect(window->handle()) : ScreenRect{};
    visible = {0, 0, client.width(), client.height()};
}

}  // namespace pardo
