#include "runtime/shell/toolbars/ToolbarManager.h"

#include <algorithm>
#include <charconv>

#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarHost.h"

namespace pardo {
namespace toolbar_manager_figures {

/// Application commands come as actions above this number.
constexpr int32_t kFirstCommandAction = 11000;
constexpr int kGrowTop = 13;
constexpr int kGrowLeft = 26;
constexpr int kAfterPrevious = 3;
constexpr int kAbovePrevious = 5;
constexpr ScreenPoint kFirstFloatingCorner{100, 100};
constexpr int kTooltipGap = 3;
constexpr int kTooltipMarginX = 8;
constexpr int kTooltipMarginY = 4;
// The outline of a dragged toolbar keeps to the pointer by these.
constexpr int kOutlineAbove = 10;
constexpr int kOutlineSide = 5;
constexpr int kOutlineCaptionLift = 20;
constexpr int kDockedPen = 1;
constexpr int kFloatingPen = 2;

constexpr std::array kDockPositions{ToolbarPosition::Top,   ToolbarPosition::Bottom,   ToolbarPosition::Left,
                                    ToolbarPosition::Right, ToolbarPosition::DropDown, ToolbarPosition::Tooltip};

bool isHorizontal(ToolbarPosition position) {
    return !isVertical(position);
}

bool isEdgeDock(ToolbarPosition position) {
    return static_cast<int>(position) >= 1 && static_cast<int>(position) <= 4;
}

ToolbarLook lookFor(bool largeButtons) {
    return {.style = toolbarHost().toolbarStyle(), .newLook = toolbarHost().newLook(), .largeButtons = largeButtons};
}

std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

}  // namespace toolbar_manager_figures

using namespace toolbar_manager_figures;

// Toolbar.

Toolbar::Toolbar(std::string name, ClassRef origin, bool largeButtons)
    : m_name(std::move(name)), m_origin(origin), m_items(largeButtons) {}

ToolbarLook Toolbar::look() const {
    return lookFor(m_items.largeButtons());
}

bool Toolbar::hasGrip() const {
    return !m_design && look().isFlat() && m_floatable &&
           !(m_container && m_container->position() == ToolbarPosition::Floating);
}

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
    m_selected = validItemIndex(m_selected);
    buildControls();
    resize();
    toolbarHost().toolbarsChanged();
    if (m_design && m_selectionListener) m_selectionListener(m_selected);
}

void Toolbar::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    toolbarHost().toolbarsChanged();
}

ToolbarCombo* Toolbar::combo(int index) {
    const auto found = m_combos.find(index);
    return found == m_combos.end() ? nullptr : &found->second;
}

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
    rebuild();
}

namespace {

bool isRadio(ToolbarItemList& items, int index) {
    ToolbarItem item;
    return items.getItem(index, item) && item.kind == ToolbarItemKind::RadioButton;
}

/// The first and last item of the run of adjacent radio buttons that holds item `index`.
std::pair<int, int> radioGroupOf(ToolbarItemList& items, int index) {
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
    if (item.kind != ToolbarItemKind::RadioButton) return item.flag(ToolbarItemFlag::Checked);
    const auto [first, last] = radioGroupOf(m_items, index);
    for (int member = first; member <= last; ++member) {
        ToolbarItem radio;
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
        if (member != index && !checked) continue;
        m_items.changeItem(member, [&](ToolbarItem& changed) {
            changed.setFlag(ToolbarItemFlag::Selected, checked && member == index);
        });
    }
}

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
    return 0;
}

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
    m_extent = toolbar_geometry::extent(all, isVertical(position) ? position : ToolbarPosition::Top, hasGrip(), look());
    const ScreenRect size = toolbar_geometry::toolbarSize(all, position, hasGrip(), look());
    // A floating frame shows its caption above its toolbar, and fits the two.
    if (position == ToolbarPosition::Floating) {
        m_rect = size.translated(0, toolbarHost().captionHeight());
        const ScreenRect frame = m_container->rect();
        m_container->setRect(ScreenRect::ofSize(frame.left, frame.top, m_rect.right, m_rect.bottom));
        return;
    }
    m_rect =
        isVertical(position) ? size.translated(0, m_rect.top - size.top) : size.translated(m_rect.left - size.left, 0);
}

