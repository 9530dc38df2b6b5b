#pragma once

namespace pardo {

/// The shapes of the mouse cursor, and four requests that are not shapes.
enum class CursorShape {
    None = 0,
    Arrow = 1,
    Busy = 2,
    TextBeam = 3,
    Waiting = 4,  ///< For a lock that another user holds.
    Move = 5,
    Cross = 6,
    Tool = 7,
    ShowAgain = 8,
    Save = 9,
    Restore = 10,
    ToggleBusyLock = 11,  ///< While the lock is on, Busy and Waiting give way to no other shape.
    Help = 12,
    FirstOwn = 13,  ///< Up to 20: the runtime's own shapes for dragging and designing.
    Starting = 21,
};

/// Waiting does not give way to Busy, and in help mode every request shows Help. While the cursor is held and the
/// front window is a window instance, only ShowAgain, Save and Restore are taken, and the arrow that the windows
/// ask for shows the current shape again.
void setCursorShape(CursorShape request);
CursorShape currentCursorShape();
/// Holds the shape that a method chose against the runtime's own changes.
void setCursorHeld(bool held);
bool isCursorHeld();

/// Shows the busy cursor for the length of a piece of work and gives back the shape that was there before. Work
/// within work keeps the cursor busy until the outermost piece ends.
class WaitCursor {
public:
    WaitCursor() {
        if (s_depth++ > 0) return;
        setCursorShape(CursorShape::Save);
        setCursorShape(CursorShape::Busy);
    }
    ~WaitCursor() {
        if (--s_depth == 0) setCursorShape(CursorShape::Restore);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    static inline int s_depth = 0;
};

}  // namespace pardo
