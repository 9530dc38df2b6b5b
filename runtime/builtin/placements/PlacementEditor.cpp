/*
 * Shows a movable sample window for each placement code and keeps the process-wide placement table
 * in step with where those windows lie. The window of code 1 is opened first as leader, and the
 * others are owned by the window that opened them. Moves by the user run from rectChanged through
 * storePlacement into the table; menu commands change the table first and then move the windows
 * through applyPlacement, with m_applying keeping the second path from triggering the first. One
 * menu is shared by the group, so it is aimed anew at whichever sample window becomes active. When
 * the leader closes, it gathers the last rectangles, closes the others and writes the table into
 * its library.
 */
#include "runtime/builtin/placements/PlacementEditor.h"

#include <algorithm>
#include <vector>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/DesignHooks.h"

namespace pardo {
namespace {

// Results of openPlacementEditor; kDone also covers an editor that was already open and just came
// to the front.
constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

constexpr int32_t kDragStrip = 1;
constexpr int32_t kTitleLabel = 2;
constexpr int kKeepsItsSize = 6;
constexpr int kStandardDialogFont = 1;
/// The titles of the sample windows: this text plus the code.
constexpr int32_t kTitleTexts = 16400;

/// The editor's menu: its title, the commands on the whole group and those on the front sample window.
constexpr TextId kMenuTitle{16100};
/// Menu 670 stands before the menu at this position.
constexpr int32_t kMenuPosition = 300;
namespace command {
constexpr int32_t kClose = 2601;
constexpr int32_t kDefaults = 2602;
constexpr int32_t kAsOpened = 2603;
// Base of a number range, not a command itself: code n has command 2610 + n, so code 1 is 2611 and
// menuCommand refuses 2610.
constexpr int32_t kShowCode = 2610;
constexpr int32_t kLastShowCode = 2649;
constexpr int32_t kPrevious = 2651;
constexpr int32_t kDefault = 2652;
constexpr int32_t kCascade = 2653;
}  // namespace command
struct CommandText {
    int32_t command;
    TextId text;
};
constexpr CommandText kGroupCommands[] = {
    {command::kDefaults, TextId{16421}}, {command::kAsOpened, TextId{16422}}, {command::kClose, TextId{16423}}};
constexpr CommandText kFrontCommands[] = {
    {command::kPrevious, TextId{16424}}, {command::kDefault, TextId{16425}}, {command::kCascade, TextId{16426}}};

/// Codes whose windows may cascade away from open windows; the others lie where they are put.
bool mayCascade(int code) {
    // A code listed here gets its cascade item disabled and unchecked in refreshPlacementMenus,
    // whatever flag its entry holds.
    constexpr int kFixed[] = {5, 6, 8, 9, 14};
    return std::ranges::find(kFixed, code) == std::end(kFixed);
}

/// The sample windows are laid out by code: strips along the bottom, a fixed column, a column on the right, a
/// small window, and the ordinary one.
const BuiltInWindowRow kRows[] = {
    {.windowId = PlacementWindow::kWindowId, .templateId = 670, .opener = OpenerRule::Fresh, .owner = OwnerRule::None},
    {.windowId = PlacementWindow::kWindowId, .templateId = 671, .opener = OpenerRule::Fresh, .owner = OwnerRule::None},
    {.windowId = PlacementWindow::kWindowId, .templateId = 672, .opener = OpenerRule::Fresh, .owner = OwnerRule::None},
    {.windowId = PlacementWindow::kWindowId, .templateId = 673, .opener = OpenerRule::Fresh, .owner = OwnerRule::None},
    {.windowId = PlacementWindow::kWindowId, .templateId = 674, .opener = OpenerRule::Fresh, .owner = OwnerRule::None},
};

// Picks the template that suits the shape of a code's window. Codes without a case of their own
// share template 670.
const BuiltInWindowRow& rowOf(int code) {
    switch (code) {
        case 5:
        case 8: return kRows[1];
        case 6: return kRows[2];
        case 9: return kRows[3];
        case 14: return kRows[4];
        default: return kRows[0];
    }
}

/// Every open sample window, front first.
std::vector<PlacementWindow*> placementWindows() {
    // The windows are collected before anything is done to them, so a caller such as leaderClosing
    // can close windows while it goes through the result. The cast drops open windows of other
    // kinds.
    std::vector<PlacementWindow*> windows;
    NativeWindow* cursor = nullptr;
    while (nextWindow(cursor))
        if (auto* window = dynamic_cast<PlacementWindow*>(cursor->windowObject())) windows.push_back(window);
    return windows;
}

// A null leader makes the new window the leader itself. The result can be null, so callers test it
// before use.
PlacementWindow* openMember(Library* library, int code, PlacementWindow* leader) {
    return BuiltInWindow::openWindow<PlacementWindow>(rowOf(code), library, code, leader);
}

// The same text serves as menu item and as title: code 3 uses text 16403 in both, but the
// ampersands that mark menu mnemonics have no place in a title.
std::string sampleTitle(int code) {
    return stripAmpersands(resourceText(TextId{kTitleTexts + code}));
}

/// Menu 670 and its submenu 16150, made once and kept while the runtime runs.
MenuRef placementMenu() {
    MenuRef menu;
    if (menu.find(PlacementWindow::kMenuNumber)) return menu;
    menu.create(PlacementWindow::kMenuNumber, resourceText(kMenuTitle));
    menu.clearItems();
    for (int code = WindowPlacementTable::kFirstCode; code <= WindowPlacementTable::kLastCode; ++code)
        menu.addItem(command::kShowCode + code, resourceText(TextId{kTitleTexts + code}));
    menu.addItem(0, {});
    for (const CommandText& item : kGroupCommands) menu.addItem(item.command, resourceText(item.text));
    menu.addItem(0, {});
    MenuRef front;
    front.create(PlacementWindow::kFrontWindowMenu, {});
    front.clearItems();
    for (const CommandText& item : kFrontCommands) front.addItem(item.command, resourceText(item.text));
    // The submenu's number doubles as the command number of the item that holds it. The item's
    // text stays empty here; refreshPlacementMenus fills it with the title of the front sample
    // window.
    menu.addItem(PlacementWindow::kFrontWindowMenu, {});
    menu.setItemSubmenu(PlacementWindow::kFrontWindowMenu, front);
    return menu;
}

/// Every item of the menu calls the window.
void sendCommandsTo(MenuRef& menu, PlacementWindow& window) {
    // nextCommand moves `item` on from 0 until there are no more commands. The item that holds the
    // submenu is passed over, because the submenu's own commands get their events through a
    // separate call.
    for (int32_t item = 0; menu.nextCommand(item);)
        if (item != PlacementWindow::kFrontWindowMenu)
            menu.setItemEvent(item, std::make_unique<ObjectCallEvent>(window, item));
}

}  // namespace

PlacementWindow::PlacementWindow(const BuiltInWindowRow& row, Library* library, int code, PlacementWindow* leader)
    : BuiltInWindow(row, library), m_placementCode(code), m_groupLeader(leader) {}

void PlacementWindow::build() {
    const std::string title = sampleTitle(m_placementCode);
    nativeWindow()->setTitle(title);
    if (ScreenObject* strip = findChild(kDragStrip)) strip->setVisible(false);
    if (ScreenObject* label = findChild(kTitleLabel)) {
        label->setFont(defaultFont(kStandardDialogFont), 0);
        label->setText(title, true);
    }
    // A member is tied to its leader as owner. The leader instead copies the table, and does so
    // before its own applyPlacement and before any member exists, so that no change made in the
    // editor gets into the copy.
    if (m_groupLeader) {
        nativeWindow()->setOwnerObject(m_groupLeader, false);
    } else {
        m_savedPlacements = std::make_unique<WindowPlacementTable::Bytes416>(windowPlacements().bytes());
    }
    // The position that came from the template is no placement to go back to, so it is not kept as
    // the previous one. The title is centred after the move because its place depends on the width
    // the window then has.
    applyPlacement(false);
    centreTitle();
}

void PlacementWindow::resize(int width, int height) {
    BuiltInWindow::resize(width, height);
    centreTitle();
}

// Puts the label's middle on the middle of the visible area and leaves its top and size alone.
// With an area from 0 to 400 and a label 100 wide, left becomes (0 + 400 - 100) / 2 = 150.
void PlacementWindow::centreTitle() {
    ScreenObject* label = findChild(kTitleLabel);
    if (!label) return;
    const ScreenRect area = visibleRect();
    const ScreenRect place = label->rect();
    const int left = (area.left + area.right - place.width()) / 2;
    label->setRect(ScreenRect::ofSize(left, place.top, place.width(), place.height()));
    label->invalidate();
}

void PlacementWindow::storePlacement() {
    NativeWindow* native = nativeWindow();
    // During applyPlacement the table is the source and the window follows, so nothing is recorded
    // then.
    if (!native || m_applying) return;
    WindowPlacementTable& table = windowPlacements();
    // Starting from the existing entry keeps the cascade flag; only the rectangle is replaced.
    WindowPlacement placement = table.entry(m_placementCode);
    placement.rect = native->getRect();
    // The position is taken from the window but the size from the default. With a unit width of 8
    // the default is 11 * 8 + 1 = 89 wide, so a window dragged to left 50 is stored with right 139
    // however wide it was made.
    if (m_placementCode == kKeepsItsSize) {
        const ScreenRect fixed =
            WindowPlacementTable::defaultPlacement(m_placementCode, PlacementMetrics::current()).rect;
        placement.rect.right = placement.rect.left + fixed.width();
        placement.rect.bottom = placement.rect.top + fixed.height();
    }
    table.setEntry(m_placementCode, placement);
}

void PlacementWindow::applyPlacement(bool keepPrevious) {
    WindowPlacementTable& table = windowPlacements();
    if (keepPrevious) {
        // The table already holds the new placement while the window still lies at the old one.
        // The target is set aside, storePlacement writes the old place into the entry so that it
        // can be read back as stored bytes, and then the target returns. With target left 4 and
        // the window at left 50, the entry ends at 4 and the previous placement at 50.
        const auto target = table.entryBytes(m_placementCode);
        storePlacement();
        m_previousPlacement = table.entryBytes(m_placementCode);
        table.setEntryBytes(m_placementCode, target);
    }
    NativeWindow* native = nativeWindow();
    if (!native) return;
    // A rectChanged that arrives during this move finds the flag set and leaves the entry as it
    // is.
    m_applying = true;
    native->moveRepaint(table.entry(m_placementCode).rect, true);
    m_applying = false;
}

void PlacementWindow::restorePrevious() {
    // Brings the entry up to date with the window first, so that the exchange below keeps the true
    // current place. Because the two are swapped, calling this twice returns to the start: entry 4
    // and previous 50 become 50 and 4, then 4 and 50 again.
    storePlacement();
    WindowPlacementTable& table = windowPlacements();
    const auto current = table.entryBytes(m_placementCode);
    table.setEntryBytes(m_placementCode, m_previousPlacement);
    m_previousPlacement = current;
    // Passing true here would overwrite the previous placement that was just exchanged.
    applyPlacement(false);
}

void PlacementWindow::restoreSaved() {
    if (!m_savedPlacements) return;
    // Replaces the whole table, cascade flags and reserved bytes included. Each window then moves
    // to its entry and keeps the place it leaves as its previous one.
    windowPlacements().setBytes(*m_savedPlacements);
    applyAllPlacements();
}

// Null when the front window is of another kind or there is none, which is why each caller tests
// the result.
PlacementWindow* PlacementWindow::front() {
    NativeWindow* native = frontWindow();
    return native ? dynamic_cast<PlacementWindow*>(native->windowObject()) : nullptr;
}

void PlacementWindow::resetToDefault() {
    storePlacement();
    WindowPlacementTable& table = windowPlacements();
    m_previousPlacement = table.entryBytes(m_placementCode);
    // Only the rectangle goes back to its default; the cascade flag of the entry stays. The
    // command for the whole group differs, since it replaces both.
    WindowPlacement placement = table.entry(m_placementCode);
    placement.rect = WindowPlacementTable::defaultPlacement(m_placementCode, PlacementMetrics::current()).rect;
    table.setEntry(m_placementCode, placement);
    applyPlacement(false);
}

// Changes how later windows are placed, not where this one lies, so there is no move and the
// previous placement stays untouched.
void PlacementWindow::switchCascade() {
    WindowPlacementTable& table = windowPlacements();
    WindowPlacement placement = table.entry(m_placementCode);
    placement.cascadeFlag = !placement.cascadeFlag;
    table.setEntry(m_placementCode, placement);
}

void PlacementWindow::activationChanged(bool active) {
    MenuRef menu = placementMenu();
    if (!active) {
        // Another sample window that comes to the front takes the menu over.
        if (!front()) menu.install(0);
        return;
    }
    showSinglePopup(nullptr, nullptr);
    // The menu outlives single windows and is shared by them, so its events must be pointed at
    // this window each time it becomes active.
    sendCommandsTo(menu, *this);
    if (menu.installKey() == 0) menu.install(kMenuPosition);
    refreshPlacementMenus();
}

void PlacementWindow::doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) {
    menuCommand(command);
}

