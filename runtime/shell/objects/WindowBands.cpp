#include "runtime/shell/objects/WindowBands.h"

#include <algorithm>

#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

WindowBands::~WindowBands() = default;

void WindowBands::set(Band band, std::unique_ptr<ScreenObject> object, int height) {
    Slot& s = slot(band);
    s.object = std::move(object);
    s.height = s.object ? std::max(height, 0) : 0;
    if (s.object) {
        s.object->attachNativeWindow(m_window.nativeWindow());
        if (m_window.isOpen()) s.object->open();
    }
    contentChanged();
}

void WindowBands::setHeight(Band band, int height) {
    Slot& s = slot(band);
    if (!s.object || s.height == std::max(height, 0)) return;
    s.height = std::max(height, 0);
    contentChanged();
}

ScreenRect WindowBands::contentOf(ScreenRect content) const {
    content.top = std::min(content.top + height(Band::MenuBar), content.bottom);
    content.bottom = std::max(content.bottom - height(Band::StatusBar), content.top);
    return content;
}

ScreenRect WindowBands::rectOf(Band band) const {
    const ScreenRect& client = m_window.rect();
    const int h = height(band);
    if (h == 0) return {};
    return band == Band::MenuBar ? ScreenRect{client.left, client.top, client.right, client.top + h}
                                 : ScreenRect{client.left, client.bottom - h, client.right, client.bottom};
}

void WindowBands::open() const {
    for (const Slot& s : m_slots)
        if (s.object) s.object->open();
}

void WindowBands::layout() {
    for (const Band band : {Band::MenuBar, Band::StatusBar}) {
        ScreenObject* object = this->object(band);
        if (!object) continue;
        // A band of no height keeps its object where it was; nothing paints or hits it there.
        if (const ScreenRect where = rectOf(band); !where.isEmpty()) object->setRectQuiet(where);
    }
}

void WindowBands::paint(const ScreenRect& area) const {
    for (const Band band : {Band::MenuBar, Band::StatusBar})
        if (ScreenObject* object = this->object(band); object && height(band) > 0 && rectOf(band).intersects(area))
            object->paint(area);
}

ScreenObject* WindowBands::objectAt(ScreenPoint point, HitMode mode) const {
    for (const Band band : {Band::MenuBar, Band::StatusBar}) {
        ScreenObject* object = this->object(band);
        if (object && rectOf(band).contains(point)) return object->objectAt(point, mode);
    }
    return nullptr;
}

void WindowBands::contentChanged() {
    // The children follow the content's bottom edge as they follow a resize; a band along the top moves the
    // content's origin with it, so they keep their places there.
    const ScreenRect before = m_window.getContentRect();
    m_window.setRectQuiet(m_window.requestedRect());
    layout();
    const ScreenRect& after = m_window.getContentRect();
    const int grown = (after.bottom - after.top) - (before.bottom - before.top);
    if (m_window.isOpen()) {
        m_window.floatChildren(0, grown);
        m_window.invalidate(true, true);
    }
}

}  // namespace pardo
