/*
 * Owns the docks and frames that hold toolbars and lays the edge docks out around the work area. A
 * dock's room drives the layout: showing, hiding or resizing a dock changes it, the host moves its
 * windows for the top and left docks, and layout() gives the docks their new places. m_shown lists
 * docks in the order they were shown, while a window's own flag tells whether it is visible at the
 * moment. Hiding everything for a while changes only the flags, so the two can differ.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include <algorithm>

#include "runtime/shell/toolbars/ToolbarHost.h"

// The manager's docks: showing and hiding them, their layout along the main window, and what lies in them.

namespace pardo {
namespace {

/// How far the windows move aside when a dock takes large buttons.
constexpr int kGrowTop = 13;
constexpr int kGrowLeft = 26;

// Floating is missing because frames are kept in m_floating, apart from these fixed windows.
constexpr std::array kDockPositions{ToolbarPosition::Top,   ToolbarPosition::Bottom,   ToolbarPosition::Left,
                                    ToolbarPosition::Right, ToolbarPosition::DropDown, ToolbarPosition::Tooltip};

}  // namespace

ToolbarManager::ToolbarManager() {
    createDocks();
}

void ToolbarManager::createDocks() {
    // Positions count from 1 and the array from 0, so Top lies at index 0 and Tooltip at 5.
    for (const ToolbarPosition position : kDockPositions)
        m_docks[static_cast<size_t>(position) - 1] = std::make_unique<ToolbarWindow>(position);
}

int ToolbarManager::topDockHeight() const {
    return dockConst(ToolbarPosition::Top).room();
}

int ToolbarManager::bottomDockHeight() const {
    return dockConst(ToolbarPosition::Bottom).room();
}

int ToolbarManager::leftDockWidth() const {
    return dockConst(ToolbarPosition::Left).room();
}

int ToolbarManager::rightDockWidth() const {
    return dockConst(ToolbarPosition::Right).room();
}

ToolbarManager::DockRoom ToolbarManager::dockRoom() const {
    return {topDockHeight(), bottomDockHeight(), leftDockWidth(), rightDockWidth()};
}

// Expects the room as it was before a change. Only the top and left docks shift the windows, by
// the difference: a top dock growing from 28 to 41 moves them down by 13. A change at the right or
// bottom needs just the layout.
void ToolbarManager::followDockRoom(const DockRoom& before) {
    const DockRoom now = dockRoom();
    if (now == before) return;
    if (now.top != before.top || now.left != before.left)
        toolbarHost().moveWindows(now.left - before.left, now.top - before.top);
    layout(false);
}

// Does nothing for a dock already visible, so the windows are not moved twice.
void ToolbarManager::showDock(ToolbarPosition position) {
    ToolbarWindow& shown = dock(position);
    if (shown.isVisible()) return;
    shown.m_visible = true;
    m_shown.push_back(&shown);
    // Read after the flag is set, as hideDock() reads it before clearing the flag: both moves use
    // the size of the visible dock.
    if (position == ToolbarPosition::Top) toolbarHost().moveWindows(0, topDockHeight());
    if (position == ToolbarPosition::Left) toolbarHost().moveWindows(leftDockWidth(), 0);
    if (isEdgeDock(position)) layout(false);
}

void ToolbarManager::hideDock(ToolbarPosition position) {
    ToolbarWindow& hidden = dock(position);
    if (!hidden.isVisible()) return;
    // The windows move back while the dock still counts as visible.
    if (position == ToolbarPosition::Top) toolbarHost().moveWindows(0, -topDockHeight());
    if (position == ToolbarPosition::Left) toolbarHost().moveWindows(-leftDockWidth(), 0);
    hidden.m_visible = false;
    std::erase(m_shown, &hidden);
    if (isEdgeDock(position)) layout(false);
}

void ToolbarManager::setLargeButtons(ToolbarPosition position, bool large) {
    ToolbarWindow& changed = dock(position);
    if (changed.m_largeButtons == large) return;
    changed.m_largeButtons = large;
    // The toolbars take the new button size before layout() packs them, since packing works with
    // their sizes.
    for (const auto& toolbar : changed.m_toolbars) {
        toolbar->m_items.setLargeButtons(large);
        toolbar->resize();
    }
    layout(true);
    // A dock that takes no room has pushed no windows aside, so none have to move.
    if (changed.room() == 0) return;
    const int sign = large ? 1 : -1;
    if (position == ToolbarPosition::Top) toolbarHost().moveWindows(0, sign * kGrowTop);
    if (position == ToolbarPosition::Left) toolbarHost().moveWindows(sign * kGrowLeft, 0);
}

void ToolbarManager::mainWindowResized() {
    closeDropDown();
    layout(false);
}

// Places the four edge docks, resizes floating toolbars and, with `repack`, packs the edge docks.
// It ends by telling the host, so callers need not.
void ToolbarManager::layout(bool repack) {
    const ScreenRect area = toolbarHost().workArea();
    // One pixel wider on each side, which puts the docks' outer edges just outside the client
    // area: 640 by 480 from 0, 0 becomes -1, -1 to 641, 481.
    const ScreenRect work{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    const int top = topDockHeight();
    const int bottom = bottomDockHeight();
    // The side docks fit between the top and bottom ones. With both 28 high and a work area 480
    // high, they run from 27 to 453; without them, from -1 to 481.
    const int freeTop = top ? top - 1 : -1;
    const int freeBottom = bottom ? work.bottom - bottom : work.bottom;
    // A dock that takes no room lies flat along its edge, and is dropped into where its band would lie.
    const auto place = [this](ToolbarPosition position, auto across) {
        ToolbarWindow& placed = dock(position);
        placed.setPlace(across(placed.room()), across(placed.bandSize()));
    };
    place(ToolbarPosition::Top, [&](int size) { return ScreenRect{work.left, -1, work.right, size - 1}; });
    place(ToolbarPosition::Bottom, [&](int size) {
        return ScreenRect{work.left, work.bottom - size, work.right, work.bottom};
    });
    place(ToolbarPosition::Left, [&](int size) {
        return ScreenRect{work.left, freeTop, work.left + size, freeBottom};
    });
    place(ToolbarPosition::Right, [&](int size) {
        return ScreenRect{work.right - size, freeTop, work.right, freeBottom};
    });
    for (const auto& frame : m_floating)
        for (const auto& toolbar : frame->m_toolbars) toolbar->resize();
    if (repack)
        for (const ToolbarPosition position :
             {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right})
            dock(position).pack();
    // What shows the docks and frames follows them to where they lie now.
    toolbarHost().toolbarsChanged();
}

// A dock without room leaves its side unchanged. At the top, a dock 28 high moves an edge from 0
// to 27, the line where layout() ends that dock, as it starts at -1.
ScreenRect ToolbarManager::excludeDocks(ScreenRect rect) const {
    if (const int top = topDockHeight()) rect.top += top - 1;
    if (const int bottom = bottomDockHeight()) rect.bottom -= bottom - 1;
    if (const int left = leftDockWidth()) rect.left += left - 1;
    if (const int right = rightDockWidth()) rect.right -= right + 1;
    return rect;
}

// Moves the rectangle without resizing it, and by the dock's whole size rather than by the
// overlap: with a left dock 30 wide, a left edge of 10 goes to 40, while one of 30 stays.
ScreenRect ToolbarManager::offsetForDocks(ScreenRect rect) const {
    const int dx = rect.left < leftDockWidth() ? leftDockWidth() : 0;
    const int dy = rect.top < topDockHeight() ? topDockHeight() : 0;
    return rect.translated(dx, dy);
}

// Tests the drop place rather than the dock's own rectangle, so a visible dock that takes no room
// can still receive a toolbar. Where places overlap, the earlier position in this list wins.
ToolbarWindow* ToolbarManager::dockAtPoint(ScreenPoint point) {
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right}) {
        const ToolbarWindow& found = dock(position);
        if (found.isVisible() && found.dropPlace().contains(point)) return &dock(position);
    }
    return nullptr;
}

// Being in m_shown is not enough: hideAll() clears the flags but leaves the list as it is.
bool ToolbarManager::anyVisible() const {
    const auto visible = [](const ToolbarWindow& window) { return window.isVisible(); };
    return std::ranges::any_of(m_shown, [&](const ToolbarWindow* shown) { return visible(*shown); }) ||
           std::ranges::any_of(m_floating, [&](const auto& frame) { return visible(*frame); });
}

bool ToolbarManager::anyShownDockContains(ScreenPoint point) const {
    return std::ranges::any_of(m_shown, [&](const ToolbarWindow* shown) { return shown->containsPoint(point); });
}

// Remembers the flags for restoreAll(). The two must alternate, as a second hideAll() would record
// the windows as hidden.
void ToolbarManager::hideAll() {
    hideTooltip();
    for (ToolbarWindow* window : searchOrder()) {
        window->m_visibleBeforeHiding = window->m_visible;
        window->m_visible = false;
    }
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::restoreAll() {
    for (ToolbarWindow* window : searchOrder()) window->m_visible = window->m_visibleBeforeHiding;
    toolbarHost().toolbarsChanged();
}

bool ToolbarManager::isShownDockWindow(const NativeWindow* window) const {
    // windowOf() gives null for a dock that shows in no window, which a null argument would
    // otherwise match.
    if (!window) return false;
    return std::ranges::any_of(m_shown,
                               [&](const ToolbarWindow* dock) { return toolbarHost().windowOf(*dock) == window; });
}

// Docks are tried in the order they were shown, passing over those without a native window.
NativeWindow* ToolbarManager::firstShownDock() const {
    for (const ToolbarWindow* dock : m_shown)
        if (NativeWindow* window = toolbarHost().windowOf(*dock)) return window;
    return nullptr;
}

NativeWindow* ToolbarManager::firstFloatingWindow() const {
    for (const auto& frame : m_floating)
        if (NativeWindow* window = toolbarHost().windowOf(*frame)) return window;
    return nullptr;
}

// Null is refused first, because a frame without a native window would match it. With
// `visibleOnly`, hidden frames are passed over.
ToolbarWindow* ToolbarManager::findFloatingByNative(const NativeWindow* window, bool visibleOnly) const {
    if (!window) return nullptr;
    for (const auto& frame : m_floating)
        if ((!visibleOnly || frame->isVisible()) && toolbarHost().windowOf(*frame) == window) return frame.get();
    return nullptr;
}

// Moves the frame to the end of m_floating and keeps the others in order: raising A in A, B, C
// gives B, C, A. Searches that run from the front then reach it last. A frame not in the list
// changes nothing.
void ToolbarManager::raiseFloating(const ToolbarWindow& frame) {
    const auto found = std::ranges::find_if(m_floating, [&](const auto& held) { return held.get() == &frame; });
    if (found == m_floating.end()) return;
    std::rotate(found, found + 1, m_floating.end());
    toolbarHost().toolbarsChanged();
}

}  // namespace pardo
