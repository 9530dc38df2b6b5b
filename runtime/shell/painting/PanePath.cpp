#include "runtime/shell/painting/PanePath.h"

#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

namespace {

/// The flags that a pane's visibility mask is matched against: the object's and its parent's.
uint32_t visibilityFlagsOf(const ScreenObject& object) {
    const ScreenObject* parent = object.parent();
    return object.paneVisibility() | (parent ? parent->paneVisibility() : 0);
}

/// Turns one wheel of the odometer: the owner's next pane after `pane`. False when it ran out; the wheel then
/// stands at the first pane again.
bool turnWheel(const ScreenObject& owner, const ScrollPane*& pane) {
    const auto& panes = owner.panes();
    for (size_t i = 0; i + 1 < panes.size(); ++i) {
        if (panes[i].get() != pane) continue;
        pane = panes[i + 1].get();
        return true;
    }
    pane = panes.front().get();
    return false;
}

/// The next combination of a started path: the own pane turns first when it takes part, then the innermost
/// ancestor's, each wheel that runs out turning the next one.
bool advance(PanePath& path, bool ownPanes) {
    if (ownPanes && turnWheel(*path.object, path.own)) return true;
    const ScreenObject* owner = path.object->parent();
    for (const ScrollPane*& pane : path.ancestors) {
        if (!pane || !owner) break;
        if (turnWheel(*owner, pane)) return true;
        owner = owner->parent();
    }
    return false;
}

bool nextCombination(const ScreenObject& object, PaneView& view, bool ownPanes) {
    if (view.path.object != &object) {
        startPanePath(object, view.path, ownPanes);
    } else if (!advance(view.path, ownPanes)) {
        return false;
    }
    object.objectRectInPath(view);
    return true;
}

/// The path of the object's and each ancestor's current pane.
PaneView currentPath(const ScreenObject& object, bool ownPane) {
    PaneView view;
    view.path.object = &object;
    if (ownPane) view.path.own = object.currentPane();
    int level = 0;
    for (const ScreenObject* up = object.parent(); up && level < PanePath::kMostAncestors; up = up->parent())
        view.path.ancestors[level++] = up->currentPane();
    object.objectRectInPath(view);
    return view;
}

}  // namespace

void startPanePath(const ScreenObject& object, PanePath& path, bool ownPanes) {
    path = PanePath{};
    path.object = &object;
    if (ownPanes) path.own = object.panes().front().get();
    int level = 0;
    for (const ScreenObject* up = object.parent(); up && level < PanePath::kMostAncestors; up = up->parent())
        path.ancestors[level++] = up->panes().front().get();
}

bool ScreenObject::nextVisibleRect(PaneView& view) const {
    return nextCombination(*this, view, false);
}

bool ScreenObject::nextPaneRectAll(PaneView& view) const {
    return nextCombination(*this, view, true);
}

PaneView ScreenObject::mainPaneRect() const {
    return currentPath(*this, true);
}

PaneView ScreenObject::panePathRect() const {
    return currentPath(*this, false);
}

bool ScreenObject::isMainPanePath(const PanePath& path) const {
    if (!path.isWholeObject()) return path.own == currentPane();
    const ScreenObject* up = parent();
    return up && path.ancestors[0] == up->currentPane();
}

ScrollPane* ScreenObject::nextPane(const ScrollPane* cursor) const {
    if (!cursor) return m_panes.front().get();
    for (size_t i = 0; i + 1 < m_panes.size(); ++i)
        if (m_panes[i].get() == cursor) return m_panes[i + 1].get();
    return nullptr;
}

PaneView rectInPanePath(const ScreenObject& child, const PanePath& parentPath) {
    PaneView view;
    view.path.object = &child;
    view.path.ancestors[0] = parentPath.own ? parentPath.own : parentPath.object->currentPane();
    for (int level = 1; level < PanePath::kMostAncestors; ++level)
        view.path.ancestors[level] = parentPath.ancestors[level - 1];
    child.objectRectInPath(view);
    return view;
}

PaneView viewThroughPane(const PaneView& view, const ScrollPane& pane) {
    PaneView inPane;
    inPane.path = view.path;
    inPane.path.own = &pane;
    view.path.object->objectRectInPath(inPane);
    return inPane;
}

void ScrollPane::scrollBarFlags(const PanePath& path, uint16_t& column, uint16_t& row) {
    column = path.own ? path.own->columnSegment : 0;
    row = path.own ? path.own->rowSegment : 0;
}

void ScreenObject::objectRectInPath(PaneView& view) const {
    ScreenRect shown = view.path.own ? view.path.own->rect : rect();
    ScreenRect clip = clipRect().isEmpty() ? kUnclipped : clipRect();
    view.position = view.path.own ? ScreenPoint{view.path.own->column, view.path.own->row} : ScreenPoint{};
    view.offset = {};
    const ScreenObject* child = this;
    for (const ScrollPane* pane : view.path.ancestors) {
        if (!pane) break;
        const ScreenObject& owner = *child->parent();
        if (!pane->shows(visibilityFlagsOf(*child))) {
            view.visible = PaneView::kHidden;
            view.clip = {};
            return;
        }
        const ScrollSettings& scroll = owner.scrollSettings();
        const int dx = pane->shift.x - pane->column * scroll.unitX;
        const int dy = pane->shift.y - pane->row * scroll.unitY;
        shown = shown.translated(dx, dy);
        view.offset = view.offset + ScreenPoint{dx, dy};
        clip = clip.translated(dx, dy).intersected(pane->rect);
        child = &owner;
    }
    // Nothing shows: keep the empty rectangles plain, so that no one mistakes their edges for an area.
    view.clip = clip.isEmpty() ? ScreenRect{} : clip;
    view.visible = shown.intersected(view.clip);
    if (view.visible.isEmpty()) view.visible = {};
}

}  // namespace pardo
