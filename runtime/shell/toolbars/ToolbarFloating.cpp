/*
 * Moves toolbars between docks and floating frames and keeps the list of those frames. moveInto()
 * is the common path: it notes where the toolbar came from, hands its ownership from one window to
 * the other, drops frames left empty and tells the host. Floating, docking and the drag callbacks
 * all come down to it, except that a toolbar already floating just has its frame shifted. The
 * remembered rectangles and previous window let setFloating() switch a toolbar back and forth.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include "runtime/shell/toolbars/ToolbarHost.h"

// Floating frames, and toolbars moving between them and the docks, by the manager's calls or by a drag.

namespace pardo {

// Returns null when the limit is reached, and the frame passed in is then destroyed. Otherwise the
// pointer stays good while the vector grows, because the vector holds the frames by pointer.
ToolbarWindow* ToolbarManager::addFloating(std::unique_ptr<ToolbarWindow> frame) {
    if (static_cast<int>(m_floating.size()) >= kMaxFloating) return nullptr;
    frame->m_visible = true;
    m_floating.push_back(std::move(frame));
    return m_floating.back().get();
}

void ToolbarManager::removeFloating(const ToolbarWindow& frame) {
    std::erase_if(m_floating, [&](const auto& held) { return held.get() == &frame; });
}

void ToolbarManager::dropEmptyFrames() {
    std::vector<const ToolbarWindow*> empty;
    // Collected first and removed afterwards, since removing erases from the very vector that this
    // loop walks through.
    for (const auto& frame : m_floating)
        if (frame->m_toolbars.empty()) empty.push_back(frame.get());
    for (const ToolbarWindow* frame : empty) removeFloating(*frame);
}

void ToolbarManager::moveInto(Toolbar& toolbar, ToolbarWindow& target, const ScreenRect& rect, bool usePosition) {
    closeDropDown();
    ToolbarWindow* from = toolbar.m_container;
    if (!from) return;
    if (m_tooltipControl.toolbar.get() == &toolbar) hideTooltip();
    // Taken before anything moves, so that followDockRoom() at the end can compare the room before
    // and after.
    const DockRoom before = dockRoom();
    if (from->position() == ToolbarPosition::Floating) {
        // Remembers the frame's place, to which setFloating() returns the toolbar when it floats
        // again.
        toolbar.m_floatingRect = from->rect();
        toolbar.m_floating = false;
    }
    if (target.position() == ToolbarPosition::Floating) {
        toolbar.m_floating = true;
        // The window and rectangle being left are noted before takeToolbar() changes them;
        // setFloating() docks the toolbar there again.
        toolbar.m_previous = from;
        toolbar.m_key = toolbar.m_number;
        toolbar.m_dockedRect = toolbar.m_rect;
    }
    std::unique_ptr<Toolbar> moved = from->takeToolbar(toolbar);
    target.addToolbar(std::move(moved), rect, usePosition);
    // Has to come after addToolbar(): a frame just made by floatToolbar() is empty until then and
    // would be removed as well. It may also destroy the window that the toolbar left, so from must
    // not be used below.
    dropEmptyFrames();
    toolbarHost().toolbarsChanged();
    followDockRoom(before);
}

void ToolbarManager::floatToolbar(Toolbar& toolbar, ScreenPoint topLeft) {
    if (toolbar.m_floating && toolbar.m_container) {
        ToolbarWindow& frame = *toolbar.m_container;
        frame.setRect(frame.rect().translated(topLeft - frame.rect().topLeft()));
        toolbarHost().toolbarsChanged();
        return;
    }
    auto frame = std::make_unique<ToolbarWindow>(ToolbarPosition::Floating);
    frame->m_largeButtons = toolbar.m_container ? toolbar.m_container->largeButtons() : false;
    // A toolbar beyond the most floating frames stays where it is.
    ToolbarWindow* added = addFloating(std::move(frame));
    if (!added) return;
    ToolbarWindow& target = *added;
    moveInto(toolbar, target, {}, false);
    // The frame gets its rectangle once the toolbar is inside, and the host is told again because
    // moveInto() announced the change before this.
    target.setRect(toolbar.floatingFrame(topLeft));
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::closeFloating(Toolbar& toolbar) {
    // Closing removes the toolbar altogether instead of docking it; a docked toolbar is left
    // alone.
    if (toolbar.m_floating) removeToolbar(toolbar);
}

void ToolbarManager::dockToolbar(Toolbar& toolbar, ToolbarWindow& target, const ScreenRect& rect) {
    moveInto(toolbar, target, rect, true);
}

void ToolbarManager::setFloating(Toolbar& toolbar, bool floating) {
    if (!toolbar.m_floatable || toolbar.m_floating == floating) return;
    if (floating) return floatToolbar(toolbar, toolbar.m_floatingRect.topLeft());
    // A toolbar without a remembered window goes to the top dock.
    ToolbarWindow* back = toolbar.m_previous ? toolbar.m_previous : &dock(ToolbarPosition::Top);
    dockToolbar(toolbar, *back, toolbar.m_dockedRect);
}

// Dragging.

ScreenRect ToolbarManager::candidateRect(DraggedToolbar& dragged, ScreenPoint point, ScreenPoint start,
                                         int& frameWidth) {
    // The cast relies on every toolbar dragged through this manager being a Toolbar; so do the two
    // drop functions below.
    return static_cast<Toolbar&>(dragged).dragOutline(dockAtPoint(point), point, point - start, frameWidth);
}

ToolbarDock* ToolbarManager::dockAt(ScreenPoint point) {
    ToolbarWindow* found = dockAtPoint(point);
    return found ? &found->m_dock : nullptr;
}

void ToolbarManager::insertIntoDock(DraggedToolbar& dragged, ToolbarDock& target, ScreenPoint topLeft) {
    auto& toolbar = static_cast<Toolbar&>(dragged);
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right}) {
        ToolbarWindow& window = dock(position);
        if (&window.m_dock != &target) continue;
        const ScreenPoint inside = topLeft - window.rect().topLeft();
        // An empty rectangle that carries just the drop point, converted from the screen to the
        // window's coordinates.
        dockToolbar(toolbar, window, ScreenRect{inside.x, inside.y, inside.x, inside.y});
        return;
    }
}

bool ToolbarManager::makeFloatingWindow(DraggedToolbar& dragged, ScreenPoint topLeft) {
    auto& toolbar = static_cast<Toolbar&>(dragged);
    const size_t before = m_floating.size();
    floatToolbar(toolbar, topLeft);
    // False tells the caller that no frame was to be had and the toolbar stayed docked. A toolbar
    // that was already floating adds no frame, so its container counts as success.
    return toolbar.m_floating && (m_floating.size() > before || toolbar.m_container);
}

}  // namespace pardo
