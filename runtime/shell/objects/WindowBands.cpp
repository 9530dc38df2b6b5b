/*
 * Works out where up to three bars lie along a window's edges and what rectangle is left for the
 * window's content. Only the object, size and edge of each band are stored; positions are found
 * afresh by cutting strips off a rectangle in kOrder, so layout, painting and hit tests agree. A
 * change to a band ends in contentChanged, which has the window take its rectangle again, places
 * the band objects and lets the children follow the new content.
 */
#include "runtime/shell/objects/WindowBands.h"

#include <algorithm>

#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

WindowBands::~WindowBands() = default;

void WindowBands::set(Band band, std::unique_ptr<ScreenObject> object, int height, Edge edge) {
    Slot& s = slot(band);
    s.object = std::move(object);
    // An emptied band gets size 0 whatever the caller passed, so it takes no room; a negative size
    // counts as 0 too.
    s.height = s.object ? std::max(height, 0) : 0;
    if (band == Band::Toolbar) s.edge = edge;
    if (s.object) {
        s.object->setNativeWindow(m_window.nativeWindow());
        // In a window that is not open yet the object stays closed until WindowObject::open
        // reaches the bands.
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

std::unique_ptr<ScreenObject> WindowBands::take(Band band) {
    Slot& s = slot(band);
    std::unique_ptr<ScreenObject> taken = std::move(s.object);
    s.height = 0;
    contentChanged();
    return taken;
}

// With `rest` from 0 to 300, a top band of 20 gets 0 to 20 and `rest` then starts at 20. The min
// and max stop an oversized band at the opposite edge, which leaves `rest` empty instead of
// inverted.
ScreenRect WindowBands::cut(Band band, ScreenRect& rest) const {
    const int size = height(band);
    if (size == 0) return {};
    ScreenRect strip = rest;
    switch (edge(band)) {
        case Edge::Top:
            strip.bottom = std::min(rest.top + size, rest.bottom);
            rest.top = strip.bottom;
            break;
        case Edge::Bottom:
            strip.top = std::max(rest.bottom - size, rest.top);
            rest.bottom = strip.top;
            break;
        case Edge::Left:
            strip.right = std::min(rest.left + size, rest.right);
            rest.left = strip.right;
            break;
        case Edge::Right:
            strip.left = std::max(rest.right - size, rest.left);
            rest.right = strip.left;
            break;
    }
    return strip;
}

ScreenRect WindowBands::contentOf(ScreenRect content) const {
    for (const Band band : kOrder) (void)cut(band, content);
    return content;
}

ScreenPoint WindowBands::contentShift() const {
    const ScreenRect whole = m_window.rect();
    const ScreenRect left = contentOf(whole);
    return {left.left - whole.left, left.top - whole.top};
}

// A strip depends on those cut before it, so the cutting is replayed up to the band asked for.
ScreenRect WindowBands::rectOf(Band band) const {
    ScreenRect rest = m_window.rect();
    for (const Band each : kOrder) {
        const ScreenRect strip = cut(each, rest);
        if (each == band) return strip;
    }
    return {};
}

void WindowBands::open() const {
    for (const Slot& s : m_slots)
        if (s.object) s.object->open();
}

void WindowBands::layout() {
    for (const Band band : kOrder) {
        ScreenObject* object = this->object(band);
        if (!object) continue;
        // A band of no size keeps its object where it was; nothing paints or hits it there.
        if (const ScreenRect where = rectOf(band); !where.isEmpty()) object->setRectQuiet(where);
    }
}

void WindowBands::paint(const ScreenRect& area) const {
    for (const Band band : kOrder)
        if (ScreenObject* object = this->object(band); object && height(band) > 0 && rectOf(band).intersects(area))
            object->paint(area);
}

ScreenObject* WindowBands::objectAt(ScreenPoint point, HitMode mode) const {
    for (const Band band : kOrder) {
        ScreenObject* object = this->object(band);
        if (object && height(band) > 0 && rectOf(band).contains(point)) return object->objectAt(point, mode);
    }
    return nullptr;
}

void WindowBands::contentChanged() {
    // The children follow the content's right and bottom edges as they follow a resize; a band along the top or
    // left moves the content's origin with it, so they keep their places there.
    const ScreenRect before = m_window.getContentRect();
    // The old content had to be copied first: taking the requested rectangle again is what brings
    // the new band sizes into it.
    m_window.setRectQuiet(m_window.getRequestedRect());
    layout();
    const ScreenRect& after = m_window.getContentRect();
    const int wider = after.width() - before.width();
    const int taller = after.height() - before.height();
    if (m_window.isOpen()) {
        m_window.floatChildren(wider, taller);
        m_window.invalidate(true, true);
    }
}

}  // namespace pardo