// ToolbarWindow.

ToolbarWindow::ToolbarWindow(ToolbarPosition position) : m_position(position) {
    m_dock.kind = static_cast<int32_t>(position);
    m_dock.acceptsToolbars = isEdgeDock(position);
}

int ToolbarWindow::bandSize() const {
    const ToolbarLook look = lookFor(m_largeButtons);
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
    return toolbar ? toolbar->m_number : 0;
}

int ToolbarWindow::navigateToolbars(char how, int after) const {
    if (m_toolbars.empty()) return 0;
    if (how == '*') return m_toolbars.front()->m_number;
    if (how == '+') return m_toolbars.back()->m_number;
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
    toolbar->m_number = m_toolbars.empty() ? 1 : m_toolbars.back()->m_number + 1;
    toolbar->m_container = this;
    if (toolbar->m_items.largeButtons() != m_largeButtons) toolbar->m_items.setLargeButtons(m_largeButtons);
    toolbar->m_rect = usePosition ? rect
                                  : toolbar_geometry::toolbarSize(toolbar->m_items.items(), m_position,
                                                                  toolbar->hasGrip(), toolbar->look());
    toolbar->resize();
    m_toolbars.push_back(std::move(toolbar));
}

std::unique_ptr<Toolbar> ToolbarWindow::takeToolbar(const Toolbar& toolbar) {
    const auto found = std::ranges::find_if(m_toolbars, [&](const auto& held) { return held.get() == &toolbar; });
    if (found == m_toolbars.end()) return nullptr;
    std::unique_ptr<Toolbar> taken = std::move(*found);
    m_toolbars.erase(found);
    taken->m_container = nullptr;
    return taken;
}

void ToolbarWindow::setRect(const ScreenRect& rect) {
    m_rect = rect;
    m_dock.rect = rect;
}

void ToolbarWindow::pack() {
    int along = 0;
    for (const auto& toolbar : m_toolbars) {
        ScreenRect& placed = toolbar->m_rect;
        placed = isVertical(m_position) ? placed.translated(0, along - placed.top)
                                        : placed.translated(along - placed.left, 0);
        along = isVertical(m_position) ? placed.bottom : placed.right;
    }
}

// ToolbarManager: docks and layout.

ToolbarManager::ToolbarManager() {
    createDocks();
}

void ToolbarManager::createDocks() {
    for (const ToolbarPosition position : kDockPositions)
        m_docks[static_cast<size_t>(position) - 1] = std::make_unique<ToolbarWindow>(position);
}

int ToolbarManager::topDockHeight() const {
    const ToolbarWindow& top = dockConst(ToolbarPosition::Top);
    return top.isVisible() ? top.bandSize() : 0;
}

int ToolbarManager::bottomDockHeight() const {
    const ToolbarWindow& bottom = dockConst(ToolbarPosition::Bottom);
    return bottom.isVisible() ? bottom.bandSize() : 0;
}

int ToolbarManager::leftDockWidth() const {
    const ToolbarWindow& left = dockConst(ToolbarPosition::Left);
    return left.isVisible() ? left.bandSize() : 0;
}

int ToolbarManager::rightDockWidth() const {
    const ToolbarWindow& right = dockConst(ToolbarPosition::Right);
    return right.isVisible() ? right.bandSize() : 0;
}

void ToolbarManager::showDock(ToolbarPosition position) {
    ToolbarWindow& shown = dock(position);
    if (shown.isVisible()) return;
    shown.m_visible = true;
    m_shown.push_back(&shown);
    if (position == ToolbarPosition::Top) toolbarHost().moveWindows(0, topDockHeight());
    if (position == ToolbarPosition::Left) toolbarHost().moveWindows(leftDockWidth(), 0);
    if (isEdgeDock(position)) layout(false);
}

