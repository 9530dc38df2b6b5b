/*
 * Builds the debugger's menus and sets their items from the current selection, go point, break
 * points, method queue and open windows. The fixed items are laid by debugger_menu::open;
 * prepareMenu then picks a method by menu number and points the items at a target. The
 * method-stack and window menus remember what they listed in m_menuInstances and m_menuWindows,
 * and chooseMenuEntry turns a chosen number back into an entry of those lists, so both sides must
 * number alike. The margin's pop-up instead runs from opening to action within marginMenu.
 */
#include "runtime/devtools/debugger/DebuggerMenus.h"

#include <algorithm>
#include <array>

#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo::debugger_menu {
namespace {

struct MenuTitle {
    int32_t menu;
    int32_t text;
};
constexpr std::array kTitles{MenuTitle{kResume, 20100}, MenuTitle{kBreakPoints, 20300}, MenuTitle{kMethodStack, 20340},
                             MenuTitle{kWindows, 20500}, MenuTitle{kMargin, 20200}};
/// A cascade's title is the text of its own number.
constexpr std::array kCascades{kRunToHere, kFromHere, kStepOut};

// The options menu takes its title from the standard menu texts, the others from the table. A
// number in neither gives 0.
int32_t titleOf(int32_t number) {
    if (number == kOptions) return static_cast<int32_t>(standardMenuText(number));
    for (const MenuTitle& title : kTitles)
        if (title.menu == number) return title.text;
    return 0;
}

}  // namespace

void open(MenuRef& menu, int32_t number) {
    menu.open(number, titleOf(number));
    for (const int32_t cascade : kCascades) {
        // The loop serves every menu, so cascades that this one does not have are passed over.
        if (menu.getItemSubmenu(cascade) == 0) continue;
        MenuRef items;
        items.open(cascade, cascade);
        menu.setItemSubmenu(cascade, items);
    }
}

}  // namespace pardo::debugger_menu

// --- the debugger's side ---

namespace pardo {
namespace {

namespace menus = debugger_menu;

/// The menus list at most this many methods or windows.
constexpr size_t kMostListed = 41;
/// Break point n is item 3306 + n: past 34 its number would be that of the method-stack actions from 3341 on.
constexpr size_t kMostBreakPointsListed = 34;
constexpr TextId kNoGoPoint{20021};
constexpr TextId kModalWaitText{20023};

namespace item {
constexpr int32_t kGo = 3001;
constexpr int32_t kTrace = 3004;
constexpr int32_t kShowGoPoint = 3005;
constexpr int32_t kReadOnlyLook = 3006;
constexpr int32_t kBreakPoint = 3101;
constexpr int32_t kOneShot = 3102;
constexpr int32_t kGoPointHere = 3103;
constexpr int32_t kShowBreakPoint = 3306;
constexpr int32_t kCalled = 3342;
constexpr int32_t kCaller = 3343;
constexpr int32_t kShowInstance = 3345;
constexpr int32_t kShowWindow = 3401;
}  // namespace item

/// The windows that the window menu lists: the trace list, the values windows and method editors in debug mode.
bool isDebuggerWindow(const NativeWindow& window) {
    constexpr std::array kListed{1920, 1930, 1931, 1940};
    if (std::ranges::find(kListed, window.windowId()) != kListed.end()) return true;
    const auto* editor = dynamic_cast<const MethodEditorWindow*>(window.windowObject());
    return editor && editor->isDebugMode();
}

void sendItemsTo(MenuRef& menu, ScreenObject& target) {
    // The loop starts at 0 and nextCommand moves the number on. Each command it yields gets its
    // own event, which calls the target with that number.
    for (int32_t command = 0; menu.nextCommand(command);)
        menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(target, command));
}

}  // namespace

// Going on from a position makes sense only while stopped at a go point on some other line; at the
// go point's own line it would be the same as a plain resume.
bool MethodDebugger::canResumeFrom(const MethodPosition& position) const {
    return canResume() && position.namesLine() && !m_goPoint.empty() && !m_goPoint.sameLine(position);
}

