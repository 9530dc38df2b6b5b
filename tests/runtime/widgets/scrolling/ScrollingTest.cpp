#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../ScriptedInput.h"
#include "LinesWindow.h"
#include "runtime/desktop/windows/AppInput.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/shell/painting/PaneScrolling.h"
#include "runtime/widgets/scrolling/BarRange.h"
#include "runtime/widgets/scrolling/ScrollBarControl.h"
#include "runtime/widgets/scrolling/ScrollTrace.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using scrolling::LinesField;
using scrolling::LinesWindow;
using widgets::ScriptedInput;

constexpr int32_t kMillion = 1'000'000;

void saveShot(const char* name) {
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        windowManager().updateScreen();
        windowManager().mainImage().savePng(std::string(folder) + "/" + name);
    }
}

/// An event trace that keeps what the bars tell it.
struct RecordingTrace : ScrollTrace {
    bool isOn() const override { return true; }
    void logBar(const ScreenObject& /*object*/, int32_t code, int32_t position, bool vertical) override {
        lines.push_back(std::to_string(code) + " " + std::to_string(position) + (vertical ? " v" : " h"));
    }
    std::vector<std::string> lines;
};

/// A point of a bar's part, in the main window's coordinates.
ScreenPoint pointOn(const LinesWindow& lines, const ScrollBar& bar, ScrollBar::Part part) {
    const ScreenRect rect = bar.rect();
    const ScreenRect thumb = bar.thumbRect();
    const int x = (rect.left + rect.right) / 2;
    switch (part) {
        case ScrollBar::Part::BackArrow: return lines.inMain({x, rect.top + 3});
        case ScrollBar::Part::ForwardArrow: return lines.inMain({x, rect.bottom - 3});
        case ScrollBar::Part::ForwardPage:
            return lines.inMain({x, (thumb.bottom + rect.bottom - ScrollBar::kArrowLength) / 2});
        case ScrollBar::Part::Thumb: return lines.inMain({x, (thumb.top + thumb.bottom) / 2});
        default: return lines.inMain({x, (rect.top + rect.bottom) / 2});
    }
}

TEST(BarRange, KeepsLongRangesWithinFourThousandSteps) {
    struct Case {
        int32_t range, step;
        int length;
        int32_t scale;
    };
    const Case cases[] = {
        {kMillion, 1, 300, 251}, {kMillion, 3, 300, 252}, {3999, 1, 300, 1},
        {4000, 1, 300, 2},       {100, 1, 40, 1},  // too short to scroll: the bar has no range
    };
    for (const auto& [range, step, length, scale] : cases) {
        const BarRange bar = BarRange::of(1, step, 0, range, 0, length);
        EXPECT_EQ(bar.scale, scale) << range << "/" << step;
        // With a unit of 1 pixel the pane shows length - 2 units; the bar's last position leaves them on the page.
        const int32_t visible = length - 2;
        const int32_t expectedLast = length < BarRange::kShortestScrollingLength ? 0 : (range - visible) / scale;
        EXPECT_EQ(bar.maximum - bar.page + 1, expectedLast) << range;
        EXPECT_LE(bar.maximum - bar.page + 1, BarRange::kMostSteps) << range;
    }
}

TEST(BarRange, TheThumbIsThePanesShareOfAScaledRange) {
    // Steps of 16 units scale the range down by 16: a pane of 430 pixels over 3267 shows about an eighth of it.
    const BarRange bar = BarRange::of(1, 16, 0, 3267, 0, 430);
    ASSERT_EQ(bar.scale, 16);
    const double share = static_cast<double>(bar.page) / (bar.maximum - bar.minimum + 1);
    EXPECT_NEAR(share, 428.0 / 3267.0, 0.01);
}

