#pragma once

namespace pardo {

class NativeWindow;

/// Places a design window by a standard placement code. The window keeps at least the size that its template laid
/// it out in: a placement that gives a place but no size, or a smaller one, moves it there at that size.
void placeKeepingLaidOutSize(NativeWindow& window, int code);

}  // namespace pardo
