/*
 * Checks a window's status bar and menu bar as library methods reach them by notation, and the
 * status bar description that a window class keeps. Typically a test runs a numbered method of
 * Start, which joins what it read and what its assignments answered into `result` with slashes,
 * and then looks at the field, its band or the library file. In these texts an assignment that is
 * taken answers 1 and a refused one 0. The window keeps its state from one run to the next, so
 * several tests call run(9) first to get a bar of three panes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "NotationTestbed.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/notation/live/StatusBarItems.h"
#include "runtime/shell/objects/WindowBands.h"
#include "runtime/systemtables/LibraryAppearance.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// A window without bands, and methods that show, hide and read its status bar and menu bar by notation.
const std::string kBandsLibrary = R"(library variables
    Library variable result (Character 255) = ""
class 2 Form
    item 0 10 10 20 100 data result
class 2 Barred
    item 0 10 10 20 100 data result
    bars 0 1 0 0
    statusbar 1 9 0x40000001/80 0x40000071/40 Courier
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Close top window
    method 3 3
        Calculate $topwind.$statusbar.$shown as 1
        Calculate result as con($topwind.$statusbar.$shown,'/',$topwind.$statusbar.$currentpane,'/',$topwind.$statusbar.$currentpane.$assign(2),'/',$topwind.$statusbar.$currentpane.$assign(1))
    method 4 4
        Calculate $topwind.$statusbar.$shown as 0
        Calculate result as con($topwind.$statusbar.$shown,'/',$topwind.$statusbar.$currentpane)
    method 6 6
        Calculate $topwind.$hasmenus as 1
        Calculate result as $topwind.$hasmenus
    method 7 7
        Calculate result as con($topwind.$hasmenus.$assign(0),'/',$topwind.$hasmenus)
    method 8 8
        Calculate $topwind.$statusbar.$shown as 1
        Calculate result as con($topwind.$statusbar.$fontsize.$assign(73),'/',$topwind.$statusbar.$fontsize.$assign(72),'/',$topwind.$statusbar.$fontsize)
    method 9 9
        Calculate $topwind.$statusbar.$shown as 1
        Calculate result as con($topwind.$statusbar.$panes.$add(5).$ident,'/',$topwind.$statusbar.$panes.$add().$ident,'/',$topwind.$statusbar.$currentpane.$assign(3))
    method 10 10
        Calculate result as con($topwind.$statusbar.$panes.$remove($topwind.$statusbar.$panes.1),'/',$topwind.$statusbar.$currentpane,'/',$topwind.$statusbar.$panes.$first().$ident,'/',$topwind.$statusbar.$panes.3.$ident)
    method 11 11
        Calculate $topwind.$statusbar.$panes.2.$showsprogress as 1
        Calculate $topwind.$statusbar.$panes.2.$text as '%'
        Calculate $topwind.$statusbar.$panes.2.$progress as 40
        Calculate result as con($topwind.$statusbar.$panes.2.$showsprogress,'/',$topwind.$statusbar.$panes.2.$progress,'/',$topwind.$statusbar.$panes.2.$text,'/',$topwind.$statusbar.$panes.2.$progressmin,'/',$topwind.$statusbar.$panes.2.$progressmax)
    method 12 12
        Calculate $topwind.$statusbar.$panes.2.$progressmax as 200
        Calculate $topwind.$statusbar.$panes.2.$progressmin as 10
        Calculate result as con($topwind.$statusbar.$panes.2.$progressmin,'/',$topwind.$statusbar.$panes.2.$progressmax)
    method 5 5
        Calculate result as con($topwind.$statusbar.$shown,'/',$topwind.$statusbar.$currentpane,'/',$topwind.$statusbar.$shown.$canassign)
    method 14 14
        Calculate result as con($topwind.$statusbar.$panes.2.$checked,'/',$topwind.$statusbar.$panes.2.$mode,'/',$topwind.$statusbar.$panes.2.$paneborder,'/',$topwind.$statusbar.$panes.2.$panestretch)
    method 15 15
        Calculate result as con($topwind.$statusbar.$panes.2.$checked.$assign(0),'/',$topwind.$statusbar.$panes.2.$checked.$assign(2),'/',$topwind.$statusbar.$panes.2.$mode.$assign(AlignRight),'/',$topwind.$statusbar.$panes.2.$mode.$assign(7),'/',$topwind.$statusbar.$panes.2.$paneborder.$assign(PaneSunken),'/',$topwind.$statusbar.$panes.2.$panestretch.$assign(TextRight),'/',$topwind.$statusbar.$panes.2.$panestretch.$assign('Nothing'))
    method 16 16
        Calculate $topwind.$statusbar.$shown as 1
        Calculate result as con($topwind.$statusbar.$font.$assign(2),'/',$topwind.$statusbar.$font,'/',$topwind.$statusbar.$font.$assign(17),'/',$topwind.$statusbar.$font.$assign(0),'/',$topwind.$statusbar.$font)
    method 20 20
        Calculate result as con($clib.$classes.Barred.$classdata.$statusbar.$shown,'/',$clib.$classes.Barred.$classdata.$statusbar.$currentpane,'/',$clib.$classes.Barred.$classdata.$statusbar.$panes.2.$paneborder,'/',$clib.$classes.Barred.$classdata.$statusbar.$panes.2.$width,'/',$clib.$classes.Barred.$classdata.$statusbar.$fontsize,'/',$clib.$classes.Barred.$classdata.$statusbar.$font,'/',$clib.$classes.Form.$classdata.$statusbar.$currentpane,'/',$clib.$classes.Form.$classdata.$statusbar.$panes.$first().$ident)
    method 21 21
        Calculate result as con($clib.$classes.Barred.$classdata.$statusbar.$panes.$add(5).$ident,'/',$clib.$classes.Barred.$classdata.$statusbar.$panes.3.$width.$assign(9),'/',$clib.$classes.Barred.$classdata.$statusbar.$currentpane.$assign(3),'/',$clib.$classes.Barred.$classdata.$statusbar.$currentpane.$assign(4),'/',$clib.$classes.Barred.$classdata.$statusbar.$panes.$remove($clib.$classes.Barred.$classdata.$statusbar.$panes.1),'/',$clib.$classes.Barred.$classdata.$statusbar.$currentpane,'/',$clib.$classes.Barred.$classdata.$statusbar.$fontsize.$assign(73),'/',$clib.$classes.Barred.$classdata.$statusbar.$fontsize.$assign(12),'/',$clib.$classes.Barred.$classdata.$statusbar.$panes.1.$mode.$assign(AlignRight),'/',$clib.$classes.Barred.$classdata.$statusbar.$panes.1.$mode)
    method 22 22
        Open window {Barred}
    method 23 23
        Calculate result as con($clib.$classes.Barred.$classdata.$statusbar.$panes.$remove($clib.$classes.Barred.$classdata.$statusbar.$panes.1),'/',$clib.$classes.Barred.$classdata.$statusbar.$currentpane,'/',$clib.$classes.Form.$classdata.$statusbar.$panes.$add().$ident,'/',$clib.$classes.Form.$classdata.$statusbar.$currentpane,'/',$clib.$classes.Form.$classdata.$statusbar.$currentpane.$assign(1))
    method 13 13
        Calculate result as con($topwind.$statusbar.$panes.2.$width.$assign(80),'/',$topwind.$statusbar.$panes.2.$width.$assign(9),'/',$topwind.$statusbar.$panes.2.$width,'/',$topwind.$statusbar.$panes.2.$align.$assign(1),'/',$topwind.$statusbar.$panes.2.$align,'/',$topwind.$statusbar.$panes.2.$align.$assign(7),'/',$topwind.$statusbar.$panes.2.$align,'/',$topwind.$statusbar.$panes.2.$forecolour.$assign(5),'/',$topwind.$statusbar.$panes.2.$forecolour,'/',$topwind.$statusbar.$panes.2.$modenumber.$assign(3),'/',$topwind.$statusbar.$panes.2.$modenumber,'/',$topwind.$statusbar.$panes.9.$width.$assign(80))
)";

// Googletest makes a new fixture for each test, so the library text is opened afresh each time.
// The tests count on that: method 23 expects Barred with its two panes, although method 21 removes
// one of them in another test.
class StatusBarPaths : public NotationTestbed {
protected:
    // The body runs after the members are built, so the live windows are already installed when
    // the library opens.
    StatusBarPaths() { openLibrary(kBandsLibrary); }

    // Needs an open window. The answer is 0 for a hidden bar even when its field exists.
    int statusBandHeight() { return top().bands().height(WindowBands::Band::StatusBar); }

    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // scope ends while this object still lives.
    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

// Reading must not create anything. $shown and $currentpane answer 0 for a bar that does not
// exist, and the window still has no field afterwards, yet $canassign answers 1, because assigning
// $shown is the way to get a bar.
TEST_F(StatusBarPaths, AWindowWithoutAStatusBarAnswersItHiddenWithNoPane) {
    runMethod("Start", 1);
    EXPECT_EQ(run(5), "0/0/1");
    EXPECT_EQ(top().statusBar(), nullptr);
}

TEST_F(StatusBarPaths, ShowingMakesTheBandAndHidingKeepsItsFieldInABandOfNoHeight) {
    runMethod("Start", 1);
    // Showing makes a bar with one pane, which is the current one. Pane 2 is refused as current
    // because there is no such pane, and pane 1 is taken.
    EXPECT_EQ(run(3), "1/1/0/1");
    ASSERT_NE(top().statusBar(), nullptr);
    EXPECT_TRUE(top().showsStatusBar());
    EXPECT_GT(statusBandHeight(), 0);

    // Hiding is not removal. The current pane still answers 1 and the field stays, while its band
    // drops to height 0, so a statusBar() that is not null does not mean that the bar can be seen.
    EXPECT_EQ(run(4), "0/1");
    EXPECT_NE(top().statusBar(), nullptr);
    EXPECT_EQ(statusBandHeight(), 0);
}

TEST_F(StatusBarPaths, AFontSizeAbove72IsRefusedAnd72GrowsTheBand) {
    runMethod("Start", 1);
    // The limit is inclusive: 73 answers 0, 72 answers 1 and is read back.
    EXPECT_EQ(run(8), "0/1/72");
    ASSERT_NE(top().statusBar(), nullptr);
    EXPECT_EQ(top().statusBar()->attributes().font.size, 72);
    // The band's height follows the font at once; the bar is not shown again after the size
    // changes.
    EXPECT_GT(statusBandHeight(), 72);
}

TEST_F(StatusBarPaths, PanesAreAddedAtTheEndAndRemovedWithTheCurrentPaneMovingDown) {
    runMethod("Start", 1);
    // Showing gives pane 1, $add(5) makes pane 2 and $add() pane 3, and then pane 3 is made the
    // current one. Later tests start from this state.
    EXPECT_EQ(run(9), "2/3/1");
    StatusBarField* bar = top().statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->paneCount(), 3);
    // The width of 5 asked of $add was raised to the least width of 10, whereas assigning a width
    // below 10 to an existing pane is refused. A pane added without a width gets 60.
    EXPECT_EQ(bar->paneRect(2).width(), 10);
    EXPECT_EQ(bar->paneRect(3).width(), 60);

    // Removing pane 1 moves the others down, so the current pane 3 becomes number 2 and stays the
    // same pane. The first pane is numbered 1 again, and pane 3 no longer exists, so its $ident
    // adds nothing after the last slash.
    EXPECT_EQ(run(10), "1/2/1/");
    // Read through the pointer taken before the removal: panes come and go inside one field, which
    // is not replaced.
    EXPECT_EQ(bar->paneCount(), 2);
}

TEST_F(StatusBarPaths, APaneTakesAWidthOfTenOrMoreAnAlignmentAColourAndAnIcon) {
    runMethod("Start", 1);
    // Gives the bar its pane 2, which the next method changes; the text it returns is not needed.
    run(9);
    // Width 80 is taken, 9 is refused and 80 stays. Alignment 1 is taken, and so is 7, which reads
    // back as 2. Colour 5 and $modenumber 3 are taken and read back. There is no pane 9, so
    // assigning its width answers empty text and not 0.
    EXPECT_EQ(run(13), "1/0/80/1/1/1/2/1/5/1/3/");
    StatusBarField* bar = top().statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->paneWidth(2), 80);
    // The alignment of 7 ended as centred. $mode behaves differently and refuses a 7.
    EXPECT_EQ(bar->paneAlignment(2), static_cast<int32_t>(StatusBarField::Alignment::Centre));
    EXPECT_EQ(bar->paneColour(2), 5);
    // $modenumber is the property behind the pane's icon.
    EXPECT_EQ(bar->paneIcon(2), 3);
}

TEST_F(StatusBarPaths, APaneKeepsAFlagWordWhoseSettingsAreReadAsConstantNamesAndRefuseOtherValues) {
    runMethod("Start", 1);
    run(9);
    EXPECT_EQ(run(14), "1/AlignCentre/PaneFlat/TextLeft");
    // Taken and refused values alternate, and the refused ones must leave no trace in the reading
    // that follows: $checked takes 0 but not 2, $mode takes AlignRight but not 7, and $panestretch
    // takes TextRight but not the unknown name 'Nothing'.
    EXPECT_EQ(run(15), "1/0/1/0/1/1/0");
    EXPECT_EQ(run(14), "0/AlignRight/PaneSunken/TextRight");
    StatusBarField* bar = top().statusBar();
    ASSERT_NE(bar, nullptr);
    // The settings share one word. AlignRight leaves 2 in the low bits, as in the class dump where
    // 0x40000071 becomes 0x40000072. PaneSunken accounts for 0x70, as in Barred's second pane, and
    // TextRight for the remaining 0x380. The sum is 0x3F2; the bit 0x40000000, which a pane newly
    // added to a class carries, is absent once $checked is 0.
    EXPECT_EQ(bar->paneFlags(2), 0x70U | 0x380U | 2U);
    EXPECT_EQ(bar->paneAlignment(2), static_cast<int32_t>(StatusBarField::Alignment::Right));
    // A stretching pane takes a share of the room beside its own width.
    EXPECT_GT(bar->paneRect(2).width(), 10);
}

TEST_F(StatusBarPaths, TheFontIsGivenByItsPlaceInTheLibrarysFontTable) {
    runMethod("Start", 1);
    // Places count from 1, so place 2 is fonts[1] below. Places 17 and 0 are refused, and the last
    // reading still gives 2.
    EXPECT_EQ(run(16), "1/2/0/0/2");
    ASSERT_NE(top().statusBar(), nullptr);
    const FontTable& table = LibraryAppearance(*library).fontTable(FontTableChoice::First);
    const FontSpec& font = top().statusBar()->attributes().font;
    EXPECT_EQ(font.faceName(), table.fonts[1].name);
    // The entry's whole record: the bar of a proportional face now draws the entry's face of fixed pitch.
    EXPECT_EQ(font.pitchAndFamily, table.fonts[1].attributes[0]);
    EXPECT_EQ(font.pitchAndFamily, kFixedModern);
    EXPECT_EQ(font.size, table.fonts[1].size);
}

TEST_F(StatusBarPaths, AClassKeepsItsStatusBarWhichItsWindowsShowAndAnotherProcessReads) {
    // No window is open for the first two runs, which work on the classes through $clib. Their
    // order matters, because method 21 changes the description that method 20 reads.
    EXPECT_EQ(run(20), "1/1/PaneSunken/40/9/2/0/0");  // a class without a description has no pane
    // Pane 3 is added, its width of 9 refused, and 3 but not 4 taken as current pane. Removing
    // pane 1 turns the current pane 3 into 2. Font size 73 is refused and 12 taken, and the pane
    // that is now first, formerly the second, becomes AlignRight.
    EXPECT_EQ(run(21), "3/0/1/0/1/2/0/1/1/AlignRight");
    // The window opens after the changes, so its bar shows the description as it now stands.
    runMethod("Start", 22);
    StatusBarField* bar = top().statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->paneCount(), 2);
    EXPECT_EQ(bar->paneWidth(1), 40);
    // This is the pane added with width 5, raised to 10 in a class as it is in a window.
    EXPECT_EQ(bar->paneWidth(2), 10);
    EXPECT_EQ(bar->currentPane(), 2);
    EXPECT_EQ(bar->paneAlignment(1), static_cast<int32_t>(StatusBarField::Alignment::Right));
    EXPECT_EQ(bar->attributes().font.size, 12);
    EXPECT_EQ(bar->attributes().font.faceName(), "Courier");
    saveShot("class-status-bar");

    // The dump runs in a process of its own, which shares no memory with this one, so what it
    // prints must have come from app.lbs.
    const test::Outcome dump =
        test::run({{test::installedPath("pardolib").string(), "dump", (folder / "app.lbs").string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    // The order is that of Barred's line in the library text: current pane, font size, flags and
    // width of each pane, font name.
    EXPECT_NE(dump.output.find("    statusbar 2 12 0x40000072/40 0x40000001/10 Courier\n"), std::string::npos)
        << dump.output;
}

TEST_F(StatusBarPaths, RemovingAClassesCurrentPaneLeavesNoneAndAClassWithoutADescriptionGetsOne) {
    // Removing a pane before the current one renumbers it, but here the current pane itself goes,
    // so none is current and $currentpane answers 0. Form has no description until $add() makes
    // one, and its new pane becomes current when $currentpane is assigned, not before.
    EXPECT_EQ(run(23), "1/0/1/0/1");
    const test::Outcome dump =
        test::run({{test::installedPath("pardolib").string(), "dump", (folder / "app.lbs").string()}});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    // The dump writes -1 for no current pane, where notation answers 0.
    EXPECT_NE(dump.output.find("    statusbar -1 9 0x40000071/40 Courier\n"), std::string::npos) << dump.output;
    // A description made by $add() has font size 0 and no font name, and its pane has the default
    // width of 60.
    EXPECT_NE(dump.output.find("    statusbar 1 0 0x40000001/60\n"), std::string::npos) << dump.output;
}

TEST_F(StatusBarPaths, AProgressPaneKeepsItsPositionAndItsPercentText) {
    runMethod("Start", 1);
    run(9);
    // The range was not assigned, so 0 and 100 are its defaults.
    EXPECT_EQ(run(11), "1/40/%/0/100");
    StatusBarField* bar = top().statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->showsProgress(2));
    // This changes the range and not the position, which stays 40.
    EXPECT_EQ(run(12), "10/200");
    EXPECT_EQ(bar->progressLeast(2), 10);
    EXPECT_EQ(bar->progressGreatest(2), 200);
}

TEST_F(StatusBarPaths, AProgressPaneWritesItsPercentageForPercentAndItsPositionForDollar) {
    runMethod("Start", 1);
    run(9);
    run(11);
    StatusBarField* bar = top().statusBar();
    ASSERT_NE(bar, nullptr);
    // Redraws the bar and gives the texts drawn meanwhile. The capture is a local object, so it
    // must be taken out before the lambda returns; otherwise later drawing would call an object
    // that no longer exists. Other panes may draw text too, hence the Contains in the checks.
    const auto shown = [&] {
        struct Texts : ScreenTextCapture {
            void captureDrawnText(int, int, std::string_view text, const FontSpec&, uint8_t) override {
                // Copied into a string, because the view need not stay valid after the call.
                seen.emplace_back(text);
            }
            std::vector<std::string> seen;
        } texts;
        setScreenTextCapture(&texts);
        bar->invalidate(true, true);
        desk.run();
        setScreenTextCapture(nullptr);
        return texts.seen;
    };
    // 40 of 0 to 100; then 30 and 113 of the 190 from 10 to 200, rounded up and down.
    EXPECT_THAT(shown(), testing::Contains("40%"));
    // The position is still 40 and the text still '%', but the share is now 30/190, about 15.8
    // percent.
    run(12);
    EXPECT_THAT(shown(), testing::Contains("16%"));
    bar->setProgressPosition(2, 123, false);
    EXPECT_THAT(shown(), testing::Contains("59%"));
    // The dollar sign gives the position itself, 123, and not its distance of 113 from the least
    // value.
    bar->setPaneText(2, "$", false);
    EXPECT_THAT(shown(), testing::Contains("123"));
    // A text with neither sign is drawn as given, although the pane still shows progress.
    bar->setPaneText(2, "Loading", false);
    EXPECT_THAT(shown(), testing::Contains("Loading"));
}

TEST_F(StatusBarPaths, AMenuBarIsPutIntoItsBandAndTakenOutAgainAsTheWindowGrowsAndShrinks) {
    runMethod("Start", 1);
    const int height = top().nativeWindow()->getRect().height();
    EXPECT_EQ(run(6), "1");
    ASSERT_NE(top().menuBar(), nullptr);
    const int menuBand = top().bands().height(WindowBands::Band::MenuBar);
    EXPECT_GT(menuBand, 0);
    // The window grows by exactly the height of the band, so the bar takes no room from the
    // fields.
    EXPECT_EQ(top().nativeWindow()->getRect().height(), height + menuBand);

    EXPECT_EQ(run(7), "1/0");
    // Unlike a hidden status bar, whose field is kept, a menu bar that is taken out is gone.
    EXPECT_EQ(top().menuBar(), nullptr);
    EXPECT_EQ(top().nativeWindow()->getRect().height(), height);
}

TEST_F(StatusBarPaths, AKeptStatusBarItemAnswersAsGoneOnceItsWindowClosesAndAnotherOpens) {
    runMethod("Start", 1);
    run(3);
    // Made for the window open now and kept beyond its closing.
    const std::unique_ptr<paths::NotationItem> bar = paths::makeStatusBarItem(windows.of(top()));
    EXPECT_EQ(ask(*bar, 804), "1");
    runMethod("Start", 2);
    runMethod("Start", 1);
    // Had the kept item gone over to the new window, it would answer 0 as the fresh item on the
    // next line does. The empty text shows that it answers for no window.
    EXPECT_EQ(ask(*bar, 804), "");
    EXPECT_EQ(ask(*paths::makeStatusBarItem(windows.of(top())), 804), "0");
}

}  // namespace
}  // namespace pardo