void PlacementWindow::menuCommand(int32_t command) {
    using namespace command;
    switch (command) {
        case kClose: return closeWindow();
        case kDefaults: {
            // Read once, so that all fifteen defaults are computed from the same state of the main
            // window.
            const PlacementMetrics metrics = PlacementMetrics::current();
            for (int code = WindowPlacementTable::kFirstCode; code <= WindowPlacementTable::kLastCode; ++code)
                windowPlacements().setEntry(code, WindowPlacementTable::defaultPlacement(code, metrics));
            return applyAllPlacements();
        }
        case kAsOpened: return restoreSaved();
        case kPrevious:
            // The three commands of the submenu act on the window in front, which need not be the
            // one that received the command.
            if (PlacementWindow* window = front()) window->restorePrevious();
            return;
        case kDefault:
            if (PlacementWindow* window = front()) window->resetToDefault();
            return;
        case kCascade:
            if (PlacementWindow* window = front()) window->switchCascade();
            return refreshPlacementMenus();
        default: break;
    }
    const int code = command - kShowCode;
    // 2611 gives code 1 and 2625 gives code 15. Numbers from 2626 to 2649 lie within the reserved
    // range but have no placement code, so the last test drops them.
    if (command <= kShowCode || command > kLastShowCode || code > WindowPlacementTable::kLastCode) return;
    if (PlacementWindow* shown = findPlacementWindow(code)) {
        shown->nativeWindow()->bringToFront(true);
        return;
    }
    // The new window gets this one as its group leader, which makes it a member: closing it
    // records its place but does not write the table.
    if (PlacementWindow* made = openMember(library(), code, this)) made->nativeWindow()->bringToFront(true);
}

