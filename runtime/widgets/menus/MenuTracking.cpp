/*
 * Runs menus modally: a MenuTracker lives on the stack for one use of the bar or of a pop-up and
 * pumps messages itself until something is chosen or the menu is left. m_levels is the stack of
 * open pop-ups, the first one at the bottom and each cascade above its parent; keys act on the top
 * one, the mouse on whichever it hits. Choosing an item only records it in m_choice, and the
 * caller acts on it after the tracker's destructor has closed the windows and restored the focus.
 * MenuBarStrip paints the bar, shows which title is open and starts tracking on a press.
 */
#include "runtime/widgets/menus/MenuTracking.h"

#include <algorithm>

#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/widgets/menus/EditMenu.h"
#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

/// The virtual keys that move through menus.
namespace keys {
constexpr uint32_t kEscape = 0x1B, kEnter = 0x0D, kAlt = 0x12, kF10 = 0x79;
constexpr uint32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
}  // namespace keys
/// A cascade overlaps its parent by this much.
constexpr int kCascadeOverlap = 3;

// Returned by reference so that the tracker's constructor and destructor can replace the pointer
// itself.
MenuTracker*& activeTracker() {
    static MenuTracker* tracker = nullptr;
    return tracker;
}

MenuBarStrip*& barStrip() {
    static MenuBarStrip* strip = nullptr;
    return strip;
}

void runAppEvent(AppEventCode code, ScreenPoint point, uint32_t value) {
    appEventRunner().runAppEvent({.code = code, .point = point, .value = value});
}

}  // namespace

void MenuTracker::runChosen(const MenuChoice& choice) {
    // Identifier 0 stands for nothing chosen, which is also what a refused or cancelled tracking
    // returns.
    if (choice.identifier == 0) return;
    MenuHost& host = menuHost();
    if (!host.isHelpMode()) return runAppEvent(AppEventCode::MenuCommand, {}, choice.identifier);
    host.noteHelpClick();
    runAppEvent(AppEventCode::HelpMenuCommand, {}, choice.identifier);
}

namespace {

bool isRelease(MessageKind kind) {
    return kind == MessageKind::LeftUp || kind == MessageKind::RightUp || kind == MessageKind::NcButtonUp;
}

/// The bar title at a point of the main image, or none.
std::optional<BarTitle> barTitleAt(ScreenPoint point) {
    // The titles are laid out afresh for each question, so the answer follows the bar as it is
    // now.
    for (const BarTitle& title : layoutBar(windowManager().topStrip()))
        if (title.rect.contains(point)) return title;
    return std::nullopt;
}

bool isPress(MessageKind kind) {
    return kind == MessageKind::LeftDown || kind == MessageKind::RightDown || kind == MessageKind::NcButtonDown ||
           kind == MessageKind::LeftDoubleClick || kind == MessageKind::RightDoubleClick ||
           kind == MessageKind::NcDoubleClick;
}

}  // namespace

// Brings the menus up to date before any is laid out: command states first, then the edit menu,
// then the opening event, whose handlers may still change items, and the host last.
void prepareMenusForUse() {
    followCommandStates();
    updateEditMenu(editMenuState());
    // The current field answers, or the window in front when the field lies in another window or there is none (a
    // layout view has no fields of its own).
    auto opening = std::make_unique<UiEvent>(kUiMenuOpening);
    NativeWindow* front = frontWindow();
    ScreenObject* field = currentField();
    auto* window = front ? dynamic_cast<ScreenObject*>(front->windowObject()) : nullptr;
    // The event is aimed at the front window only when the current field cannot speak for it;
    // otherwise it keeps the target it was created with.
    if (window && (!field || field->nativeWindow() != front)) {
        opening->setTarget(window, false);
        opening->setDirect(true);
    }
    Event::run(std::move(opening));
    menuHost().menuOpening();
}

MenuTracker* MenuTracker::active() {
    return activeTracker();
}

// The old focus and the outer tracker are saved in the initialisers, before the body overwrites
// them. trackingPopup is set before prepareMenusForUse because that runs application handlers: one
// that tries to open a menu gets an empty choice instead of a second loop.
MenuTracker::MenuTracker(bool fromBar, bool byKeyboard)
    : m_fromBar(fromBar), m_keyboard(byKeyboard), m_previousFocus(windowManager().focus()), m_outer(activeTracker()) {
    activeTracker() = this;
    menuTable().trackingPopup = true;
    prepareMenusForUse();
}

