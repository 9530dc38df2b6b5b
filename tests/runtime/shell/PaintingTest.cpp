/*
 * Checks how screen objects are painted, scrolled, resized, told of changes and found, mostly in a
 * window of nested split boxes where one field shows through several panes. Changes either mark an
 * object pending or add damage to its window, and running the desk turns both into pixels. The
 * painting tests compare that incremental result with a full repaint, or inspect the damage before
 * the desk runs. Tests that need no pixels use objects without a native window, where the
 * difference between closed and open objects matters.
 */
#include <gtest/gtest.h>

#include "PaneFixture.h"
#include "runtime/desktop/windows/RectList.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

using panes::Box;
using panes::LabelField;
using panes::NestedWindow;

/// Paints the whole window afresh and gives its pixels; the window keeps them.
Image freshPaint(kit::Desk& desk, NestedWindow& nested) {
    // Repaints the same window that the caller is testing, so pixels from an incremental paint
    // must be copied out before this is called. The result is a copy as well.
    windowManager().invalidateAll(nested.handle());
    desk.run();
    return nested.pixels();
}

TEST(Panes, AFieldInSplitContainersShowsInEveryCombinationOfTheirPanes) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    int combinations = 0;
    const ScreenObject& field = *nested.fields[0];
    int throughCurrent = 0;
    // Each call moves the view on to the next combination and gives false after the last. Two
    // outer panes times two inner panes make four.
    for (PaneView view; field.nextVisibleRect(view);) {
        ++combinations;
        if (field.isMainPanePath(view.path)) ++throughCurrent;
    }
    EXPECT_EQ(combinations, 4);
    EXPECT_EQ(throughCurrent, 2) << "the inner box's current pane, under either pane of the outer box";
    // With the lower pane current, the first combination found, which goes through the upper pane,
    // no longer counts as the main path.
    nested.inner->setCurrentPane(nested.inner->panes()[1].get());
    PaneView upper;
    ASSERT_TRUE(field.nextVisibleRect(upper));
    EXPECT_FALSE(field.isMainPanePath(upper.path));
    EXPECT_TRUE(field.isMainPanePath(field.mainPaneRect().path)) << "through the field's own current pane";
    // The upper pane is made current again for the steps that follow.
    nested.inner->setCurrentPane(nested.inner->panes()[0].get());

    // Scrolling the inner box's lower pane moves the field there only.
    ScrollPane& lower = *nested.inner->panes()[1];
    // A scroll position is held within the range, so the range must leave room for row 25 before
    // the pane is scrolled there.
    nested.inner->setScrollRange(0, 0, 0, 400);
    nested.inner->scrollPaneTo(lower, 0, 25);
    PaneView first, second;
    ASSERT_TRUE(field.nextVisibleRect(first));
    // The search continues from the view it is given. Copying the first result keeps it for
    // comparison while the copy moves on to the lower pane.
    second = first;
    ASSERT_TRUE(field.nextVisibleRect(second));
    // The upper pane is not scrolled, so the field shows at its own rectangle, cut to the pane's
    // clip.
    EXPECT_EQ(first.visible, nested.fields[0]->rect().intersected(first.clip));
    EXPECT_EQ(second.offset, (ScreenPoint{0, -25}));

    // A pane whose visibility mask shares no bit with the field's flags does not show it.
    lower.visibilityMask = 2;
    // The lower pane has mask 2 and the field has flag 1, and 2 & 1 is 0.
    nested.fields[0]->setPaneVisibility(1);
    PaneView view;
    ASSERT_TRUE(field.nextVisibleRect(view));
    ASSERT_TRUE(field.nextVisibleRect(view));
    // The combination is still returned, but marked hidden, so a caller that walks the views has
    // to check for that itself.
    EXPECT_TRUE(view.isHidden());
}