// The answer is also false when there is no current instance.
bool MethodDebugger::hasCaller() const {
    const MethodInstance* current = m_currentInstance.instance();
    return current && current->next() != nullptr;
}

bool MethodDebugger::marginMenu(MethodEditorWindow& window, const MethodPosition& position, ScreenPoint point,
                                bool newWindow) {
    // The window and selection are set before anything is checked, so they change even when no
    // menu is shown. The actions chosen below need them, and so do the panel's menus later.
    setDebugWindow(&window, true);
    m_shownInstance.clear();
    m_selection = position;
    NativeWindow* native = window.nativeWindow();
    if (!position.namesLine() || !native) return false;
    MenuRef menu;
    menus::open(menu, menus::kMargin);
    // A break point is either lasting or one-shot, so at most one of the two items is checked.
    const MethodPosition* breakPoint = breakPointOn(position);
    const bool hasBreak = breakPoint != nullptr;
    menu.checkItem(item::kBreakPoint, hasBreak && !breakPoint->oneShot);
    menu.checkItem(item::kOneShot, hasBreak && breakPoint->oneShot);
    // The same line can be running in several instances, so the check mark also needs the go
    // point's instance to be the current one.
    menu.checkItem(item::kGoPointHere,
                   m_goPoint.sameLine(position) && m_goInstance.instance() == m_currentInstance.instance());
    menu.enableItem(menus::kFromHere, canResumeFrom(position));
    const int32_t chosen = trackMenuCommand(menu, *native, point);
    // The menu is released before the action runs. A choice of 0 means that nothing was picked;
    // the result is still true because the menu was shown.
    menu.release();
    if (chosen != 0) (void)performAction(chosen, 0, false, newWindow);
    return true;
}

void MethodDebugger::prepareMenu(MenuRef& menu, ScreenObject* target) {
    switch (menu.number()) {
        case menus::kResume: prepareResumeMenu(menu); break;
        case menus::kBreakPoints: prepareBreakPointMenu(menu); break;
        case menus::kMethodStack: prepareStackMenu(menu); break;
        case menus::kWindows: prepareWindowMenu(menu); break;
        // The options are the application's commands.
        default: return;
    }
    // Binding comes last so that entries just added by the preparing method get their events too.
    // Without a target they are left unbound.
    if (target) sendItemsTo(menu, *target);
}

void MethodDebugger::prepareResumeMenu(MenuRef& menu) const {
    const bool resumable = canResume();
    // Items 3001 to 3004, go to trace, share one condition.
    for (int32_t action = item::kGo; action <= item::kTrace; ++action) menu.enableItem(action, resumable);
    menu.enableItem(menus::kRunToHere, m_selection.namesLine());
    menu.enableItem(menus::kFromHere, canResumeFrom(m_selection));
    menu.enableItem(menus::kStepOut, resumable && hasCaller());
    menu.enableItem(item::kGoPointHere, m_selection.namesLine());
    menu.checkItem(item::kGoPointHere, m_selection.namesLine() && m_goPoint.sameLine(m_selection));
    // A window-open event at the head of the method queue counts as a modal wait.
    const Event* head = methodQueue().first();
    const bool modal = head && head->kind() == EventKind::WindowOpen;
    menu.enableItem(item::kShowGoPoint, !m_goPoint.empty());
    // The item doubles as a status line: the modal wait comes first, then the lack of a go point,
    // and otherwise the go point's position is shown.
    menu.setItemText(item::kShowGoPoint, modal               ? resourceText(kModalWaitText)
                                         : m_goPoint.empty() ? resourceText(kNoGoPoint)
                                                             : std::string_view(positionText(m_goPoint, 0)));
    const MethodEditorWindow* window = debugWindow();
    menu.checkItem(item::kReadOnlyLook, window && window->isDisabledWindow());
}

