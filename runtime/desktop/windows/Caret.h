#pragma once

#include "runtime/desktop/windows/DesktopObject.h"

namespace pardo {

class NativeWindow;

/// The one text caret of the runtime, owned by one screen object at a time and placed in the owner's coordinates
/// through its pane, so that it follows scrolling and is cut to what of the pane shows. A second caret serves a
/// window that is no screen object. Blinking is the window manager's.
void createCaretFor(DesktopObject* owner, int width, int height);
void setCaretPosition(const DesktopObject* owner, int x, int y);
void moveCaretBy(const DesktopObject* owner, int dx, int dy);
void showCaretOf(const DesktopObject* owner);
void hideCaretOf(const DesktopObject* owner);
/// Null stands for whatever caret there is.
void destroyCaretOf(const DesktopObject* owner);
bool hasCaret(const DesktopObject* owner);
/// The caret of a window that is no screen object; a null window or rectangle keeps the one stored.
void setWindowCaret(NativeWindow* window, const ScreenRect* rect, bool destroyOnly);
/// Around platform dialogs and when the application is left: the carets go and come back.
void suspendCarets();
void resumeCarets();
/// `resumeCarets` when the caret belongs to this window object.
void resumeCaretsFor(const DesktopObject* windowObject);

/// The caret's state, for the drawing layer and for tests.
struct CaretState {
    bool active = false;
    Handle<DesktopObject> owner;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool needsCreate = false;
    bool shown = false;
    bool created = false;
};
const CaretState& caretState();

}  // namespace pardo