TEST(PaneScroller, ClampsToTheRangeLessAPageAndScrollsUnitOneObjectsForwardByEvenAmounts) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(100, {.vertical = true, .splittable = false});
    LinesField& field = *lines.field;
    ScrollPane& pane = field.getScrollPosition();
    // Rows of 2 pixels and a pane 20 pixels high: a page of 10 units over the range 0 to 100.
    field.setScrollSteps(1, 2, 1, 1);
    field.setScrollRange(0, 0, 0, 100);
    pane.rect.bottom = pane.rect.top + 20;
    PaneScroller scroller(field, pane);
    EXPECT_TRUE(scroller.scrollTo(kKeepPosition, 95));
    EXPECT_EQ(pane.row, 91);
    EXPECT_TRUE(scroller.scrollTo(kKeepPosition, -5));
    EXPECT_EQ(pane.row, 0);

    field.setScrollSteps(1, 1, 1, 1);
    field.setScrollRange(0, 0, 0, 1000);
    struct Case {
        int32_t from, to, expected;
    };
    const Case cases[] = {
        {0, 7, 6},     // forward by an odd amount: one less
        {6, 7, 7},     // a single step stays a single step
        {20, 13, 13},  // backward by any amount
        {13, 15, 15},  // forward by an even amount
    };
    for (const auto& [from, to, expected] : cases) {
        scroller.scrollTo(kKeepPosition, from, {.force = true});
        ASSERT_EQ(pane.row, from);
        scroller.scrollTo(kKeepPosition, to);
        EXPECT_EQ(pane.row, expected) << from << " -> " << to;
    }
}

TEST(ScrollBars, AMillionLinesScrollByArrowsPagesKeysAndTheThumb) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(kMillion, {.vertical = true, .splittable = true});
    desk.run();
    LinesField& field = *lines.field;
    ScrollPane& pane = field.getScrollPosition();
    ScrollBar& bar = *lines.field->bars().vertical()->findBar(1);
    const int32_t pageRows = pane.rect.height() / LinesField::kLineHeight;
    const int32_t lastRow = kMillion - pageRows + 1;
    EXPECT_EQ(lines.field->bars().vertical()->scale(), 251);
    EXPECT_LE(bar.maximum() - bar.page() + 1, BarRange::kMostSteps);

    RecordingTrace trace;
    {
        const Service<ScrollTrace>::Scope tracing(trace);
        desk.click(pointOn(lines, bar, ScrollBar::Part::ForwardArrow));
        desk.run();
        EXPECT_EQ(pane.row, 1);
        desk.click(pointOn(lines, bar, ScrollBar::Part::ForwardPage));
        desk.run();
        EXPECT_EQ(pane.row, 1 + pageRows);
    }
    // A line and a page of a million lines stay within the first scaled position: nothing to trace.
    EXPECT_TRUE(trace.lines.empty());
    desk.click(pointOn(lines, bar, ScrollBar::Part::BackArrow));
    desk.run();
    EXPECT_EQ(pane.row, pageRows);
    // The application heard of each vertical scroll.
    EXPECT_EQ(desk.log.starting("app 13/21/").size(), 3U);

    // Keys scroll through the same codes; the ends clamp.
    PaneScroller(field, pane).scrollByCode(ScrollCode::ToEnd);
    EXPECT_EQ(pane.row, lastRow);
    EXPECT_EQ(bar.position(), bar.maximum() - bar.page() + 1);
    PaneScroller(field, pane).scrollByCode(ScrollCode::LineDown);
    EXPECT_EQ(pane.row, lastRow);
    PaneScroller(field, pane).scrollByCode(ScrollCode::ToStart);
    EXPECT_EQ(pane.row, 0);
    EXPECT_EQ(bar.position(), 0);
    PaneScroller(field, pane).scrollByCode(ScrollCode::PageUp);
    EXPECT_EQ(pane.row, 0);

    // The thumb dragged to the middle of the track scrolls while it moves.
    const ScreenRect track = bar.rect();
    const ScreenPoint grip = pointOn(lines, bar, ScrollBar::Part::Thumb);
    ScriptedInput script;
    {
        const Service<ScrollTrace>::Scope tracing(trace);
        script.drag(grip, {{grip.x, grip.y + track.height() / 4}, {grip.x, grip.y + track.height() / 2}});
        desk.run();
    }
    ASSERT_EQ(trace.lines.size(), 1U);
    EXPECT_EQ(trace.lines[0], "2 " + std::to_string(bar.position()) + " v");
    EXPECT_GT(pane.row, kMillion / 3);
    EXPECT_LT(pane.row, kMillion * 2 / 3);
    EXPECT_EQ(pane.row / 251, bar.position());
    saveShot("scroll-bar-million-lines.png");

    // Without live scrolling only the bar moves until the thumb is let go; then the pane follows.
    lines.field->bars().vertical()->setLiveScrolling(false);
    const int32_t before = pane.row;
    const ScreenPoint again = pointOn(lines, bar, ScrollBar::Part::Thumb);
    script.drag(again, {{again.x, again.y - track.height() / 4}});
    desk.run();
    EXPECT_LT(pane.row, before);
    EXPECT_EQ(pane.row, bar.position() * 251);

    // The pixels that scrolling leaves are those of a fresh paint.
    const Image scrolled = *windowManager().image(lines.handle());
    windowManager().invalidateAll(lines.handle());
    desk.run();
    EXPECT_EQ(scrolled, *windowManager().image(lines.handle()));
}

