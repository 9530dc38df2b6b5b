/*
 * Exercises open windows, their fields and their grids through the notation paths that methods of
 * a library write, and compares the answers with the runtime's own objects. Each fixture installs
 * an InstanceWindows service, opens a library given as text, and runs numbered methods of its
 * class Start. Such a method often joins several answers with slashes into the variable result,
 * which run hands back as one string. The parts are worked out from left to right, so a later part
 * sees what an earlier $assign, $add or $remove did. A path from $topwind needs a window on top,
 * so a test first runs the method that opens one, unless the method under test opens it itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "NotationTestbed.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/live/GridCollections.h"
#include "runtime/notation/live/GridColumnItems.h"
#include "runtime/notation/live/WindowItems.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// A window of two named fields and an unnamed one, and methods that read and set its properties by notation.
const std::string kLibrary = R"(library variables
    Library variable result (Character 255) = ""
    Library variable people (List) = ""
class 2 Form
    item 0 10 10 20 100 data result
    item 0 40 10 20 100 data result
    item 0 70 10 20 100 data result
    method 1 1 Customer
        Quit method
    method 2 2 City
        Quit method
class 2 Tall
    item 0 10 10 20 100 data result
    item 0 2000 10 20 100 data result
class 2 Labels
    item 0 10 10 20 100 data result
    item 16 40 12 16 70
        Name
    item 22 70 10 0 230
class 2 Grids
    item 12 10 10 100 200 data people
    item 0 0 0 20 120 data result in 1
class 5 Start
    method 17 17
        Open window {Tall}
        Calculate $topwind.$vscroll as 40
        Calculate result as con($topwind.$hscroll,'/',$topwind.$hsplit.$assign(30),'/',$topwind.$hsplit)
    method 18 18
        Calculate result as $topwind.$vscroll
    method 37 37
        Calculate result as $clib.$classes.Tall.$classdata.$option2.$assign(1)
        Open window {Tall}
        Calculate result as con($topwind.$vsplit.$assign(30),'/',$topwind.$vsplit,'/',$topwind.$vsplit.$assign(130),'/',$topwind.$vsplit.$assign(130),'/',$topwind.$vsplit.$assign(0),'/',$topwind.$vsplit,'/',$topwind.$vsplit.$assign(-4),'/',$topwind.$vsplit)
    method 1 1
        Open window {Form}
    method 2 2
        Close top window
    method 3 3
        Calculate result as con($topwind.$name,'/',$iwindows.Form.$name,'/',$iwindows.$first().$name)
    method 4 4
        Calculate $topwind.$title as 'Order [2+3]'
        Calculate result as $topwind.$title
    method 5 5
        Calculate $topwind.$top as 40
        Calculate $topwind.$left as 60
        Calculate $topwind.$width as 300
        Calculate result as con($topwind.$top,'/',$topwind.$left,'/',$topwind.$width,'/',$topwind.$height.$assign(0))
    method 6 6
        Calculate result as con($topwind.$objs.City.$order,'/',$topwind.$objs.$findident(1002).$name,'/',$topwind.$objs.3.$name)
    method 7 7
        Calculate $topwind.$objs.City.$left as 25
        Calculate $topwind.$objs.City.$visible as 0
        Calculate $topwind.$objs.City.$enabled as 0
        Calculate result as con($topwind.$objs.City.$left,'/',$topwind.$objs.City.$visible,'/',$topwind.$objs.City.$enabled)
    method 10 10
        Calculate result as con($topwind.$objs.$remove($topwind.$objs.Customer),'/',$topwind.$objs.$first().$ident)
    method 13 13
        Calculate result as con($topwind.$objs.$add(KindButton,100,10,20,80).$order,'/',$topwind.$objs.$addbefore($topwind.$objs.City,$topwind.$objs.Customer).$order,'/',$topwind.$objs.$add(KindButton,1,2).$order)
    method 14 14
        Calculate $topwind.$objs.City.$textcolour as 5
        Calculate result as con($topwind.$backcolour.$assign(500),'/',$topwind.$objs.City.$textcolour,'/',$topwind.$objs.City.$ident)
    method 16 16
        Calculate $topwind.$objs.City.$userinfo as 9
        Calculate result as con($topwind.$objs.City.$userinfo,'/',$topwind.$objs.Customer.$userinfo,'/',$topwind.$objs.Customer.$iscurrent,'/',$topwind.$objs.City.$iscurrent,'/',$topwind.$objs.City.$iscurrent.$canassign)
    method 19 19
        Calculate $topwind.$item as $clib.$classes.Form.$methods.$findname('Customer')
        Calculate result as $topwind.$item.$assign($topwind)
    method 20 20
        Calculate result as con($topwind.$objs.City.$container.$name,'/',$topwind.$objs.$findident(1001).$container.$name)
    method 22 22
        Open window {Grids}
        Calculate result as con($topwind.$objs.1.$pane1objs.$first().$name,'/',$topwind.$objs.1.$pane2objs.$add(KindEntry,10,5,20,50).$name,'/',$topwind.$objs.1.$pane2objs.$first().$name,'/',$topwind.$objs.1.$pane1objs.$next($topwind.$objs.1.$pane1objs.$first()).$name)
    method 23 23
        Calculate result as con($topwind.$objs.1.$hsplitlines.$add(50).$ident,'/',$topwind.$objs.1.$hsplitlines.$add(20).$ident,'/',$topwind.$objs.1.$vsplitlines.$add(5,1).$ident,'/',$topwind.$objs.1.$hsplitlines.$remove($topwind.$objs.1.$hsplitlines.$first()),'/',$topwind.$objs.1.$hsplitlines.$first().$ident)
    method 25 25
        Calculate result as con($topwind.$objs.1.$hsplitlines.$add(50).$ident,'/',$topwind.$objs.1.$hsplitlines.$add(20).$ident,'/',$topwind.$objs.1.$hsplitlines.$next($topwind.$objs.1.$hsplitlines.$first()).$ident,'/',$topwind.$objs.1.$hsplitlines.$next($topwind.$objs.1.$hsplitlines.$findident(2)).$ident)
    method 24 24
        Calculate result as con($topwind.$objs.1.$pane2objs.$remove($topwind.$objs.1.$pane2objs.$first()),'/',$topwind.$objs.1.$pane2objs.$first().$name,'/',$topwind.$objs.1.$pane1objs.$remove($topwind.$objs.1))
    method 26 26
        Open window {Grids}
        Calculate result as con($topwind.$objs.1.$pane3objs('result',2).$forecolour.$assign(5),'/',$topwind.$objs.1.$pane3objs(2,2).$forecolour,'/',$topwind.$objs.1.$pane3objs(1002,3).$forecolour,'/',$topwind.$objs.1.$pane3objs(2,2).$fieldoption13.$canassign,'/',$topwind.$objs.1.$pane3objs(2,2).$enabled.$canassign)
    method 27 27
        Calculate result as $topwind.$objs.1.$pane3objs('nothing',2)
    method 28 28
        Calculate result as $topwind.$objs.1.$pane3objs(2,0)
    method 29 29
        Calculate result as $topwind.$objs.1.$pane3bobjs(1002,1)
    method 30 30
        Calculate result as $topwind.$objs.1.$pane3objs(2,2).$enabled.$assign(0)
    method 31 31
        Calculate result as con($topwind.$objs.1.$vsplitlines.$add(5).$colwidth,'/',$topwind.$objs.1.$vsplitlines.1.$colwidth.$assign(20),'/',$topwind.$objs.1.$vsplitlines.1.$colwidth,'/',$topwind.$objs.1.$vsplitlines.1.$backcolour.$assign(4),'/',$topwind.$objs.1.$vsplitlines.1.$backcolour)
    method 32 32
        Open window {Grids}
        Calculate result as con($clib.$classes.Grids.$objs.1.$pane2objs.$add(KindEntry,10,5,20,50).$ident,'/',$topwind.$objs.1.$pane2objs.$first().$ident)
    method 33 33
        Calculate result as con($topwind.$objs.$add($clib.$classes.Tall.$objs.2).$top,'/',$topwind.$objs.$addbefore($topwind.$objs.City,$clib.$classes.Tall.$objs.1).$order,'/',$topwind.$objs.$add($clib.$classes.Tall.$objs.9).$top,'/',$topwind.$objs.3.$ident)
    method 34 34
        Calculate result as con($topwind.$objs.1.$pane3objs(2,2).$forecolour.$assign(5),$topwind.$objs.1.$pane3objs(2,3).$forecolour.$assign(6),'/',$topwind.$objs.1.$pane1objs.$first().$clearlinesettings(3),'/',$topwind.$objs.1.$clearlinesettings.$canassign,'/',$topwind.$objs.1.$clearlinesettings.$cando)
    method 35 35
        Calculate result as con($topwind.$objs.1.$clearlinesettings(),'/',$topwind.$objs.City.$clearlinesettings(2),'/',$topwind.$objs.City.$clearlinesettings.$cando)
    method 36 36
        Calculate result as $topwind.$objs.1.$clearlinesettings()
    method 15 15
        Calculate result as $topwind.$objs.$add(KindButton,100,10,20,80).$order
    method 39 39
        Calculate result as con($iwindows.$add('Form').$name,'/',$iwindows.$add('Form').$name,'/',$iwindows.$add('Start'),'/',$iwindows.$add.$cando,$iwindows.$addbefore.$cando,$iwindows.$remove.$cando)
    method 40 40
        Calculate result as con($iwindows.$remove($iwindows.Form),'/',$iwindows.$remove($iwindows.Form),'/',$iwindows.$first().$name)
    method 38 38
        Calculate result as con($cwind.$name,'/',$cwind.$title,'/',$cwind.$userinfo)
    method 41 41
        Open window {Labels}
        Calculate result as con($topwind.$bobjs.$first().$isbackground,'/',$topwind.$bobjs.$first().$top,'/',$topwind.$bobjs.$first().$left,'/',$topwind.$bobjs.$first().$visible,'/',$topwind.$bobjs.$first().$enabled,'/',$topwind.$bobjs.$first().$order,'/',$topwind.$bobjs.$next($topwind.$bobjs.$first()).$width,'/',$topwind.$objs.$first().$isbackground)
    method 42 42
        Calculate result as con($topwind.$bobjs.$first().$top.$assign(100),'/',$topwind.$bobjs.$first().$top,'/',$topwind.$bobjs.$first().$visible.$canassign,'/',$topwind.$bobjs.$first().$height.$assign(0))
    method 43 43
        Calculate result as con($topwind.$bobjs.$remove($topwind.$bobjs.$first()),'/',$topwind.$bobjs.$first().$width)
    method 44 44
        Calculate result as con($topwind.$objs.City.$textcolour.$assign(300),'/',$topwind.$objs.City.$textcolour)
    method 45 45
        Calculate result as con($topwind.$objs.City.$forecolour.$assign(300),'/',$topwind.$objs.City.$forecolour,'/',$topwind.$objs.City.$forecolour.$assign(2017),'/',$topwind.$objs.City.$forecolour.$assign(-1),'/',$topwind.$objs.City.$forecolour,'/',$topwind.$objs.City.$forecolour.$assign(2016))
    method 46 46
        Calculate result as con($topwind.$backpattern.$assign(0),'/',$topwind.$backpattern,'/',$topwind.$backpattern.$assign(7),'/',$topwind.$backpattern,'/',$topwind.$backpattern.$assign(15),'/',$topwind.$backpattern,'/',$topwind.$backpattern.$assign(16),'/',$topwind.$backpattern.$assign(-1))
    method 47 47
        Calculate result as con($topwind.$style,'/',$topwind.$closebox,$topwind.$growbox,'/',$topwind.$closebox.$assign(0),'/',$topwind.$closebox,'/',$topwind.$closebox.$canassign,'/',$topwind.$style.$canassign,'/',$topwind.$option1.$assign(1))
    method 49 49
        Calculate $topwind.$backcolour as 4
        Calculate $topwind.$objs.City.$visible as 0
        Calculate $topwind.$objs.3.$textcolour as 5
        Calculate $topwind.$objs.3.$width as 150
        Calculate $topwind.$hasmenus as 1
        Calculate result as con($topwind.$backcolour,'/',$topwind.$objs.City.$visible,'/',$topwind.$objs.3.$width,'/',$topwind.$hasmenus)
    method 48 48
        Calculate $topwind.$objs.City.$left as 25
        Calculate $topwind.$objs.City.$width as 60
        Calculate $topwind.$objs.City.$forecolour as 4
        Calculate result as con($topwind.$objs.City.$left,'/',$topwind.$objs.City.$width,'/',$topwind.$objs.City.$forecolour)
    method 11 11
        Calculate $topwind.$userinfo as 7
        Calculate result as con($topwind.$userinfo,'/',$topwind.$userinfo.$canassign)
)";

// Opens the shared library but no window, so a test has to open one before it calls top() or a
// pixel helper. The helpers take rectangles in the coordinates of the top window's client area, in
// which a window without a menu bar also places its fields.
class WindowPaths : public NotationTestbed {
protected:
    WindowPaths() { openLibrary(kLibrary); }

    /// How many pixels of the rectangle of the top window's client area are not white, as the window shows it now.
    int marksIn(const ScreenRect& r) {
        // The desk runs before the picture is taken, so that the picture shows the window as the
        // last method left it.
        desk.run();
        const Image& shown = desk.grab();
        // A pixel is found in the picture by adding three offsets: the origin of the main client
        // area, the place of the window's client area within it, and the point asked for. With a
        // client area that starts at (60,40), the point (250,10) is read at the origin plus
        // (310,50).
        const ScreenRect client = windowManager().clientRect(top().nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        // Only the low 24 bits of a pixel are compared with white; whatever the picture holds
        // above them must not count as a mark.
        int marks = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((shown.pixel(origin.x + client.left + x, origin.y + client.top + y) & 0xFFFFFF) != 0xFFFFFF)
                    ++marks;
        return marks;
    }

    /// The colour of a pixel of the top window's client area, as the window shows it now.
    Rgb pixelAt(ScreenPoint point) { return pixelsIn(ScreenRect::ofSize(point.x, point.y, 1, 1)).front(); }
    /// How many pixels of the rectangle of the top window's client area are of another colour than `colour`.
    int marksOtherThan(const ScreenRect& r, Rgb colour) {
        // The colour given must itself have no bits above the low 24, as the pixels compared with
        // it have been masked. A colour taken from pixelAt fulfils this.
        return static_cast<int>(std::ranges::count_if(pixelsIn(r), [&](Rgb pixel) { return pixel != colour; }));
    }
    // The pixels come row by row from the top, each row from left to right, with the right and
    // bottom bounds left out: a rectangle of 40 by 30 gives 1200 values. An empty rectangle gives
    // an empty vector, so pixelAt, which takes the first value, asks for a rectangle of 1 by 1.
    std::vector<Rgb> pixelsIn(const ScreenRect& r) {
        desk.run();
        const Image& shown = desk.grab();
        const ScreenRect client = windowManager().clientRect(top().nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        std::vector<Rgb> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(shown.pixel(origin.x + client.left + x, origin.y + client.top + y) & 0xFFFFFF);
        return pixels;
    }

    // The windows are declared before the scope that installs them, so they exist when it is built
    // and outlive it when the fixture is destroyed. Both stand ready before the constructor's body
    // opens the library.
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

// Three ways must lead to the same window: $topwind, the name of its class in $iwindows, and the
// first element of $iwindows.
TEST_F(WindowPaths, TheOpenWindowsAreFoundByTheRootAndByClassName) {
    runMethod("Start", 1);
    EXPECT_EQ(run(3), "Form/Form/Form");
}

// No window is open at the start, since the group itself opens the first one. The second
// $add('Form') answers with the window that is already there, hence the same name twice and a
// count of one instance.
TEST_F(WindowPaths, TheGroupOfOpenWindowsOpensAWindowOfAClassOnceAndClosesIt) {
    // A class that is no window class opens nothing; adding before or after a window cannot be used.
    EXPECT_EQ(run(39), "Form/Form/0/101");
    // The last part of the answer, 101, is three $cando values side by side: $add can be used,
    // $addbefore cannot, $remove can.
    EXPECT_EQ(windowInstances().size(), 1U);
    // The first $remove closes the window and gives 1. The second finds no Form any more and gives
    // 0, and the first element of the empty group has an empty name. None of this may leave an
    // error behind.
    EXPECT_EQ(run(40), "1/0/");
    EXPECT_TRUE(windowInstances().empty());
    EXPECT_TRUE(takeErrors().empty());
}

// Form is open here, but the calling class is Start, which has no window. $cwind then still gives
// its own notation as its name, while the title and the user value come back empty instead of
// raising an error.
TEST_F(WindowPaths, TheWindowOfTheCallingClassIsAnItemOfNoWindowWhileTheClassHasNoneOpen) {
    runMethod("Start", 1);
    EXPECT_EQ(run(38), "$cwind//");
    EXPECT_TRUE(takeErrors().empty());
}

// The path reads back the text with its square brackets, while the native window receives the
// worked out text, where [2+3] has become 5. Reading the title from the native window would lose
// the calculation.
TEST_F(WindowPaths, TheTitleIsStoredAsACalculationAndShownWorkedOut) {
    runMethod("Start", 1);
    EXPECT_EQ(run(4), "Order [2+3]");
    EXPECT_EQ(top().nativeWindow()->getTitle(), "Order 5");
}

TEST_F(WindowPaths, ThePositionAndSizeAreSetAndAZeroHeightIsRefused) {
    runMethod("Start", 1);
    // The height is taken before the method runs, because the refused $assign(0) is proved only by
    // the height being the same afterwards.
    const int height = top().nativeWindow()->getRect().height();
    // The last part is the answer of $height.$assign(0): 0 for refused. The three parts before it
    // are the new top, left and width.
    EXPECT_EQ(run(5), "40/60/300/0");
    const ScreenRect frame = top().nativeWindow()->getRect();
    EXPECT_EQ(frame.left, 60);
    EXPECT_EQ(frame.width(), 300);
    EXPECT_EQ(frame.height(), height);
}

TEST_F(WindowPaths, WhatPathsSetOnTheWindowAndItsFieldsIsWhatItsPixelsShow) {
    runMethod("Start", 1);
    WindowInstance& window = top();
    // The frame is kept from before the change, so that the height of the menu bar can be worked
    // out later as the growth of the window.
    const ScreenRect frame = window.nativeWindow()->getRect();
    const ScreenRect empty = ScreenRect::ofSize(250, 10, 40, 30);  // beside the fields
    const ScreenRect city = window.findField(2)->rect();
    // This is the baseline for the colour check further down: the spot is white at first, so marks
    // found there later can come only from the new background. The fields end at 110 across, and
    // the widened one at 160, so neither reaches the spot at 250.
    EXPECT_EQ(marksIn(empty), 0);
    EXPECT_GT(marksIn(city), 0);  // its frame
    EXPECT_EQ(run(49), "4/0/150/1");
    // The window grew by its menu bar, which lies above the fields: they keep their places and show below it.
    const int bar = window.nativeWindow()->getRect().height() - frame.height();
    // Without this the translations by the bar's height would shift nothing, and the checks below
    // would look at the wrong rows.
    EXPECT_GT(bar, 0);
    EXPECT_EQ(window.findField(2)->rect(), city);
    // Field rectangles do not count the menu bar, but the pixel helpers start at the top of the
    // client area, where the bar lies. From here on the bar's height is added to each vertical
    // place that is looked up.
    const ScreenRect below = empty.translated({0, bar});
    // Each of the 40 by 30 pixels has to differ from white, so the count equals the area: 1200. A
    // background painted only in part would give fewer.
    EXPECT_EQ(marksIn(below), below.width() * below.height());  // the background colour
    const Rgb back = pixelAt({below.left, below.top});
    EXPECT_EQ(marksOtherThan(city.translated({0, bar}), back), 0);          // a hidden field shows the window behind it
    EXPECT_GT(marksOtherThan(ScreenRect::ofSize(0, 0, 40, bar), back), 0);  // the bar's own face
    // The third field, widened, draws its frame along its new right edge.
    const ScreenRect widened = window.findField(3)->rect();
    EXPECT_EQ(widened.width(), 150);
    // Only a strip of three pixels at the new right edge is looked at. It lies beyond the old edge
    // at 110, so a field still drawn at its former width would leave it in the background colour.
    EXPECT_GT(marksOtherThan(ScreenRect::ofSize(widened.right - 3, widened.top + bar, 3, widened.height()), back), 0);
}

// The window Labels holds one field and two background objects. Its fields are reached by $objs
// and its background objects by $bobjs, and $isbackground tells them apart: 1 for the first of
// $bobjs, 0 for the first of $objs.
TEST_F(WindowPaths, BackgroundObjectsAreElementsOfTheirGroupAndAnswerFromTheirDefinitions) {
    // Without an object of its own a background object shows, cannot be used and has no order among the fields.
    EXPECT_EQ(run(41), "1/40/12/1/0/0/230/0");
    // The rectangle follows the definition in the library, which gives top, left, height and width
    // in that order: 40, 12, 16 and 70. ofSize takes left, top, width and height.
    const ScreenRect text = ScreenRect::ofSize(12, 40, 70, 16);
    const ScreenRect moved = ScreenRect::ofSize(12, 100, 70, 16);
    EXPECT_GT(marksIn(text), 0);
    // The top is changed to 100, $visible cannot be assigned, and a height of 0 is refused. The
    // pixel checks after it show that the text left its old place and was drawn at the new one.
    EXPECT_EQ(run(42), "1/100/0/0");
    EXPECT_EQ(marksIn(text), 0);
    EXPECT_GT(marksIn(moved), 0);
    // Once the first object is removed, the second, which is 230 wide, is the first of its group.
    EXPECT_EQ(run(43), "1/230");
    EXPECT_EQ(marksIn(moved), 0);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(WindowPaths, AFieldKeepsThePlaceThatMethodsGaveItWhenItIsMadeAgain) {
    // The colour makes the field again from its item.
    runMethod("Start", 1);
    // The colour is assigned last on purpose. The field is made again at that moment, so the left
    // of 25 and the width of 60 survive only if they were stored in the item and not just on the
    // old object.
    EXPECT_EQ(run(48), "25/60/4");
    EXPECT_EQ(top().findField(2)->rect(), ScreenRect::ofSize(25, 40, 60, 20));
}

// Fields of a window get the identifiers 1001, 1002 and so on in their order. City, the second, is
// therefore found by 1002 as well as by its name. The third has no method to name it and answers
// as Field3.
TEST_F(WindowPaths, FieldsAreFoundByNameIdentifierAndNumber) {
    runMethod("Start", 1);
    EXPECT_EQ(run(6), "2/City/Field3");
}

// The path's answers alone would not show that the field itself changed, so its object is asked
// too. The object tells the opposite sense for the last property: $enabled set to 0 reads as
// isDisabled.
TEST_F(WindowPaths, AFieldIsMovedHiddenAndDisabledOnItsObject) {
    runMethod("Start", 1);
    EXPECT_EQ(run(7), "25/0/0");
    FieldObject* city = top().findField(2);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->rect().left, 25);
    EXPECT_FALSE(city->isShown());
    EXPECT_TRUE(city->isDisabled());
}

TEST_F(WindowPaths, AKeptFieldItemNamesItsFieldAfterAnEarlierFieldIsRemoved) {
    runMethod("Start", 1);
    // The item is made from the number 2, the place of City at this moment. It must go on naming
    // City when that number changes.
    const std::unique_ptr<paths::NotationItem> city = paths::makeInstanceFieldItem(windows.of(top()), 2, false);
    EXPECT_EQ(ask(*city, paths::property::kName), "City");
    EXPECT_EQ(ask(*city, paths::property::kNumber), "1002");
    // Customer is gone and City is now the first field, but its identifier is still 1002. An item
    // that held on to the number 2 would from here on name the unnamed third field.
    EXPECT_EQ(run(10), "1/1002");
    EXPECT_EQ(ask(*city, 440), "1");
    EXPECT_EQ(ask(*city, paths::property::kNumber), "1002");
    EXPECT_EQ(top().fields().size(), 2u);
}

TEST_F(WindowPaths, FieldsAreAddedByKindAtTheEndAndAsCopiesBeforeAnother) {
    runMethod("Start", 1);
    // The button goes to the end as the fourth field. The copy of Customer is then put before City
    // and becomes the second. The last $add gives only two of the four measures, adds nothing and
    // leaves its part empty, so five fields remain.
    EXPECT_EQ(run(13), "4/2/");
    ASSERT_EQ(top().fields().size(), 5u);
    // The button was added as the fourth field but is found as the fifth, since the copy put in
    // before City moved it on by one.
    EXPECT_EQ(top().findField(5)->rect(), ScreenRect::ofSize(10, 100, 80, 20));
    EXPECT_EQ(top().findField(5)->buttonStyle(), ButtonField::kPush);  // KindButton is a push button
    // A copy takes the place of its original too, so both lie at the same spot.
    EXPECT_EQ(top().findField(2)->rect(), top().findField(1)->rect());
}

TEST_F(WindowPaths, ColoursAreKeptInTheDefinitionsAndAColourBetweenPaletteAndSystemIsRefused) {
    runMethod("Start", 1);
    // The window's background colour of 500 is refused with 0. The text colour 5 is accepted and
    // City keeps its identifier 1002.
    EXPECT_EQ(run(14), "0/5/1002");
    // The definition does not hold the bare number that the path reads back: a palette colour is
    // stored as an offset from kPaletteColour.
    EXPECT_EQ(top().findField(2)->attributes().textColour, kPaletteColour + 5);
}

TEST_F(WindowPaths, AFieldOfAnOpenWindowTakesItsDefaultColourAndNoNumberBeyondTheSystemColours) {
    runMethod("Start", 1);
    EXPECT_EQ(run(14), "0/5/1002");
    // The number 300 stands for the default colour in paths and is stored as kDefaultColour. It
    // replaces the palette colour 5 that the call before it had set.
    EXPECT_EQ(run(44), "1/300");
    EXPECT_EQ(top().findField(2)->attributes().textColour, kDefaultColour);
    // The refused values 2017 and -1 leave the colour at 300, while 2016 is accepted, which makes
    // it the last number allowed.
    EXPECT_EQ(run(45), "1/300/0/0/300/1");
}

// The values 0 and 7 read back as given. The value 15 is accepted but reads back as 0. The values
// 16 and -1 lie just outside the range and are both refused.
TEST_F(WindowPaths, AWindowsBackgroundPatternsRunFrom0To15AndTheLastReadsAsTheFirst) {
    runMethod("Start", 1);
    EXPECT_EQ(run(46), "1/0/1/7/1/0/0/0");
}

// The part 10 is $closebox and $growbox side by side. Assigning 0 to $closebox gives 0 for
// refused, and reading it again still gives 1; neither it nor $style can be assigned, and $option1
// refuses its value as well.
TEST_F(WindowPaths, AnOpenWindowReadsItsClasssStyleAndOptionsAndLeavesThem) {
    runMethod("Start", 1);
    // Its style reads as a window style, its option bits as 1 or 0.
    EXPECT_EQ(run(47), "WindowDocument/10/0/1/0/0/0");
}

TEST_F(WindowPaths, AKeptFieldItemChangesItsOwnDefinitionAfterFieldsComeAndGo) {
    constexpr int16_t kTextColour = 721;
    runMethod("Start", 1);
    const std::unique_ptr<paths::NotationItem> city = paths::makeInstanceFieldItem(windows.of(top()), 2, false);
    // Colours 5 and 6 work as markers: only City is ever given them, so finding either on another
    // field would show that an item wrote to the wrong definition.
    assign(*city, kTextColour, 5);
    EXPECT_EQ(run(10), "1/1002");
    // After Customer is removed two fields are left, so the new button is the third. City has
    // become the first field in the meantime.
    EXPECT_EQ(run(15), "3");
    assign(*city, kTextColour, 6);
    EXPECT_EQ(ask(*city, kTextColour), "6");
    EXPECT_EQ(ask(*city, 440), "1");
    // The colour given through the kept item must arrive at the field that is now number 1,
    // although the item was made for number 2.
    EXPECT_EQ(top().findField(1)->attributes().textColour, kPaletteColour + 6);
    for (const int32_t other : {2, 3}) {
        const std::unique_ptr<paths::NotationItem> field =
            paths::makeInstanceFieldItem(windows.of(top()), other, false);
        EXPECT_NE(ask(*field, kTextColour), "6") << other;
        EXPECT_NE(ask(*field, kTextColour), "5") << other;
    }
}

// The user value 9 is City's alone, and Customer still reads 0. Customer is the current field as
// the first field of a window just opened, and $iscurrent can be read but not assigned.
TEST_F(WindowPaths, AFieldKeepsAUserValueAndTellsWhetherItIsCurrent) {
    runMethod("Start", 1);
    EXPECT_EQ(run(16), "9/0/1/0/0");
}

// Method 17 opens Tall itself, so nothing is opened first. Its second field lies at 2000, which
// gives the window something to scroll to. The split of 30 is refused with 0, and -1 is how an
// unsplit window reads.
TEST_F(WindowPaths, AWindowScrollsItsPanesAndOneWithoutScrollBarsIsNotSplit) {
    EXPECT_EQ(run(17), "0/0/-1");
    const int32_t row = top().getScrollPosition().row;
    // The test does not insist on row 40, only on a scrolled position, and then requires that the
    // path read the same row as the window reports.
    EXPECT_GT(row, 0);
    EXPECT_EQ(run(18), std::to_string(row));
}

// The option is set in the class's data before the window opens, because an open window takes its
// options from its class and refuses to change them. The parts in pairs: 30 is accepted and reads
// 50; 130 is accepted once and gives 0 when repeated; 0 is accepted and reads 0; -4 is accepted
// and reads -1, which is no split.
TEST_F(WindowPaths, AWindowsSplitIsTheOneItsScrollBarNormalised) {
    // 30 is too short a pane: the bar makes it 50; the same split twice changes nothing.
    EXPECT_EQ(run(37), "1/50/1/0/1/0/1/-1");
    // The last value, -4, took the split away, so one pane is left.
    EXPECT_EQ(top().panes().size(), 1U);
}

TEST_F(WindowPaths, AWindowKeepsAMethodReferenceAndGivesItsClassData) {
    constexpr int16_t kMethod = 104, kClassData = 154;
    runMethod("Start", 1);
    // The first line of the method stores a reference to the class's method Customer in $item. The
    // 0 answers the second attempt, which offers the window itself and is refused, so the
    // reference stored before must still be there.
    EXPECT_EQ(run(19), "0");
    const std::unique_ptr<paths::NotationItem> window = paths::makeWindowInstanceItem(windows.of(top()));
    Value kept;
    window->sendRequest(paths::Request{{kMethod}}, {}, kept);
    // The property gives back an item and not a text, so its type is checked by the cast before
    // its number is read. A null pointer here means that the value held something else or nothing.
    const auto* method = dynamic_cast<const paths::ClassMethodItem*>(kept.heldObject());
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->method(), 1);
    Value data;
    window->sendRequest(paths::Request{{kClassData}}, {}, data);
    EXPECT_EQ(data.type(), DataType::Binary);
    EXPECT_GT(data.bytes().size(), 100u);
}

// City is field 2 and method 2 of the window class is named City; the field with identifier 1001
// is the first and leads to method 1, Customer.
TEST_F(WindowPaths, AFieldsMethodIsTheClassMethodOfItsNumber) {
    runMethod("Start", 1);
    EXPECT_EQ(run(20), "City/Customer");
}

/// The Grids window, its grid's panes 100, 200 and 300 high and without split lines.
class GridPaths : public WindowPaths {
protected:
    // The base constructor has already opened the library, so the class can be changed here. The
    // layout is written to the class before any window opens, and windows opened later take it
    // over.
    GridPaths() {
        std::vector<uint8_t> record(40, 0);
        // The boundaries are running totals, not heights: 100, 300 and 600 are the lower ends of
        // panes that are 100, 200 and 300 high. They are stored as big-endian 16 bit numbers at
        // bytes 30, 32 and 34; the other bytes stay zero.
        const uint16_t boundaries[] = {100, 300, 600};
        for (int i = 0; i < 3; ++i) storeBig<uint16_t>(MutableBytes(record), 30 + 2 * i, boundaries[i]);
        ItemList items(*library, library->findClass("Grids", {})->number, false);
        EXPECT_TRUE(items.selectItem(1));
        writeGridLayout(items, GridLayout(record));
    }

    /// The layout of the grid of the window on top, as the window holds it.
    std::optional<GridLayout> shownLayout() {
        // The grid is the first item of the window Grids. The result is empty if that item cannot
        // be selected, so callers check it before they use the layout.
        ItemList items(top());
        return items.selectItem(1) ? readGridLayout(items) : std::nullopt;
    }
};

TEST_F(GridPaths, APanesObjectsAreTheGridsColumnsThere) {
    // The column lies in the first pane; a new entry field goes to the second, after it. Unnamed definitions go
    // by their identifiers.
    EXPECT_EQ(run(22), "1002/1003/1003/");
    ItemList items(top());
    ASSERT_TRUE(items.selectItem(3));
    EXPECT_EQ(items.itemOrder(), 1);
    // A top given to a pane counts from the pane's start, while the definition counts from the top
    // of the grid's panes. The second pane starts at 100, so 10 becomes 110.
    EXPECT_EQ(items.getItemColumn(item_column::kTop), 110);

    // An object names its grid as the field that holds it.
    ASSERT_TRUE(items.selectItem(2));
    // The item is given two identifiers, the grid's and the column's own. The column must
    // therefore be selected first, since itemIdent answers for the selected item.
    paths::GridMemberItem column(&windows.of(top()), top().findField(1)->definition().identifier, items.itemIdent());
    Value grid;
    column.sendRequest(paths::Request{{473}}, {}, grid);
    const auto* holder = dynamic_cast<const paths::InstanceFieldItem*>(grid.heldObject());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->currentNumber(), 1);
    EXPECT_EQ(ask(column, 1), "1002");

    // Only an object of the pane is removed from it.
    EXPECT_EQ(run(24), "1//0");
    // The entry field is gone from the second pane, and the grid itself, offered to the first pane
    // for removal, was refused with 0. The grid and its one column remain.
    EXPECT_EQ(items.foregroundCount(), 2);
}

// The window is already open when the field is added to the class, so this covers a change that
// reaches an existing window. Both parts give the same identifier, 1003: first from the class's
// pane, then from the window's.
TEST_F(GridPaths, AnOpenWindowOfTheClassShowsAnObjectAddedToTheClasssGrid) {
    // The window's grid takes the new entry field as its second column, at its place in the second pane.
    EXPECT_EQ(run(32), "1003/1003");
    const auto* grid = dynamic_cast<GridField*>(top().findField(1));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columnCount(), 2U);
    // Columns count from 0 here, so 1 is the second column. Its top is 110, from the pane's start
    // at 100 and the given 10.
    EXPECT_EQ(grid->columnDefinition(1).identifier, 1003);
    EXPECT_EQ(grid->columnDefinition(1).rect.top, 110);
}

TEST_F(GridPaths, AnElementIsAFieldOfTheGridInOneLineAndKeepsThatLinesSettings) {
    // By data name, by number and by identifier; a colour for one line only; a button option only for buttons.
    EXPECT_EQ(run(26), "1/5//0/1");
    const auto* grid = dynamic_cast<GridField*>(top().findField(1));
    ASSERT_NE(grid, nullptr);
    // The first number is the column's number among the window's items, where the grid is 1 and
    // its column 2; the second is the line.
    const Value* colour = grid->elementAttribute(2, 2, GridField::kForegroundColour);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getInt(), 5);
    EXPECT_EQ(grid->elementAttribute(2, 3, GridField::kForegroundColour), nullptr);
}

TEST_F(GridPaths, AnElementThatNamesNoObjectOrLineIsAnError) {
    runMethod("Start", 22);
    // An unknown data name, line 0, and a field's identifier asked for among the background objects.
    for (const int32_t method : {27, 28, 29}) {
        // The error is reset before each method, so that an error left by the one before cannot
        // pass for the one expected here.
        setRuntimeError(0);
        run(method);
        EXPECT_EQ(currentRuntimeError().number, 25214) << method;
    }
}

TEST_F(GridPaths, ALinesSettingsStayUntilTheyAreDropped) {
    runMethod("Start", 22);
    auto* grid = dynamic_cast<GridField*>(top().findField(1));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(run(30), "1");
    const Value* enabled = grid->elementAttribute(2, 2, GridField::kEnabled);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->getInt(), 0);
    grid->dropElementSettings(0, 2);
    EXPECT_EQ(grid->elementAttribute(2, 2, GridField::kEnabled), nullptr);
}

TEST_F(GridPaths, AGridOrAnObjectOfItsPanesDropsTheSettingsOfALineOrOfEveryLine) {
    runMethod("Start", 22);
    const auto* grid = dynamic_cast<GridField*>(top().findField(1));
    ASSERT_NE(grid, nullptr);
    // The object's settings in line 3 go; those in line 2 stay.
    EXPECT_EQ(run(34), "11/1/0/1");
    EXPECT_NE(grid->elementAttribute(2, 2, GridField::kForegroundColour), nullptr);
    EXPECT_EQ(grid->elementAttribute(2, 3, GridField::kForegroundColour), nullptr);
    // The grid drops every line's; a field that is no grid keeps no such settings.
    runMethod("Start", 1);
    // Form is opened on top of Grids for this step and closed again after it. Grids stays open
    // beneath it, so the pointer to its grid still holds for the last check.
    EXPECT_EQ(run(35), "0/0/0");
    runMethod("Start", 2);
    EXPECT_EQ(run(36), "1");
    EXPECT_EQ(grid->elementAttribute(2, 2, GridField::kForegroundColour), nullptr);
}

TEST_F(GridPaths, AColumnOfTheClassNamesItsGrid) {
    const ClassRef grids{library, library->findClass("Grids", {})->number};
    // Gives the number of the field that holds a member, or 0 when the holder is not a member of
    // the class.
    const auto holderOf = [&](int16_t member) {
        paths::ClassMemberItem item(grids, LibraryClassKind::Window, member);
        Value holder;
        item.sendRequest(paths::Request{{473}}, {}, holder);
        const auto* grid = dynamic_cast<const paths::ClassMemberItem*>(holder.heldObject());
        return grid ? grid->currentNumber() : 0;
    };
    EXPECT_EQ(holderOf(2), 1);
    EXPECT_EQ(holderOf(1), 0);  // the grid stands in the class itself
}

// An added line is numbered by its position and not by when it was added: 50 gets number 1, and
// then 20 also gets 1 because it lies before it. Removing the first line takes the one at 20, and
// the one at 50 becomes number 1.
TEST_F(GridPaths, SplitLinesKeepTheirOrder) {
    runMethod("Start", 22);
    // A line at the same place as another goes after it; the first line is removed.
    EXPECT_EQ(run(23), "1/1/1/1/1");
    const std::optional<GridLayout> layout = shownLayout();
    ASSERT_TRUE(layout.has_value());
    // Table 1 holds the horizontal lines and table 0 the vertical ones. The vertical line was
    // added at 5 in a section that starts at 300, hence 305.
    EXPECT_EQ(layout->lineCount(1), 1);
    EXPECT_EQ(layout->linePosition(1, 1), 50);
    EXPECT_EQ(layout->lineCount(0), 1);
    EXPECT_EQ(layout->linePosition(0, 1), 305);  // the second section's, from the second boundary
}

TEST_F(GridPaths, AColumnOfAnOpenWindowsGridIsChangedInThatWindowAndGoesWithIt) {
    runMethod("Start", 22);
    // The new column starts 5 wide and is then set to 20. Its colour 4 belongs to the column and
    // is read back from it.
    EXPECT_EQ(run(31), "5/1/20/1/4");
    const std::optional<GridLayout> layout = shownLayout();
    ASSERT_TRUE(layout.has_value());
    // The layout stores the place of the line, not the column's width: 300 for the start of the
    // section plus the 20 just assigned.
    EXPECT_EQ(layout->linePosition(0, 1), 320);

    // This item is kept across the closing of its window. While the window is open it names its
    // grid as holder and reads the width that the method assigned.
    const auto column = paths::makeInstanceGridColumnItem(windows.of(top()), 1, 1, false);
    Value grid;
    column->sendRequest(paths::Request{{473}}, {}, grid);
    const auto* holder = dynamic_cast<const paths::InstanceFieldItem*>(grid.heldObject());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->currentNumber(), 1);
    EXPECT_EQ(ask(*column, 497), "20");

    // Once the window closes, and another opens in its place, the column names nothing.
    runMethod("Start", 2);
    runMethod("Start", 22);
    Value value;
    column->sendRequest(paths::Request{{paths::property::kValue}}, {}, value);
    EXPECT_EQ(value.heldObject(), nullptr);
    // The new window also has a grid as its first field, so an item that looked only at numbers
    // could have answered for the wrong window. An empty text shows that it does not.
    EXPECT_EQ(ask(*column, 497), "");
}

// After both are added, the line at 20 is number 1 and the one at 50 is number 2. The line after
// the first is therefore 2, and asking for the one after 2 gives an identifier of 0.
TEST_F(GridPaths, TheSplitLineAfterAnotherIsTheNextLineOfItsTable) {
    runMethod("Start", 22);
    // The lines lie at 20 and 50; the last line has none after it.
    EXPECT_EQ(run(25), "1/1/2/0");
}

// The copy of the Tall field at 2000 goes to the end. The second copy goes before City and takes
// number 2, which makes City the third field, so $objs.3 gives City's identifier 1002. The missing
// ninth field leaves an empty part.
TEST_F(WindowPaths, AFieldIsAddedFromAWindowClassesFieldAndAsksItsWindowForClassAndLibrary) {
    runMethod("Start", 1);
    // At the end, and before City; a field that the class lacks adds nothing. A field reached by its number
    // still gives its identifier.
    EXPECT_EQ(run(33), "2000/2//1002");
    ItemList items(top());
    // Three fields and two copies make five; the copy at 2000 was added as the fourth and moved to
    // the fifth place when the other was put in before City.
    EXPECT_EQ(items.foregroundCount(), 5);
    ASSERT_TRUE(items.selectItem(5));
    EXPECT_EQ(items.getItemColumn(item_column::kTop), 2000);
    ASSERT_NE(top().findField(5), nullptr);

    // The field's class, library and window are its window's.
    const auto field = paths::makeInstanceFieldItem(windows.of(top()), 3, false);
    Value answer;
    field->sendRequest(paths::Request{{paths::property::kClass}}, {}, answer);
    const auto* item = dynamic_cast<const paths::NotationItem*>(answer.heldObject());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->itemClass(), paths::ItemClass::GenericClass);
    EXPECT_EQ(ask(*field, paths::property::kNumber), "1002");
}

// Both items are kept while their window closes and another of the same class opens in its place.
// They must not pass over to the new window, which has the same class and the same fields.
TEST_F(WindowPaths, AKeptWindowItemAnswersAsGoneOnceItsWindowClosesAndAnotherOpens) {
    runMethod("Start", 1);
    EXPECT_EQ(run(11), "7/1");
    const std::unique_ptr<paths::NotationItem> window = paths::makeWindowInstanceItem(windows.of(top()));
    const std::unique_ptr<paths::NotationItem> field = paths::makeInstanceFieldItem(windows.of(top()), 1, false);
    EXPECT_EQ(ask(*window, 509), "7");
    runMethod("Start", 2);
    runMethod("Start", 1);
    EXPECT_EQ(ask(*window, 509), "");
    EXPECT_EQ(ask(*field, paths::property::kName), "");
    // The new window answers 0, a value never set, while the old item answers with an empty text.
    // The two answers tell a window without a value from a window that is gone.
    EXPECT_EQ(ask(*paths::makeWindowInstanceItem(windows.of(top())), 509), "0");
}

// Uses a library of its own with a single icon button and opens its window at once, so the test
// starts with the button as field 1.
class IconButtonPaths : public NotationTestbed {
protected:
    IconButtonPaths() {
        openLibrary(R"(class 2 Buttons
    item 3 10 10 40 60 icon 101
        New
class 5 Start
    variables
        Class variable result (Character 100) = ""
    method 1 1
        Open window {Buttons}
)");
        runMethod("Start", 1);
    }

    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

TEST_F(IconButtonPaths, TheModeNumberChangesTheIconOfTheButtonOrMakesItAPlainOne) {
    const std::unique_ptr<paths::NotationItem> button = paths::makeInstanceFieldItem(windows.of(top()), 1, false);
    // The serial tells whether a field object was kept or replaced: it stays the same as long as
    // the object does.
    const uint32_t before = top().findField(1)->serial();
    assign(*button, 250, 102);
    EXPECT_EQ(top().findField(1)->serial(), before) << "another icon keeps the field";
    auto* shown = dynamic_cast<IconButtonField*>(top().findField(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->iconNumber(), 102);
    EXPECT_EQ(ask(*button, 250), "102");
    assign(*button, 250, 0);
    // The field is looked up again here and below, and not through the earlier pointer, because a
    // change of kind gives the number 1 to an object of another kind.
    EXPECT_EQ(top().findField(1)->objectKind(), ScreenObject::kButtonField) << "without an icon it is a plain button";
    assign(*button, 250, 103);
    EXPECT_EQ(top().findField(1)->objectKind(), ScreenObject::kIconButtonField);
}

/// One field of each kind that shows some changes of its definition in place, and one that shows none.
const std::string kKindsLibrary = R"(library variables
    Library variable result (Character 255) = ""
    Library variable first (Character 30) = "Lund"
    Library variable second (Character 30) = "Malmo"
    Library variable agreed (Boolean) = 0
    Library variable names (List) = ""
    Library variable others (List) = ""
class 2 Kinds
    item 0 10 10 20 100 data first
    item 3 40 10 20 80
        Go
    item 5 70 10 60 100 data names
    item 8 140 10 20 100 data first
        a+b
    item 7 170 10 20 100
        One+Two
    item 1 200 10 20 100 data agreed
        Agree
class 5 Start
    method 1 1
        Open window {Kinds}
    method 3 3
        Calculate $topwind.$objs.2.$text as 'Stop'
    method 5 5
        Calculate $topwind.$objs.4.$text as 'x+y+z'
    method 6 6
        Calculate $topwind.$objs.5.$text as 'Three+Four'
    method 7 7
        Calculate $topwind.$objs.6.$text as 'Agreed'
    method 8 8
        Calculate $topwind.$objs.1.$fieldoption2 as 1
    method 9 9
        Calculate result as con($topwind.$objs.1.$dataname,'/',$topwind.$objs.2.$text,'/',$topwind.$objs.3.$dataname,'/',$topwind.$objs.4.$text,'/',$topwind.$objs.5.$text,'/',$topwind.$objs.6.$text,'/',$topwind.$objs.1.$fieldoption2)
    method 10 10
        Calculate $topwind.$objs.3.$text as 'upp(first)'
)";

// The window of the six kinds is open when a test starts. Changes come either from numbered
// methods or, for data names, from giveDataName.
class FieldChangesInPlace : public NotationTestbed {
protected:
    FieldChangesInPlace() {
        openLibrary(kKindsLibrary);
        runMethod("Start", 1);
    }
    // A name that is not found fails the test but still gives back an empty reference, so the test
    // can go on and report what follows.
    ItemRef variableNamed(std::string_view name) {
        const auto item = itemNames().findItemByName({.library = library}, name, {});
        EXPECT_TRUE(item) << name;
        return item ? *item : ItemRef();
    }
    /// Field n of the top window shows the variable of that name.
    void giveDataName(int32_t n, std::string_view name) {
        Value argument;
        // The data name is passed as a reference to the variable itself, and not as a text. The
        // call only spans over this value, so it has to live until the request has been sent.
        argument.setItemReference(variableNamed(name));
        paths::CallRecord call;
        call.values = std::span<const Value>(&argument, 1);
        Value result;
        paths::makeInstanceFieldItem(windows.of(top()), n, false)
            ->sendRequest(paths::Request{{kDataName, paths::property::kAssign}}, call, result);
    }

    static constexpr int16_t kDataName = 443;
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

/// A change that the field's kind shows in place keeps the field's object, and with it what the user was doing in
/// it; any other change makes the field again from its new definition.
TEST_F(FieldChangesInPlace, EachKindShowsWhatItCanInPlaceAndIsMadeAgainForTheRest) {
    // The cases run in this order on the same window and their changes add up: field 1 is changed
    // by the first and again by the last.
    const struct {
        std::function<void()> change;
        int32_t field;
        bool inPlace;
        const char* what;
    } cases[] = {
        {[&] { giveDataName(1, "second"); }, 1, true, "an entry field's data name"},
        {[&] { runMethod("Start", 3); }, 2, true, "a push button's caption"},
        {[&] { giveDataName(3, "others"); }, 3, true, "a list field's data name"},
        {[&] { runMethod("Start", 5); }, 4, true, "a combo box's choices"},
        {[&] { runMethod("Start", 6); }, 5, false, "a pop-up menu's lines"},
        {[&] { runMethod("Start", 7); }, 6, true, "a check box's caption"},
        {[&] { runMethod("Start", 8); }, 1, false, "an entry field's option"},
    };
    for (const auto& c : cases) {
        // The serial is read anew for each case, because an earlier case may have replaced the
        // field. An equal serial after the change means that it was shown in place.
        const uint32_t before = top().findField(c.field)->serial();
        c.change();
        ASSERT_NE(top().findField(c.field), nullptr) << c.what;
        EXPECT_EQ(top().findField(c.field)->serial() == before, c.inPlace) << c.what;
    }
    // The final answer shows that the changes hold in both ways. Field 1 was made again by the
    // last case and still shows the data name second from the first.
    EXPECT_EQ(run(9), "second/Stop/others/x+y+z/Three+Four/Agreed/Yes");
}

TEST_F(FieldChangesInPlace, WhatTheFieldShowsFollowsTheChange) {
    // The pointer is used again after the change, which is sound only because a new data name is
    // shown in place and keeps this object.
    FieldObject* entry = top().findField(1);
    setCurrentField(entry);
    giveDataName(1, "second");
    EXPECT_EQ(entry->displayText(), "Malmo");
    EXPECT_EQ(currentField(), entry) << "the field keeps the focus";

    runMethod("Start", 3);
    EXPECT_EQ(top().findField(2)->definition().text, "Stop");
    giveDataName(3, "others");
    // The addresses are compared, not the contents: the field must show the list of the variable
    // itself.
    EXPECT_EQ(top().findField(3)->shownList(), &itemValuePointer(variableNamed("others"), true)->getList());
    runMethod("Start", 5);
    auto* combo = dynamic_cast<ComboField*>(top().findField(4));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->choiceCount(), 3);
    // The text x+y+z is split at the plus signs into three choices, counted from 1, so the third
    // is z.
    EXPECT_EQ(combo->choiceText(3), "z");
    // The focus is given up at the end, so that no field of this window stays current after the
    // test.
    setCurrentField(nullptr);
}

/// A list's lines show its new text, worked out for each line, without the field being made again.
TEST_F(FieldChangesInPlace, AListShowsItsNewTextInItsLinesAtOnce) {
    ListValue& names = itemValuePointer(variableNamed("names"), true)->getList();
    // The column is tied to the variable first. The text upp(first) of the list field can
    // therefore be worked out with the cell of each line in place of the variable's own value.
    names.defineColumn(1, variableNamed("first"), {DataType::Character, 0, 30});
    ASSERT_EQ(names.setCellGrowing(1, 1, Value::ofText("Ada")), ErrorCode::None);
    auto* list = dynamic_cast<ListField*>(top().findField(3));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineText(1), "Ada");
    runMethod("Start", 10);
    // The same pointer must still be field 3; only then does the next check show that the existing
    // object changed its lines.
    ASSERT_EQ(top().findField(3), list);
    EXPECT_EQ(list->lineText(1), "ADA");
    // Working out the text for the line with Ada must not leave that value in the variable, which
    // still holds Lund.
    EXPECT_EQ(itemValuePointer(variableNamed("first"), false)->toText().view(), "Lund");
}

/// An open window's fields, reached through the windows of the runtime.
class DataNamesAsText : public NotationTestbed {
protected:
    // The library is opened by the test itself, after these members have been built and the
    // windows installed.
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

/// A data name assigned as a text: the field shows the item that the name designates, a file class's field or a
/// variable; a name that designates nothing changes nothing.
TEST_F(DataNamesAsText, ATextGivenAsADataNameDesignatesTheItemOfThatName) {
    openLibrary(R"(library variables
    Library variable result (Character 255) = ""
    Library variable first (Character 30) = "Lund"
    Library variable second (Character 30) = "Malmo"
class 1 Orders
    field code (Character 10)
class 2 Entry
    item 0 10 10 20 100 data first
class 5 Start
    method 1 1
        Open window {Entry}
    method 2 2
        Calculate $topwind.$objs.1.$dataname as 'Orders.code'
        Calculate result as $topwind.$objs.1.$dataname
    method 3 3
        Calculate result as con($topwind.$objs.1.$dataname.$assign('second'),'/',$topwind.$objs.1.$dataname)
    method 4 4
        Calculate $topwind.$objs.1.$dataname as 'nothing'
        Calculate result as con($topwind.$objs.1.$dataname.$assign(''),'/',$topwind.$objs.1.$dataname)
)");
    runMethod("Start", 1);
    // A field of a file class is given by class and name with a dot, and reads back in the same
    // form.
    EXPECT_EQ(run(2), "Orders.code");
    // The name second has no class before it and designates the library variable. The field then
    // shows that variable's value, Malmo, without any further step.
    EXPECT_EQ(run(3), "1/second");
    EXPECT_EQ(top().findField(1)->displayText(), "Malmo");
    EXPECT_EQ(run(4), "1/") << "an unknown name is refused; an empty text takes the data name away";
}

}  // namespace
}  // namespace pardo
