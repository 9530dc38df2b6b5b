#include "runtime/foundation/system/Cursor.h"

#include "runtime/foundation/system/Desktop.h"

namespace pardo {
namespace {

using enum CursorShape;

struct CursorState {
    CursorShape current = Arrow;
    CursorShape saved = Arrow;
    bool busyLock = false;
};

constinit CursorState g_cursor;

bool isIgnored(CursorShape request) {
    if (g_cursor.current == Waiting && request == Busy) return true;
    return g_cursor.busyLock && (g_cursor.current == Busy || g_cursor.current == Waiting);
}

void show(CursorShape shape) {
    g_cursor.current = shape;
    if (shape != None) desktop().showCursor(shape);
}

}  // namespace

void setCursorShape(CursorShape request) {
    if (desktop().isHelpMode()) request = Help;
    if (request == ToggleBusyLock) g_cursor.busyLock = !g_cursor.busyLock;
    if (request == ToggleBusyLock || isIgnored(request)) return;
    switch (request) {
        case Save: g_cursor.saved = g_cursor.current; return;
        case Restore: return show(g_cursor.saved);
        case ShowAgain: return show(g_cursor.current);
        default:
            if (request == Waiting || !desktop().targetOwnsCursor()) show(request);
    }
}

CursorShape currentCursorShape() {
    return g_cursor.current;
}

}  // namespace pardo
