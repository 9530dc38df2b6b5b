#include "runtime/foundation/system/Cursor.h"

#include <optional>

#include "runtime/foundation/system/Desktop.h"

namespace pardo {
namespace {

using enum CursorShape;

struct CursorState {
    CursorShape current = Arrow;
    CursorShape saved = Arrow;
    bool busyLock = false;
    bool held = false;
};

constinit CursorState g_cursor;

bool isIgnored(CursorShape request) {
    if (g_cursor.current == Waiting && request == Busy) return true;
    return g_cursor.busyLock && (g_cursor.current == Busy || g_cursor.current == Waiting);
}

/// What a held cursor makes of a request; nothing for one that it ignores.
std::optional<CursorShape> underHold(CursorShape request) {
    if (!g_cursor.held || request == ShowAgain || request == Save || request == Restore) return request;
    if (!desktop().frontIsWindowInstance()) return request;
    if (request == Arrow) return ShowAgain;
    return std::nullopt;
}

void show(CursorShape shape) {
    g_cursor.current = shape;
    if (shape != None) desktop().showCursor(shape);
}

}  // namespace

void setCursorShape(CursorShape asked) {
    const std::optional<CursorShape> taken = underHold(asked);
    if (!taken) return;
    CursorShape request = *taken;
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

void setCursorHeld(bool held) {
    g_cursor.held = held;
}

bool isCursorHeld() {
    return g_cursor.held;
}

}  // namespace pardo
