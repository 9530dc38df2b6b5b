#pragma once

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/ScreenRect.h"

namespace pardo {

inline Rect16 rect16(const ScreenRect& rect) {
    return Rect16::of(rect.left, rect.top, rect.right, rect.bottom);
}

/// A drawing pass of an object's record, clipped to an area, for as long as it lives. Inside a pass that the record
/// already has, it only narrows the clip to the area until it ends.
class DrawingPass {
public:
    DrawingPass(NativeDrawing& drawing, const ScreenRect& area) : m_drawing(drawing), m_joined(drawing.drawState()) {
        if (m_joined) {
            m_outerClip = m_drawing.getClip();
            m_drawing.setClip(rect16(area), false);
        } else {
            m_drawing.beginDraw(rect16(area));
        }
    }
    DrawingPass(const DrawingPass&) = delete;
    DrawingPass& operator=(const DrawingPass&) = delete;
    ~DrawingPass() {
        if (m_joined)
            m_drawing.setClip(m_outerClip, true);
        else
            m_drawing.endDraw();
    }

    NativeDrawing& operator*() const { return m_drawing; }
    NativeDrawing* operator->() const { return &m_drawing; }

private:
    NativeDrawing& m_drawing;
    bool m_joined;
    Rect16 m_outerClip;
};

}  // namespace pardo
