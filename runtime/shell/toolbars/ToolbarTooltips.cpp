/*
 * Follows the pointer over toolbars along two paths. Moves reach pointerOver, which changes the
 * help line and the hot control; timer ticks reach tooltipTick, which counts how long the pointer
 * rests on one control and then shows its tooltip. Each path remembers its own control, and both
 * take the tooltip away when that control changes. Changes that alter what is drawn end in a call
 * to the host's toolbarsChanged.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarHost.h"

// The control under the pointer: its help line, the hot control of the flat styles, and the tooltip window.

namespace pardo {
namespace {

constexpr int kTooltipGap = 3;
constexpr int kTooltipMarginX = 8;
constexpr int kTooltipMarginY = 4;

/// The help line of a control whose action is a method; a command's shows none.
void showControlHelp(Toolbar& toolbar, int index) {
    const auto action = resolveToolbarAction(toolbar, index);
    ToolbarItem item;
    if (!action || action->isCommand || !toolbar.items().getItem(index, item)) return;
    // The same rule as in painting: a push button doesn't count as checked.
    const bool checked = item.kind != ToolbarItemKind::PushButton && toolbar.isChecked(index);
    // Both bits can be set together; 0 asks for the help of an enabled, unchecked control.
    const int wanted = (item.flag(ToolbarItemFlag::Disabled) ? ToolbarHelp::kForDisabled : 0) |
                       (checked ? ToolbarHelp::kForChecked : 0);
    Service<ToolbarHelp>::get().showMethodHelp(action->owner, action->method, wanted);
}

}  // namespace

// The control under the pointer.

void ToolbarManager::pointerOver(Toolbar* toolbar, int index) {
    // From here on a nonzero index implies a toolbar, which the tests below rely on.
    if (!toolbar) index = 0;
    // Without this test, repeated calls for one control would clear its help and hide its tooltip
    // again and again.
    if (!m_pointed.is(toolbar, index)) {
        m_pointed = index != 0 ? ControlOf{Handle<const Toolbar>(*toolbar), index} : ControlOf{};
        Service<ToolbarHelp>::get().clearHelp();
        hideTooltip();
        if (index != 0 && !toolbar->isDesign()) showControlHelp(*toolbar, index);
    }
    // Controls light up under the pointer only while the runtime is the active application.
    if (isRuntimeActive()) setHotControl(toolbar, index);
}

// The hot control.

void ToolbarManager::setHotControl(Toolbar* toolbar, int index) {
    ToolbarItem item;
    // The order matters: `item` is read only after getItem has filled it. Disabled buttons don't
    // light up, nor do checked ones, which are drawn pressed anyway.
    const bool raises = toolbar && toolbar->look().isFlat() && toolbar->m_items.getItem(index, item) &&
                        item.isButton() && !item.flag(ToolbarItemFlag::Disabled) &&
                        (item.kind == ToolbarItemKind::PushButton || !toolbar->isChecked(index));
    std::pair<Handle<Toolbar>, int> hot =
        raises ? std::pair{Handle<Toolbar>(*toolbar), index} : std::pair{Handle<Toolbar>(), 0};
    // Stops here when nothing changes, which spares the host a needless update.
    if (hot.first.get() == m_hot.first.get() && hot.second == m_hot.second) return;
    m_hot = std::move(hot);
    hideTooltip();
    toolbarHost().toolbarsChanged();
}

bool ToolbarManager::isHotControl(const Toolbar& toolbar, int index) const {
    // Index 0 is what the empty state holds, so it must not match.
    return index != 0 && m_hot.second == index && m_hot.first.get() == &toolbar;
}

// Tooltips.

bool ToolbarManager::wantsTooltipTimer() const {
    for (const ToolbarWindow* window : searchOrder())
        for (const auto& toolbar : window->m_toolbars)
            if (toolbar->m_tooltips) return true;
    return !ToolbarBand::withTooltips().empty();
}

// Searches the toolbar windows first and the bands after them. Toolbars without tooltips,
// separators and gaps don't end the search, so it goes on to whatever comes next. With a window at
// 100, 50 the point 112, 58 is looked up at 12, 8.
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
        // Forgetting the control makes the count start afresh when the pointer comes back to it.
        m_hovered = {};
        m_hoverTicks = 0;
        return;
    }
    if (!m_hovered.is(toolbar, index)) {
        hideTooltip();
        m_hovered = {Handle<const Toolbar>(*toolbar), index};
        m_hoverTicks = 0;
    }
    // The tick that first finds the control counts too: with a limit of 3, the tooltip would come
    // on the third tick over it.
    if (++m_hoverTicks < kTooltipTicks) return;
    // Keeps a tooltip that is already up from being shown again at each tick.
    if (!(m_tooltipControl == m_hovered)) showTooltip(*toolbar, index);
}

NativeWindow* ToolbarManager::hoverDockWindow() {
    return toolbarHost().hoverWindow();
}

void ToolbarManager::checkHover() {
    tooltipTick(windowManager().cursor());
}

// Does nothing while the runtime isn't active or when the control has no tooltip text. Otherwise
// it places the tip beside the control, on the side away from the dock's edge, and keeps it in the
// work area.
void ToolbarManager::showTooltip(const Toolbar& toolbar, int index) {
    ToolbarItem item;
    auto& items = const_cast<Toolbar&>(toolbar);
    if (!isRuntimeActive() || !items.m_items.getItem(index, item) || item.tooltip.empty()) return;
    const ScreenRect control = items.itemRectInContainer(index).translated(toolbar.m_container->rect().topLeft());
    const int width = toolbarHost().toolbarTextWidth(item.tooltip.view()) + kTooltipMarginX;
    const int height = toolbarHost().tooltipFontHeight() + kTooltipMarginY;
    // Below the control by default: one at x 10 that ends at y 28, with a text 50 wide and a 14
    // high font, gets a tip of 58 by 18 at 10, 31.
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
    // Pushes the tip back from the right and bottom: x 780 to 860 in an area that ends at 800
    // moves by -60. The left and top are corrected afterwards, so a tip larger than the area shows
    // its beginning.
    tip = tip.translated(std::min(0, area.right - tip.right), std::min(0, area.bottom - tip.bottom));
    tip = tip.translated(std::max(0, area.left - tip.left), std::max(0, area.top - tip.top));
    ToolbarWindow& window = dock(ToolbarPosition::Tooltip);
    window.setRect(tip);
    // Painting reads this text, so it is set before the window is shown.
    m_tooltipText = std::string(item.tooltip.view());
    m_tooltipControl = {Handle<const Toolbar>(toolbar), index};
    showDock(ToolbarPosition::Tooltip);
    toolbarHost().toolbarsChanged();
}

void ToolbarManager::hideTooltip() {
    // Returns early when no tooltip is up, so callers needn't check first. The hover count isn't
    // touched here; tooltipTick restarts it.
    if (m_tooltipText.empty() && !dock(ToolbarPosition::Tooltip).isVisible()) return;
    m_tooltipText.clear();
    m_tooltipControl = {};
    hideDock(ToolbarPosition::Tooltip);
    toolbarHost().toolbarsChanged();
}

}  // namespace pardo