MenuTracker::~MenuTracker() {
    // The pop-ups go first, since closing levels moves the focus between them; only then can the
    // previous focus be put back for good.
    closeLevelsFrom(0);
    if (m_fromBar && barStrip()) barStrip()->setOpenMenu(0, false);
    windowManager().setFocus(m_previousFocus);
    menuTable().trackingPopup = false;
    activeTracker() = m_outer;
    // The chosen item's command may run a modal dialog at once, whose loop draws nothing of ours: the closed menu
    // leaves the screen now.
    windowManager().updateScreen();
    if (platform::desktop::MainWindow* main = platform::desktop::MainWindow::current()) main->flush();
}

MenuChoice MenuTracker::trackBar(uint16_t menu, bool byKeyboard) {
    if (menuTable().trackingPopup) return {};
    MenuTracker tracker(true, byKeyboard);
    tracker.openBarMenu(menu);
    // The result is built before the local tracker is destroyed, so the caller receives the choice
    // with the menu already closed.
    return tracker.run();
}

MenuChoice MenuTracker::trackPopup(uint16_t menu, ScreenPoint where) {
    const MenuRecord* record = menuTable().record(menu);
    // An empty menu is turned away before a tracker exists, because it would open no window and
    // the loop would have nothing to show. The bar differs: there a title can be lit without a
    // pop-up.
    if (menuTable().trackingPopup || !record || record->items.empty()) return {};
    MenuTracker tracker(false, false);
    tracker.openLevel(menu, where);
    return tracker.run();
}

MenuChoice MenuTracker::run() {
    WindowManager& wm = windowManager();
    while (!m_done) {
        wm.updateScreen();
        std::optional<Message> message = wm.peek();
        if (!message) {
            runAppEvent(AppEventCode::MenuIdle, wm.cursor(), 0);
            // Without a screen nothing more can come: the menu is left.
            if (!platform::desktop::MainWindow::current()) break;
            wm.collectInput(std::nullopt);
            continue;
        }
        if (message->kind == MessageKind::Quit) {
            // The quit message was meant for the loop outside, so it is posted again before this
            // one ends. The choice stays empty.
            wm.postQuit();
            break;
        }
        handle(*message);
    }
    // The choice holds a unique_ptr and is a member, so it has to be moved out explicitly.
    return std::move(m_choice);
}

// --- the pop-ups ---

void MenuTracker::openBarMenu(uint16_t menu) {
    // Whatever was open goes first, which lets stepBar and handleBarMouse switch menus simply by
    // calling this again.
    closeLevelsFrom(0);
    m_barMenu = menu;
    if (barStrip()) barStrip()->setOpenMenu(menu, m_keyboard);
    menuSelect(menu, true, 0, {});
    const MenuRecord* record = menuTable().record(menu);
    // A menu that is not enabled drops nothing, yet m_barMenu and the lit title already name it,
    // so the arrow keys can step on from there.
    if (!record || record->barState != BarState::Enabled) return;
    const auto titles = layoutBar(windowManager().topStrip());
    const auto title = std::ranges::find(titles, menu, &BarTitle::menu);
    // Titles are measured in the main image, pop-ups in the main client area: a title at 50 with
    // the client starting at 4 opens its menu at 46. Height 0 is the top edge of the client area.
    const int left = title == titles.end() ? 0 : title->rect.left - windowManager().mainClientOrigin().x;
    openLevel(menu, {left, 0});
    if (m_keyboard) moveHighlight(1);
}

