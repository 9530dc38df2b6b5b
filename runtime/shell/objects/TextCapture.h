#pragma once

#include <string>

#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

class NativeDrawing;

/// The text that a capture kept: the run of drawn text under the capture point, joined with the runs that touch it
/// on its right, and the character under the point.
struct CapturedText {
    std::string text;
    /// The left and right edges of the kept text, in the drawing window's client coordinates.
    int start = 0;
    int end = 0;
    /// The 1-based position of the character under the point in `text`; 0 when the point lay on no run.
    int index = 0;
};

/// Text capture finds the word under a point of a window: while it is on, painting shows nothing and every text
/// that it would draw is offered to the capture instead, which keeps the run under the point. Only one capture is
/// on at a time, on the runtime's thread.
///
/// Starts a capture at a point of a window's client area; `measuring` measures the texts drawn. Windows that wait
/// to be repainted are painted first, so that none of their texts mixes in.
void beginTextCapture(ScreenPoint point, NativeDrawing& measuring);
/// What the capture has kept so far.
const CapturedText& capturedText();
/// Ends the capture: painting reaches the screen again. Nothing when none is on.
void endTextCapture();

}  // namespace pardo
