// Painting of screen objects: marking what is to be repainted, and painting at once or at the next painting pass.

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/RectList.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/shell/painting/FreshFill.h"

namespace pardo {

namespace {

void loadAttributes(NativeDrawing& drawing, const DrawingAttributes& attributes) {
    drawing.setForeground(attributes.foreground, attributes.foregroundOption);
    drawing.setBackground(attributes.background, attributes.pattern);
    drawing.setTextColour(attributes.textColour);
    drawing.setFont(attributes.font, attributes.textStyle);
    drawing.setPen(attributes.pen);
    drawing.plainBackground = attributes.plainStyle;
}

}  // namespace

// Gives the object's drawing record, or null without a native window. The record is created once
// and kept, while the surface, the owner and the attributes are loaded again on each call, so
// changed attributes reach the next painting. As it stays the same record, a DrawingPass can tell
// that a pass is already open on it.
NativeDrawing* ScreenObject::drawing() {
    NativeWindow* window = nativeWindow();
    if (!window) return nullptr;
    NativeDrawing& windowDrawing = drawingOf(*window);
    if (!m_drawing) m_drawing = std::make_unique<NativeDrawing>();
    m_drawing->setSurface(windowDrawing.surface());
    m_drawing->setOwnerView(&windowDrawing);
    loadAttributes(*m_drawing, m_attributes);
    return m_drawing.get();
}

// --- marking ---

RectList ScreenObject::areaOf(bool contents, bool frame) const {
    // Contents and frame together give the visible part of each view, contents alone the content
    // rectangle cut to the view's clip, and frame alone the visible part without that content.
    // With neither flag the area stays empty, and the callers then do nothing with the window.
    RectList area;
    for (PaneView view; nextVisibleRect(view);) {
        if (view.isHidden()) continue;
        const ScreenRect inside = m_contentRect.translated(view.offset).intersected(view.clip);
        if (contents && frame) {
            area.add(view.visible);
        } else if (contents) {
            area.add(inside);
        } else if (frame) {
            RectList frameArea(view.visible);
            frameArea.subtract(inside);
            area.add(frameArea);
        }
    }
    return area;
}

void ScreenObject::invalidate(bool contents, bool frame) {
    NativeWindow* window = nativeWindow();
    // A closed object or one not on screen leaves no mark, and none is kept for later.
    if (!window || !m_open || !isShownOnScreen()) return;
    const RectList area = areaOf(contents, frame);
    if (!area.isEmpty()) windowManager().invalidate(window->handle(), area);
}

void ScreenObject::validateArea(bool contents, bool frame) {
    NativeWindow* window = nativeWindow();
    if (!window || !m_open || !isShownOnScreen()) return;
    // The pending marks go together with the window's invalid area; otherwise the next
    // paintPending would still paint what was declared valid here.
    if (contents) m_pendingContents = false;
    if (frame) m_pendingFrame = false;
    const RectList area = areaOf(contents, frame);
    for (const ScreenRect& part : area.rects()) windowManager().validate(window->handle(), part);
}

void ScreenObject::invalidateRectInPanes(const ScreenRect& rect) {
    NativeWindow* window = nativeWindow();
    // With the contents already pending, the whole inside gets painted anyway.
    if (!window || !m_open || m_pendingContents || !isShownOnScreen()) return;
    RectList area;
    for (PaneView view; nextPaneRectAll(view);) {
        if (view.isHidden()) continue;
        // The rectangle is given in unscrolled content coordinates. With a view offset of 10, a
        // position of row 4 and rows of 16, a top of 80 lands at 80 + 10 - 64 = 26.
        const ScreenPoint scrolled{view.offset.x - view.position.x * m_scroll.unitX,
                                   view.offset.y - view.position.y * m_scroll.unitY};
        area.add(rect.translated(scrolled).intersected(view.visible));
    }
    if (!area.isEmpty()) windowManager().invalidate(window->handle(), area);
}

// Notes that the object is to be painted at the next pass and leaves a trail to it from the top. A
// grid that takes over the painting of its cell ends the matter before anything is marked.
void ScreenObject::markPending(bool contents, bool frame) {
    ScreenObject* up = parent();
    if (up && up->objectKind() == kGridField && up->takesCellPaint(*this)) return;
    if (!m_open || !isShownOnScreen()) return;
    if (m_kind == kTextField && m_attributes.pattern == kTransparentPattern) {
        // What shows through it has to be painted first, so the window layer repaints the whole area.
        invalidate(contents, frame);
        return;
    }
    // Marks add up: asking for the frame does not withdraw contents that were asked for before.
    m_pendingContents = m_pendingContents || contents;
    m_pendingFrame = m_pendingFrame || frame;
    ScreenObject* top = this;
    // paintPendingChildren goes down only into children whose flag is set, so each ancestor needs
    // it for the pass to arrive here.
    for (; up; up = up->parent()) {
        up->m_pendingChildren = true;
        top = up;
    }
    if (auto* window = dynamic_cast<WindowObject*>(top)) window->markPendingUpdates();
}

// --- painting ---

void ScreenObject::paint(const ScreenRect& area) {
    // Paints at once, view by view, and leaves the pending marks as they are.
    if (!isShownOnScreen()) return;
    for (PaneView view; nextVisibleRect(view);)
        if (!view.isHidden() && view.clip.intersects(area)) paintArea(view, view.clip.intersected(area), false, false);
}

// Paints the object itself and then its panes within the clip. With skipPanes only the frame is
// drawn; with skipSelf, or while painting is suppressed, only the panes are painted, and they are
// not told that they were filled.
void ScreenObject::paintArea(const PaneView& view, const ScreenRect& clip, bool skipPanes, bool skipSelf) {
    const ScreenRect area = view.visible.intersected(clip);
    if (area.isEmpty()) return;
    bool filled = false;
    if (!skipSelf && m_paintSuppression == 0)
        if (NativeDrawing* record = drawing()) {
            // The pass ends with this block, before the panes are painted. drawing() has just
            // loaded the record that paintInPath then takes straight from m_drawing.
            DrawingPass pass(*record, area);
            paintInPath(view, area, skipPanes);
            filled = !skipPanes;
        }
    if (skipPanes) return;
    // What lies inside this object's panes paints on what this object drew, not on a fill of its window.
    const FreshFill::Blocked blocked;
    for (const auto& pane : m_panes) {
        const PaneView inPane = viewThroughPane(view, *pane);
        const ScreenRect paneClip = inPane.visible.intersected(clip);
        if (paneClip.isEmpty()) continue;
        // Tells paintPane that its background was painted just now. It is set again for each pane
        // and reset after it, so that a later paintPane from elsewhere does not take an old fill
        // for a new one.
        m_paneJustFilled = filled;
        paintPane(inPane, paneClip);
        m_paneJustFilled = false;
    }
}

namespace {

/// A child on its window's fresh fill of the same look leaves it as it is.
void fillUnlessFresh(NativeDrawing& record, const ScreenRect& area) {
    // Where no fill is current, as under a Blocked, the background is always filled.
    if (const FreshFill* fresh = FreshFill::current(); fresh && fresh->shows(record, area)) return;
    record.fillBackground(rect16(area));
}

}  // namespace

// Draws the background, the frame line and the scroll bars, in that order, since the fill reaches
// under the other two. It relies on the caller having called drawing() and opened a pass.
void ScreenObject::paintInPath(const PaneView& view, const ScreenRect& clip, bool frameOnly) {
    NativeDrawing* record = m_drawing.get();
    if (!record) return;
    const ScreenRect shown = m_rect.translated(view.offset);
    const ScreenRect inside = m_contentRect.translated(view.offset);
    const DrawingAttributes& a = m_attributes;
    // The border is what lies between the object's rectangle and its content, cut to the clip.
    // Without a frame the two rectangles are equal and no strips remain.
    const auto borderStrips = [&] {
        RectList border(shown);
        border.subtract(inside);
        border.intersect(clip);
        return border;
    };
    // Only the strips are filled, so the contents on screen survive a repainting of the frame.
    if (frameOnly) {
        const RectList border = borderStrips();
        for (const ScreenRect& strip : border.rects())
            record->fillRect(rect16(strip), kWhiteColour, kWhiteColour, 0, 0);
    } else if (a.background != kWhiteColour && (a.pattern == static_cast<int>(BrushPattern::Solid) || !a.plainStyle)) {
        // The border takes the fill that the inside takes: one fill paints both.
        fillUnlessFresh(*record, shown.intersected(clip));
    } else if (a.background != kWhiteColour) {
        // In the plain style with a pattern other than solid, the border takes the background
        // colour without the pattern, and only the inside is filled with the pattern.
        const RectList border = borderStrips();
        for (const ScreenRect& strip : border.rects())
            record->fillRect(rect16(strip), a.background, kWhiteColour, 0, 0);
        record->fillBackground(rect16(inside.intersected(clip)));
    } else {
        fillUnlessFresh(*record, clip);
    }
    if (m_frame) record->drawRectangle(rect16(shown), a.frameColour, a.pen, 0);
    if (m_scrollBars) m_scrollBars->paint(view, clip);
}

void ScreenObject::paintPendingSelf(const PaneView& view, const ScreenRect& clip) {
    // A pending frame goes through paintArea, which paints the panes as well only if the contents
    // are pending too. Contents alone are handled below, pane by pane, without touching the frame.
    if (m_pendingFrame) {
        paintArea(view, clip, !m_pendingContents, false);
        return;
    }
    if (!m_pendingContents) return;
    const FreshFill::Blocked blocked;
    for (const auto& pane : m_panes) {
        const PaneView inPane = viewThroughPane(view, *pane);
        const ScreenRect paneClip = inPane.visible.intersected(clip);
        if (paneClip.isEmpty()) continue;
        // Loading the attributes for each pane also puts the object's own ones back, should
        // painting the pane before have changed them on the record.
        NativeDrawing* record = drawing();
        if (!record) return;
        // The pane's own painting joins this pass.
        DrawingPass pass(*record, paneClip);
        record->fillBackground(rect16(paneClip));
        // The fill above has done the background, so paintPane need not do it again.
        m_paneJustFilled = true;
        paintPane(inPane, paneClip);
        m_paneJustFilled = false;
    }
}

// Paints what was marked, the object first and its children after it, since its fill would cover
// them. The object's own marks are cleared only after the last view, because paintPendingSelf
// reads them for each; they are also cleared when the object is not on screen.
void ScreenObject::paintPending() {
    if ((m_pendingContents || m_pendingFrame) && isShownOnScreen()) {
        for (PaneView view; nextVisibleRect(view);)
            if (!view.isHidden()) paintPendingSelf(view, view.clip);
    }
    clearPendingSelf();
    if (m_pendingChildren) paintPendingChildren();
}

void ScreenObject::open() {
    m_open = true;
    // An object opens whole: its one pane, belonging to no bar segment, back at the start of its range in each
    // direction that it has a scroll bar.
    m_panes.keepFirst();
    // keepFirst may have dropped the pane that was current.
    m_currentPane = m_panes.front().get();
    const bool across = m_scrollBars && m_scrollBars->hasBar(false);
    const bool down = m_scrollBars && m_scrollBars->hasBar(true);
    m_currentPane->resetPosition(across, down, m_scroll);
    // Until now a closed object had its rectangle as given; this applies the size limits, the
    // frame inset and the scroll bars.
    layout();
}

// --- windows ---

namespace {

/// Calls paint for each shown child in order, the front child last; it lies on top of its siblings.
template <class Paint>
void forChildrenInPaintOrder(const WindowObject& window, Paint paint) {
    // The front child is left out of the loop and painted at the end, so it is not painted twice.
    // A window without one just paints its children in order.
    ScreenObject* front = window.frontChild();
    for (const auto& child : window.children())
        if (child.get() != front && child->isShown()) paint(*child);
    if (front && front->isShown()) paint(*front);
}

}  // namespace

/// What the window's pane of the view adds to its children's coordinates to put them on screen: a child whose
/// rectangle, moved so, misses an area shows nothing of itself there, and needs no view of its own.
ScreenPoint WindowObject::childOffset(const PaneView& view) const {
    // A view that names no pane of its own falls back to the current pane.
    const ScrollPane* pane = view.path.own ? view.path.own : currentPane();
    if (!pane) return view.offset;
    const ScrollSettings& scroll = scrollSettings();
    // With a view offset of 100, no shift, column 5 and a unit of 8, the sum is 100 - 40 = 60, so
    // a child whose left is 50 appears at 110.
    return view.offset +
           ScreenPoint{pane->shift.x - pane->column * scroll.unitX, pane->shift.y - pane->row * scroll.unitY};
}

void WindowObject::paintPane(const PaneView& view, const ScreenRect& clip) {
    const ScreenPoint offset = childOffset(view);
    forChildrenInPaintOrder(*this, [&](ScreenObject& child) {
        // This cheap test spares the path calculation below for children that lie outside the
        // clip.
        if (!child.rect().translated(offset).intersects(clip)) return;
        const PaneView inParent = rectInPanePath(child, view.path);
        if (inParent.isHidden() || !inParent.clip.intersects(clip)) return;
        child.paintArea(inParent, inParent.clip.intersected(clip), false, false);
        // A later sibling that overlaps this child must fill its own background again. The child's
        // whole visible part counts as covered, not just the part inside the clip.
        if (FreshFill* fresh = FreshFill::current()) fresh->cover(inParent.visible);
    });
}

// Works in two rounds: first the window's direct children in each view of its panes, then the
// levels below them. The marks outlast the first round because a split window can show the same
// child in both panes, and each needs the painting.
void WindowObject::paintPendingChildren() {
    if (isShownOnScreen()) {
        for (PaneView view; nextPaneRectAll(view);) {
            if (view.isHidden()) continue;
            // Children that overlap a repainted sibling are repainted there too, so that they stay on top.
            RectList repainted;
            const ScreenPoint offset = childOffset(view);
            forChildrenInPaintOrder(*this, [&](ScreenObject& child) {
                if (!child.rect().translated(offset).intersects(view.visible)) return;
                const PaneView inParent = rectInPanePath(child, view.path);
                const ScreenRect clip = inParent.clip.intersected(view.visible);
                if (inParent.isHidden() || clip.isEmpty()) return;
                if (child.contentsPending() || child.framePending()) {
                    child.paintPendingSelf(inParent, clip);
                    repainted.add(inParent.visible.intersected(clip));
                } else if (repainted.intersects(inParent.visible)) {
                    // If the second of three overlapping children is pending, the third is painted
                    // again where it lies over the second, while the first stays untouched
                    // beneath. The part painted again already belongs to the repainted area, so a
                    // child further up finds it there without another entry.
                    const RectList overlap = repainted.within(inParent.visible.intersected(clip));
                    for (const ScreenRect& part : overlap.rects()) child.paintArea(inParent, part, false, false);
                }
            });
        }
    }
    // Hidden children lose their marks here too, and so do those of a window that is not on
    // screen. Going down only now puts the grandchildren on top of what their parents have just
    // drawn.
    for (const auto& child : m_children) {
        child->clearPendingSelf();
        if (child->childrenPending()) child->paintPendingChildren();
    }
    clearPendingChildren();
}

}  // namespace pardo