void MenuTracker::openLevel(uint16_t menu, ScreenPoint where) {
    const MenuRecord* record = menuTable().record(menu);
    // A menu without items, such as a menu class that has only its title line, drops nothing: its title alone is lit.
    if (!record || record->items.empty()) return;
    WindowManager& wm = windowManager();
    Level level{.menu = menu, .layout = layoutPopup(*record)};
    const ScreenRect area = wm.mainClient();
    ScreenRect frame = ScreenRect::ofSize(where.x, where.y, level.layout.width, level.layout.height);
    // Moves the frame left just enough to fit: in an area from 0 to 800, a menu 200 wide asked for
    // at 700 moves by -100 to 600. One wider than the area starts at its left edge instead, and
    // the same rule holds for the height.
    if (frame.right > area.right)
        frame = frame.translated(std::max(area.left, area.right - frame.width()) - frame.left, 0);
    if (frame.bottom > area.bottom)
        frame = frame.translated(0, std::max(area.top, area.bottom - frame.height()) - frame.top);
    level.frame = frame;
    level.window = wm.create(WindowStyle{}, frame);
    wm.show(level.window, true);
    wm.raise(level.window);
    wm.setFocus(level.window);
    m_levels.push_back(std::move(level));
    paintLevel(m_levels.back());
}

// The argument is the number of levels to keep: with three open, 1 leaves only the first. Windows
// are destroyed from the top down, and the focus passes to the last one left.
void MenuTracker::closeLevelsFrom(size_t level) {
    while (m_levels.size() > level) {
        windowManager().destroy(m_levels.back().window);
        m_levels.pop_back();
    }
    if (!m_levels.empty()) windowManager().setFocus(m_levels.back().window);
}

void MenuTracker::paintLevel(const Level& level) {
    WindowManager& wm = windowManager();
    Image* image = wm.image(level.window);
    const MenuRecord* record = menuTable().record(level.menu);
    if (!image || !record) return;
    paintPopup(*image, *record, level.layout, level.highlighted, m_keyboard);
    const ScreenRect all{0, 0, level.frame.width(), level.frame.height()};
    // The image has been painted directly here, so the window is marked valid, and the change is
    // then reported for the same area.
    wm.validate(level.window, all);
    wm.imageChanged(level.window, all);
}

void MenuTracker::highlight(size_t level, int item) {
    Level& at = m_levels[level];
    // Mouse moves within one line arrive here again and again; stopping early avoids repainting
    // and sending the select event each time.
    if (at.highlighted == item) return;
    at.highlighted = item;
    paintLevel(at);
    const MenuRecord* record = menuTable().record(at.menu);
    // Item -1 clears the highlight: the level is repainted, but no select event is sent.
    if (item < 0 || !record) return;
    const MenuItem& chosen = record->items[static_cast<size_t>(item)];
    runAppEvent(m_keyboard ? AppEventCode::MenuKeySelect : AppEventCode::MenuMouseSelect, windowManager().cursor(),
                chosen.identifier());
}

void MenuTracker::choose(size_t level, int item) {
    const MenuRecord* record = menuTable().record(m_levels[level].menu);
    if (!record || item < 0 || item >= std::ssize(record->items)) return;
    const MenuItem& chosen = record->items[static_cast<size_t>(item)];
    // A separator or disabled item is ignored without setting m_done, so the menu stays open.
    if (chosen.separator || !isItemEnabledNow(chosen)) return;
    if (chosen.submenu != 0) {
        // Any cascade already open beside this level is closed first, so the new one becomes level
        // + 1.
        closeLevelsFrom(level + 1);
        const Level& parent = m_levels[level];
        const ScreenRect& line = parent.layout.lines[static_cast<size_t>(item)];
        // The line's top is relative to its pop-up, so the frame is added: a parent ending at 300
        // with top 20 and a line at 40 opens the cascade at 297, 60.
        openLevel(chosen.submenu, {parent.frame.right - kCascadeOverlap, parent.frame.top + line.top});
        if (m_keyboard) moveHighlight(1);
        return;
    }
    finish(itemEvent(*record, chosen), chosen.identifier());
}

// Only records the result; the loop in run ends once the current message has been handled.
void MenuTracker::finish(std::unique_ptr<Event> event, uint16_t identifier) {
    m_choice.event = std::move(event);
    m_choice.identifier = identifier;
    m_done = true;
}

// --- input ---

void MenuTracker::handle(const Message& message) {
    const bool ours = std::ranges::any_of(m_levels, [&](const Level& l) { return l.window == message.window; });
    // Key presses are taken before the general key test below, which drops the remaining key
    // messages. No key therefore reaches the window behind the menu.
    if (message.kind == MessageKind::KeyDown || message.kind == MessageKind::SysKeyDown)
        return handleKey(message.value);
    if (isKeyMessage(message.kind)) return;
    if (message.window == kMainWindow && message.hit == HitCode::Menu) return handleBarMouse(message);
    if (isMouseMessage(message.kind) || isNonClientMouseMessage(message.kind)) return handleMouse(message);
    // Other messages for the pop-ups are dropped because paintLevel draws them directly; those for
    // the remaining windows are dispatched, so the application keeps working behind the menu.
    if (ours) return;
    messageDispatcher().dispatch(message);
}