void PlacementWindow::rectChanged(const ScreenRect& /*rect*/, const ScreenRect& /*content*/) {
    // The rectangle is read again from the native window, so the arguments are not needed.
    storePlacement();
    invalidate();
}

void PlacementWindow::windowClosing() {
    // The placement is recorded before the base class does its part of the closing, while the
    // native window can still be asked for its rectangle.
    if (isLeader())
        leaderClosing();
    else
        memberClosing();
    BuiltInWindow::windowClosing();
}

void PlacementWindow::memberClosing() {
    storePlacement();
}

void PlacementWindow::leaderClosing() {
    placementMenu().install(0);
    storePlacement();
    // The members are recorded and closed before the save below, so the table is complete when it
    // is written. The leader skips itself, being already in the middle of closing.
    for (PlacementWindow* window : placementWindows()) {
        if (window == this) continue;
        window->storePlacement();
        window->closeWindow();
    }
    if (!library()) return;
    // The error value itself serves as the number of the message shown.
    if (const DataFileError error = saveWindowPlacements(*library()); error != DataFileError::None)
        alertMessage(static_cast<int32_t>(error));
}

PlacementWindow* findPlacementWindow(int code) {
    for (PlacementWindow* window : placementWindows())
        if (window->placementCode() == code) return window;
    return nullptr;
}