TEST(Painting, PendingChangesScrollingAndResizingLeaveTheSamePixelsAsAFreshPaint) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    // A field over the one that changes stays on top of it.
    const ScreenRect under = nested.fields[2]->rect();
    // Field 2 is laid out at {30, 86, 180, 108}, so this one takes {90, 92, 190, 114}. It covers
    // part of the changed text and is added later, so it lies on top.
    auto& over = nested.inner->add(std::make_unique<LabelField>(
        90, ScreenRect{under.left + 60, under.top + 6, under.right + 10, under.bottom + 6}, 0xD0D0FF));
    over.open();
    over.setText("Over", false);
    windowManager().invalidateAll(nested.handle());
    desk.run();
    nested.fields[2]->setText("Changed", true);
    nested.fields[5]->setBackground(0xC0C0FF, 0);
    // The change is only noted so far: the field is pending, and its container knows that a child
    // is. The desk run below paints it and clears the marks up to the window.
    EXPECT_TRUE(nested.fields[2]->contentsPending());
    EXPECT_TRUE(nested.inner->childrenPending());
    desk.run();
    EXPECT_FALSE(nested.window->childrenPending());
    // Copied now, because the fresh paint on the next line replaces these pixels.
    const Image afterPending = nested.pixels();
    EXPECT_EQ(afterPending, freshPaint(desk, nested));

    // Scrolling, moving and widening are done before a single run, so their damage has to combine
    // correctly. Widening field 3 by 30 takes its right edge from 180 to 210, past the inner box's
    // edge at 200, so clipping is covered too.
    nested.inner->setScrollRange(0, 0, 0, 400);
    nested.inner->scrollPaneTo(*nested.inner->panes()[1], 0, 40);
    nested.fields[1]->moveBy(6, 3);
    nested.fields[3]->resizeBy(30, 0);
    desk.run();
    const Image afterMoves = nested.pixels();
    EXPECT_EQ(afterMoves, freshPaint(desk, nested));
    // Saves a picture only when the variable names a folder; the test's result does not depend on
    // it.
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        windowManager().mainImage().savePng(std::string(folder) + "/nested-panes.png");
}

TEST(Painting, WideningAFieldRepaintsOnlyTheNewStripAndTheFrames) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    LabelField& field = *nested.fields[0];
    const ScreenRect before = field.rect();
    // Clears the damage left from building the window, so what is found below comes from the
    // resize alone.
    windowManager().validate(nested.handle(), {0, 0, 2000, 2000});
    field.resizeBy(10, 0);
    // Held by reference and read again after the second validate below, so the test relies on it
    // following the window's current damage.
    const RectList& damage = windowManager().damage(nested.handle());
    // Damage lies in client coordinates; the field shows unscrolled in the first combination.
    const ScreenRect client = windowManager().clientRect(nested.handle());
    // While the window stays where it is, the two corners cancel out and the point is tested as
    // given.
    auto damaged = [&](int x, int y) {
        return damage.contains(ScreenPoint{x, y} + windowManager().clientRect(nested.handle()).topLeft() -
                               client.topLeft());
    };
    // Field 0 starts as {30, 30, 180, 52} and grows to a right edge of 190. The points tested are
    // x = 50, 185, 30, 179 and 189 at y = 41, the row halfway down.
    const int middle = (before.top + before.bottom) / 2;
    EXPECT_FALSE(damaged(before.left + 20, middle)) << "old content stays";
    EXPECT_TRUE(damaged(before.right + 5, middle)) << "new strip";
    EXPECT_TRUE(damaged(before.left, middle)) << "left frame";
    EXPECT_TRUE(damaged(before.right - 1, middle)) << "old right frame";
    EXPECT_TRUE(damaged(field.rect().right - 1, middle)) << "new right frame";

    // A move repaints the old and the new place.
    windowManager().validate(nested.handle(), {0, 0, 2000, 2000});
    field.moveBy(0, 4);
    // The field moves from rows 30 to 52 to rows 34 to 56. Row 31 lies only in the old place and
    // row 55 only in the new one.
    EXPECT_TRUE(damaged(before.left + 20, before.top + 1));
    EXPECT_TRUE(damaged(before.left + 20, field.rect().bottom - 1));
}

