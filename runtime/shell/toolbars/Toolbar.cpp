/*
 * Holds the state of toolbars and of the windows that contain them: items, combo boxes, selection,
 * sizes and places. Items count from 1, and 0 stands for none. A toolbar's m_rect is relative to
 * its container, while the container's own rectangle places both on the screen. Changes to a
 * toolbar's make-up go through rebuild, which renews the combo boxes, fits the size and then has
 * the host show the result. A container owns its toolbars and sets their back pointer when they
 * join and clears it when they are taken out.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include <algorithm>

#include "runtime/shell/toolbars/ToolbarHost.h"
#include "runtime/shell/toolbars/ToolbarPainting.h"

// A toolbar, its controls and where its items lie; the windows that hold toolbars.

namespace pardo {
namespace {

// The outline of a dragged toolbar keeps to the pointer by these.
constexpr int kOutlineAbove = 10;
constexpr int kOutlineSide = 5;
constexpr int kOutlineCaptionLift = 20;
constexpr int kDockedPen = 1;
constexpr int kFloatingPen = 2;

ToolbarLook lookFor(bool largeButtons) {
    // Style and look are asked of the host at each call, so a change of either counts from the
    // next measurement on; only the button size comes from the caller.
    return {.style = toolbarHost().toolbarStyle(), .newLook = toolbarHost().newLook(), .largeButtons = largeButtons};
}

}  // namespace

// Toolbar.

Toolbar::Toolbar(std::string name, ClassRef origin, bool largeButtons)
    : m_name(std::move(name)), m_origin(origin), m_items(largeButtons) {}

ToolbarLook Toolbar::look() const {
    return lookFor(m_items.largeButtons());
}

// The grip takes room in the layout, so its answer goes into each size and item rectangle computed
// here. A toolbar in a floating frame has none, and neither has one in design mode. A toolbar
// without a container can have one.
bool Toolbar::hasGrip() const {
    return !m_design && look().isFlat() && m_floatable &&
           !(m_container && m_container->position() == ToolbarPosition::Floating);
}

// Makes the combo boxes anew from the items. A choice is carried over only when the same index
// held the same list before: a combo box that moves from item 3 to item 4 starts without its
// choice, unless item 4 already showed that list.
void Toolbar::buildControls() {
    // A combo box that still shows the same list keeps the column it was told to show.
    const std::map<int, ToolbarCombo> before = std::exchange(m_combos, {});
    for (int index = 1; index <= m_items.count(); ++index) {
        ToolbarItem item;
        if (!m_items.getItem(index, item) || !item.isComboBox()) continue;
        ToolbarCombo& combo = m_combos[index];
        combo.setListName(item.listName.view(), m_origin.library);
        const auto kept = before.find(index);
        if (kept != before.end() && kept->second.listName() == item.listName.view() && !kept->second.choice().empty())
            (void)combo.loadChoice(kept->second.choice());
    }
}

void Toolbar::rebuild() {
    // Items may have been removed since the selection was made; an index past the end becomes 0.
    m_selected = validItemIndex(m_selected);
    buildControls();
    // The size must be right before the host is told, because it places the windows by the
    // containers' rectangles.
    resize();
    toolbarHost().toolbarsChanged();
    if (m_design && m_selectionListener) m_selectionListener(m_selected);
}

void Toolbar::setShown(bool shown) {
    // Without a change the host is left alone, as toolbarsChanged goes through all toolbar
    // windows.
    if (shown == m_shown) return;
    m_shown = shown;
    toolbarHost().toolbarsChanged();
}

ToolbarCombo* Toolbar::combo(int index) {
    const auto found = m_combos.find(index);
    return found == m_combos.end() ? nullptr : &found->second;
}

// With duplicate names the first item wins; 0 means that none has the name.
int Toolbar::findItemByName(std::string_view name) {
    for (int index = 1; index <= m_items.count(); ++index) {
        ToolbarItem item;
        if (m_items.getItem(index, item) && item.name.view() == name) return index;
    }
    return 0;
}

int Toolbar::validItemIndex(int index) const {
    return index >= 1 && index <= m_items.count() ? index : 0;
}

// '*' finds the first item, '+' the last, and any other character the next one after `from`, each
// passing over separators. With a separator at 3, going on from 2 gives 4. A negative `from`
// starts at the beginning, and 0 means there is no further item.
int Toolbar::navigateItems(char how, int from) {
    const std::vector<ToolbarItem> all = m_items.items();
    const int count = static_cast<int>(all.size());
    const auto notSeparator = [&](int index) { return !all[index - 1].isSeparator(); };
    if (how == '*') {
        for (int index = 1; index <= count; ++index)
            if (notSeparator(index)) return index;
        return 0;
    }
    if (how == '+') {
        for (int index = count; index >= 1; --index)
            if (notSeparator(index)) return index;
        return 0;
    }
    for (int index = std::max(from, 0) + 1; index <= count; ++index)
        if (notSeparator(index)) return index;
    return 0;
}

void Toolbar::setAllDisabled(bool disabled) {
    for (int index = 1; index <= m_items.count(); ++index)
        m_items.changeItem(index, [&](ToolbarItem& item) { item.setFlag(ToolbarItemFlag::Disabled, disabled); });
    // One rebuild after the loop serves all the items.
    rebuild();
}

namespace {

bool isRadio(ToolbarItemList& items, int index) {
    ToolbarItem item;
    return items.getItem(index, item) && item.kind == ToolbarItemKind::RadioButton;
}

/// The first and last item of the run of adjacent radio buttons that holds item `index`.
std::pair<int, int> radioGroupOf(ToolbarItemList& items, int index) {
    // Grows outwards from `index` until a neighbour is no radio button or getItem finds no item
    // there. With radio buttons at 3, 4 and 5 and a separator at 6, index 4 gives {3, 5}; radio
    // buttons from 7 on form another group.
    int first = index;
    int last = index;
    while (isRadio(items, first - 1)) --first;
    while (isRadio(items, last + 1)) ++last;
    return {first, last};
}

}  // namespace

bool Toolbar::isChecked(int index) {
    ToolbarItem item;
    if (!m_items.getItem(index, item) || !item.isButton()) return false;
    // Radio buttons keep their state in the Selected flag, other buttons in Checked.
    if (item.kind != ToolbarItemKind::RadioButton) return item.flag(ToolbarItemFlag::Checked);
    const auto [first, last] = radioGroupOf(m_items, index);
    for (int member = first; member <= last; ++member) {
        ToolbarItem radio;
        // The first selected member decides, so at most one button of a group reads as checked
        // even if the flag is set on several.
        if (m_items.getItem(member, radio) && radio.flag(ToolbarItemFlag::Selected)) return member == index;
    }
    return false;
}

void Toolbar::setChecked(int index, bool checked) {
    ToolbarItem item;
    if (!m_items.getItem(index, item) || !item.isButton()) return;
    if (item.kind != ToolbarItemKind::RadioButton) {
        m_items.changeItem(index, [&](ToolbarItem& changed) { changed.setFlag(ToolbarItemFlag::Checked, checked); });
        return;
    }
    const auto [first, last] = radioGroupOf(m_items, index);
    for (int member = first; member <= last; ++member) {
        // Unchecking touches only the button itself and may leave its group with none selected.
        // Checking goes through the whole group and clears the others.
        if (member != index && !checked) continue;
        m_items.changeItem(member, [&](ToolbarItem& changed) {
            changed.setFlag(ToolbarItemFlag::Selected, checked && member == index);
        });
    }
}

// Returns whether the click changed a state. A check button flips each time, a radio button
// changes only when it was not yet checked, and for other items the answer is false and nothing
// happens.
bool Toolbar::clickControl(int index) {
    ToolbarItem item;
    if (!m_items.getItem(index, item)) return false;
    if (item.kind == ToolbarItemKind::CheckButton) {
        setChecked(index, !isChecked(index));
        return true;
    }
    if (item.kind != ToolbarItemKind::RadioButton || isChecked(index)) return false;
    setChecked(index, true);
    return true;
}

ScreenRect Toolbar::itemRectInContainer(int index) {
    const std::vector<ToolbarItem> all = m_items.items();
    // A toolbar that is in no container yet is laid out as if docked at the top.
    const ToolbarPosition position = m_container ? m_container->position() : ToolbarPosition::Top;
    return toolbar_geometry::itemRect(all, position, index, hasGrip(), look()).translated(m_rect.topLeft());
}

int Toolbar::itemAt(ScreenPoint inContainer) {
    const std::vector<ToolbarItem> all = m_items.items();
    const ToolbarPosition position = m_container ? m_container->position() : ToolbarPosition::Top;
    for (int index = 1; index <= static_cast<int>(all.size()); ++index) {
        if (isVertical(position) && all[index - 1].isComboBox()) continue;  // hidden upright
        const ScreenRect item = toolbar_geometry::itemRect(all, position, index, hasGrip(), look());
        if (item.translated(m_rect.topLeft()).contains(inContainer)) return index;
    }
    // A point on the grip or between items belongs to no item.
    return 0;
}

// Numbers the controls up to and including item `index`. Separators count only in the flat look or
// in design mode: for a button, a separator and a button, item 3 is control 3 there and control 2
// otherwise. An index past the end gives the number of all controls.
int Toolbar::controlNumberOf(int index) {
    int control = 0;
    for (int n = 1; n <= std::min(index, m_items.count()); ++n) {
        ToolbarItem item;
        if (m_items.getItem(n, item) && (!item.isSeparator() || look().isFlat() || m_design)) ++control;
    }
    return control;
}

void Toolbar::setDesign(bool design) {
    m_design = design;
    // The selection is cleared before the rebuild, so on entering design mode the listener hears
    // 0. On leaving it, rebuild does not call the listener.
    m_selected = 0;
    rebuild();
}

void Toolbar::selectItem(int index) {
    m_selected = validItemIndex(index);
    toolbarHost().toolbarsChanged();
    if (m_selectionListener) m_selectionListener(m_selected);
}

ScreenRect Toolbar::rect() const {
    if (!m_container) return m_rect;
    // A floating toolbar is dragged as its frame, caption and all.
    if (m_floating) return m_container->rect();
    return m_rect.translated(m_container->rect().topLeft());
}

// `rect` is relative to the container, unlike the result of rect().
void Toolbar::moveInDock(const ScreenRect& rect) {
    m_rect = rect;
    toolbarHost().toolbarsChanged();
}

ToolbarDock* Toolbar::dock() const {
    return m_container ? &m_container->m_dock : nullptr;
}

void Toolbar::resize() {
    const ToolbarPosition position = m_container ? m_container->position() : ToolbarPosition::Top;
    const std::vector<ToolbarItem> all = m_items.items();
    // The extent is measured upright only for the vertical positions; all others, floating
    // included, count as Top.
    m_extent = toolbar_geometry::extent(all, isVertical(position) ? position : ToolbarPosition::Top, hasGrip(), look());
    const ScreenRect size = toolbar_geometry::toolbarSize(all, position, hasGrip(), look());
    // A floating frame shows its caption above its toolbar, and fits the two.
    if (position == ToolbarPosition::Floating) {
        // Floating is an answer only a container can give, so m_container is not null in this
        // branch. m_rect must be set first, since floatingFrame reads its right and bottom edges
        // as the frame's width and height.
        m_rect = size.translated(0, toolbarHost().captionHeight());
        m_container->setRect(floatingFrame(m_container->rect().topLeft()));
        return;
    }
    // The place along the dock is kept and the rest comes from the new size: a toolbar at left 120
    // in a top dock stays at 120 when it gets wider.
    m_rect =
        isVertical(position) ? size.translated(0, m_rect.top - size.top) : size.translated(m_rect.left - size.left, 0);
}

ScreenRect Toolbar::floatingFrame(ScreenPoint topLeft) const {
    // A frame that fitted only a toolbar of a button or two would cut its caption's title short.
    const int caption = floatingCaptionWidth(toolbarHost().toolbarTextWidth(m_name), toolbarHost().captionHeight());
    return ScreenRect::ofSize(topLeft.x, topLeft.y, std::max(m_rect.right, caption), m_rect.bottom);
}

// Gives the rectangle to draw while dragging, and through `penWidth` a thin pen where the toolbar
// would dock and a thick one where it would float. The toolbar must be in a container, which is
// read without a check.
ScreenRect Toolbar::dragOutline(const ToolbarWindow* over, ScreenPoint pointer, ScreenPoint offset, int& penWidth) {
    const std::vector<ToolbarItem> all = m_items.items();
    // Both lengths are needed, because a toolbar dragged between horizontal and upright docks
    // changes its direction.
    const int across = toolbar_geometry::extent(all, ToolbarPosition::Top, hasGrip(), look());
    const int upright = toolbar_geometry::extent(all, ToolbarPosition::Left, hasGrip(), look());
    const ToolbarPosition from = m_container->position();
    const int caption = toolbarHost().captionHeight();
    ScreenRect outline = rect().translated(offset);
    // Along its own dock the toolbar only moves.
    if (over && over == m_container) {
        penWidth = kDockedPen;
        return outline;
    }
    if (over && over->acceptsDocking()) {
        penWidth = kDockedPen;
        // An upright dock takes the toolbar as a column, as wide as the dock's band, beginning a
        // little above and left of the pointer.
        if (isVertical(over->position()))
            return ScreenRect::ofSize(pointer.x - kOutlineAbove, pointer.y - kOutlineAbove, over->bandSize(), upright);
        outline = ScreenRect::ofSize(outline.left, outline.top, across, over->bandSize());
        // Coming from an upright dock, the old corner belongs to a tall, narrow shape, so the row
        // is placed by the pointer instead. With a length of 200 and the pointer at x 500, it
        // spans 495 to 695 from the left dock and 305 to 505 from the right one.
        if (from == ToolbarPosition::Left)
            outline = ScreenRect::ofSize(pointer.x - kOutlineSide, pointer.y - kOutlineAbove, across, over->bandSize());
        if (from == ToolbarPosition::Right)
            outline = ScreenRect::ofSize(pointer.x + kOutlineSide - across, pointer.y - kOutlineAbove, across,
                                         over->bandSize());
        return outline;
    }
    penWidth = kFloatingPen;
    // The height of its container's band, an upright dock's too, whose band size is its width.
    const int band = bandHeight(lookFor(m_container->largeButtons()));
    // A floating toolbar keeps its width and its bottom edge, and the height is counted up from
    // there: one band plus the caption. One from a horizontal dock keeps its rectangle and gains
    // the caption above it.
    if (m_floating) return {outline.left, outline.bottom - band - caption, outline.right, outline.bottom};
    if (isHorizontal(from)) return {outline.left, outline.top - caption, outline.right, outline.bottom};
    // With a caption 20 high, the outline's top is level with the pointer.
    const int top = pointer.y + caption - kOutlineCaptionLift;
    const int left = from == ToolbarPosition::Left ? pointer.x - kOutlineSide : pointer.x + kOutlineSide - across;
    return ScreenRect::ofSize(left, top, across, band + caption);
}

// ToolbarWindow.

ToolbarWindow::ToolbarWindow(ToolbarPosition position) : m_position(position) {
    m_dock.kind = static_cast<int32_t>(position);
    // Only the docks at the window's edges take toolbars.
    m_dock.acceptsToolbars = isEdgeDock(position);
}

int ToolbarWindow::bandSize() const {
    const ToolbarLook look = lookFor(m_largeButtons);
    // The thickness across the dock: a width for upright docks, a height for all others.
    return isVertical(m_position) ? bandWidth(look) : bandHeight(look);
}

Toolbar* ToolbarWindow::findToolbar(int number) const {
    for (const auto& toolbar : m_toolbars)
        if (toolbar->m_number == number) return toolbar.get();
    return nullptr;
}

Toolbar* ToolbarWindow::findToolbarByName(std::string_view name) const {
    for (const auto& toolbar : m_toolbars)
        if (toolbar->m_name == name) return toolbar.get();
    return nullptr;
}

int ToolbarWindow::findToolbarNumberByName(std::string_view name) const {
    const Toolbar* toolbar = findToolbarByName(name);
    // Numbers start at 1, so 0 is free to mean that there is no such toolbar.
    return toolbar ? toolbar->m_number : 0;
}

int ToolbarWindow::navigateToolbars(char how, int after) const {
    if (m_toolbars.empty()) return 0;
    if (how == '*') return m_toolbars.front()->m_number;
    if (how == '+') return m_toolbars.back()->m_number;
    // After the last toolbar, or after a number that is not here, the answer is 0. With toolbars
    // 1, 3 and 4, the one after 1 is 3, and after 2 there is none.
    for (size_t n = 0; n + 1 < m_toolbars.size(); ++n)
        if (m_toolbars[n]->m_number == after) return m_toolbars[n + 1]->m_number;
    return 0;
}

Toolbar* ToolbarWindow::findToolbarByKey(int key) const {
    for (const auto& toolbar : m_toolbars)
        if (toolbar->m_key == key) return toolbar.get();
    return nullptr;
}

void ToolbarWindow::addToolbar(std::unique_ptr<Toolbar> toolbar, const ScreenRect& rect, bool usePosition) {
    // One more than the last toolbar's number, so numbers rise along the list and stay unique. Of
    // 1, 2 and 3, removing 2 makes the next one 4, while removing 3 gives out 3 again.
    toolbar->m_number = m_toolbars.empty() ? 1 : m_toolbars.back()->m_number + 1;
    // The container and the button size must be set before the lines below, as the grip, the look
    // and the size depend on them.
    toolbar->m_container = this;
    if (toolbar->m_items.largeButtons() != m_largeButtons) toolbar->m_items.setLargeButtons(m_largeButtons);
    toolbar->m_rect = usePosition ? rect
                                  : toolbar_geometry::toolbarSize(toolbar->m_items.items(), m_position,
                                                                  toolbar->hasGrip(), toolbar->look());
    // Even a given rectangle has its size replaced here; in a dock only its place along the dock
    // is kept.
    toolbar->resize();
    m_toolbars.push_back(std::move(toolbar));
    m_emptied = false;
}

// Hands ownership to the caller, or returns null when the toolbar is not held here. The toolbar
// keeps its old number and rectangle until it is added somewhere again.
std::unique_ptr<Toolbar> ToolbarWindow::takeToolbar(const Toolbar& toolbar) {
    const auto found = std::ranges::find_if(m_toolbars, [&](const auto& held) { return held.get() == &toolbar; });
    if (found == m_toolbars.end()) return nullptr;
    std::unique_ptr<Toolbar> taken = std::move(*found);
    m_toolbars.erase(found);
    m_emptied = m_toolbars.empty();
    taken->m_container = nullptr;
    return taken;
}

void ToolbarWindow::removeToolbarsOf(const Library& library) {
    // m_emptied changes only when something was removed, so a window that never held a toolbar is
    // not marked as emptied.
    if (std::erase_if(m_toolbars, [&](const auto& toolbar) { return toolbar->m_origin.library == &library; }) != 0)
        m_emptied = m_toolbars.empty();
}

void ToolbarWindow::setRect(const ScreenRect& rect) {
    setPlace(rect, rect);
}

void ToolbarWindow::setPlace(const ScreenRect& rect, const ScreenRect& dropPlace) {
    m_rect = rect;
    // m_dock repeats the rectangle for those who read the dock through Toolbar::dock, so the two
    // must change together.
    m_dock.rect = rect;
    m_dropPlace = dropPlace;
}

// Closes the gaps between toolbars in list order, starting at 0 and leaving their place across the
// dock alone. Toolbars 100 and 60 wide at 5 and 300 end up at 0 to 100 and 100 to 160.
void ToolbarWindow::pack() {
    int along = 0;
    for (const auto& toolbar : m_toolbars) {
        ScreenRect& placed = toolbar->m_rect;
        placed = isVertical(m_position) ? placed.translated(0, along - placed.top)
                                        : placed.translated(along - placed.left, 0);
        along = isVertical(m_position) ? placed.bottom : placed.right;
    }
}

}  // namespace pardo
