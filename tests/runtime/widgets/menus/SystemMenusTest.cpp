#include <gtest/gtest.h>

#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/widgets/menus/MenuPainting.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/menus/SystemMenus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

constexpr uint16_t kDocument =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;
/// The items in their order: restore, move, size, minimise, maximise, a separator, close.
constexpr int kMaximiseLine = 4;
constexpr int kCloseLine = 6;

class SystemMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit::openOffscreenDisplay());
        freeAllMenus();
        window = &desk.open(std::make_unique<kit::KitWindow>("W", 0xE0E0FF, desk.log), {60, 40, 360, 260}, kDocument);
        desk.run();
    }
    void TearDown() override { freeAllMenus(); }

    /// A second-button click on the caption, then a click on a line of the menu that it shows.
    void chooseLine(int line) {
        const ScreenRect frame = windowManager().frameRect(window->handle());
        const ScreenPoint caption{frame.left + 40, frame.top + 10};
        desk.click(caption, true);
        const int lineTop = MenuMetrics::kBorder + line * MenuMetrics::kItemHeight -
                            (line > kMaximiseLine ? MenuMetrics::kItemHeight - MenuMetrics::kSeparatorHeight : 0);
        desk.click({caption.x + 30, caption.y + lineTop + MenuMetrics::kItemHeight / 2});
        desk.run();
    }

    kit::Desk desk;
    WindowProcedures procedures;
    SystemMenus menus;
    NativeWindow* window = nullptr;
};

/// Whether the window at that address is still open, found by walking the list: a closed window may be gone already,
/// so it is never touched through the pointer.
bool isStillOpen(const NativeWindow* window) {
    for (const WindowList* list : {&firstWindowList(), &secondWindowList()}) {
        for (const NativeWindow* each = list->front(); each; each = each->nextInList()) {
            if (each == window) return !each->isClosing();
        }
    }
    return false;
}

TEST_F(SystemMenu, TheCaptionsMenuMaximisesTheWindow) {
    chooseLine(kMaximiseLine);
    EXPECT_TRUE(window->isZoomed());
    EXPECT_FALSE(menuTable().trackingPopup);
}

TEST_F(SystemMenu, FixedWindowsKeepTheirCloseItemGreyed) {
    window->setTemplateId(670);
    chooseLine(kCloseLine);
    EXPECT_TRUE(isOpenWindow(window));
    window->setTemplateId(0);
    chooseLine(kCloseLine);
    EXPECT_FALSE(isStillOpen(window));
}

}  // namespace
}  // namespace pardo