TEST(Painting, APartOfTheContentsIsMarkedWhereEachPaneShowsItAndValidatingForgetsTheDamage) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    LabelField& field = *nested.fields[0];
    // Units of 1 make one row equal one pixel, so scrolling to row 3 shifts the contents by
    // exactly 3 pixels.
    field.setScrollSteps(1, 1, 1, 1);
    field.setScrollRange(0, 0, 100, 100);
    field.scrollPaneTo(field.getScrollPosition(), 0, 3);
    windowManager().validate(nested.handle(), {0, 0, 2000, 2000});
    const ScreenRect inContent{field.rect().left + 10, field.rect().top + 8, field.rect().left + 20,
                               field.rect().top + 12};
    field.invalidateRectInPanes(inContent);
    const RectList& damage = windowManager().damage(nested.handle());
    // Scrolled down by 3 rows, the part shows 3 pixels higher.
    EXPECT_TRUE(damage.contains({inContent.left, inContent.top - 3}));
    // The part covers rows 38 to 42 of the contents and shows at 35 to 39, so row 40 must stay
    // undamaged although it lies in the unshifted rectangle.
    EXPECT_FALSE(damage.contains({inContent.left, inContent.bottom - 2}));

    // Marks the field pending on top of the damage it already has, so the validation has both to
    // clear.
    field.markPending(true, true);
    field.validateArea(true, true);
    EXPECT_FALSE(field.contentsPending());
    EXPECT_FALSE(windowManager().damage(nested.handle()).intersects(field.rect()));
}

// The same rectangle is set before and after opening. Only the open field limits its width to the
// largest side and raises its height from 1 to 4, while the requested rectangle keeps the original
// values. The frame takes one pixel from each side of the content, also only once open.
TEST(ScreenObjects, RectanglesKeepWithinTheSizesAndStayPlainUntilOpen) {
    LabelField field(1, {10, 10, 20, 20}, 0xFFFFFF);
    field.setRect({0, 0, 20000, 1});
    EXPECT_EQ(field.rect(), (ScreenRect{0, 0, 20000, 1})) << "not open: taken as it is";
    EXPECT_EQ(field.getContentRect(), field.rect());
    field.open();
    field.setRect({0, 0, 20000, 1});
    EXPECT_EQ(field.rect(), (ScreenRect{0, 0, ScreenObject::kLargestSide, 4}));
    EXPECT_EQ(field.getRequestedRect(), (ScreenRect{0, 0, 20000, 1}));
    EXPECT_EQ(field.getContentRect(), (ScreenRect{1, 1, ScreenObject::kLargestSide - 1, 3}));
}

TEST(ScreenObjects, TextBlocksHoldTheirLengthAndEveryCharacter) {
    LabelField field(1, {0, 0, 50, 20}, 0xFFFFFF);
    // The texts have lengths 0, 1 and 303, so they cover an empty block, one that fits the buffer
    // below and one that overflows it.
    for (const std::string& text : {std::string(), std::string("a"), std::string(300, 'x') + "end"}) {
        ASSERT_TRUE(field.setText(text, false));
        EXPECT_EQ(field.text(), text);
        EXPECT_EQ(field.textLength(), static_cast<int32_t>(text.size()));
        char copy[8] = {};
        // The result is the number of characters copied, at most the buffer's size. The
        // 303-character text fills all 8 bytes and leaves no room for a closing zero, so the copy
        // is compared by length.
        EXPECT_EQ(field.copyTextOut(copy, sizeof copy), std::min<int32_t>(field.textLength(), 8));
        EXPECT_EQ(std::string_view(copy, std::min<size_t>(text.size(), 8)), text.substr(0, 8));
    }
    // The field still holds the last text of the loop.
    EXPECT_FALSE(field.textDiffers(std::string(300, 'x') + "end"));
    CountedString shortString = CountedString::withCapacity(4);
    field.getTextAsString(shortString);
    EXPECT_EQ(shortString.view(), "xxxx") << "cut to its capacity";
    ASSERT_TRUE(field.setTextFromString(CountedString("from a string"), true));
    EXPECT_EQ(field.text(), "from a string");
}

/// A label that notes what each change of its text asks for.
class NotedLabel final : public LabelField {
public:
    using LabelField::LabelField;
    // Notes the request before passing it on, so calls that ask for no redraw are recorded too.
    void textChanged(bool redraw) override {
        redraws.push_back(redraw);
        LabelField::textChanged(redraw);
    }
    std::vector<bool> redraws;
};

