/*
 * Builds toolbars from the descriptions that classes hold, puts them into docks, and later finds,
 * retitles, refreshes or removes them. The description's title is the key: installing, refreshing
 * and removing a class toolbar look it up by that name, in the order of searchOrder(). Installing
 * and removing take dockRoom() first and end with followDockRoom(), so that the windows move once,
 * by the net difference. A change of style rebuilds the toolbars in place and packs the docks
 * anew.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include <algorithm>

#include "runtime/shell/toolbars/ToolbarHost.h"

// Class toolbars coming and going: installing, finding, refreshing and removing them, and the toolbar style.

namespace pardo {
namespace {

/// A flat toolbar overlaps the one before it in its dock by these.
constexpr int kAfterPrevious = 3;
constexpr int kAbovePrevious = 5;
/// Where a toolbar's frame lies when it floats for the first time.
constexpr ScreenPoint kFirstFloatingCorner{100, 100};

}  // namespace

// Matches by the class that a toolbar came from, as the name is what changes here. The host is
// told once, after the loops, and only if a toolbar matched.
void ToolbarManager::retitleClassToolbar(const Library& library, ClassNumber number, std::string_view title) {
    bool retitled = false;
    for (ToolbarWindow* window : searchOrder()) {
        for (const auto& toolbar : window->m_toolbars) {
            if (toolbar->m_origin.library != &library || toolbar->m_origin.number != number) continue;
            // An open list of the toolbar's combo box knows the toolbar by its former name.
            if (m_dropDown && m_dropDown->toolbar == toolbar->m_name) closeDropDown();
            toolbar->m_name = title;
            retitled = true;
        }
    }
    if (retitled) toolbarHost().toolbarsChanged();
}

// Libraries are compared by address, not by name. The host gets no notice of the new name.
void ToolbarManager::renameLibraryToolbars(const Library& library, std::string_view name) {
    for (ToolbarWindow* window : searchOrder())
        for (const auto& toolbar : window->m_toolbars)
            if (toolbar->m_origin.library == &library) toolbar->m_libraryName = name;
}

// The four edge docks come first, then the floating frames in their list order; the drop-down host
// and the tooltip window are left out. The pointers are borrowed, so a list taken before
// dropEmptyFrames() must not be used after it.
std::vector<ToolbarWindow*> ToolbarManager::searchOrder() const {
    std::vector<ToolbarWindow*> order;
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Left, ToolbarPosition::Right, ToolbarPosition::Bottom})
        order.push_back(m_docks[static_cast<size_t>(position) - 1].get());
    for (const auto& frame : m_floating) order.push_back(frame.get());
    return order;
}

// The first match in searchOrder() wins, so a docked toolbar is found before a floating one of the
// same name.
Toolbar* ToolbarManager::findToolbarByName(std::string_view name) const {
    for (const ToolbarWindow* window : searchOrder())
        if (Toolbar* found = window->findToolbarByName(name)) return found;
    return nullptr;
}

Toolbar* ToolbarManager::findToolbarByNumber(int number) const {
    for (const ToolbarWindow* window : searchOrder())
        if (Toolbar* found = window->findToolbar(number)) return found;
    return nullptr;
}

// Null when the class has no readable description or the wanted dock is not an edge dock. Dock
// number 0 takes the dock that the description names.
Toolbar* ToolbarManager::installClassToolbar(Library& library, ClassNumber number, int dockNumber) {
    const auto description = readToolbarDescription(library, number);
    if (!description) return nullptr;
    // Taken before an older toolbar of the same title goes, so that replacing it by one that needs
    // equal room moves no windows.
    const DockRoom before = dockRoom();
    if (Toolbar* existing = findToolbarByName(description->title)) removeToolbar(*existing);
    const auto position = dockNumber != 0 ? static_cast<ToolbarPosition>(dockNumber) : description->dock;
    if (!isEdgeDock(position)) {
        // The older toolbar may already be gone here, so the docks still have to follow.
        followDockRoom(before);
        return nullptr;
    }
    ToolbarWindow& target = dock(position);
    auto toolbar = std::make_unique<Toolbar>(description->title, ClassRef{&library, number}, target.largeButtons());
    // Position 0 lies outside the rows and therefore appends, which keeps the description's order.
    for (const ToolbarItem& item : description->controls) toolbar->m_items.insertItem(0, item);
    toolbar->buildControls();
    toolbar->m_floatable = description->floatable;
    toolbar->m_tooltips = description->tooltips;
    toolbar->m_floatingRect = ScreenRect::ofSize(kFirstFloatingCorner.x, kFirstFloatingCorner.y, 0, 0);

    const bool flat = toolbar->look().isFlat();
    const ScreenRect size =
        toolbar_geometry::toolbarSize(toolbar->m_items.items(), position, toolbar->hasGrip(), toolbar->look());
    // The far edges of what the dock already holds; both stay 0 in an empty dock.
    int right = 0;
    int bottom = 0;
    for (const auto& held : target.m_toolbars) {
        right = std::max(right, held->m_rect.right);
        bottom = std::max(bottom, held->m_rect.bottom);
    }
    ScreenRect placed = size;
    if (isHorizontal(position)) {
        // With a dock 640 wide and toolbars up to 200, a toolbar 100 wide fits into the remaining
        // 440 and starts at 200, or at 197 in a flat look.
        if (target.rect().width() - right >= size.width()) placed = placed.translated(right, 0);
        if (flat && right != 0) placed = placed.translated(-kAfterPrevious, 0);
    } else {
        if (target.rect().height() - bottom >= size.height()) placed = placed.translated(0, bottom);
        if (flat && bottom != 0) placed = placed.translated(0, -kAbovePrevious);
    }
    // The reference is taken before the move empties the unique_ptr; the toolbar itself keeps its
    // address.
    Toolbar& installed = *toolbar;
    target.addToolbar(std::move(toolbar), placed, true);
    toolbarHost().toolbarsChanged();
    followDockRoom(before);
    return &installed;
}

// A description without controls removes nothing, even if a toolbar bears its title.
void ToolbarManager::removeClassToolbar(Library& library, ClassNumber number) {
    const auto description = readToolbarDescription(library, number);
    if (!description || description->controls.empty()) return;
    Toolbar* toolbar = findToolbarByName(description->title);
    if (!toolbar) return;
    const DockRoom before = dockRoom();
    removeToolbar(*toolbar);
    followDockRoom(before);
}

// With `combosOnly`, a toolbar without a combo box is left as it is and the host is not told.
void ToolbarManager::refreshControls(Library& library, ClassNumber number, bool combosOnly) {
    const auto description = readToolbarDescription(library, number);
    if (!description) return;
    Toolbar* toolbar = findToolbarByName(description->title);
    if (!toolbar) return;
    const auto hasCombo = [&] {
        for (const ToolbarItem& item : toolbar->m_items.items())
            if (item.isComboBox()) return true;
        return false;
    };
    if (combosOnly && !hasCombo()) return;
    // A list that has come or gone since is found again by its name.
    toolbar->buildControls();
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::removeLibraryToolbars(const Library& library) {
    closeDropDown();
    const DockRoom before = dockRoom();
    // The loop ends before empty frames are dropped, as its list points at those frames.
    for (ToolbarWindow* window : searchOrder()) window->removeToolbarsOf(library);
    dropEmptyFrames();
    // Without a toolbar behind the tooltip's control, there is nothing left for the tooltip to
    // describe.
    if (!m_tooltipControl.toolbar.get()) hideTooltip();
    toolbarHost().toolbarsChanged();
    followDockRoom(before);
}

// Clears what refers to the toolbar while its name and address can still be compared, then takes
// it out of its container. It does not lay out the docks: the callers here do so through
// followDockRoom().
void ToolbarManager::removeToolbar(Toolbar& toolbar) {
    if (m_dropDown && m_dropDown->toolbar == toolbar.m_name) closeDropDown();
    if (m_tooltipControl.toolbar.get() == &toolbar) hideTooltip();
    if (m_hovered.toolbar.get() == &toolbar) m_hovered = {};
    if (ToolbarWindow* container = toolbar.m_container) (void)container->takeToolbar(toolbar);
    dropEmptyFrames();
    toolbarHost().toolbarsChanged();
}

bool ToolbarManager::canSetToolbarStyle() const {
    const ToolbarHost& host = toolbarHost();
    return host.newLook() && !anyVisible() && !host.isFrontWindowVisible();
}

// The range and canSetToolbarStyle() are checked first, so even the current style gives false
// while a toolbar window is visible. Otherwise the current style gives true with nothing rebuilt.
bool ToolbarManager::setToolbarStyle(int style) {
    constexpr int kLastStyle = 2;
    if (style < 0 || style > kLastStyle || !canSetToolbarStyle()) return false;
    if (style == toolbarHost().toolbarStyle()) return true;
    if (!toolbarHost().setToolbarStyle(style)) return false;
    // Rebuilding waits until the host has accepted the style, so a refusal leaves the toolbars
    // untouched.
    for (const ToolbarWindow* window : searchOrder())
        for (const auto& toolbar : window->m_toolbars) toolbar->rebuild();
    layout(true);
    return true;
}

}  // namespace pardo
