#include "runtime/widgets/dragging/ScreenOverlay.h"

#include <algorithm>

#include "platform/desktop/Canvas.h"

namespace pardo {
namespace {

/// Where a frame's rectangle lies in the main image, whose windows' area begins below the top strip and inside the
/// client edge.
ScreenRect shownRect(const ScreenOverlay::Frame& frame) {
    const ScreenPoint origin = windowManager().mainClientOrigin();
    return frame.rect.translated(origin.x, origin.y);
}

/// The part of the main image that a frame covers, with the pen's width around it.
ScreenRect shownArea(const ScreenOverlay::Frame& frame) {
    return shownRect(frame).inset(-frame.width, -frame.width);
}

}  // namespace

ScreenOverlay::~ScreenOverlay() {
    detach();
}

void ScreenOverlay::attach() {
    if (m_attached) return;
    m_screen = windowManager().screenLink();
    windowManager().setScreenLink(this);
    m_attached = true;
}

void ScreenOverlay::detach() {
    if (!m_attached) return;
    // Someone else may have put a link in front of this one meanwhile; that one stays.
    if (windowManager().screenLink() == this) windowManager().setScreenLink(m_screen);
    m_screen = nullptr;
    m_attached = false;
}

void ScreenOverlay::toggle(const Frame& frame) {
    const auto found = std::find(m_frames.begin(), m_frames.end(), frame);
    if (found != m_frames.end())
        m_frames.erase(found);
    else
        m_frames.push_back(frame);
    if (!m_frames.empty()) attach();
    if (m_screen) m_screen->present(withFrames(windowManager().mainImage()), RectList(shownArea(frame)));
    if (m_frames.empty()) detach();
}

void ScreenOverlay::collectInput(std::optional<uint64_t> timeout) {
    if (m_screen) m_screen->collectInput(timeout);
}

void ScreenOverlay::present(const Image& image, const RectList& changed) {
    if (!m_screen) return;
    if (m_frames.empty()) return m_screen->present(image, changed);
    RectList area = changed;
    for (const Frame& frame : m_frames) area.add(shownArea(frame));
    m_screen->present(withFrames(image), area);
}

Image ScreenOverlay::withFrames(const Image& image) const {
    Image shown = image;
    platform::desktop::Canvas canvas(shown);
    canvas.setRasterMode(platform::desktop::RasterMode::NotXor);
    canvas.setBrush(platform::desktop::Brush::hollow());
    for (const Frame& frame : m_frames) {
        const ScreenRect at = shownRect(frame);
        canvas.setPen({.colour = kFrameColour, .width = frame.width});
        canvas.rectangle({at.left, at.top, at.right, at.bottom});
    }
    return shown;
}

ScreenOverlay& screenOverlay() {
    static ScreenOverlay overlay;
    return overlay;
}

}  // namespace pardo