void ToolbarManager::hideDock(ToolbarPosition position) {
    ToolbarWindow& hidden = dock(position);
    if (!hidden.isVisible()) return;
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
    for (const auto& toolbar : changed.m_toolbars) {
        toolbar->m_items.setLargeButtons(large);
        toolbar->resize();
    }
    layout(true);
    if (!changed.isVisible()) return;
    const int sign = large ? 1 : -1;
    if (position == ToolbarPosition::Top) toolbarHost().moveWindows(0, sign * kGrowTop);
    if (position == ToolbarPosition::Left) toolbarHost().moveWindows(sign * kGrowLeft, 0);
}

void ToolbarManager::mainWindowResized() {
    closeDropDown();
    layout(false);
}

void ToolbarManager::layout(bool repack) {
    const ScreenRect area = toolbarHost().workArea();
    const ScreenRect work{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    const int top = topDockHeight();
    const int bottom = bottomDockHeight();
    const int freeTop = top ? top - 1 : -1;
    const int freeBottom = bottom ? work.bottom - bottom : work.bottom;
    dock(ToolbarPosition::Top).setRect({work.left, -1, work.right, top - 1});
    dock(ToolbarPosition::Bottom).setRect({work.left, work.bottom - bottom, work.right, work.bottom});
    dock(ToolbarPosition::Left).setRect({work.left, freeTop, work.left + leftDockWidth(), freeBottom});
    dock(ToolbarPosition::Right).setRect({work.right - rightDockWidth(), freeTop, work.right, freeBottom});
    for (const auto& frame : m_floating)
        for (const auto& toolbar : frame->m_toolbars) toolbar->resize();
    if (repack)
        for (const ToolbarPosition position :
             {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right})
            dock(position).pack();
    // What shows the docks and frames follows them to where they lie now.
    toolbarHost().toolbarsChanged();
}

ScreenRect ToolbarManager::excludeDocks(ScreenRect rect) const {
    if (const int top = topDockHeight()) rect.top += top - 1;
    if (const int bottom = bottomDockHeight()) rect.bottom -= bottom - 1;
    if (const int left = leftDockWidth()) rect.left += left - 1;
    if (const int right = rightDockWidth()) rect.right -= right + 1;
    return rect;
}

ScreenRect ToolbarManager::offsetForDocks(ScreenRect rect) const {
    const int dx = rect.left < leftDockWidth() ? leftDockWidth() : 0;
    const int dy = rect.top < topDockHeight() ? topDockHeight() : 0;
    return rect.translated(dx, dy);
}

ToolbarWindow* ToolbarManager::dockAtPoint(ScreenPoint point) {
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Bottom, ToolbarPosition::Left, ToolbarPosition::Right}) {
        if (dock(position).containsPoint(point)) return &dock(position);
    }
    return nullptr;
}

bool ToolbarManager::anyVisible() const {
    const auto visible = [](const ToolbarWindow& window) { return window.isVisible(); };
    return std::ranges::any_of(m_shown, [&](const ToolbarWindow* shown) { return visible(*shown); }) ||
           std::ranges::any_of(m_floating, [&](const auto& frame) { return visible(*frame); });
}

bool ToolbarManager::anyShownDockContains(ScreenPoint point) const {
    return std::ranges::any_of(m_shown, [&](const ToolbarWindow* shown) { return shown->containsPoint(point); });
}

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
    if (!window) return false;
    return std::ranges::any_of(m_shown,
                               [&](const ToolbarWindow* dock) { return toolbarHost().windowOf(*dock) == window; });
}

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

ToolbarWindow* ToolbarManager::findFloatingByNative(const NativeWindow* window, bool visibleOnly) const {
    if (!window) return nullptr;
    for (const auto& frame : m_floating)
        if ((!visibleOnly || frame->isVisible()) && toolbarHost().windowOf(*frame) == window) return frame.get();
    return nullptr;
}

