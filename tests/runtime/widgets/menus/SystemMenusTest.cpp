#include <gtest/gtest.h>

#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/desktop/drawing/CaptionText.h"
#include "runtime/desktop/windows/FramePainter.h"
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

/// Tool windows of the old look, whose frames the runtime draws itself.
class CustomFrame : public SystemMenu {
protected:
    CustomFrame() {
        NativeWindow::setNewLook(false);
        installCaptionText(windowManager());
    }
    ~CustomFrame() override {
        windowManager().setCaptionTextPainter(nullptr);
        NativeWindow::setNewLook(true);
    }

    NativeWindow& openTool(uint16_t flags) {
        const auto type =
            static_cast<uint16_t>(static_cast<uint16_t>(WindowKind::Tool) | kSystemMenu | kCaptioned | flags);
        NativeWindow& tool = desk.open(std::make_unique<kit::KitWindow>("Tool", 0xFFFFFF, desk.log), kToolFrame, type);
        tool.setTitle("Tools");
        desk.run();
        return tool;
    }
    /// A click on the system-menu box, or Alt and "-", then a click on a line of the short menu that it shows at the
    /// client's origin.
    void chooseLine(const NativeWindow& tool, int line, bool afterSeparator, bool byKey = false) {
        constexpr uint32_t kMinusKey = 0xBD;
        const ScreenRect frame = windowManager().frameRect(tool.handle());
        if (byKey)
            windowManager().post({.kind = MessageKind::SysKeyDown, .window = tool.handle(), .value = kMinusKey});
        else
            desk.click({frame.left + 4, frame.top + 6});
        const ScreenPoint origin = windowManager().clientRect(tool.handle()).topLeft();
        const int lineTop = MenuMetrics::kBorder + line * MenuMetrics::kItemHeight -
                            (afterSeparator ? MenuMetrics::kItemHeight - MenuMetrics::kSeparatorHeight : 0);
        desk.click({origin.x + 30, origin.y + lineTop + MenuMetrics::kItemHeight / 2});
        desk.run();
    }

    static constexpr ScreenRect kToolFrame{400, 100, 560, 220};
};

TEST_F(CustomFrame, AToolWindowHasAThinBorderAndALowCaptionWithItsSystemMenuBox) {
    const NativeWindow& fixed = openTool(0);
    const ScreenRect frame = windowManager().frameRect(fixed.handle());
    const ScreenRect client = windowManager().clientRect(fixed.handle());
    constexpr int kBorder = 1, kCaption = 12, kLine = 1;
    EXPECT_EQ(client.left - frame.left, kBorder);
    EXPECT_EQ(frame.right - client.right, kBorder);
    EXPECT_EQ(frame.bottom - client.bottom, kBorder);
    EXPECT_EQ(client.top - frame.top, kBorder + kCaption + kLine);
    EXPECT_EQ(windowManager().hitTest({frame.left + 4, frame.top + 6}).second, HitCode::SystemMenu);
    EXPECT_EQ(windowManager().hitTest({frame.left + 60, frame.top + 6}).second, HitCode::Caption);
    EXPECT_EQ(windowManager().hitTest({frame.left, frame.top + 60}).second, HitCode::Border);
    const Image& shown = desk.grab();
    EXPECT_EQ(shown.pixel(frame.left + 2, frame.top + 2) & 0xFFFFFF, 0xC0C0C0U);             // the box
    EXPECT_EQ(shown.pixel(frame.left + 6, frame.top + 7) & 0xFFFFFF, 0U);                    // the bar across it
    EXPECT_EQ(shown.pixel(frame.left + 9, frame.top + 8) & 0xFFFFFF, 0x808080U);             // and its shadow
    EXPECT_EQ(shown.pixel(frame.left + 60, frame.top + kBorder + kCaption) & 0xFFFFFF, 0U);  // the line below
    // The title is centred in the caption after the box.
    int titleLeft = frame.right, titleRight = frame.left;
    for (int x = frame.left + kCaption + 1; x < frame.right - 1; ++x)
        for (int y = frame.top + 1; y < frame.top + kCaption; ++y)
            if ((shown.pixel(x, y) & 0xFFFFFF) == FrameColours::kCaptionText) {
                titleLeft = std::min(titleLeft, x);
                titleRight = std::max(titleRight, x + 1);
            }
    ASSERT_LT(titleLeft, titleRight);
    const int boxRight = frame.left + kBorder + kCaption;
    EXPECT_NEAR(titleLeft - boxRight, frame.right - kBorder - titleRight, 3);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        shown.savePng(std::string(folder) + "/custom-frame.png");

    // A sizable one keeps the sizing frame and loses only the caption to it.
    const NativeWindow& sizable = openTool(kSizable);
    const ScreenRect sizableFrame = windowManager().frameRect(sizable.handle());
    const ScreenRect sizableClient = windowManager().clientRect(sizable.handle());
    EXPECT_EQ(sizableClient.left - sizableFrame.left, FrameMetrics::kSizingFrame);
    EXPECT_EQ(sizableClient.top - sizableFrame.top, FrameMetrics::kSizingFrame + kCaption + kLine);
    EXPECT_EQ(windowManager().hitTest({sizableFrame.left + 1, sizableFrame.top + 60}).second, HitCode::Left);
}

TEST_F(CustomFrame, TheSystemMenuBoxShowsMoveAndCloseAndSizeOnlyForASizableWindow) {
    // Move, a separator and close.
    NativeWindow& fixed = openTool(0);
    chooseLine(fixed, 2, true);
    EXPECT_FALSE(isStillOpen(&fixed));
    EXPECT_FALSE(menuTable().trackingPopup);
    // Move, size, a separator and close.
    NativeWindow& sizable = openTool(kSizable);
    chooseLine(sizable, 3, true);
    EXPECT_FALSE(isStillOpen(&sizable));
    // Alt and "-" show it too.
    NativeWindow& keyed = openTool(0);
    chooseLine(keyed, 2, true, true);
    EXPECT_FALSE(isStillOpen(&keyed));
}

}  // namespace
}  // namespace pardo