TEST(ScreenObjects, ATextBlockIsTakenOverAndRedrawnOnlyWhenOpenAskedAndChanged) {
    NotedLabel field(1, {0, 0, 50, 20}, 0xFFFFFF);
    // 300 characters are too many for the space inside a std::string, so they lie in a heap block
    // whose address survives a move. A short text could change its address and fail the check
    // below.
    std::string block(300, 'x');
    const char* characters = block.data();
    field.setTextBlock(std::move(block), true);
    EXPECT_EQ(field.text().data(), characters) << "taken over, not copied";
    EXPECT_EQ(field.textLength(), 300);
    field.setOpen(true);
    field.setTextBlock(std::string(300, 'x'), true);
    field.setTextBlock("changed", true);
    field.setTextBlock("again", false);
    // One entry per call. The first came while the field was closed, the second brought the same
    // text, the third was open, asked for and different, and the fourth did not ask for a redraw.
    EXPECT_EQ(field.redraws, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(field.text(), "again");
    EXPECT_TRUE(field.textBlockDiffers(""));
    EXPECT_FALSE(field.textBlockDiffers("again"));
}

TEST(ScreenObjects, SettingAnAttributeToItsValueOrOnAClosedObjectDrawsNothing) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    LabelField& field = *nested.fields[4];
    // Writes back the values just read, so an open field in a real window gets no pending mark and
    // no damage.
    field.setBackground(field.attributes().background, field.attributes().pattern);
    field.setText(std::string(field.text()), true);
    EXPECT_FALSE(field.contentsPending());
    EXPECT_TRUE(windowManager().damage(nested.handle()).isEmpty());

    LabelField closed(9, {0, 0, 40, 20}, 0xFFFFFF);
    // The closed field has no window at all, yet it must still take the new colour.
    closed.setForeground(0x123456, 0);
    EXPECT_EQ(closed.attributes().foreground, 0x123456);
}

TEST(ScreenObjects, ScrollSettingsIgnoreNonPositiveValuesAndANewRangeClampsThePanes) {
    LabelField field(1, {0, 0, 100, 100}, 0xFFFFFF);
    // The arguments are unit X, unit Y, step X and step Y. The 0 and the -1 are ignored, which
    // leaves those two at 1.
    field.setScrollSteps(8, 0, -1, 3);
    EXPECT_EQ(field.getScrollSteps().unitX, 8);
    EXPECT_EQ(field.getScrollSteps().unitY, 1);
    EXPECT_EQ(field.getScrollSteps().stepX, 1);
    EXPECT_EQ(field.getScrollSteps().stepY, 3);
    field.setScrollRange(0, 0, 100, 500);
    field.scrollPaneTo(field.getScrollPosition(), 50, 300);
    EXPECT_EQ(field.getScrollPosition().column, 50);
    // The smaller range pulls the pane back from column 50 to 29 and from row 300 to 51, the last
    // positions that still fill the view. The field is closed, so its frame takes nothing from the
    // 100 pixels.
    field.setScrollRange(0, 0, 40, 150);
    // 100 pixels show 12 columns of 8 and 100 rows of 1.
    EXPECT_EQ(field.getScrollPosition().column, 40 - 12 + 1);
    EXPECT_EQ(field.getScrollPosition().row, 150 - 100 + 1);
}

TEST(ScreenObjects, KeysScrollTheMainPaneByStepsOrByPages) {
    LabelField field(1, {0, 0, 100, 100}, 0xFFFFFF);
    field.setScrollSteps(1, 10, 1, 2);
    field.setScrollRange(0, 0, 0, 100);
    struct Case {
        int key, count;
        int32_t row;
    };
    // 100 pixels show 10 rows of 10; a step is 2 rows.
    for (const Case& c : {Case{18, 1, 2}, Case{18, 3, 8}, Case{22, 1, 18}, Case{17, 2, 14}, Case{21, 5, 0}}) {
        field.scrollByKey(c.key, c.count);
        EXPECT_EQ(field.getScrollPosition().row, c.row) << "key " << c.key << " x" << c.count;
    }
}

TEST(ScreenObjects, ATransparentTextFieldIsInvalidatedAtOnceInsteadOfWaiting) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    auto& text = nested.inner->add(
        std::make_unique<ScreenObject>(ScreenObject::kTextField, 0, nullptr, ScreenRect{30, 260, 120, 280}));
    text.open();
    text.setBackground(kWhiteColour, ScreenObject::kTransparentPattern);
    // Paints what opening the field left over, so the damage found below comes from the mark that
    // follows.
    desk.run();
    text.markPending(true, false);
    EXPECT_FALSE(text.contentsPending());
    EXPECT_FALSE(windowManager().damage(nested.handle()).isEmpty());
}