TEST(ScrollBars, ASplitBoxDragMakesTwoPanesThatKeepTheirColumnsInStepAndFivePixelsJoinsThem) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(1000, {.horizontal = true, .vertical = true, .splittable = true});
    desk.run();
    LinesField& field = *lines.field;
    ScrollBarSet& set = *field.bars().vertical();
    const ScreenRect box = set.partRect(ScrollBarSet::Part::SplitBox);
    const ScreenPoint grip = lines.inMain({(box.left + box.right) / 2, box.top + 3});
    ScriptedInput script;
    auto dragBoxTo = [&](int offset) {
        const ScreenRect from = set.partRect(ScrollBarSet::Part::SplitBox);
        const ScreenPoint at = lines.inMain({(from.left + from.right) / 2, from.top + 3});
        script.drag(at, {{at.x, grip.y + offset}});
        desk.run();
        desk.clock.advance(1000);
    };
    // 30 pixels down snaps to a first pane of the shortest height.
    dragBoxTo(30);
    ASSERT_EQ(field.panes().size(), 2U);
    EXPECT_TRUE(set.isSplit());
    EXPECT_EQ(field.panes()[0]->rect.height(), ScrollBarSet::kShortestPane);
    dragBoxTo(150);
    ASSERT_EQ(field.panes().size(), 2U);
    ScrollPane& upper = *field.panes()[0];
    ScrollPane& lower = *field.panes()[1];
    EXPECT_EQ(upper.rect.height(), 150);
    EXPECT_EQ(set.nextBar(nullptr), set.findBar(1));
    EXPECT_EQ(set.nextBar(set.findBar(1)), set.findBar(2));
    EXPECT_EQ(set.nextBar(set.findBar(2)), nullptr);

    // The lower pane's own bar scrolls it alone; sideways the two panes move together.
    desk.click(pointOn(lines, *set.findBar(2), ScrollBar::Part::ForwardArrow));
    desk.run();
    EXPECT_EQ(lower.row, 1);
    EXPECT_EQ(upper.row, 0);
    // Each pane's scroll shows on the bar of its own segment.
    PaneScroller(field, lower).scrollByCode(ScrollCode::LineDown);
    PaneScroller(field, lower).scrollByCode(ScrollCode::LineDown);
    desk.run();
    EXPECT_EQ(set.findBar(2)->position(), lower.row);
    EXPECT_EQ(set.findBar(1)->position(), 0);
    PaneScroller(field, upper).scrollByCode(ScrollCode::LineRight);
    EXPECT_EQ(upper.column, 1);
    EXPECT_EQ(lower.column, 1);
    EXPECT_EQ(field.bars().horizontal()->findBar(1)->position(), 1);
    EXPECT_EQ(desk.log.starting("app 13/20/").size(), 1U);  // a sideways scroll is reported as such
    saveShot("scroll-bar-split.png");
    const Image scrolled = *windowManager().image(lines.handle());
    windowManager().invalidateAll(lines.handle());
    desk.run();
    EXPECT_EQ(scrolled, *windowManager().image(lines.handle()));

    // Back to 5 pixels from the start: one pane again.
    dragBoxTo(5);
    EXPECT_EQ(field.panes().size(), 1U);
    EXPECT_FALSE(set.isSplit());
}