void MenuTracker::handleKey(uint32_t virtualKey) {
    // Any key switches to keyboard mode, which changes how pop-ups are painted, which select event
    // is sent, and whether a newly opened menu highlights its first item.
    m_keyboard = true;
    switch (virtualKey) {
        case keys::kEscape:
            // Escape leaves one cascade at a time and ends the tracking only from the first level.
            // Left does the same with cascades, but from the first level it moves along the bar.
            if (m_levels.size() > 1) return closeLevelsFrom(m_levels.size() - 1);
            m_done = true;
            return;
        case keys::kAlt:
        case keys::kF10: m_done = true; return;
        case keys::kUp: return moveHighlight(-1);
        case keys::kDown: return moveHighlight(1);
        case keys::kEnter:
            // With nothing highlighted the item is -1, which choose rejects, so Enter then has no
            // effect.
            if (!m_levels.empty()) choose(m_levels.size() - 1, m_levels.back().highlighted);
            return;
        case keys::kRight: {
            const MenuRecord* record = m_levels.empty() ? nullptr : menuTable().record(m_levels.back().menu);
            const int at = m_levels.empty() ? -1 : m_levels.back().highlighted;
            if (record && at >= 0 && record->items[static_cast<size_t>(at)].submenu != 0)
                return choose(m_levels.size() - 1, at);
            return stepBar(1);
        }
        case keys::kLeft:
            if (m_levels.size() > 1) return closeLevelsFrom(m_levels.size() - 1);
            return stepBar(-1);
        default: break;
    }
    const char letter = static_cast<char>(virtualKey);
    // Virtual keys for letters and digits equal their upper-case characters, and mnemonicOf
    // returns upper case, so the two compare directly. F1, 0x70, passes this test as 'p' but
    // matches no mnemonic.
    if (m_levels.empty() || !std::isalnum(static_cast<unsigned char>(letter))) return;
    const MenuRecord* record = menuTable().record(m_levels.back().menu);
    for (size_t at = 0; record && at < record->items.size(); ++at) {
        if (record->items[at].separator || mnemonicOf(record->items[at].text) != letter) continue;
        // The first match wins. It is highlighted before it is chosen, so the select event
        // precedes the command, and a disabled item is lit but not run.
        highlight(m_levels.size() - 1, static_cast<int>(at));
        return choose(m_levels.size() - 1, static_cast<int>(at));
    }
}

void MenuTracker::moveHighlight(int step) {
    if (m_levels.empty()) return;
    Level& level = m_levels.back();
    const MenuRecord* record = menuTable().record(level.menu);
    const int count = record ? static_cast<int>(record->items.size()) : 0;
    int at = level.highlighted;
    // At most one full round is made, so a menu of nothing but separators ends the search without
    // a highlight. Stepping down from -1 gives 0, and from the last of five items (4 + 1 + 5) % 5
    // wraps to 0.
    for (int tries = 0; tries < count; ++tries) {
        at = (at + step + count) % count;
        if (at < 0) at = count - 1;
        if (!record->items[static_cast<size_t>(at)].separator) return highlight(m_levels.size() - 1, at);
    }
}

void MenuTracker::stepBar(int step) {
    // A pop-up opened by the application has no neighbours, so Left and Right do nothing there.
    if (!m_fromBar || m_barMenu == 0) return;
    const auto titles = layoutBar(windowManager().topStrip());
    const auto at = std::ranges::find(titles, m_barMenu, &BarTitle::menu);
    if (at == titles.end()) return;
    const auto count = static_cast<int>(titles.size());
    // Adding count keeps the sum from going negative: one step left from the first of three titles
    // is (0 - 1 + 3) % 3 = 2, the last.
    const int next = (static_cast<int>(at - titles.begin()) + step + count) % count;
    openBarMenu(titles[static_cast<size_t>(next)].menu);
}

