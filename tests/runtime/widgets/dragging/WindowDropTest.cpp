#include <gtest/gtest.h>

#include "FieldDragBench.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Two windows side by side: Source in front, whose field is dragged, and Target behind it. Each case method sets how
// the field is dragged, what Target accepts (its user value) and whether Source lets the
// user act in the windows behind it, and then opens both. Target's control method logs the event code and the
// field number of each event that reaches it. Source's field takes combo boxes (its user value, 16).
const std::string kTwoWindows = R"(library variables
    Library variable log (Character 1000) = ""
    Library variable carried (Character 30) = "dragged"
    Library variable shown (Character 30) = "target"
    Library variable kind (Long integer) = 0
    Library variable accepts (Long integer) = 0
    Library variable behind (Long integer) = 1
    Library variable ok (Character 100) = ""
    Library variable settings (Character 100) = ""
    Library variable values (Character 100) = ""
class 2 Source
    method 0 0
        Calculate settings as con($topwind.$objs.1.$dragkind.$assign(kind),$topwind.$objs.1.$userinfo.$assign(16))
        Calculate settings as con(settings,'/',$topwind.$objs.1.$userinfo)
    item 0 10 10 20 100 data carried
class 2 Target
    item 0 10 10 20 100 data shown
class 5 Start
    method 1 1
        Calculate ok as $clib.$classes.Source.$classdata.$option4.$assign(behind)
        Open window {Target}
        Calculate ok as con(ok,$iwindows.Target.$left.$assign(330),$iwindows.Target.$width.$assign(280))
        Calculate ok as $iwindows.Target.$userinfo.$assign(accepts)
        Set control method {Start/5}
        Open window {Source}
        Calculate ok as con(ok,$iwindows.Source.$left.$assign(10),$iwindows.Source.$width.$assign(280))
    method 2 2
        Calculate kind as DragCopy
        Calculate accepts as 1
        Do method Start/1
    method 3 3
        Calculate kind as DragMove
        Calculate accepts as 16384
        Do method Start/1
    method 4 4
        Calculate kind as DragCopy
        Calculate accepts as 2
        Do method Start/1
    method 5 5
        Calculate log as con(log,#EF,'/',#ER,' ')
        Calculate values as con(values,#CLIST,' ')
    method 6 6
        Calculate kind as DragCopy
        Calculate accepts as 16384
        Calculate behind as 0
        Do method Start/1
    method 7 7
        Calculate kind as DragData
        Calculate accepts as 1
        Do method Start/1
    method 8 8
        Calculate kind as DragData
        Calculate accepts as 0
        Do method Start/1
        Calculate ok as $iwindows.Target.$objs.1.$userinfo.$assign(1)
)";

/// The case methods of Start.
enum Case : int32_t {
    kCopyIntoTextFields = 2,
    kMoveIntoAll = 3,
    kCopyIntoButtons = 4,
    kKeptInFront = 6,
    kData = 7,
    kDataOntoField = 8
};

class WindowDrop : public FieldDragBench {
protected:
    WindowDrop() { openLibrary(kTwoWindows); }

    void open(Case setup) {
        runMethod("Start", setup);
        ASSERT_EQ(windowInstances().size(), 2u);
        ASSERT_EQ(source().library().className(source().classNumber()).view(), "Source");
    }
    WindowInstance& source() { return *windowInstances().at(0); }
    WindowInstance& target() { return *windowInstances().at(1); }

    /// A point of Target's client area, in the main window's client coordinates.
    ScreenPoint inTarget(ScreenPoint local) {
        const ScreenRect client = windowManager().clientRect(target().nativeWindow()->handle());
        return {client.left + local.x, client.top + local.y};
    }

    /// Drags Source's field from 3 pixels inside its corner to `local` in Target.
    void dragIntoTarget(ScreenPoint local) { dragField(pointIn(1), inTarget(local)); }

    /// Source's field moved as the drag moved it, in Target's client coordinates: the press lay 3 pixels inside it.
    static ScreenRect droppedAt(ScreenPoint local) { return ScreenRect::ofSize(local.x - 3, local.y - 3, 100, 20); }

    void expectNothingDropped() {
        dragIntoTarget(kEmptyPlace);
        EXPECT_EQ(source().fields().size(), 1u);
        EXPECT_EQ(target().fields().size(), 1u);
        EXPECT_EQ(variable("Start", "log"), "");
    }

    /// Where the window's class has field n, as its item stores it; empty when the class has no such field.
    static ScreenRect classPlaceOf(WindowInstance& window, int32_t n) {
        ItemList items(window);
        if (!items.selectItem(n) || !items.isForegroundKind()) return {};
        ItemDescriptor d;
        items.describeItem(d, false);
        return ScreenRect::ofSize(d.left, d.top, d.width, d.height);
    }

    /// Scrolls the window's content by `by` pixels (whole scroll units), giving it room to scroll so far.
    static void scrollBy(WindowInstance& window, ScreenPoint by) {
        const ScrollSteps& steps = window.getScrollSteps();
        window.setScrollRange(0, 0, kRoomToScroll, kRoomToScroll);
        window.scrollPaneTo(window.getScrollPosition(), by.x / steps.unitX, by.y / steps.unitY);
        ASSERT_EQ(window.paneScrollX() * steps.unitX, by.x);
        ASSERT_EQ(window.paneScrollY() * steps.unitY, by.y);
    }

    static constexpr ScreenPoint kEmptyPlace{150, 90};
    static constexpr ScreenPoint kScrolled{16, 24};
    static constexpr int32_t kRoomToScroll = 1000;
};

TEST_F(WindowDrop, AFieldCopiedIntoAWindowThatAcceptsItStandsThereAsWellWithItsSettings) {
    open(kCopyIntoTextFields);
    // A window's user value is its accept word, and so is a field's.
    EXPECT_EQ(target().acceptWord(), 1u);
    EXPECT_EQ(source().acceptWord(), 0u);
    EXPECT_EQ(variable("Start", "settings"), "11/16");
    EXPECT_EQ(source().findField(1)->acceptWord(), 16u);

    dragIntoTarget(kEmptyPlace);

    ASSERT_EQ(source().fields().size(), 1u);
    const std::vector<FieldObject*> fields = target().fields();
    ASSERT_EQ(fields.size(), 2u);
    const FieldObject& copy = *fields.back();
    EXPECT_EQ(copy.rect(), droppedAt(kEmptyPlace));
    // Dropped where it can be seen, it shows there, and so does the field that the window had.
    EXPECT_EQ(copy.visibleRect(), droppedAt(kEmptyPlace));
    EXPECT_EQ(fields.front()->visibleRect(), ScreenRect::ofSize(10, 10, 100, 20));
    EXPECT_EQ(copy.displayText(), "dragged");
    EXPECT_EQ(copy.dragMode(), DragKind::CopyField);
    EXPECT_EQ(copy.acceptWord(), 16u);
    EXPECT_TRUE(copy.isShown());
    // The copy is a field of Target's class, the second, where it was dropped; and it is told that a drop made it,
    // as a drop event to its window's methods.
    EXPECT_EQ(copy.fieldNumber(), 2);
    EXPECT_EQ(classPlaceOf(target(), 2), droppedAt(kEmptyPlace));
    EXPECT_EQ(variable("Start", "log"), "27/2 ");
    EXPECT_EQ(dragSourceName(), "Field2");
}

TEST_F(WindowDrop, AFieldCopiedInItsOwnWindowIsANewFieldOfItsClass) {
    open(kCopyIntoTextFields);
    const ScreenPoint start = pointIn(1);
    dragField(start, {start.x + 120, start.y + 60});
    ASSERT_EQ(source().fields().size(), 2u);
    EXPECT_EQ(source().findField(1)->rect(), ScreenRect::ofSize(10, 10, 100, 20));
    EXPECT_EQ(source().findField(2)->rect(), ScreenRect::ofSize(130, 70, 100, 20));
    EXPECT_EQ(classPlaceOf(source(), 2), ScreenRect::ofSize(130, 70, 100, 20));
    EXPECT_EQ(target().fields().size(), 1u);
}

TEST_F(WindowDrop, AFieldDroppedIntoAScrolledWindowLandsWhereItWasDropped) {
    open(kCopyIntoTextFields);
    scrollBy(target(), kScrolled);
    dragIntoTarget(kEmptyPlace);
    ASSERT_EQ(target().fields().size(), 2u);
    const FieldObject& copy = *target().fields().back();
    EXPECT_EQ(copy.visibleRect(), droppedAt(kEmptyPlace));
    // The window's content lies scrolled: there the copy stands, and so its item, and the window stays scrolled.
    EXPECT_EQ(copy.rect(), droppedAt(kEmptyPlace).translated(kScrolled));
    EXPECT_EQ(classPlaceOf(target(), 2), copy.rect());
    EXPECT_EQ(target().paneScrollY() * target().getScrollSteps().unitY, kScrolled.y);
}

TEST_F(WindowDrop, AFieldMovedInAScrolledWindowGoesAsFarAsTheMouse) {
    open(kMoveIntoAll);
    // The field, at 10 across and down, shows only in part.
    scrollBy(source(), kScrolled);
    const ScreenRect before = source().findField(1)->rect();
    const ScreenPoint start = pointIn(1);
    dragField(start, {start.x + 120, start.y + 60});
    ASSERT_EQ(source().fields().size(), 1u);
    // Partly scrolled out of sight, the field keeps its whole size: it moves by what the mouse moved.
    EXPECT_EQ(source().findField(1)->rect(), before.translated(120, 60));
}

TEST_F(WindowDrop, AFieldMovedIntoAnotherWindowLeavesItsOwn) {
    open(kMoveIntoAll);
    dragIntoTarget(kEmptyPlace);
    EXPECT_TRUE(source().fields().empty());
    EXPECT_TRUE(classPlaceOf(source(), 1).isEmpty());
    ASSERT_EQ(target().fields().size(), 2u);
    EXPECT_EQ(target().fields().back()->rect(), droppedAt(kEmptyPlace));
    EXPECT_EQ(target().fields().back()->dragMode(), DragKind::MoveField);
}

TEST_F(WindowDrop, NoFieldGoesIntoAWindowThatDoesNotAcceptItsKind) {
    open(kCopyIntoButtons);
    expectNothingDropped();
}

TEST_F(WindowDrop, NoFieldGoesFromAWindowThatKeepsClicksFromTheWindowsBehindIt) {
    open(kKeptInFront);
    expectNothingDropped();
}

TEST_F(WindowDrop, DataDroppedOntoAWindowRunsItsMethodWhenNoFieldThereTakesIt) {
    open(kData);
    // Target's field accepts nothing: the window takes the drop there as in its empty part.
    std::string expected;
    for (const ScreenPoint place : {kEmptyPlace, ScreenPoint{20, 15}}) {
        dragIntoTarget(place);
        expected += "27/0 ";
        EXPECT_EQ(variable("Start", "log"), expected) << place.x;
        EXPECT_EQ(dragSourceName(), "Field1");
    }
    EXPECT_EQ(target().fields().size(), 1u);
    EXPECT_EQ(source().fields().size(), 1u);
}

TEST_F(WindowDrop, DataDroppedOntoAFieldTellsItsWindowOfThatField) {
    open(kDataOntoField);
    dragIntoTarget({20, 15});
    EXPECT_EQ(variable("Start", "log"), "27/1 ");
    EXPECT_EQ(variable("Start", "values"), "target ");
    EXPECT_EQ(dragSourceName(), "Field1");
}

// Source's grid, field 1, with its two columns and a heading; Target accepts every kind. Start's methods open both
// windows with the grid dragged for a copy (2) or a move (3).
const std::string kGridWindows = R"(library variables
    Library variable shelf (List)
    Library variable code (Long integer) = 0
    Library variable name (Character 30) = ""
    Library variable kind (Long integer) = 0
    Library variable ok (Character 100) = ""
class 2 Source
    method 0 0
        Calculate ok as $topwind.$objs.1.$dragkind.$assign(kind)
    item 12 10 10 100 200 data shelf
    item 0 16 0 20 80 data code in 1
    item 0 16 80 20 120 data name in 1
    item 16 1 2 15 76 in 1
        Code
class 2 Target
    item 0 10 10 20 100 data name
class 5 Start
    method 1 1
        Calculate ok as $clib.$classes.Source.$classdata.$option4.$assign(1)
        Open window {Target}
        Calculate ok as con(ok,$iwindows.Target.$left.$assign(330),$iwindows.Target.$width.$assign(280))
        Calculate ok as $iwindows.Target.$userinfo.$assign(16384)
        Open window {Source}
        Calculate ok as con(ok,$iwindows.Source.$left.$assign(10),$iwindows.Source.$width.$assign(280))
    method 2 2
        Calculate kind as DragCopy
        Do method Start/1
    method 3 3
        Calculate kind as DragMove
        Do method Start/1
)";

