#pragma once

namespace pardo {

class NativeWindow;

/// Places a design window by a standard placement code. Its client area keeps at least the size that its template
/// laid its controls out in: a placement that gives a place but no size, or a smaller one, keeps the window there at
/// that size.
void placeKeepingLaidOutSize(NativeWindow& window, int code, int clientWidth, int clientHeight);

}  // namespace pardo