void applyAllPlacements() {
    for (PlacementWindow* window : placementWindows()) window->applyPlacement(true);
}

void refreshPlacementMenus() {
    const std::vector<PlacementWindow*> windows = placementWindows();
    MenuRef menu, front;
    // Does nothing until both menus have been made, and nothing once the last sample window is
    // gone.
    if (windows.empty() || !menu.find(PlacementWindow::kMenuNumber) || !front.find(PlacementWindow::kFrontWindowMenu))
        return;
    PlacementWindow& shown = *windows.front();
    const int code = shown.placementCode();
    // Points the submenu's commands at the front window; sendCommandsTo on the main menu leaves
    // them out.
    sendCommandsTo(front, shown);
    for (int each = WindowPlacementTable::kFirstCode; each <= WindowPlacementTable::kLastCode; ++each)
        menu.checkItem(command::kShowCode + each, each == code);
    front.enableItem(command::kCascade, mayCascade(code));
    // A flag stored for a code that may not cascade is not shown as checked, to match the disabled
    // item.
    front.checkItem(command::kCascade, mayCascade(code) && windowPlacements().entry(code).cascadeFlag != 0);
    menu.setItemText(PlacementWindow::kFrontWindowMenu, sampleTitle(code));
}

int16_t openPlacementEditor(Library* library) {
    if (!designHooks().mayOpenDesignEditors()) return kNotDone;
    if (!library) library = currentLibrary();
    if (!library) return kNotDone;
    // Code 1 belongs to the leader, so finding it means that an editor is open.
    if (PlacementWindow* leader = findPlacementWindow(WindowPlacementTable::kFirstCode)) {
        if (leader->library() == library) {
            leader->nativeWindow()->bringToFront(true);
            return kDone;
        }
        // Closing the leader takes its group along and saves the table into that editor's own
        // library before the new editor starts.
        leader->closeWindow();
    }
    closeAllWindows();
    PlacementWindow* leader = openMember(library, WindowPlacementTable::kFirstCode, nullptr);
    if (!leader) return kNotDone;
    // The leader must exist first, as the members are owned by it. They open from code 15 down to
    // 2, and the leader is brought to the front last. A member that fails to open does not stop
    // the editor; the menu can try it again.
    for (int code = WindowPlacementTable::kLastCode; code > WindowPlacementTable::kFirstCode; --code)
        (void)openMember(library, code, leader);
    leader->nativeWindow()->bringToFront(true);
    return kDone;
}

}  // namespace pardo