void MethodDebugger::prepareBreakPointMenu(MenuRef& menu) const {
    // The menu is opened afresh because its list changes; the resume menu has fixed items and
    // needs only its states set.
    menus::open(menu, menus::kBreakPoints);
    if (!m_breakPoints.empty()) menu.addItem(0, {});
    // The first break point becomes item 3307 and the 34th item 3340. Further ones stay set but
    // are not listed.
    for (size_t n = 0; n < m_breakPoints.size() && n < kMostBreakPointsListed; ++n)
        menu.addItem(item::kShowBreakPoint + static_cast<int32_t>(n) + 1, positionText(m_breakPoints[n], 0));
    const MethodPosition* here = breakPointOn(m_selection);
    // The pointer may be null, and the two checks below read it only when this is true.
    const bool lies = m_selection.namesLine() && here;
    menu.enableItem(item::kBreakPoint, m_selection.namesLine());
    menu.enableItem(item::kOneShot, m_selection.namesLine());
    menu.checkItem(item::kBreakPoint, lies && !here->oneShot);
    menu.checkItem(item::kOneShot, lies && here->oneShot);
}

void MethodDebugger::prepareStackMenu(MenuRef& menu) {
    menus::open(menu, menus::kMethodStack);
    // The list is rebuilt together with the menu, because an entry's number is its place in this
    // list.
    m_menuInstances.clear();
    const MethodInstance* current = m_currentInstance.instance();
    bool currentReached = false;
    bool currentFirst = false;
    bool follows = false;
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        auto& instance = static_cast<MethodInstance&>(*event);
        // This stands before the test for the current instance, so that the current one does not
        // count as following itself.
        follows = follows || currentReached;
        if (&instance == current) {
            currentReached = true;
            currentFirst = m_menuInstances.empty();
        }
        // The walk goes on past 41 entries instead of stopping, since the current instance, or one
        // after it, may lie further down and decides the two items below.
        if (m_menuInstances.size() >= kMostListed) continue;
        if (m_menuInstances.empty()) menu.addItem(0, {});
        m_menuInstances.emplace_back(&instance);
        // The size is taken after the entry was added, so the first instance is item 3346 and the
        // last possible one 3386, below the window items.
        menu.addItem(item::kShowInstance + static_cast<int32_t>(m_menuInstances.size()),
                     positionText(MethodPosition::of(instance), 0), {}, true, &instance == current);
    }
    // Called methods stand before their callers in the queue. With A, B and C listed and B
    // current, A makes the first item available and C the second; with A current only the caller
    // item is.
    menu.enableItem(item::kCalled, currentReached && !currentFirst);
    menu.enableItem(item::kCaller, follows);
}

void MethodDebugger::prepareWindowMenu(MenuRef& menu) {
    menus::open(menu, menus::kWindows);
    m_menuWindows.clear();
    for (NativeWindow* window = nullptr; nextWindow(window) && m_menuWindows.size() < kMostListed;) {
        if (!isDebuggerWindow(*window)) continue;
        // Handle and serial are kept instead of a pointer, since the window may be gone by the
        // time its entry is chosen.
        m_menuWindows.emplace_back(window->handle(), window->serial());
        menu.addItem(item::kShowWindow + static_cast<int32_t>(m_menuWindows.size()), window->getTitle());
    }
}

void MethodDebugger::chooseMenuEntry(int32_t action) {
    // Numbers 3346 to 3386 are method instances: 3347 gives n = 2 and so the second entry of
    // m_menuInstances. An instance that has ended since then yields null and is passed over.
    if (action > item::kShowInstance && action <= item::kShowInstance + static_cast<int32_t>(kMostListed)) {
        const auto n = static_cast<size_t>(action - item::kShowInstance);
        if (n > m_menuInstances.size()) return;
        if (MethodInstance* instance = m_menuInstances[n - 1].instance()) selectInstance(instance);
        return;
    }
    // Any other number is taken as a window entry, the first being 3402. A number below 3401 gives
    // a negative difference, which becomes a huge size_t and fails the range test.
    const auto n = static_cast<size_t>(action - item::kShowWindow);
    if (n < 1 || n > m_menuWindows.size()) return;
    NativeWindow* window = nativeWindowOf(m_menuWindows[n - 1].first);
    // Windows can give a closed window's handle to a new one, so the serial must match as well.
    if (window && window->serial() == m_menuWindows[n - 1].second) window->bringToFront(true);
}

}  // namespace pardo