class GridDrop : public FieldDragBench {
protected:
    GridDrop() { openLibrary(kGridWindows); }

    void open(int32_t setup) {
        runMethod("Start", setup);
        ASSERT_EQ(windowInstances().size(), 2u);
    }
    WindowInstance& source() { return *windowInstances().at(0); }
    WindowInstance& target() { return *windowInstances().at(1); }

    /// The widths of the items that each grid of the window's class holds, its heading first, grid by grid.
    static std::vector<std::vector<int>> gridColumns(WindowInstance& window) {
        ItemList items(window);
        std::vector<std::vector<int>> grids;
        for (int n = 1; n <= items.foregroundCount(); ++n) {
            if (!items.selectItem(n) || items.itemKind() != item_kind::kGrid) continue;
            std::vector<int> widths;
            items.selectItem(0);
            while (items.nextItem(false))
                if (items.itemOrder() == n) widths.push_back(items.getItemColumn(item_column::kWidth));
            grids.push_back(widths);
        }
        return grids;
    }
    /// How many columns the grid objects of the window show, grid by grid.
    static std::vector<size_t> shownColumns(WindowInstance& window) {
        std::vector<size_t> counts;
        for (FieldObject* field : window.fields())
            if (const auto* grid = dynamic_cast<const GridField*>(field)) counts.push_back(grid->columnCount());
        return counts;
    }