TEST(WindowObjects, ResizingMovesAndStretchesTheChildrenAsTheirFloatFlagsAsk) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    nested.outer->setFloatFlags({.stretchRight = true, .stretchDown = true});
    nested.fields[7]->setFloatFlags({.moveRight = true});
    // Taken before the resize as the base for the comparison. The window grows by 30 and 10, so an
    // outer box of {10, 10, 470, 360} ends at 500 and 370 with its top left corner unmoved.
    const ScreenRect outer = nested.outer->rect();
    auto& button = nested.window->insertChild(std::make_unique<LabelField>(50, ScreenRect{400, 370, 460, 390}, 0));
    button.setFloatFlags({.moveRight = true, .moveDown = true});
    button.open();
    const ScreenRect buttonBefore = button.rect();
    nested.window->resize(nested.window->rect().width() + 30, nested.window->rect().height() + 10);
    EXPECT_EQ(nested.outer->rect(), (ScreenRect{outer.left, outer.top, outer.right + 30, outer.bottom + 10}));
    EXPECT_EQ(button.rect(), buttonBefore.translated(30, 10));
    EXPECT_EQ(nested.fields[7]->rect().width(), 150) << "inner box did not stretch: its fields stay";
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

class StateHost : public kit::KitHost {
public:
    using KitHost::KitHost;
    // Answers yes for any object. The test below puts this host in the service scope before it
    // creates its window.
    bool stateEventsPref(const ScreenObject* /*object*/) override { return true; }
};

TEST(ScreenObjects, ShowingHidingEnablingAndDisablingAreToldEveryTimeInAWindowInstance) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    StateHost host(desk.log);
    Service<ShellHost>::Scope scope(host);
    auto root = std::make_unique<WindowObject>(kInstanceWindowId, 0);
    // Taken before the pointer is moved into the native window, which owns the object from then
    // on.
    WindowObject& window = *root;
    auto& field = window.insertChild(std::make_unique<LabelField>(3, ScreenRect{10, 10, 60, 30}, 0xFFFFFF));
    openNativeWindow(std::move(root), {10, 10, 300, 200}, static_cast<uint16_t>(WindowKind::Document), true);
    window.open();
    setCurrentField(&field);
    // Drops the events queued by opening the window and choosing the field, so only the state
    // changes are counted.
    methodQueue().clear();
    field.setVisible(false);
    // Hiding the current field also takes the focus from it.
    EXPECT_EQ(currentField(), nullptr);
    field.setVisible(false);  // no change, still told
    field.setDisabled(true);
    std::vector<int32_t> told;
    // Each event is taken out of the queue and owned here until the end of the pass. Codes of both
    // event types go into one list, which keeps their order across the types.
    while (Event* first = methodQueue().first()) {
        std::unique_ptr<Event> event = methodQueue().remove(*first);
        if (auto* ui = dynamic_cast<UiEvent*>(event.get())) told.push_back(ui->code());
        if (auto* command = dynamic_cast<MenuCommandEvent*>(event.get())) told.push_back(command->command());
    }
    // Three calls give three pairs, including one for the second hiding, which changed nothing.
    EXPECT_EQ(told, (std::vector<int32_t>{8000, ScreenObject::kUiNowHidden, 8000, ScreenObject::kUiNowHidden, 8000,
                                          ScreenObject::kUiNowDisabled}));
}

TEST(ScreenObjects, StateAttributesComeDownTheParentChainAndApplyingThemBringsTheObjectToThem) {
    WindowObject window(0);
    auto& box = static_cast<Box&>(window.insertChild(std::make_unique<Box>(ScreenRect{0, 0, 100, 100}, 0)));
    auto& field = box.add(std::make_unique<LabelField>(1, ScreenRect{10, 10, 50, 30}, 0xFFFFFF));
    // The first flag is for disabled and the second for hidden. The field reads them from its
    // parent without having any set itself.
    box.setStateAttributes(true, false);
    EXPECT_TRUE(field.isDisabledByAttr());
    EXPECT_FALSE(field.isHiddenByAttr());
    field.setStateAttributes(true, true);
    // Setting the attributes is not enough to change the object; this step carries them over into
    // its actual state.
    field.applyStateAttributes();
    EXPECT_TRUE(field.isDisabled());
    EXPECT_FALSE(field.isShown());

    LabelField copy(2, ScreenRect{}, kWhiteColour);
    // The copy takes over the disabled and hidden state along with the colours, with no separate
    // apply.
    copy.copyAttributes(field);
    EXPECT_EQ(copy.attributes().background, field.attributes().background);
    EXPECT_TRUE(copy.isDisabled());
    EXPECT_FALSE(copy.isShown());
}