TEST(ScrollBars, OpeningAgainJoinsTheSplitPanesAndTakesThePaneBackToTheStartOfTheRange) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(1000, {.vertical = true, .splittable = true});
    desk.run();
    LinesField& field = *lines.field;
    constexpr int32_t kFirstRow = 5;
    field.setScrollRange(0, kFirstRow, 0, 1000);
    int32_t split = 120;
    field.bars().setSplit(true, split);
    ASSERT_EQ(field.panes().size(), 2U);
    PaneScroller(field, *field.panes()[0]).scrollTo(kKeepPosition, 40);
    PaneScroller(field, *field.panes()[1]).scrollTo(kKeepPosition, 300);
    field.setCurrentPane(field.panes()[1].get());

    field.open();
    ASSERT_EQ(field.panes().size(), 1U);
    const ScrollPane& pane = field.getScrollPosition();
    EXPECT_EQ(field.currentPane(), &pane);
    EXPECT_EQ(pane.row, kFirstRow);
    EXPECT_EQ(pane.rowSegment, 0);
    EXPECT_EQ(pane.rect, field.getContentRect());
    const ScrollBarSet& set = *field.bars().vertical();
    EXPECT_FALSE(set.isSplit());
    EXPECT_EQ(set.findBar(1)->record().pane, &pane);
    EXPECT_EQ(set.findBar(1)->position(), kFirstRow);
}

TEST(ScrollBars, OverASplitBoxTheCursorShowsTheWayTheBoxMoves) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(1000, {.horizontal = true, .vertical = true, .splittable = true});
    desk.run();
    LinesField& field = *lines.field;
    auto cursorOver = [&](ScreenPoint client) {
        appEventRunner().runAppEvent({AppEventCode::MouseMove, lines.native, client, KeyCode()});
        return static_cast<int>(currentCursorShape());
    };
    auto centre = [](const ScreenRect& r) { return ScreenPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const ScreenRect side = field.bars().vertical()->partRect(ScrollBarSet::Part::SplitBox);
    const ScreenRect bottom = field.bars().horizontal()->partRect(ScrollBarSet::Part::SplitBox);
    EXPECT_EQ(cursorOver(centre(side)), 17);    // up and down
    EXPECT_EQ(cursorOver(centre(bottom)), 18);  // sideways
    EXPECT_EQ(cursorOver({field.rect().left + 20, field.rect().top + 20}), static_cast<int>(CursorShape::Arrow));
}

TEST(ScrollBars, SetSplitSnapsShortPositions) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(1000, {.vertical = true, .splittable = true});
    ScrollBarSet& set = *lines.field->bars().vertical();
    struct Case {
        int asked, kept;
        size_t panes;
    };
    const Case cases[] = {{5, 0, 1}, {30, 50, 2}, {120, 120, 2}, {-7, -1, 1}};
    for (const auto& [asked, kept, panes] : cases) {
        int position = asked;
        set.setSplit(position);
        EXPECT_EQ(position, kept) << asked;
        EXPECT_EQ(lines.field->panes().size(), panes) << asked;
    }
    // Joined by a negative position, the set no longer shows a split box.
    EXPECT_FALSE(set.isSplittable());
    // Panes joined by the object itself take the second bar with them.
    int position = 120;
    set.setSplit(position);
    ASSERT_NE(set.findBar(2), nullptr);
    lines.field->splitPanes(true, -1);
    EXPECT_EQ(set.findBar(2), nullptr);
    EXPECT_EQ(set.findBar(1)->record().pane, &lines.field->getScrollPosition());
}

TEST(ScrollBars, AMethodsSplitGivesABarWithoutASplitBoxOneAndTakesItAwayAgain) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    // As a window instance makes them: no split box until a method sets a split of 0 or more.
    LinesWindow lines(1000, {.vertical = true, .splittable = false});
    desk.run();
    ObjectScrollBars& bars = lines.field->bars();
    struct Case {
        int32_t asked, kept;
        bool changed, splittable;
        size_t panes;
    };
    const Case cases[] = {
        {-5, -1, false, false, 1}, {0, 0, true, true, 1},     {30, 50, true, true, 2},
        {0, 0, true, true, 1},     {120, 120, true, true, 2}, {-3, -1, true, false, 1},
    };
    for (const auto& [asked, kept, changed, splittable, panes] : cases) {
        int32_t position = asked;
        EXPECT_EQ(bars.setSplit(true, position), changed) << asked;
        EXPECT_EQ(position, kept) << asked;
        EXPECT_EQ(bars.vertical()->isSplittable(), splittable) << asked;
        EXPECT_EQ(lines.field->panes().size(), panes) << asked;
        EXPECT_EQ(bars.vertical()->findBar(2) != nullptr, panes == 2) << asked;
        // The first bar ends at the split box, which lies where the split is.
        const ScrollBarSet& set = *bars.vertical();
        const int boxAt = set.partRect(ScrollBarSet::Part::SplitBox).top - set.rect().top;
        EXPECT_EQ(boxAt, std::max(kept, 0)) << asked;
        if (panes == 2) {
            EXPECT_EQ(set.findBar(1)->rect().bottom - set.rect().top, kept) << asked;
        }
        desk.run();
        if (kept == 120) saveShot("scroll-bar-method-split.png");
    }
    int32_t sideways = 60;
    EXPECT_FALSE(bars.setSplit(false, sideways));  // no bar that way
}