    /// A press among the grid's rows starts its drag; one on its header row does not.
    ScreenPoint inGridRows() { return pointIn(1) + kIntoRows; }
    void dragGridTo(ScreenPoint to) { dragField(inGridRows(), to); }
    ScreenPoint inTarget(ScreenPoint local) {
        const ScreenRect client = windowManager().clientRect(target().nativeWindow()->handle());
        return {client.left + local.x, client.top + local.y};
    }

    using Columns = std::vector<std::vector<int>>;
    /// The heading, 76 wide, the code column, 80, and the name column, 120.
    const Columns kOneGrid{{76, 80, 120}};
    static constexpr ScreenPoint kIntoRows{20, 50};
};

TEST_F(GridDrop, AGridCopiedIntoAnotherWindowTakesItsColumnsAndHeadings) {
    open(2);
    ASSERT_EQ(gridColumns(source()), kOneGrid);
    dragGridTo(inTarget({40, 60}));
    EXPECT_EQ(gridColumns(target()), kOneGrid);
    EXPECT_EQ(shownColumns(target()), std::vector<size_t>{2});
    EXPECT_EQ(gridColumns(source()), kOneGrid);
    EXPECT_EQ(shownColumns(source()), std::vector<size_t>{2});
}

TEST_F(GridDrop, AGridMovedIntoAnotherWindowTakesItsColumnsAlong) {
    open(3);
    dragGridTo(inTarget({40, 60}));
    EXPECT_EQ(gridColumns(target()), kOneGrid);
    EXPECT_EQ(shownColumns(target()), std::vector<size_t>{2});
    ItemList left(source());
    EXPECT_EQ(left.foregroundCount(), 0);
    EXPECT_TRUE(source().fields().empty());
}

TEST_F(GridDrop, AGridCopiedInItsOwnWindowIsASecondGridWithColumnsOfItsOwn) {
    open(2);
    const ScreenPoint start = inGridRows();
    dragGridTo({start.x + 60, start.y + 20});
    EXPECT_EQ(gridColumns(source()), (Columns{{76, 80, 120}, {76, 80, 120}}));
    EXPECT_EQ(shownColumns(source()), (std::vector<size_t>{2, 2}));
}

}  // namespace
}  // namespace pardo