void ToolbarManager::raiseFloating(const ToolbarWindow& frame) {
    const auto found = std::ranges::find_if(m_floating, [&](const auto& held) { return held.get() == &frame; });
    if (found == m_floating.end()) return;
    std::rotate(found, found + 1, m_floating.end());
    toolbarHost().toolbarsChanged();
}

// Toolbars.

void ToolbarManager::renameLibraryToolbars(const Library& library, std::string_view name) {
    for (ToolbarWindow* window : searchOrder())
        for (const auto& toolbar : window->m_toolbars)
            if (toolbar->m_origin.library == &library) toolbar->m_libraryName = name;
}

std::vector<ToolbarWindow*> ToolbarManager::searchOrder() const {
    std::vector<ToolbarWindow*> order;
    for (const ToolbarPosition position :
         {ToolbarPosition::Top, ToolbarPosition::Left, ToolbarPosition::Right, ToolbarPosition::Bottom})
        order.push_back(m_docks[static_cast<size_t>(position) - 1].get());
    for (const auto& frame : m_floating) order.push_back(frame.get());
    return order;
}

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

Toolbar* ToolbarManager::installClassToolbar(Library& library, ClassNumber number, int dockNumber) {
    const auto description = readToolbarDescription(library, number);
    if (!description) return nullptr;
    if (Toolbar* existing = findToolbarByName(description->title)) removeToolbar(*existing);
    const auto position = dockNumber != 0 ? static_cast<ToolbarPosition>(dockNumber) : description->dock;
    if (!isEdgeDock(position)) return nullptr;
    ToolbarWindow& target = dock(position);
    auto toolbar = std::make_unique<Toolbar>(description->title, ClassRef{&library, number}, target.largeButtons());
    for (const ToolbarItem& item : description->controls) toolbar->m_items.insertItem(0, item);
    toolbar->buildControls();
    toolbar->m_floatable = description->floatable;
    toolbar->m_tooltips = description->tooltips;
    toolbar->m_floatingRect = ScreenRect::ofSize(kFirstFloatingCorner.x, kFirstFloatingCorner.y, 0, 0);

    const bool flat = toolbar->look().isFlat();
    const ScreenRect size =
        toolbar_geometry::toolbarSize(toolbar->m_items.items(), position, toolbar->hasGrip(), toolbar->look());
    int right = 0;
    int bottom = 0;
    for (const auto& held : target.m_toolbars) {
        right = std::max(right, held->m_rect.right);
        bottom = std::max(bottom, held->m_rect.bottom);
    }
    ScreenRect placed = size;
    if (isHorizontal(position)) {
        if (target.rect().width() - right >= size.width()) placed = placed.translated(right, 0);
        if (flat && right != 0) placed = placed.translated(-kAfterPrevious, 0);
    } else {
        if (target.rect().height() - bottom >= size.height()) placed = placed.translated(0, bottom);
        if (flat && bottom != 0) placed = placed.translated(0, -kAbovePrevious);
    }
    Toolbar& installed = *toolbar;
    target.addToolbar(std::move(toolbar), placed, true);
    toolbarHost().toolbarsChanged();
    return &installed;
}

void ToolbarManager::removeClassToolbar(Library& library, ClassNumber number) {
    const auto description = readToolbarDescription(library, number);
    if (!description || description->controls.empty()) return;
    if (Toolbar* toolbar = findToolbarByName(description->title)) removeToolbar(*toolbar);
}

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
    for (ToolbarWindow* window : searchOrder()) {
        std::erase_if(window->m_toolbars, [&](const auto& toolbar) { return toolbar->m_origin.library == &library; });
    }
    dropEmptyFrames();
    if (!m_tooltipControl.toolbar.get()) hideTooltip();
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::removeToolbar(Toolbar& toolbar) {
    if (m_dropDown && m_dropDown->toolbar == toolbar.m_name) closeDropDown();
    if (m_tooltipControl.toolbar.get() == &toolbar) hideTooltip();
    if (m_hovered.toolbar.get() == &toolbar) m_hovered = {};
    if (ToolbarWindow* container = toolbar.m_container) (void)container->takeToolbar(toolbar);
    dropEmptyFrames();
    toolbarHost().toolbarsChanged();
}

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
    for (const auto& frame : m_floating)
        if (frame->m_toolbars.empty()) empty.push_back(frame.get());
    for (const ToolbarWindow* frame : empty) removeFloating(*frame);
}