// Searches from the top level down because a cascade overlaps its parent, and the shared strip
// belongs to the cascade. A hit on the frame but on no line gives the level with -1; a miss gives
// -1 for both.
std::pair<int, int> MenuTracker::itemAt(ScreenPoint point) const {
    for (int level = static_cast<int>(m_levels.size()) - 1; level >= 0; --level) {
        const Level& at = m_levels[static_cast<size_t>(level)];
        if (!at.frame.contains(point)) continue;
        const ScreenPoint inside = point - at.frame.topLeft();
        for (size_t line = 0; line < at.layout.lines.size(); ++line)
            if (at.layout.lines[line].contains(inside)) return {level, static_cast<int>(line)};
        return {level, -1};
    }
    return {-1, -1};
}

void MenuTracker::handleMouse(const Message& message) {
    WindowManager& wm = windowManager();
    const bool client = isMouseMessage(message.kind);
    // Client messages of other windows count from their own corner and are shifted to the main
    // client area, where the level frames lie.
    const ScreenPoint point = client && message.window != kMainWindow
                                  ? message.point + wm.clientRect(message.window).topLeft()
                                  : message.point;
    const auto [level, item] = itemAt(point);
    if (level < 0) {
        // Outside the pop-ups only a press ends the menu. Moves and releases are ignored, so
        // letting go of the button that opened it leaves it open.
        if (isPress(message.kind)) m_done = true;
        return;
    }
    if (message.kind == MessageKind::MouseMove || isPress(message.kind)) {
        m_keyboard = false;
        if (isPress(message.kind)) m_buttonWasDown = true;
        // Levels above the one under the mouse are closed before highlighting; an item with a
        // submenu then opens its cascade at once, without waiting for a click.
        closeLevelsFrom(static_cast<size_t>(level) + 1);
        highlight(static_cast<size_t>(level), item);
        const MenuRecord* record = menuTable().record(m_levels[static_cast<size_t>(level)].menu);
        if (record && item >= 0 && record->items[static_cast<size_t>(item)].submenu != 0)
            choose(static_cast<size_t>(level), item);
        return;
    }
    // Commands run on release, not on press, so both a click and a drag from the title to an item
    // work.
    if (isRelease(message.kind) && item >= 0) choose(static_cast<size_t>(level), item);
}

void MenuTracker::handleBarMouse(const Message& message) {
    if (!m_fromBar) {
        if (isPress(message.kind)) m_done = true;
        return;
    }
    const std::optional<BarTitle> title = barTitleAt(message.point);
    if (!title) {
        if (isPress(message.kind)) m_done = true;
        return;
    }
    // Pressing the open title again closes the menu, but only after an earlier press has been
    // noted in m_buttonWasDown.
    if (isPress(message.kind) && title->menu == m_barMenu && m_buttonWasDown) {
        m_done = true;
        return;
    }
    if (isPress(message.kind)) m_buttonWasDown = true;
    // Sliding onto another title switches menus without a press. The open title is left out, or
    // each small move would close and reopen its pop-up.
    if (title->menu != m_barMenu && (message.kind == MessageKind::NcMouseMove || isPress(message.kind))) {
        m_keyboard = false;
        openBarMenu(title->menu);
    }
}

// --- pop-ups of the application ---

namespace {

/// Where a pop-up shows: below the rectangle when it fits on the screen, else ending at the rectangle's bottom.
ScreenPoint popupPlace(const MenuRecord& menu, NativeWindow* window, const ScreenRect& rect, ScreenPoint point) {
    const auto toMain = [&](ScreenPoint p) { return window ? window->toMainClient(p) : p; };
    if (!window || rect.isEmpty()) return toMain(point);
    const int height = layoutPopup(menu).height;
    const ScreenPoint below = toMain({rect.left, rect.bottom});
    if (below.y + height <= windowManager().mainClient().bottom) return below;
    // The pop-up then ends at the rectangle's top: with a client bottom of 600, a rectangle from
    // 560 to 580 and a menu 100 high, 680 does not fit and the menu starts at 460.
    return {below.x, toMain(rect.topLeft()).y - height};
}

/// The cursor lies in a rectangle of the window's client area.
bool cursorIn(NativeWindow* window, const ScreenRect& rect) {
    if (rect.isEmpty()) return false;
    const ScreenPoint origin = window ? window->toMainClient({0, 0}) : ScreenPoint{};
    return rect.translated(origin).contains(windowManager().cursor());
}

/// Around the cursor, a press that stays this close keeps the menu open once more.
constexpr int kStayDistance = 10;

}  // namespace

