/*
 * Keeps the clips of drawing states apart while they share a device context. The context remembers
 * which state set its clip last, and applyClip() sets a state's own clip again once another has
 * taken over. A state clears that mark when it ends, so a later state at the same address is not
 * mistaken for the owner.
 */
#include "runtime/desktop/drawing/DrawState.h"

#include "runtime/desktop/drawing/FontCache.h"

namespace pardo {
DrawState::~DrawState() {
    if (m_context != nullptr && m_context->clipOwner() == this) m_context->setClipOwner(nullptr);
}

void DrawState::selectClip(const Region& clip) {
    m_selectedClip = clip;
    if (paintRegion) m_selectedClip.intersect(*paintRegion);
    m_hasSelectedClip = true;
    forceClip();
}

void DrawState::excludeFromClip(const Rect16& rect) {
    // With no clip selected yet, the cut starts from the paint's region or, outside a paint, from
    // the visible area.
    if (!m_hasSelectedClip) m_selectedClip = paintRegion ? *paintRegion : Region(area);
    m_selectedClip.subtract(Region(rect));
    m_hasSelectedClip = true;
    forceClip();
}

void DrawState::restoreClip(const Clip& clip) {
    area = clip.area;
    clipRect = clip.clipRect;
    m_selectedClip = clip.selected;
    m_hasSelectedClip = clip.hasSelected;
    forceClip();
}

void DrawState::applyClip() {
    if (m_context != nullptr && m_context->clipOwner() != this) forceClip();
}

void DrawState::forceClip() {
    if (m_context == nullptr) return;
    if (m_hasSelectedClip)
        m_context->canvas().setClip(m_selectedClip.pixels());
    else if (paintRegion)
        m_context->canvas().setClip(paintRegion->pixels());
    else
        m_context->canvas().clearClip();
    m_context->setClipOwner(this);
}

WindowDrawState::WindowDrawState(DrawingSurface& window) : DrawState(&window.openContext()), m_window(window) {}

WindowDrawState::~WindowDrawState() {
    DeviceContext* shared = context();
    if (shared->clipOwner() == this) shared->setClipOwner(nullptr);
    FontCache::instance().releaseFor(*shared);
    // Detached before the release, which may destroy the context; the base destructor would
    // otherwise still read it.
    setContext(nullptr);
    m_window.releaseContext();
}

RegionDrawState::RegionDrawState(DeviceContext* context, const Region& region) : DrawState(context) {
    clipRegion = region;
    paintRegion = region;
    fixedRegion = true;
}

SavedDrawState::SavedDrawState(const DrawState& other) : DrawState(other) {
    if (context() != nullptr) m_savedId = context()->save();
}

SavedDrawState::~SavedDrawState() {
    // An id of 0 means that there was no context to save. The restore also clears the clip owner,
    // so the next applyClip() sets a clip again.
    if (m_savedId != 0 && context() != nullptr) context()->restore(m_savedId);
}

}  // namespace pardo