void ToolbarManager::moveInto(Toolbar& toolbar, ToolbarWindow& target, const ScreenRect& rect, bool usePosition) {
    closeDropDown();
    ToolbarWindow* from = toolbar.m_container;
    if (!from) return;
    if (m_tooltipControl.toolbar.get() == &toolbar) hideTooltip();
    if (from->position() == ToolbarPosition::Floating) {
        toolbar.m_floatingRect = from->rect();
        toolbar.m_floating = false;
    }
    if (target.position() == ToolbarPosition::Floating) {
        toolbar.m_floating = true;
        toolbar.m_previous = from;
        toolbar.m_key = toolbar.m_number;
        toolbar.m_dockedRect = toolbar.m_rect;
    }
    std::unique_ptr<Toolbar> moved = from->takeToolbar(toolbar);
    target.addToolbar(std::move(moved), rect, usePosition);
    dropEmptyFrames();
    toolbarHost().toolbarsChanged();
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
    target.setRect(ScreenRect::ofSize(topLeft.x, topLeft.y, toolbar.m_rect.right, toolbar.m_rect.bottom));
    toolbarHost().toolbarsChanged();
}

bool ToolbarManager::canSetToolbarStyle() const {
    const ToolbarHost& host = toolbarHost();
    return host.newLook() && !anyVisible() && !host.isFrontWindowVisible();
}

bool ToolbarManager::setToolbarStyle(int style) {
    constexpr int kLastStyle = 2;
    if (style < 0 || style > kLastStyle || !canSetToolbarStyle()) return false;
    if (style == toolbarHost().toolbarStyle()) return true;
    if (!toolbarHost().setToolbarStyle(style)) return false;
    for (const ToolbarWindow* window : searchOrder())
        for (const auto& toolbar : window->m_toolbars) toolbar->rebuild();
    layout(true);
    return true;
}

void ToolbarManager::closeFloating(Toolbar& toolbar) {
    if (toolbar.m_floating) removeToolbar(toolbar);
}

void ToolbarManager::dockToolbar(Toolbar& toolbar, ToolbarWindow& target, const ScreenRect& rect) {
    moveInto(toolbar, target, rect, true);
}

void ToolbarManager::setFloating(Toolbar& toolbar, bool floating) {
    if (!toolbar.m_floatable || toolbar.m_floating == floating) return;
    if (floating) return floatToolbar(toolbar, toolbar.m_floatingRect.topLeft());
    ToolbarWindow* back = toolbar.m_previous ? toolbar.m_previous : &dock(ToolbarPosition::Top);
    dockToolbar(toolbar, *back, toolbar.m_dockedRect);
}

// Actions.

std::optional<ToolbarAction> resolveToolbarAction(Toolbar& toolbar, int index) {
    ToolbarItem item;
    if (!toolbar.items().getItem(index, item)) return std::nullopt;
    const std::string_view action = item.action.view();
    const size_t slash = action.rfind('/');
    const auto number = wholeNumber(slash == std::string_view::npos ? action : action.substr(slash + 1));
    if (!number) return std::nullopt;
    if (*number > kFirstCommandAction - 1)
        return ToolbarAction{.isCommand = true, .command = *number - kFirstCommandAction};
    Library* library = toolbar.origin().library;
    if (!library || slash == std::string_view::npos) return std::nullopt;
    const auto owner = library->findClass(action.substr(0, slash), {});
    if (!owner) return std::nullopt;
    return ToolbarAction{.owner = {library, owner->number}, .method = *number};
}