/// A field that notes when it comes to show or stops showing.
class WatchedField final : public LabelField {
public:
    using LabelField::LabelField;
    // The base handles the change before it is noted.
    void visibilityChanged(bool shown) override {
        LabelField::visibilityChanged(shown);
        heard.push_back(shown);
    }
    std::vector<bool> heard;
};

TEST(WindowObjects, HidingAContainerTellsTheChildrenThatShowedThroughIt) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    auto& watched = nested.inner->add(std::make_unique<WatchedField>(80, ScreenRect{30, 260, 180, 280}, 0xFFFFFF));
    auto& hidden = nested.inner->add(std::make_unique<WatchedField>(81, ScreenRect{30, 290, 180, 310}, 0xFFFFFF));
    watched.open();
    hidden.open();
    // Hidden by itself before the container is, so it did not show through the container and must
    // hear nothing when that hides or returns.
    hidden.setVisible(false);
    nested.outer->setVisible(false);
    nested.outer->setVisible(true);
    nested.outer->setVisible(true);  // no change, nothing heard
    EXPECT_EQ(watched.heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(hidden.heard, (std::vector<bool>{false})) << "only its own hiding";
    desk.run();
    EXPECT_EQ(nested.pixels(), freshPaint(desk, nested));
}

TEST(WindowObjects, FindChildLooksInsideContainersFirstAndARequiredChildThatIsMissingIsFatal) {
    WindowObject window(0);
    auto& box = static_cast<Box&>(window.insertChild(std::make_unique<Box>(ScreenRect{0, 0, 100, 100}, 0)));
    // This label and the one added to the window below share number 7, so the search has to
    // choose, and the one inside the box wins.
    auto& nested = box.add(std::make_unique<LabelField>(7, ScreenRect{}, 0));
    window.insertChild(std::make_unique<LabelField>(7, ScreenRect{}, 0));
    EXPECT_EQ(window.findChild(7), &nested);
    // A missing number gives null by default and throws only when the child is asked for as
    // required.
    EXPECT_EQ(window.findChild(8), nullptr);
    EXPECT_FALSE(window.hasChildWithId(8));
    EXPECT_THROW(window.findChild(8, true), FatalError);

    window.open();
    window.setDisabled(true);
    // Disabling the window reaches through the box to the field inside it, and enabling undoes it.
    EXPECT_TRUE(nested.isDisabled());
    window.setDisabled(false);
    EXPECT_FALSE(nested.isDisabled());
}

/// A push button as the window layer sees one.
class Button : public LabelField {
public:
    Button(int32_t number, const ScreenRect& rect) : LabelField(number, rect, 0xC0C0C0) {}
    // The kind is what makes this a button; everything else but the press counter is inherited
    // from the label.
    int32_t objectKind() const override { return kButtonField; }
    void showPressed() override { ++timesPressed; }
    int timesPressed = 0;
};