std::unique_ptr<Event> MenuRef::popupAt(NativeWindow* window, const ScreenRect& rect, ScreenPoint point) {
    const MenuRecord* menu = record();
    if (!menu || menuTable().trackingPopup) return nullptr;
    const ScreenPoint where = popupPlace(*menu, window, rect, point);
    // Taken before tracking, since the square below measures how far the cursor has moved by the
    // time the menu closes.
    const ScreenPoint cursor = windowManager().cursor();
    MenuChoice choice = MenuTracker::trackPopup(m_index, where);
    const ScreenRect stay{cursor.x - kStayDistance, cursor.y - kStayDistance, cursor.x + kStayDistance,
                          cursor.y + kStayDistance};
    // A menu left with nothing chosen is shown a second time if the cursor has barely moved: from
    // 100, 100 it must still lie in the square from 90 to 110. This is an if and not a loop, so
    // the second closing is final.
    if (!choice.event && choice.identifier == 0 && stay.contains(windowManager().cursor()))
        choice = MenuTracker::trackPopup(m_index, where);
    return std::move(choice.event);
}

MenuChoice MenuRef::popupInRect(NativeWindow* window, const ScreenRect& rect, ScreenPoint point,
                                const ScreenRect& inside) {
    if (auto* main = platform::desktop::MainWindow::current())
        main->setCursor(platform::desktop::StandardCursor::Arrow);
    MenuChoice choice;
    choice.event = popupAt(window, rect, point);
    // Tells the caller that the menu was left without an event while the cursor was in the given
    // rectangle; an empty rectangle never counts.
    choice.insideMarker = !choice.event && cursorIn(window, inside);
    return choice;
}

// --- the bar ---

MenuBarStrip::MenuBarStrip() : m_scope(*this) {
    // Registering here lets a tracker light titles without being handed the strip; trackers test
    // the pointer, as it is null while no strip exists.
    barStrip() = this;
    windowManager().setFrameStrips(MenuMetrics::kBarHeight, m_bottomHeight, this);
}

MenuBarStrip::~MenuBarStrip() {
    windowManager().setFrameStrips(0, 0, nullptr);
    barStrip() = nullptr;
}

void MenuBarStrip::redraw() {
    windowManager().invalidateStrips();
}

void MenuBarStrip::setOpenMenu(uint16_t menu, bool keyboard) {
    // Trackers call this freely, so an unchanged state must not cause a repaint.
    if (m_open == menu && m_keyboard == keyboard) return;
    m_open = menu;
    m_keyboard = keyboard;
    redraw();
}

void MenuBarStrip::setBottomPainter(FrameStripPainter* painter, int height) {
    m_bottom = painter;
    // Without a painter the height is forced to 0, and the strips are registered again so that the
    // reserved space changes with it.
    m_bottomHeight = painter ? height : 0;
    windowManager().setFrameStrips(MenuMetrics::kBarHeight, m_bottomHeight, this);
}

void MenuBarStrip::paintStrips(Image& main, const ScreenRect& top, const ScreenRect& bottom) {
    paintBar(main, top, m_open, m_keyboard);
    // The bottom painter gets an empty top rectangle, as the bar above has just been drawn here.
    if (m_bottom && !bottom.isEmpty()) m_bottom->paintStrips(main, {}, bottom);
}

HitCode MenuBarStrip::bottomStripHit(ScreenPoint point, const ScreenRect& bottom) const {
    return m_bottom ? m_bottom->bottomStripHit(point, bottom) : HitCode::Nowhere;
}

void MenuBarStrip::stripInput(const Message& message) {
    if (message.kind != MessageKind::NcButtonDown) return;
    const std::optional<BarTitle> title = barTitleAt(message.point);
    if (!title) return;
    // This call returns only when the menu has closed, so the command runs with the old focus
    // restored and a new menu can be opened from it.
    MenuChoice choice = MenuTracker::trackBar(title->menu, false);
    MenuTracker::runChosen(choice);
}

}  // namespace pardo
