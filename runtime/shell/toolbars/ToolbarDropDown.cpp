/*
 * Runs what a toolbar control stands for and manages the single drop-down list of combo boxes. An
 * action text is resolved either to an application command or to a method of a class, and both are
 * posted to the toolbar host. An open list is described by m_dropDown and shown in the DropDown
 * dock; choosing a line sets the combo's current line, closes the list and then runs the control's
 * action. A toolbar in a band is reached through the band's pointer, another one by its name.
 */
#include "runtime/shell/toolbars/ToolbarManager.h"

#include <algorithm>
#include <charconv>

#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarHost.h"

// What a control does: the actions of buttons and combo boxes, and the drop-down list of an open combo box.

namespace pardo {
namespace {

/// Application commands come as actions above this number.
constexpr int32_t kFirstCommandAction = 11000;

// The whole text must be the number: "12" passes, while "12a", "+12" and an empty text give
// nothing.
std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

}  // namespace

// Actions.

std::optional<ToolbarAction> resolveToolbarAction(Toolbar& toolbar, int index) {
    ToolbarItem item;
    if (!toolbar.items().getItem(index, item)) return std::nullopt;
    // The view points into item, which therefore has to stay alive until the class name has been
    // looked up.
    const std::string_view action = item.action.view();
    const size_t slash = action.rfind('/');
    const auto number = wholeNumber(slash == std::string_view::npos ? action : action.substr(slash + 1));
    if (!number) return std::nullopt;
    // "11005" becomes command 5 and 11000 itself command 0. A class name before the slash is
    // ignored for such numbers. "Orders/3" goes on below as method 3 of class Orders, and a bare
    // "3" names no class and so resolves to nothing.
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
        // A command that is unavailable at this moment is dropped without a message.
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
    // An empty list still gets one line of height, so the drop-down does not collapse.
    const int32_t count = std::max(combo->lineCount(), 1);
    // The 2 taken off here is the same 2 that the dock's height adds below. At least one line is
    // shown even where no room is left under the control.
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
    // Set afterwards because the call above makes m_dropDown anew, and only if the list did open.
    if (m_dropDown) m_dropDown->band = &band;
}

// m_dropDown keeps a bare pointer to the band, so a band has to be reported here before it is
// destroyed.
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
    // Band and index are copied because closeDropDown() clears m_dropDown before the action runs.
    ToolbarBand* band = m_dropDown->band;
    const int index = m_dropDown->index;
    ToolbarCombo* combo = toolbar ? toolbar->combo(index) : nullptr;
    // The line is chosen before the action is posted, so the method finds it as the list's current
    // line. A line that the list lacks still closes the drop-down but runs nothing.
    const bool chosen = combo && combo->choose(line);
    closeDropDown();
    if (!chosen) return;
    if (band)
        band->runControl(index);
    else
        runControlAction(*toolbar, index);
}

}  // namespace pardo
