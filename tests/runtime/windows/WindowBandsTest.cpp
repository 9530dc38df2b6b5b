/*
 * Checks how a window shares its room with a menu bar and a status bar. Bars that the class asks
 * for, and a menu bar added later, make the client area larger; a status bar shown later takes its
 * height from the fields instead. The tests first measure a window without bars, then compare
 * client height, content rectangle, field places and press targets with it. The last test checks
 * the font of a status bar described in the class.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Field 1 starts at row 0 of the class, so it touches whatever lies above the content; field 2
// starts at row 40.
const std::string kBarredWindow = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    item 0 0 10 20 100 data customer
    item 0 40 10 20 100 data customer
class 5 Start
    method 1 1
        Open window {Form}
)";

class WindowBands : public WindowTestbed {
protected:
    WindowBands() { openLibrary(kBarredWindow); }

    // Assigns the whole option column, so the bits given are the only options left. It has an
    // effect on windows opened afterwards, not on one already open.
    void askForBars(int32_t bits) {
        ItemList items(*library, library->findClass("Form", {.includeOrdinary = true, .includeAll = true})->number,
                       false);
        items.setClassColumn(WindowClassOptions::kOptionColumn, bits);
    }
    int clientHeight() { return windowManager().clientRect(top().nativeWindow()->handle()).height(); }
    /// The object that a press at a point of the window's client area meets.
    ScreenObject* pressedAt(ScreenPoint point) { return top().objectAt(point, HitMode::Press); }
};

TEST_F(WindowBands, TheClassBarsComeOnTopOfItsSizeAndTheFieldsKeepTheirRoomBetweenThem) {
    runMethod("Start", 1);
    // The sizes without bars are kept, and the window is closed before the class is changed,
    // because the bars are made when a window opens.
    const int plain = clientHeight();
    const ScreenRect plainContent = top().getContentRect();
    top().nativeWindow()->closeWindow(true);

    askForBars(WindowClassOptions::kMenuBarBit | WindowClassOptions::kStatusBarBit);
    runMethod("Start", 1);
    WindowInstance& window = top();
    ASSERT_NE(window.menuBar(), nullptr);
    ASSERT_TRUE(window.showsStatusBar());
    const int menuHeight = screenMetrics().menuBarHeight;
    const int statusHeight = window.statusBar()->rect().height();
    EXPECT_GT(statusHeight, WindowInstance::kStatusBandMargin);
    // The client area grows by both bars, so the content between them keeps its height. With bars
    // of 20 and 22, a plain height of 200 becomes 242.
    EXPECT_EQ(clientHeight(), plain + menuHeight + statusHeight);
    EXPECT_EQ(window.getContentRect().height(), plainContent.height());
    // The layout that the window writes back keeps the class's own size.
    const MemHandle layout = window.captureLayout();
    // The bounds are read from the captured layout and not from the window. If they included the
    // bars, a class that was stored and opened again would grow each time.
    const ItemList::Bounds bounds = ItemList(layout.bytes(), false, library).getClassBounds();
    EXPECT_EQ(bounds.bottom - bounds.top, plainContent.height());

    // Field 1 lies at the top of the class: it shows just below the menu bar, which takes the presses above it.
    EXPECT_EQ(window.findField(1)->visibleRect().top, menuHeight);
    EXPECT_EQ(pressedAt({20, menuHeight / 2}), window.menuBar());
    // Field 1 covers rows 0 to 20 of the class, so 5 rows below the menu bar is inside it.
    EXPECT_EQ(pressedAt({20, menuHeight + 5}), window.findField(1));
    EXPECT_EQ(window.statusBar()->rect().bottom, clientHeight());
    // The click has to find field 2 at its place below the menu bar, which shows that input
    // follows the same shift as the drawing.
    clickField(2);
    EXPECT_EQ(currentField(), window.findField(2));
    window.statusBar()->setPaneText(1, "Ready", true);
    desk.run();
    saveShot("window-with-bars");
}

TEST_F(WindowBands, AStatusBarShownLaterTakesItsRoomFromTheFieldsAndKeepsItsPanesWhenHidden) {
    runMethod("Start", 1);
    WindowInstance& window = top();
    EXPECT_EQ(window.statusBar(), nullptr);
    const int height = clientHeight();
    const int contentBottom = window.getContentRect().bottom;

    StatusBarField& bar = window.showStatusBar();
    bar.setPaneCount(3);
    // Unlike a bar from the class, one shown later leaves the client height alone. The content
    // ends higher by the bar's height, and the bar lies against the bottom edge.
    EXPECT_EQ(clientHeight(), height);
    EXPECT_EQ(window.getContentRect().bottom, contentBottom - bar.rect().height());
    EXPECT_EQ(bar.rect().bottom, height);
    EXPECT_EQ(pressedAt({20, height - 3}), &bar);

    window.hideStatusBar();
    EXPECT_FALSE(window.showsStatusBar());
    EXPECT_EQ(window.getContentRect().bottom, contentBottom);
    // Three rows above the bottom the bar took the press before; once hidden it may no longer do
    // so, although its panes are kept.
    EXPECT_NE(pressedAt({20, height - 3}), &bar);
    // The count of 3 was set before the bar was hidden, so showing it again must not start with a
    // fresh one.
    EXPECT_EQ(window.showStatusBar().paneCount(), 3);
}

TEST_F(WindowBands, AMenuBarAddedLaterGrowsTheWindowAndTakesNothingFromTheFields) {
    runMethod("Start", 1);
    WindowInstance& window = top();
    const int height = clientHeight();
    const ScreenRect content = window.getContentRect();
    const ScreenRect fieldShown = window.findField(2)->visibleRect();

    WindowMenuBar& bar = window.addMenuBar();
    EXPECT_EQ(&window.addMenuBar(), &bar);  // one bar
    const int menuHeight = screenMetrics().menuBarHeight;
    EXPECT_EQ(clientHeight(), height + menuHeight);
    EXPECT_EQ(window.getContentRect().height(), content.height());
    // The field's rectangle moves down by the height of the menu bar and is otherwise the same, so
    // no part of the field is lost. Removing the bar has to undo this exactly.
    EXPECT_EQ(window.findField(2)->visibleRect(), fieldShown.translated(0, menuHeight));

    window.removeMenuBar();
    EXPECT_EQ(window.menuBar(), nullptr);
    EXPECT_EQ(clientHeight(), height);
    EXPECT_EQ(window.findField(2)->visibleRect(), fieldShown);
}

/// Windows whose status bars name the face of the font table's fixed-pitch entry, and a fixed-pitch face that the
/// table lacks.
const std::string kFixedStatusBar = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    item 0 0 10 20 100 data customer
    bars 0 1 0 0
    statusbar 1 12 0x40000001/80 Courier
class 2 Untabled
    item 0 0 10 20 100 data customer
    bars 0 1 0 0
    statusbar 1 11 0x40000001/80 Liberation Mono
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Open window {Untabled}
)";

class StatusBarFont : public WindowTestbed {
protected:
    StatusBarFont() { openLibrary(kFixedStatusBar); }
};

// The class keeps only the face and size: the pitch and family come from the window font table, and for a face that
// the table lacks, from the face as the desktop layer draws it.
TEST_F(StatusBarFont, TheBarDrawsItsFaceAsTheFontTableKeepsIt) {
    struct Case {
        int method;
        const char* face;
        int size;
    };
    // The method number picks the window: 1 opens Form and 2 opens Untabled. The first window
    // stays open, and top() is then the second.
    for (const Case& c : {Case{1, "Courier", 12}, Case{2, "Liberation Mono", 11}}) {
        runMethod("Start", c.method);
        const StatusBarField* bar = top().statusBar();
        ASSERT_NE(bar, nullptr) << c.face;
        const FontSpec& font = bar->attributes().font;
        EXPECT_EQ(font.faceName(), c.face);
        EXPECT_EQ(font.size, c.size) << c.face;
        // Both faces must come out with the same pitch and family, one by way of the table and the
        // other without an entry there.
        EXPECT_EQ(font.pitchAndFamily, kFixedModern) << c.face << " is a face of fixed pitch";
    }
}

}  // namespace
}  // namespace pardo
