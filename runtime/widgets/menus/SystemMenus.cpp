/*
 * Shows a window's system menu as a pop-up and turns the choice into a message posted to the
 * window manager. Both entry points create menu number 0, fill it from the window's present state
 * and wait in popupAt until tracking ends. The window can close during that wait, so each checks
 * isOpenWindow before using it again. Move and size are posted as a press on the frame, the rest
 * as a system command.
 */
#include "runtime/widgets/menus/SystemMenus.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

namespace {

constexpr TextId kCloseText{422};
constexpr TextId kRestoreText{29071};
constexpr TextId kMoveText{29072};
constexpr TextId kSizeText{29073};
constexpr TextId kMinimiseText{29074};
constexpr TextId kMaximiseText{29075};
// The short menu of a window with the frame that the runtime draws.
constexpr TextId kCustomCloseText{481};
constexpr TextId kCustomMoveText{482};
constexpr TextId kCustomSizeText{483};
/// The pop-up that runtime windows share for their system menus.
constexpr int32_t kWindowSystemMenu = 0;
/// Windows whose close item stays greyed.
constexpr int32_t kFirstFixedTemplate = 670, kLastFixedTemplate = 674;

// Items carry the SystemCommand value as their command number, which lets runChosen cast it
// straight back.
auto command(SystemCommand which) {
    return static_cast<int32_t>(which);
}

/// What the window's own state allows.
struct SystemItems {
    bool restore, move, size, minimise, maximise, close;

    // A maximised sizable window, for example, gets restore, while move, size and maximise are
    // greyed and minimise depends on its box.
    explicit SystemItems(const NativeWindow& window) {
        const bool minimised = window.isMinimised(), maximised = window.isZoomed();
        restore = minimised || maximised;
        move = !minimised && !maximised;
        size = move && window.hasFlag(kSizable);
        minimise = !minimised && window.hasFlag(kMinimiseBox);
        maximise = !maximised && window.hasFlag(kMaximiseBox);
        // Both bounds are inside the greyed range: templates 670 to 674 lose close, 669 and 675
        // keep it.
        close = window.templateId() < kFirstFixedTemplate || window.templateId() > kLastFixedTemplate;
        // A modal dialog keeps its size and place in the stack.
        if (window.kind() == WindowKind::Dialog) {
            restore = minimise = maximise = false;
            // Other dialogs keep the size state worked out above, so a sizable one can still be
            // sized.
            if (window.windowId() == kInstanceWindowId) size = false;
        }
    }
};

void fill(MenuRef& menu, const SystemItems& items) {
    menu.clearItems();
    menu.addItem(command(SystemCommand::Restore), resourceText(kRestoreText), {}, items.restore);
    menu.addItem(command(SystemCommand::Move), resourceText(kMoveText), {}, items.move);
    menu.addItem(command(SystemCommand::Size), resourceText(kSizeText), {}, items.size);
    menu.addItem(command(SystemCommand::Minimise), resourceText(kMinimiseText), {}, items.minimise);
    menu.addItem(command(SystemCommand::Maximise), resourceText(kMaximiseText), {}, items.maximise);
    menu.addItem(0, {});
    menu.addItem(command(SystemCommand::Close), resourceText(kCloseText), {}, items.close);
}

// Size is left out, not greyed, when the window lacks kSizable; the lines that are added are
// always enabled.
void fillCustom(MenuRef& menu, const NativeWindow& window) {
    menu.clearItems();
    menu.addItem(command(SystemCommand::Move), resourceText(kCustomMoveText), {}, true);
    if (window.hasFlag(kSizable)) menu.addItem(command(SystemCommand::Size), resourceText(kCustomSizeText), {}, true);
    menu.addItem(0, {});
    menu.addItem(command(SystemCommand::Close), resourceText(kCustomCloseText), {}, true);
}

/// Moving and sizing follow the mouse from where it is, as a press on the caption or the corner would, until the
/// next release.
void startFrameDrag(const NativeWindow& window, HitCode part) {
    WindowManager& wm = windowManager();
    // The hit code says which frame part is pressed, so the cursor need not lie on the caption or
    // corner.
    wm.post({.kind = MessageKind::NcButtonDown, .window = window.handle(), .point = wm.cursor(), .hit = part});
}

/// The chosen item becomes the window's system command.
void runChosen(NativeWindow& window, const Event& chosen) {
    const auto which = static_cast<SystemCommand>(chosen.tellCommand());
    if (which == SystemCommand::Move) return startFrameDrag(window, HitCode::Caption);
    if (which == SystemCommand::Size) return startFrameDrag(window, HitCode::BottomRight);
    windowManager().post({.kind = MessageKind::SysCommand,
                          .window = window.handle(),
                          .value = static_cast<uint32_t>(chosen.tellCommand())});
}

}  // namespace

void SystemMenus::showSystemMenu(NativeWindow& window, ScreenPoint point) {
    MenuRef menu;
    menu.create(kWindowSystemMenu, {});
    fill(menu, SystemItems(window));
    const std::unique_ptr<Event> chosen = menu.popupAt(nullptr, {}, point);
    if (chosen && isOpenWindow(&window)) runChosen(window, *chosen);
}

void SystemMenus::showCustomSystemMenu(NativeWindow& window) {
    WindowManager& wm = windowManager();
    // If the first showing ends without a choice and the cursor is on this window's system-menu
    // box, the menu opens again. After the second the loop ends wherever the mouse is.
    constexpr int kShowings = 2;
    for (int showing = 0; showing < kShowings; ++showing) {
        MenuRef menu;
        menu.create(kWindowSystemMenu, {});
        fillCustom(menu, window);
        const std::unique_ptr<Event> chosen = menu.popupAt(nullptr, {}, wm.clientRect(window.handle()).topLeft());
        // This comes before the choice and the hit test, as both use the window.
        if (!isOpenWindow(&window)) return;
        if (chosen) return runChosen(window, *chosen);
        const auto [under, hit] = wm.hitTest(wm.cursor());
        if (under != window.handle() || hit != HitCode::SystemMenu) return;
    }
}

}  // namespace pardo