TEST(ScrollBars, EachBarsSplitBoxAndSecondBarFollowTheObjectsSplitThatWay) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(1000, {.horizontal = true, .vertical = true, .splittable = true});
    desk.run();
    LinesField& field = *lines.field;
    const ScrollBarSet& down = *field.bars().vertical();
    const ScrollBarSet& across = *field.bars().horizontal();
    const ScreenRect content = field.getContentRect();
    const auto boxStart = [](const ScrollBarSet& set) {
        const ScreenRect box = set.partRect(ScrollBarSet::Part::SplitBox);
        return set.isVertical() ? box.top : box.left;
    };
    // Split by the object itself, as a copied or restored window is.
    field.splitPanes(true, 120);
    ASSERT_NE(down.findBar(2), nullptr);
    EXPECT_EQ(down.findBar(2)->record().pane, field.panes()[1].get());
    EXPECT_EQ(boxStart(down), content.top + 120);
    EXPECT_EQ(boxStart(across), across.rect().left);
    // Split the other way: the first bar's box goes home, the second takes the split.
    field.splitPanes(false, 90);
    EXPECT_EQ(down.findBar(2), nullptr);
    EXPECT_EQ(boxStart(down), down.rect().top);
    ASSERT_NE(across.findBar(2), nullptr);
    EXPECT_EQ(boxStart(across), content.left + 90);
    // A box at the start one way is kept as that way's value and leaves the split the other way alone.
    int32_t atStart = 0;
    field.bars().setSplit(true, atStart);
    EXPECT_EQ(field.splitPosition(true), 0);
    EXPECT_EQ(field.splitPosition(false), 90);
    EXPECT_EQ(field.panes().size(), 2U);
    EXPECT_NE(across.findBar(2), nullptr);
    desk.run();
    saveShot("scroll-bar-split-across.png");
}

/// A scroll-bar field that records the codes its bar gives it.
class BarField : public ScrollBarField {
public:
    explicit BarField(ScreenObject& object) : m_object(object) {}
    ScreenObject& barObject() override { return m_object; }
    int lineSize() const override { return 10; }
    void scrollField(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;

private:
    ScreenObject& m_object;
};

TEST(ScrollBarControl, StandsUprightUpToABarsWidthAndKeepsItsPositionAcrossANewRange) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    LinesWindow lines(10, {.vertical = true, .splittable = false});
    BarField field(*lines.field);
    const ScrollBarControl upright(field, {0, 0, 16, 200}, 0, 100, 0);
    const ScrollBarControl lying(field, {0, 0, 17, 200}, 0, 100, 0);
    EXPECT_TRUE(upright.bar().isVertical());
    EXPECT_FALSE(lying.bar().isVertical());

    ScrollBarControl control(field, {340, 10, 356, 300}, 0, 100'000, 50'000);
    EXPECT_EQ(control.scale(), 26);
    EXPECT_EQ(control.getPosition(), 50'000 / 26 * 26);
    control.setRange(0, 1000);
    EXPECT_EQ(control.scale(), 1);
    EXPECT_EQ(control.getPosition(), 1000 - control.bar().page() + 1);  // clamped into the new range
    control.setPosition(10);
    EXPECT_EQ(control.getPosition(), 10);
    desk.run();
    desk.release(lines.inMain({348, 300 - 3}));
    EXPECT_TRUE(control.press({348, 300 - 3}));
    ASSERT_FALSE(field.codes.empty());
    EXPECT_EQ(field.codes.front(), 18);
}

}  // namespace
}  // namespace pardo