void ToolbarManager::runControlAction(Toolbar& toolbar, int index) {
    const auto action = resolveToolbarAction(toolbar, index);
    if (!action) return;
    if (action->isCommand) {
        if (toolbarHost().isCommandAvailable(action->command)) toolbarHost().postCommand(action->command);
        return;
    }
    toolbarHost().postMethod(action->owner, action->method, toolbar.controlNumberOf(index));
}

// The drop-down host.

void ToolbarManager::openDropDown(Toolbar& toolbar, int index) {
    closeDropDown();
    hideTooltip();
    ToolbarCombo* combo = toolbar.combo(index);
    if (!combo || !toolbar.m_container) return;
    const ScreenRect control = toolbar.itemRectInContainer(index).translated(toolbar.m_container->rect().topLeft());
    const ScreenRect area = toolbarHost().workArea();
    const int32_t count = std::max(combo->lineCount(), 1);
    const int32_t fitting = std::max((area.bottom - control.bottom - 2) / kDropDownLineHeight, 1);
    const int32_t shown = std::min(count, fitting);
    const int32_t current = std::max(combo->currentLine(), 1);
    const int32_t first = std::clamp(current - shown + 1, 1, std::max(count - shown + 1, 1));
    dock(ToolbarPosition::DropDown)
        .setRect(ScreenRect::ofSize(control.left, control.bottom, control.width(), shown * kDropDownLineHeight + 2));
    m_dropDown = DropDown{toolbar.m_name, index, first, shown};
    showDock(ToolbarPosition::DropDown);
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::openDropDown(ToolbarBand& band, int index) {
    openDropDown(band.toolbar(), index);
    if (m_dropDown) m_dropDown->band = &band;
}

void ToolbarManager::forgetBand(const ToolbarBand& band) {
    if (m_dropDown && m_dropDown->band == &band) closeDropDown();
}

void ToolbarManager::closeDropDown() {
    if (!m_dropDown) return;
    m_dropDown.reset();
    hideDock(ToolbarPosition::DropDown);
    toolbarHost().toolbarsChanged();
}

ToolbarCombo* ToolbarManager::dropDownCombo() {
    Toolbar* toolbar = dropDownToolbar();
    return toolbar ? toolbar->combo(m_dropDown->index) : nullptr;
}

Toolbar* ToolbarManager::dropDownToolbar() {
    if (!m_dropDown) return nullptr;
    return m_dropDown->band ? &m_dropDown->band->toolbar() : findToolbarByName(m_dropDown->toolbar);
}

void ToolbarManager::chooseDropDownLine(int32_t line) {
    if (!m_dropDown) return;
    Toolbar* toolbar = dropDownToolbar();
    ToolbarBand* band = m_dropDown->band;
    const int index = m_dropDown->index;
    ToolbarCombo* combo = toolbar ? toolbar->combo(index) : nullptr;
    const bool chosen = combo && combo->choose(line);
    closeDropDown();
    if (!chosen) return;
    if (band)
        band->runControl(index);
    else
        runControlAction(*toolbar, index);
}

// The control under the pointer.

namespace {

/// The help line of a control whose action is a method; a command's shows none.
void showControlHelp(Toolbar& toolbar, int index) {
    const auto action = resolveToolbarAction(toolbar, index);
    ToolbarItem item;
    if (!action || action->isCommand || !toolbar.items().getItem(index, item)) return;
    const bool checked = item.kind != ToolbarItemKind::PushButton && toolbar.isChecked(index);
    const int wanted = (item.flag(ToolbarItemFlag::Disabled) ? ToolbarHelp::kForDisabled : 0) |
                       (checked ? ToolbarHelp::kForChecked : 0);
    Service<ToolbarHelp>::get().showMethodHelp(action->owner, action->method, wanted);
}

}  // namespace

void ToolbarManager::pointerOver(Toolbar* toolbar, int index) {
    if (!toolbar) index = 0;
    if (!m_pointed.is(toolbar, index)) {
        m_pointed = index != 0 ? ControlOf{Handle<const Toolbar>(*toolbar), index} : ControlOf{};
        Service<ToolbarHelp>::get().clearHelp();
        hideTooltip();
        if (index != 0 && !toolbar->isDesign()) showControlHelp(*toolbar, index);
    }
    setHotControl(toolbar, index);
}

// The hot control.

void ToolbarManager::setHotControl(Toolbar* toolbar, int index) {
    ToolbarItem item;
    const bool raises = toolbar && toolbar->look().isFlat() && toolbar->m_items.getItem(index, item) &&
                        item.isButton() && !item.flag(ToolbarItemFlag::Disabled) &&
                        (item.kind == ToolbarItemKind::PushButton || !toolbar->isChecked(index));
    std::pair<Handle<Toolbar>, int> hot =
        raises ? std::pair{Handle<Toolbar>(*toolbar), index} : std::pair{Handle<Toolbar>(), 0};
    if (hot.first.get() == m_hot.first.get() && hot.second == m_hot.second) return;
    m_hot = std::move(hot);
    hideTooltip();
    toolbarHost().toolbarsChanged();
}

bool ToolbarManager::isHotControl(const Toolbar& toolbar, int index) const {
    return index != 0 && m_hot.second == index && m_hot.first.get() == &toolbar;
}

// Tooltips.

bool ToolbarManager::wantsTooltipTimer() const {
    for (const ToolbarWindow* window : searchOrder())
        for (const auto& toolbar : window->m_toolbars)
            if (toolbar->m_tooltips) return true;
    return !ToolbarBand::withTooltips().empty();
}

std::pair<Toolbar*, int> ToolbarManager::controlAt(ScreenPoint point) const {
    for (const ToolbarWindow* window : searchOrder()) {
        if (!window->containsPoint(point)) continue;
        const ScreenPoint inside = point - window->rect().topLeft();
        for (const auto& toolbar : window->m_toolbars) {
            const int index = toolbar->itemAt(inside);
            ToolbarItem item;
            if (index == 0 || !toolbar->m_tooltips || !toolbar->m_items.getItem(index, item)) continue;
            if (item.isButton() || item.isComboBox()) return {toolbar.get(), index};
        }
    }
    // Then the toolbar bands of the windows.
    for (ToolbarBand* band : ToolbarBand::withTooltips())
        if (const int index = band->tooltipControlAt(point)) return {&band->toolbar(), index};
    return {nullptr, 0};
}

void ToolbarManager::tooltipTick(ScreenPoint pointer) {
    // An open drop-down list would lie under the tooltip.
    const auto [toolbar, index] = m_dropDown ? std::pair<Toolbar*, int>{nullptr, 0} : controlAt(pointer);
    if (!toolbar) {
        if (!m_tooltipText.empty()) hideTooltip();
        m_hovered = {};
        m_hoverTicks = 0;
        return;
    }
    if (!m_hovered.is(toolbar, index)) {
        hideTooltip();
        m_hovered = {Handle<const Toolbar>(*toolbar), index};
        m_hoverTicks = 0;
    }
    if (++m_hoverTicks < kTooltipTicks) return;
    if (!(m_tooltipControl == m_hovered)) showTooltip(*toolbar, index);
}

NativeWindow* ToolbarManager::hoverDockWindow() {
    return toolbarHost().hoverWindow();
}

void ToolbarManager::checkHover() {
    tooltipTick(windowManager().cursor());
}

void ToolbarManager::showTooltip(const Toolbar& toolbar, int index) {
    ToolbarItem item;
    auto& items = const_cast<Toolbar&>(toolbar);
    if (!items.m_items.getItem(index, item) || item.tooltip.empty()) return;
    const ScreenRect control = items.itemRectInContainer(index).translated(toolbar.m_container->rect().topLeft());
    const int width = toolbarHost().tooltipTextWidth(item.tooltip.view()) + kTooltipMarginX;
    const int height = toolbarHost().tooltipFontHeight() + kTooltipMarginY;
    ScreenRect tip = ScreenRect::ofSize(control.left, control.bottom + kTooltipGap, width, height);
    switch (toolbar.m_container->position()) {
        case ToolbarPosition::Bottom:
            tip = ScreenRect::ofSize(control.left, control.top - height, width, height);
            break;
        case ToolbarPosition::Left:
            tip = ScreenRect::ofSize(control.right + kTooltipGap, control.top, width, height);
            break;
        case ToolbarPosition::Right: tip = ScreenRect::ofSize(control.left - width, control.top, width, height); break;
        default: break;
    }
    const ScreenRect area = toolbarHost().workArea();
    tip = tip.translated(std::min(0, area.right - tip.right), std::min(0, area.bottom - tip.bottom));
    tip = tip.translated(std::max(0, area.left - tip.left), std::max(0, area.top - tip.top));
    ToolbarWindow& window = dock(ToolbarPosition::Tooltip);
    window.setRect(tip);
    m_tooltipText = std::string(item.tooltip.view());
    m_tooltipControl = {Handle<const Toolbar>(toolbar), index};
    showDock(ToolbarPosition::Tooltip);
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::hideTooltip() {
    if (m_tooltipText.empty() && !dock(ToolbarPosition::Tooltip).isVisible()) return;
    m_tooltipText.clear();
    m_tooltipControl = {};
    hideDock(ToolbarPosition::Tooltip);
    toolbarHost().toolbarsChanged();
}

// Dragging.

ScreenRect Toolbar::dragOutline(const ToolbarWindow* over, ScreenPoint pointer, ScreenPoint offset, int& penWidth) {
    const std::vector<ToolbarItem> all = m_items.items();
    const int across = toolbar_geometry::extent(all, ToolbarPosition::Top, hasGrip(), look());
    const int upright = toolbar_geometry::extent(all, ToolbarPosition::Left, hasGrip(), look());
    const ToolbarPosition from = m_container->position();
    const int caption = toolbarHost().captionHeight();
    ScreenRect outline = rect().translated(offset);
    if (over && over->acceptsDocking() && over != m_container) {
        penWidth = kDockedPen;
        if (isVertical(over->position()))
            return ScreenRect::ofSize(pointer.x - kOutlineAbove, pointer.y - kOutlineAbove, over->bandSize(), upright);
        outline = ScreenRect::ofSize(outline.left, outline.top, across, over->bandSize());
        if (from == ToolbarPosition::Left)
            outline = ScreenRect::ofSize(pointer.x - kOutlineSide, pointer.y - kOutlineAbove, across, over->bandSize());
        if (from == ToolbarPosition::Right)
            outline = ScreenRect::ofSize(pointer.x + kOutlineSide - across, pointer.y - kOutlineAbove, across,
                                         over->bandSize());
        return outline;
    }
    penWidth = kFloatingPen;
    const int band = m_container->bandSize();
    if (m_floating) return {outline.left, outline.bottom - band - caption, outline.right, outline.bottom};
    if (isHorizontal(from)) return {outline.left, outline.top - caption, outline.right, outline.bottom};
    const int top = pointer.y + caption - kOutlineCaptionLift;
    const int left = from == ToolbarPosition::Left ? pointer.x - kOutlineSide : pointer.x + kOutlineSide - across;
    return ScreenRect::ofSize(left, top, across, band + caption);
}

ScreenRect ToolbarManager::candidateRect(DraggedToolbar& dragged, ScreenPoint point, ScreenPoint start,
                                         int& frameWidth) {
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
        dockToolbar(toolbar, window, ScreenRect{inside.x, inside.y, inside.x, inside.y});
        return;
    }
}

bool ToolbarManager::makeFloatingWindow(DraggedToolbar& dragged, ScreenPoint topLeft) {
    auto& toolbar = static_cast<Toolbar&>(dragged);
    const size_t before = m_floating.size();
    floatToolbar(toolbar, topLeft);
    return toolbar.m_floating && (m_floating.size() > before || toolbar.m_container);
}

}  // namespace pardo