TEST(WindowObjects, ReturnAndEscapeAimAtTheDefaultAndCancelButtonsWhichReplacingAChildHandsOn) {
    WindowObject window(0);
    auto& field = window.insertChild(std::make_unique<LabelField>(1, ScreenRect{}, 0));
    auto& ok = window.insertChild(std::make_unique<Button>(2, ScreenRect{}));
    auto& cancel = window.insertChild(std::make_unique<Button>(3, ScreenRect{}));
    window.setDefaultButton(&ok, true);
    window.setCancelButton(&cancel);
    EXPECT_FALSE(ok.wantsEvent(kUiClick)) << "the default button refuses clicks as events";
    // Sends the key to the plain field, not to a button, and reads which event the slot holds
    // afterwards. An empty slot or another event type gives -1 and null, which fails the
    // comparison instead of crashing.
    auto pressed = [&](KeyNumber key) {
        AppEvent event(AppEventCode::Key, nullptr, {}, makeVirtualKeyCode(key));
        EventSlot slot;
        field.processEvent(event, slot);
        auto* ui = dynamic_cast<UiEvent*>(slot.get());
        return ui ? std::pair{ui->code(), ui->target()} : std::pair{-1, static_cast<ScreenObject*>(nullptr)};
    };
    EXPECT_EQ(pressed(KeyNumber::Enter), (std::pair{int32_t{kUiDefaultAction}, &ok}));
    EXPECT_EQ(pressed(KeyNumber::Escape), (std::pair{int32_t{kUiCancel}, &cancel}));
    // Each key shows its button pressed.
    EXPECT_EQ(static_cast<Button&>(ok).timesPressed, 1);
    EXPECT_EQ(static_cast<Button&>(cancel).timesPressed, 1);

    // Ownership of the replaced button comes back to the caller, so the reference to it stays
    // valid while this pointer lives.
    std::unique_ptr<ScreenObject> old = window.replaceChild(std::make_unique<Button>(4, ScreenRect{}), ok);
    ASSERT_EQ(old.get(), &ok);
    // Both the default and the declared default now name the new button, so neither is left
    // pointing at the removed one.
    EXPECT_EQ(window.defaultButton()->number(), 4);
    EXPECT_EQ(window.declaredDefaultButton()->number(), 4);
    std::unique_ptr<ScreenObject> gone = window.unlinkChild(cancel);
    // Unlinking clears the cancel role, because no new button takes the old one's place.
    EXPECT_EQ(window.cancelButton(), nullptr);
    // Of the three children one was exchanged and one unlinked, which leaves the field and button
    // 4.
    EXPECT_EQ(window.children().size(), 2u);
}

TEST(WindowObjects, AFieldIsPlacedJustAfterTheTextOfItsLabel) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    // The label carries the field's number plus 900, 950 for 50, and no label numbered 901 exists
    // for the failing call at the end.
    auto& label = nested.right->add(std::make_unique<LabelField>(950, ScreenRect{260, 200, 400, 215}, 0xFFFFFF));
    auto& field = nested.right->add(std::make_unique<LabelField>(50, ScreenRect{300, 200, 380, 215}, 0xFFFFFF));
    label.open();
    field.open();
    label.setText("Customer name", false);
    nested.window->placeAfterLabel(50);
    const int width = field.drawing()->textWidth("Customer name", field.attributes().font, 0);
    ASSERT_GT(width, 0);
    // The label shrinks to its text plus 2 pixels, and the field starts 2 pixels further on with
    // its width of 80 kept. A text 90 wide would give a label from 260 to 352 and a field from 354
    // to 434.
    EXPECT_EQ(label.rect(), (ScreenRect{260, 200, 260 + width + 2, 215}));
    EXPECT_EQ(field.rect(), (ScreenRect{260 + width + 4, 200, 260 + width + 4 + 80, 215}));
    EXPECT_THROW(nested.window->placeAfterLabel(1), FatalError) << "field 1 has no label";
}

TEST(WindowObjects, ACurrentChildIsPaintedLastAndScrolledIntoViewByItsLeftFiftyPixelsWhenWide) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NestedWindow nested(desk);
    Box& inner = *nested.inner;
    inner.setScrollRange(0, 0, 2000, 2000);
    // At 300 pixels this field is wider than the whole inner box, so it can never show completely
    // and the choice of which part to show matters.
    auto& wide = inner.add(std::make_unique<LabelField>(70, ScreenRect{400, 500, 700, 520}, 0xFFFFFF));
    wide.open();
    // The scroll position read below is that of the current pane, so the pane is fixed before the
    // child is made current.
    inner.setCurrentPane(inner.panes()[0].get());
    inner.setCurrentChild(&wide);
    EXPECT_EQ(inner.currentChild(), &wide);
    const ScrollPane& pane = inner.getScrollPosition();
    EXPECT_GT(pane.column, 0);
    // The left fifty pixels run from 400 to 450. Less the scrolled columns, they have to start no
    // further than the pane's right edge and end no earlier than its left edge.
    EXPECT_LE(400 - pane.column, pane.rect.right) << "the left edge shows";
    EXPECT_GE(450 - pane.column, pane.rect.left);
    desk.run();
    EXPECT_EQ(nested.pixels(), freshPaint(desk, nested));
}

}  // namespace
}  // namespace pardo
