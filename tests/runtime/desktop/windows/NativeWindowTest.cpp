/*
 * Opens native windows on a test desk and checks the window lists, stacking, minimising,
 * cascading, carets, size grips and caption titles. Windows are opened by handing a new object to
 * the desk or to openNativeWindow, and the fixture's walk() reads the lists back through
 * nextWindow. The lists are compared with the shared windowManager(), which knows the same windows
 * by handle. Drawing is checked on a grabbed screen or on a window's own image. Where activation
 * or painting matters, desk.run() stands between the change and the check.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/desktop/windows/Caret.h"
#include "runtime/desktop/windows/FramePainter.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using kit::Desk;
using kit::KitWindow;

// A window's kind and its flags share one 16-bit type, so a test adds features by or-ing in more
// flags, as the size grip test does with kSizable.
constexpr uint16_t kPlainDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;

/// An external is running: closed windows wait.
class SuspendedDestruction : public WindowSystemHooks {
public:
    bool isDestructionSuspended() const override { return suspended; }
    // Stays true for the whole test below, which ends the suspension by leaving the scope that
    // installed the hooks.
    bool suspended = true;
};

class NativeWindows : public ::testing::Test {
protected:
    // The object is moved into the desk, so callers keep just the reference that comes back. Tests
    // in which position or size matters pass their own frame.
    NativeWindow& open(const std::string& name, uint16_t type, bool instance = true,
                       const ScreenRect& frame = {20, 20, 220, 180}) {
        return desk.open(std::make_unique<KitWindow>(name, 0xFFFFFF, desk.log), frame, type, instance);
    }
    std::vector<NativeWindow*> walk() {
        std::vector<NativeWindow*> order;
        // A null cursor asks for the first window. nextWindow moves the cursor itself, and a false
        // result ends the walk.
        NativeWindow* cursor = nullptr;
        while (nextWindow(cursor)) order.push_back(cursor);
        return order;
    }

    Desk desk;
};

TEST_F(NativeWindows, WindowsOutsideTheListsAreNeverWalkedOrFound) {
    NativeWindow& document = open("D", kPlainDocument);
    NativeWindow& pane = open("P", static_cast<uint16_t>(WindowKind::PaneOutsideLists));
    NativeWindow& tool = open("T", static_cast<uint16_t>(WindowKind::ToolOutsideLists));
    // The id makes sure that the lookup below fails because the pane is in no list, and not for
    // want of a window with that id.
    pane.setWindowId(55);
    EXPECT_EQ(walk(), std::vector<NativeWindow*>{&document});
    EXPECT_EQ(findWindowById(55), nullptr);
    EXPECT_FALSE(isOpenWindow(&tool));
    // Copied before closing: the reference must not be used once the pending windows have been
    // destroyed, but the handle can still be looked up.
    const WindowId handle = tool.handle();
    tool.closeWindow(false);
    EXPECT_TRUE(destroyPendingWindows());  // and still go when closed
    EXPECT_EQ(nativeWindowOf(handle), nullptr);
}

TEST_F(NativeWindows, MinimiseBoxOnlyForWindowsOfOtherObjects) {
    // Both windows ask for this same type, which has no minimise box. They differ in the kind of
    // their object and in the instance argument.
    const uint16_t type = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kMaximiseBox;
    auto instance = std::make_unique<KitWindow>("I", 0xFFFFFF, desk.log);
    NativeWindow& ofInstance = openNativeWindow(std::move(instance), {0, 0, 100, 100}, type, true);
    struct OtherKind : KitWindow {
        using KitWindow::KitWindow;
        int32_t objectKind() const override { return 7100; }
    };
    NativeWindow& ofOther =
        openNativeWindow(std::make_unique<OtherKind>("O", 0xFFFFFF, desk.log), {0, 0, 100, 100}, type, false);
    EXPECT_FALSE(ofInstance.hasFlag(kMinimiseBox));  // kind 0 is one of the plain window objects
    EXPECT_TRUE(ofOther.hasFlag(kMinimiseBox));
    // The box has become part of the window's type, so styles worked out from getType() later have
    // it too.
    EXPECT_TRUE(NativeWindow::stylesForType(ofOther.getType()).minimiseBox);
}

TEST_F(NativeWindows, ClosedWindowsWaitWhileAnExternalRunsAndThenGoTogether) {
    open("D", kPlainDocument);
    NativeWindow& first = open("T1", static_cast<uint16_t>(WindowKind::Tool));
    NativeWindow& second = open("T2", static_cast<uint16_t>(WindowKind::Tool));
    // Without this, the closing check that the second list is empty could pass although the tools
    // had never been in it.
    ASSERT_TRUE(inSecondList(&first) && inSecondList(&second));
    const WindowId handles[] = {first.handle(), second.handle()};
    SuspendedDestruction hooks;
    {
        // The hooks count until the end of this block. Inside it, destroyPendingWindows() reports
        // false and the handles still find their windows; the same call after the block destroys
        // both.
        Service<WindowSystemHooks>::Scope scope(hooks);
        first.closeWindow(false);
        second.closeWindow(false);
        EXPECT_FALSE(destroyPendingWindows());
        EXPECT_NE(nativeWindowOf(handles[0]), nullptr);
    }
    EXPECT_TRUE(destroyPendingWindows());
    EXPECT_EQ(nativeWindowOf(handles[0]), nullptr);
    EXPECT_EQ(nativeWindowOf(handles[1]), nullptr);
    EXPECT_TRUE(secondWindowList().isEmpty());
}

TEST_F(NativeWindows, AnInstanceWindowComesToTheFrontBelowTheFloatingOnes) {
    NativeWindow& a = open("A", kPlainDocument);
    NativeWindow& b = open("B", kPlainDocument);
    NativeWindow& tool = open("T", static_cast<uint16_t>(WindowKind::Tool));
    NativeWindow& tool2 = open("U", static_cast<uint16_t>(WindowKind::Tool));
    a.bringToFront(true);
    // From the top: the raised A goes above B but stays below both tools, and the later tool lies
    // above the earlier one.
    const std::vector<WindowId> expected{tool2.handle(), tool.handle(), a.handle(), b.handle()};
    EXPECT_EQ(windowManager().zOrder(), expected);
    // The front window is not simply the topmost one: both tools lie above A in the z-order.
    EXPECT_EQ(frontWindow(), &a);
    EXPECT_EQ(walk(), (std::vector<NativeWindow*>{&a, &b, &tool2, &tool}));  // the front window's list first
}

TEST_F(NativeWindows, SendingTheOnlyWindowBackChangesNothing) {
    NativeWindow& only = open("A", kPlainDocument);
    // The tool belongs to the second list, so the document still has no window of its own list to
    // go behind.
    open("T", static_cast<uint16_t>(WindowKind::Tool));
    only.bringToFront(true);
    // Taken after bringToFront, so that a difference can come from sendToBack alone.
    const std::vector<WindowId> before = windowManager().zOrder();
    only.sendToBack();
    EXPECT_EQ(windowManager().zOrder(), before);
    EXPECT_EQ(firstWindowList().front(), &only);
}

TEST_F(NativeWindows, MinimisingTheFrontWindowActivatesTheNextOne) {
    NativeWindow& a = open("A", kPlainDocument, true, {10, 10, 200, 150});
    NativeWindow& b = open("B", kPlainDocument, true, {50, 50, 250, 200});
    desk.run();
    ASSERT_EQ(frontWindow(), &b);
    b.minimise(true);
    EXPECT_EQ(frontWindow(), &a);
    EXPECT_TRUE(windowManager().isCaptionActive(a.handle()));
    EXPECT_TRUE(b.isMinimised());
    // Minimising also moves the window to the end of its list, which is why A is the next one to
    // be activated.
    EXPECT_EQ(firstWindowList().back(), &b);
    EXPECT_EQ(windowManager().frameState(b.handle()), WindowManager::FrameState::Minimised);
    // The frame was 150 high, from 50 to 200. The exact minimised height is left open here.
    EXPECT_LT(b.getRect().height(), 50);
    b.restore(true, false);
    EXPECT_EQ(b.getRect(), (ScreenRect{50, 50, 250, 200}));
    EXPECT_FALSE(b.isMinimised());
}

TEST_F(NativeWindows, CascadeSlotsFollowTheAreaHeight) {
    const ScreenRect area{0, 0, 600, 600};
    // 600 / 3 / 18 gives 11 slots; with none taken the window goes into the first.
    const ScreenRect first = findCascadeSlot(area, {0, 0, 300, 300});
    // Right and bottom give up 12 pixels for each of the 11 slots: 300 - 132 = 168.
    EXPECT_EQ(first, (ScreenRect{0, 0, 300 - 12 * 11, 300 - 12 * 11}));
    // This takes the first slot by its corner at 0,0, although its size of 200 by 100 is not the
    // slot's 168 by 168.
    open("A", kPlainDocument, true, {0, 0, 200, 100});
    const ScreenRect second = findCascadeSlot(area, {0, 0, 300, 300});
    // One slot on, the corner moves by 12 and 18 while right and bottom both move by 12, to 180.
    // The width stays 168 and the height drops from 168 to 162.
    EXPECT_EQ(second, (ScreenRect{12, 18, 300 - 12 * 10, 300 - 12 * 10}));
}

TEST_F(NativeWindows, TitlesAreCutAndToolWindowsKeepTheirOwn) {
    NativeWindow& document = open("D", kPlainDocument);
    document.setTitle(std::string(300, 'x'));
    EXPECT_EQ(document.getTitle().size(), 255u);
    NativeWindow& tool = open("T", static_cast<uint16_t>(WindowKind::Tool));
    // This type lacks kCaptioned. A tool window that has the flag keeps its title, as the caption
    // test further down checks.
    tool.setTitle("Palette");
    EXPECT_EQ(tool.getTitle(), "");  // a tool window without a title of its own shows none
}

/// A field whose pane is its own rectangle, so that a caret can reach out of it.
class PaneField : public kit::KitField {
public:
    using KitField::KitField;
    // With no offset, caret positions on the field are positions in the window's client area, and
    // the field's rectangle is what the caret is cut to.
    void caretPane(ScreenPoint& offset, ScreenRect& visible) const override {
        offset = {};
        visible = rect();
    }
};

TEST_F(NativeWindows, ACaretHalfOutOfItsPaneShowsCutToIt) {
    auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
    auto field = std::make_unique<PaneField>("F", 1, ScreenRect{20, 20, 120, 40}, 0xFFFFFF, desk.log);
    // The reference comes from insertChild because the field is moved into the object, which is
    // itself moved into the desk afterwards.
    PaneField& pane = static_cast<PaneField&>(object->insertChild(std::move(field)));
    NativeWindow& window = desk.open(std::move(object), {10, 10, 300, 200}, kPlainDocument);
    desk.run();
    createCaretFor(&pane, 2, 16);
    setCaretPosition(&pane, 50, 30);  // rows 30 to 45; the pane ends at 40 (and one pixel more)
    showCaretOf(&pane);
    const ScreenPoint origin = windowManager().clientRect(window.handle()).topLeft();
    const Image& screen = desk.grab();
    // The window is white, so an inverted pixel is black. Caret positions count from the client
    // area, hence the added origin.
    auto isInverted = [&](int x, int y) { return (screen.pixel(origin.x + x, origin.y + y) & 0xFFFFFF) == 0; };
    EXPECT_TRUE(isInverted(50, 30));
    EXPECT_TRUE(isInverted(51, 40));
    EXPECT_FALSE(isInverted(50, 41));
    // The caret is two pixels wide, columns 50 and 51, so column 52 is untouched even in a row
    // where the caret shows.
    EXPECT_FALSE(isInverted(52, 35));
    setCaretPosition(&pane, 50, 60);  // all of it out of the pane
    hideCaretOf(&pane);
    showCaretOf(&pane);
    // The result is dropped because `screen` refers to the image the first grab returned, and the
    // next check reads the new picture through it.
    desk.grab();
    EXPECT_FALSE(isInverted(50, 30));
    EXPECT_FALSE(windowManager().isCaretShown());
    destroyCaretOf(&pane);
    EXPECT_FALSE(hasCaret(nullptr));
}

TEST_F(NativeWindows, CaretSizesFollowTheBorderAndTextFields) {
    auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
    kit::KitField& field = object->addField("F", 1, {0, 0, 50, 20}, 0xFFFFFF);
    // Taken before the object is moved into the desk; the window object itself stays where it is,
    // so the reference remains good.
    KitWindow& plain = *object;
    desk.open(std::move(object), {10, 10, 300, 200}, kPlainDocument);
    createCaretFor(&plain, 0, 0);  // as wide and high as the border
    EXPECT_EQ(caretState().width, 1);
    EXPECT_EQ(caretState().height, 1);
    createCaretFor(&field, 1, 12);  // kit fields are text fields, whose carets are at least two wide
    EXPECT_EQ(caretState().width, 2);
    EXPECT_EQ(caretState().height, 12);
    kit::KitField other("G", 2, {}, 0, desk.log);
    destroyCaretOf(&other);  // another object's caret stays
    EXPECT_TRUE(hasCaret(&field));
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

/// A window that shows a status area.
class StatusWindow : public kit::KitWindow {
public:
    using KitWindow::KitWindow;
    // The one difference from a KitWindow, so the test can set two windows of equal type and size
    // against each other.
    bool showsSizeGrip() const override { return true; }
};

TEST(SizeGrip, ASizableWindowWithAStatusAreaShowsItInItsCorner) {
    Desk desk;
    const uint16_t sizable = kPlainDocument | kSizable;
    NativeWindow& window =
        desk.open(std::make_unique<StatusWindow>("S", 0xFFFFFF, desk.log), {20, 20, 220, 180}, sizable);
    NativeWindow& plain =
        desk.open(std::make_unique<kit::KitWindow>("P", 0xFFFFFF, desk.log), {240, 20, 440, 180}, sizable);
    desk.run();
    drawSizeGrip(window);
    // Called for the plain window as well, to see that drawSizeGrip itself leaves a window without
    // a status area alone.
    drawSizeGrip(plain);
    const Image& screen = desk.grab();
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) screen.savePng(std::string(folder) + "/grip.png");
    const ScreenRect client = windowManager().clientRect(window.handle());
    EXPECT_EQ(screen.pixel(client.right - kSizeGripSize, client.bottom - kSizeGripSize) & 0xFFFFFF,
              FrameColours::kFace);
    // Twenty pixels in from the corner is already outside the grip, so the white fill must still
    // be there.
    EXPECT_EQ(screen.pixel(client.right - 20, client.bottom - 20) & 0xFFFFFF, 0xFFFFFFu);
    const ScreenRect other = windowManager().clientRect(plain.handle());
    EXPECT_EQ(screen.pixel(other.right - kSizeGripSize, other.bottom - kSizeGripSize) & 0xFFFFFF, 0xFFFFFFu);
}

/// The pixels of a caption's title area that show something other than the caption's own colour.
int titlePixels(const NativeWindow& window) {
    // Reads the window's own image rather than the screen, so a window lying over this caption
    // does not change the count.
    const Image& image = *windowManager().image(window.handle());
    const FrameLayout layout(NativeWindow::stylesForType(window.getType()), image.width(), image.height());
    // Starts to the right of the system menu box, whose picture would otherwise count as title
    // pixels.
    const int left = layout.systemMenuBox.isEmpty() ? layout.caption.left : layout.systemMenuBox.right;
    // Stops at the middle of the caption to keep clear of the buttons at its right end.
    const int right = layout.caption.left + layout.caption.width() / 2;
    // The first pixel of the area stands for the background, which holds as long as no title text
    // reaches that corner.
    const uint32_t background = image.pixel(left, layout.caption.top) & 0xFFFFFF;
    int shown = 0;
    for (int y = layout.caption.top; y < layout.caption.bottom; ++y)
        for (int x = left; x < right; ++x) shown += (image.pixel(x, y) & 0xFFFFFF) != background;
    return shown;
}

TEST(CaptionTitles, EveryCaptionShowsItsWindowsTitleOnTheDesk) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    struct Case {
        const char* what;
        uint16_t type;
    };
    const Case cases[] = {
        {"a document window", kPlainDocument},
        {"a tool window", static_cast<uint16_t>(WindowKind::Tool)},
        {"a tool window with a title of its own", static_cast<uint16_t>(WindowKind::Tool) | kSystemMenu | kCaptioned},
        {"a tool window outside the lists", static_cast<uint16_t>(WindowKind::ToolOutsideLists)},
        {"a captioned dialog", static_cast<uint16_t>(WindowKind::Dialog) | kSystemMenu | kCaptioned},
    };
    for (const bool newLook : {false, true}) {
        for (const Case& c : cases) {
            Desk desk;
            // Set before the window is opened, so that its frame is laid out and painted in the
            // look under test.
            NativeWindow::setNewLook(newLook);
            NativeWindow& window =
                desk.open(std::make_unique<KitWindow>("Orders", 0xFFFFFF, desk.log), {20, 20, 260, 180}, c.type);
            desk.run();
            EXPECT_GT(titlePixels(window), 0) << c.what << (newLook ? ", new look" : "");
            if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
                // `c` refers into the array, so the difference of addresses is its index: the
                // captioned dialog gives "/caption-4", with "-new-look" added in the second round.
                const std::string name = "/caption-" + std::to_string(&c - cases) + (newLook ? "-new-look" : "");
                desk.grab().savePng(std::string(folder) + name + ".png");
            }
            // Tool windows keep their titles out of the window lists, unless they have a title of their own.
            const bool tool = window.kind() == WindowKind::Tool || window.kind() == WindowKind::ToolOutsideLists;
            const bool listed = !tool || window.hasFlag(kCaptioned);
            EXPECT_EQ(window.getTitle(), listed ? "Orders" : "") << c.what;
            // With an empty title the count must drop to 0, which shows that the pixels counted
            // before were the title and not some other part of the caption.
            window.setTitle("");
            desk.run();
            EXPECT_EQ(titlePixels(window), 0) << c.what << (newLook ? ", new look" : "");
        }
    }
    // The look is a static setting that outlasts the desk, so it is put back for the tests that
    // follow.
    NativeWindow::setNewLook(false);
}

TEST(CaptionTitles, AWindowBehindAnotherShowsItsTitleInItsInactiveCaption) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    Desk desk;
    NativeWindow& behind =
        desk.open(std::make_unique<KitWindow>("Orders", 0xFFFFFF, desk.log), {20, 20, 260, 180}, kPlainDocument);
    desk.run();
    NativeWindow& front =
        desk.open(std::make_unique<KitWindow>("Stock", 0xFFFFFF, desk.log), {120, 120, 360, 280}, kPlainDocument);
    front.bringToFront(true);
    desk.run();
    // Guards the premise: if the first window were still active, the count below would say nothing
    // about inactive captions.
    ASSERT_FALSE(windowManager().isCaptionActive(behind.handle()));
    EXPECT_GT(titlePixels(behind), 0);
    EXPECT_GT(titlePixels(front), 0);
}

}  // namespace
}  // namespace pardo
