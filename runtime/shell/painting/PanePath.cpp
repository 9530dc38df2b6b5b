#include "runtime/shell/painting/PanePath.h"

#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

namespace {

/// The flags that a pane's visibility mask is matched against: the object's and its parent's.
uint32_t visibilityFlagsOf(const ScreenObject& object) {
    const ScreenObject* parent = object.parent();
    return object.paneVisibility() | (parent ? parent->paneVisibility() : 0);
}

}  // namespace

PaneCombinations::PaneCombinations(const ScreenObject& object, Own own) : m_object(object), m_own(own) {
    for (const ScreenObject* up = object.parent(); up && m_levels < PanePath::kMostAncestors; up = up->parent())
        m_ancestors[m_levels++] = up;
}

bool PaneCombinations::advance() {
    // The own panes form wheel 0 when they take part; each wheel that runs out restarts and turns the next one.
    const int first = m_own == Own::EachPane ? 0 : 1;
    for (int wheel = first; wheel <= m_levels; ++wheel) {
        const ScreenObject& owner = wheel == 0 ? m_object : *m_ancestors[wheel - 1];
        if (++m_wheel[wheel] < owner.panes().size()) return true;
        m_wheel[wheel] = 0;
    }
    return false;
}

bool PaneCombinations::next(PaneView& view) {
    if (!m_started) {
        m_started = true;
    } else if (!advance()) {
        return false;
    }
    view.path = PanePath{};
    view.path.object = &m_object;
    if (m_own == Own::EachPane) view.path.own = m_object.panes()[m_wheel[0]].get();
    for (int level = 0; level < m_levels; ++level)
        view.path.ancestors[level] = m_ancestors[level]->panes()[m_wheel[level + 1]].get();
    compute(view);
    return true;
}

PaneView PaneCombinations::current(const ScreenObject& object, Own own) {
    PaneView view;
    view.path.object = &object;
    if (own == Own::EachPane) view.path.own = object.currentPane();
    int level = 0;
    for (const ScreenObject* up = object.parent(); up && level < PanePath::kMostAncestors; up = up->parent())
        view.path.ancestors[level++] = up->currentPane();
    compute(view);
    return view;
}

PaneView PaneCombinations::childView(const ScreenObject& child, const PanePath& parentPath) {
    PaneView view;
    view.path.object = &child;
    view.path.ancestors[0] = parentPath.own ? parentPath.own : parentPath.object->currentPane();
    for (int level = 1; level < PanePath::kMostAncestors; ++level)
        view.path.ancestors[level] = parentPath.ancestors[level - 1];
    compute(view);
    return view;
}

PaneView PaneCombinations::throughPane(const PaneView& view, const ScrollPane& pane) {
    PaneView inPane;
    inPane.path = view.path;
    inPane.path.own = &pane;
    compute(inPane);
    return inPane;
}

void PaneCombinations::compute(PaneView& view) {
    const ScreenObject& object = *view.path.object;
    ScreenRect shown = view.path.own ? view.path.own->rect : object.rect();
    ScreenRect clip = object.clipRect().isEmpty() ? kUnclipped : object.clipRect();
    view.position = view.path.own ? ScreenPoint{view.path.own->column, view.path.own->row} : ScreenPoint{};
    view.offset = {};
    const ScreenObject* child = &object;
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
