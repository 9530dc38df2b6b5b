/*
 * Checks the toolbar band that a window carries when its class asks for one: its place and size,
 * its controls' methods and commands, hot controls, tooltips, combo drop-downs, and its controls
 * as screen objects. The fixture opens a small library from text, writes the wanted toolbar level
 * into a class, and runs a method of Start that opens the window. A click goes through the
 * simulated desk to the band, whose host queues the control's method; the test then runs the queue
 * and reads a class variable. Hot controls, tooltips and drop-downs are kept by the toolbar
 * manager, so several tests check that it lets go of them when the window closes.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarCombo.h"
#include "runtime/shell/toolbars/ToolbarManager.h"
#include "runtime/shell/toolbars/ToolbarObjects.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Toolbar items are counted from 1 in the order of their lines: in Form, count is 1, the separator
// 2, off 3 and print 4. A control that names Form/5 adds one to clicks, and Sizes/6 adds one to
// chosen, so a test sees from the variable how often a method ran.
const std::string kBandLibrary = R"(library variables
    Library variable customer (Character 30) = "Lund"
    Library variable sizes (List)
    Library variable size (Character 10) = ""
class 2 Form
    variables
        Class variable clicks (Long integer) = 0
    method 5 5 Count
        Calculate clicks as clicks + 1
    item 0 10 10 20 100 data customer
    item 16 12 150 16 70
        Name
    toolbar 1 0 1 Form tools
        2 12 0 24 count | Count | | Form/5 | Count once more
        1 0 0 5 | | | |
        2 13 1 24 off | Off | | Form/5 |
        2 14 0 24 print | Print | | 11005 | Print
class 2 Sizes
    variables
        Class variable chosen (Long integer) = 0
    method 6 6 Choose
        Calculate chosen as chosen + 1
    item 0 10 10 20 100 data customer
    toolbar 1 0 0 Sizes
        5 0 0 60 sizes | | sizes | Sizes/6 |
class 2 Plain
    item 0 10 10 20 100 data customer
class 5 Start
    method 1 1
        Open window {Form}
    method 3 3
        Open window {Sizes}
    method 2 2
        Open window {Plain}
)";

/// Methods of toolbar controls run as in the program: the method at the head of the method queue, the toolbar's
/// event ahead of it.
class QueueingToolbarHost : public ToolbarHost {
public:
    // The queue takes ownership of the new method instance. Nothing is run here, so a test has to
    // call runQueuedMethods before it looks at a variable that the method changes.
    void postMethod(const ClassRef& owner, int32_t method, int control) override {
        methodQueue().postFront(std::make_unique<MethodInstance>(owner.library, owner.number, method));
        postToolbarEvent(control);
    }
};

class ToolbarBands : public WindowTestbed {
protected:
    ToolbarBands() { openLibrary(kBandLibrary); }

    // The host is declared before the scope that refers to it, so it is built first and destroyed
    // last, and the service does not refer to a dead host.
    QueueingToolbarHost host;
    Service<ToolbarHost>::Scope hosting{host};

    // The level goes into its bits of the class's option column; levels 1 to 4 mean top, bottom,
    // left and right. The whole column is assigned, so options set there earlier do not stay. The
    // large bit is added only on request.
    void askForToolbar(const std::string& className, int32_t level, bool large = false) {
        ItemList items(*library, library->findClass(className, {.includeOrdinary = true, .includeAll = true})->number,
                       false);
        items.setClassColumn(WindowClassOptions::kOptionColumn, level << WindowClassOptions::kToolbarLevelShift |
                                                                    (large ? WindowClassOptions::kLargeToolbarBit : 0));
    }
    // The client area of the topmost window in the desk's coordinates. It is looked up at each
    // call, so it follows the window that is on top at that moment.
    ScreenRect client() { return windowManager().clientRect(top().nativeWindow()->handle()); }
    /// Opens the form with its toolbar along the edge of the level, and gives its band.
    ToolbarBand& openForm(int32_t level) {
        // The level has to be in the class before Start opens the window, because the band is made
        // from it as the window opens.
        askForToolbar("Form", level);
        runMethod("Start", 1);
        ToolbarBand* band = top().toolbarBand();
        EXPECT_NE(band, nullptr);
        return *band;
    }
    /// Clicks the control of item `index` of the window's toolbar.
    void clickControl(ToolbarBand& band, int index) {
        // An item's rectangle counts from the toolbar's own corner, so it is moved to the band's
        // place in the window, and the client area's corner is added for the desk. The click lands
        // in the middle: an item from 2 to 26 across is hit at 14.
        const ScreenRect item = band.toolbar().itemRectInContainer(index).translated(band.getContentRect().topLeft());
        desk.click({client().left + (item.left + item.right) / 2, client().top + (item.top + item.bottom) / 2});
        desk.run();
    }
    void closeTop() { top().nativeWindow()->closeWindow(true); }
};

TEST_F(ToolbarBands, TheClassToolbarLiesAlongItsEdgeAndTheFieldsKeepTheirRoomBesideIt) {
    runMethod("Start", 1);
    EXPECT_EQ(top().toolbarBand(), nullptr);  // the class asks for no band
    // The window without a band gives the sizes that each case below is compared with, so they are
    // taken before any level is set.
    const ScreenRect plain = client();
    const ScreenRect plainField = top().findField(1)->visibleRect();
    closeTop();

    struct Case {
        int32_t level;
        ToolbarPosition position;
    };
    const Case cases[] = {{1, ToolbarPosition::Top},
                          {2, ToolbarPosition::Bottom},
                          {3, ToolbarPosition::Left},
                          {4, ToolbarPosition::Right}};
    // With a band of thickness s, level 3 makes the client area s wider and moves the field s to
    // the right, while level 2 makes it s higher and leaves the field in place. Each pass closes
    // its window, so top() is the new one in the next.
    for (const auto& [level, position] : cases) {
        ToolbarBand& band = openForm(level);
        ASSERT_EQ(band.position(), position) << level;
        // The band's thickness across its edge: the height of a band at the top or bottom, the
        // width of one at the left or right.
        const int size = band.bandSize();
        const ScreenRect at = band.getContentRect();
        const ScreenRect field = top().findField(1)->visibleRect();
        const bool upright = isVertical(position);
        EXPECT_EQ(client().width(), plain.width() + (upright ? size : 0)) << level;
        EXPECT_EQ(client().height(), plain.height() + (upright ? 0 : size)) << level;
        EXPECT_EQ(upright ? at.width() : at.height(), size) << level;
        // The field moves by the band before it and stays where it was after one.
        EXPECT_EQ(field.left, plainField.left + (position == ToolbarPosition::Left ? size : 0)) << level;
        EXPECT_EQ(field.top, plainField.top + (position == ToolbarPosition::Top ? size : 0)) << level;
        // The content rectangle is in client coordinates, so a band at the far edge has to end
        // exactly where the enlarged client area ends.
        if (position == ToolbarPosition::Bottom) {
            EXPECT_EQ(at.bottom, client().height());
        }
        if (position == ToolbarPosition::Right) {
            EXPECT_EQ(at.right, client().width());
        }
        if (position == ToolbarPosition::Top) saveShot("window-toolbar-band");
        closeTop();
    }
}

TEST_F(ToolbarBands, TheBackgroundShowsBelowATopBandAsTheFieldsDo) {
    ToolbarBand& band = openForm(1);
    // The window has to be painted before the image is grabbed, or the pixel counts would be those
    // of an earlier picture.
    desk.run();
    const Image& shown = desk.grab();
    // Black text pixels in the rows of a label 12 pixels into the class, 150 from its left.
    const auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = client().top + top; y < client().top + bottom; ++y)
            for (int x = client().left + 150; x < client().left + 220; ++x)
                if (const Rgb c = shown.pixel(x, y);
                    (c >> 16 & 0xFF) < 0x30 && (c >> 8 & 0xFF) < 0x30 && (c & 0xFF) < 0x30)
                    ++ink;
        return ink;
    };
    const int size = band.bandSize();
    // The label's line gives top 12, left 150, height 16 and width 70, hence rows 12 to 28 and
    // columns 150 to 220. The band moves the rows down by its thickness, and no label text may
    // show in the band's own rows.
    EXPECT_GT(inkIn(size + 12, size + 28), 0);
    EXPECT_EQ(inkIn(0, size), 0);
}

TEST_F(ToolbarBands, AControlRunsItsMethodBehindTheQueueAndADisabledOneDoesNothing) {
    ToolbarBand& band = openForm(1);
    // Item 1 is the count button. The click only queues Form/5; the variable goes from 0 to 1 when
    // the queue is run.
    clickControl(band, 1);
    runQueuedMethods();
    EXPECT_EQ(variable("Form", "clicks"), "1");
    clickControl(band, 3);  // disabled
    runQueuedMethods();
    EXPECT_EQ(variable("Form", "clicks"), "1");
    // A press that is let go over another control runs neither.
    const ScreenRect first = band.toolbar().itemRectInContainer(1).translated(band.getContentRect().topLeft());
    const ScreenRect last = band.toolbar().itemRectInContainer(4).translated(band.getContentRect().topLeft());
    // Both points lie 3 pixels inside their items, so the press is on count and the release on
    // print. A control runs only when both happen on it, and clicks stays 1.
    desk.press({client().left + first.left + 3, client().top + first.top + 3});
    desk.release({client().left + last.left + 3, client().top + last.top + 3});
    desk.run();
    runQueuedMethods();
    EXPECT_EQ(variable("Form", "clicks"), "1");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ToolbarBands, ACommandGoesToTheWindowAsItsEventFirst) {
    ToolbarBand& band = openForm(1);
    // The control is run directly because clickControl ends with desk.run(), which would take the
    // event from the queue before the test could look at it.
    band.runControl(4);
    const UiEvent* posted = nullptr;
    // The queue may hold events of other types, which the cast passes over. If several commands
    // are waiting, the last one is kept.
    for (const Event* event = mainEventQueue().first(); event; event = event->next())
        if (const auto* ui = dynamic_cast<const UiEvent*>(event); ui && ui->subCode() == kUiCommand) posted = ui;
    ASSERT_NE(posted, nullptr);
    // The class gives the print button the number 11005, which arrives at the window as command 5.
    EXPECT_EQ(posted->command(), 5);
    EXPECT_EQ(posted->target(), &top());
    EXPECT_TRUE(posted->isDirect());
    desk.run();  // the window hears of it, then the command runs
    EXPECT_TRUE(takeErrors().empty());
}

/// The same, in a flat toolbar style, where the control under the pointer is raised.
class FlatQueueingToolbarHost : public QueueingToolbarHost {
public:
    int toolbarStyle() const override { return 1; }
};

TEST_F(ToolbarBands, InTheFlatStyleTheControlUnderThePointerIsHotInItsBandAlone) {
    // This scope comes after the fixture's own, so the flat host serves from here to the end of
    // the test. It is set before the form opens.
    FlatQueueingToolbarHost flat;
    Service<ToolbarHost>::Scope flatHosting{flat};
    ToolbarBand& band = openForm(1);
    // The class's toolbar docked as well has the band's name.
    ToolbarManager& manager = toolbarManager();
    manager.showDock(ToolbarPosition::Top);
    Toolbar* docked = manager.installClassToolbar(*library, library->findClass("Form", {})->number, 1);
    ASSERT_NE(docked, nullptr);
    ASSERT_EQ(docked->name(), band.toolbar().name());

    const auto moveTo = [&](ScreenPoint inWindow) {
        // The platform's points are those of the main window's image.
        const ScreenPoint at = client().topLeft() + inWindow + windowManager().mainClientOrigin();
        // The move goes in as raw input and takes the path of a real pointer move through the
        // window manager. desk.run() has to handle it before the hot control is checked.
        windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = at});
        desk.run();
    };
    const ScreenRect item = band.toolbar().itemRectInContainer(1).translated(band.getContentRect().topLeft());
    moveTo({item.left + 3, item.top + 3});
    // Since both toolbars have the same name, a comparison by name and item number would make item
    // 1 hot in both. Only the toolbar under the pointer may answer yes.
    EXPECT_TRUE(manager.isHotControl(band.toolbar(), 1));
    EXPECT_FALSE(manager.isHotControl(*docked, 1));
    saveShot("window-toolbar-band-hot");
    // A disabled control is never hot; leaving the band lets go of its hot control.
    const ScreenRect disabled = band.toolbar().itemRectInContainer(3).translated(band.getContentRect().topLeft());
    moveTo({disabled.left + 3, disabled.top + 3});
    EXPECT_FALSE(manager.hasHotControl());
    moveTo({item.left + 3, item.top + 3});
    // The point is 60 pixels below the band, over the fields. The item is made hot again just
    // before, so this checks the leaving and not the disabled control.
    moveTo({150, band.bandSize() + 60});
    EXPECT_FALSE(manager.hasHotControl());
    // The docked toolbar was installed apart from the window, so the test takes it out of the
    // manager itself.
    manager.removeClassToolbar(*library, library->findClass("Form", {})->number);
}

/// A window that closes while a control of its band is hot, shows its tooltip and lies under the pointer leaves
/// nothing of it behind: the pointer's later moves and ticks find no control.
TEST_F(ToolbarBands, AWindowClosedWhileItsBandsControlIsUnderThePointerLeavesNoControlBehind) {
    FlatQueueingToolbarHost flat;
    Service<ToolbarHost>::Scope flatHosting{flat};
    ToolbarBand& band = openForm(1);
    ToolbarManager& manager = toolbarManager();
    const ScreenRect item = band.toolbar().itemRectInContainer(1).translated(band.getContentRect().topLeft());
    const ScreenPoint inWindow{item.left + 3, item.top + 3};
    // The same point is needed in two systems: the tooltip ticks take the main window's client
    // coordinates, the raw input is built from the desk's. Both are worked out now, because after
    // the window closes top() no longer gives it.
    const ScreenPoint inMain = top().nativeWindow()->toMainClient(inWindow);
    const ScreenPoint onDesk = client().topLeft() + inWindow;
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = onDesk + windowManager().mainClientOrigin()});
    desk.run();
    ASSERT_TRUE(manager.isHotControl(band.toolbar(), 1));
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(inMain);
    ASSERT_EQ(manager.tooltipText(), "Count once more");
    ScreenObject* under = top().objectAt(inWindow, HitMode::Cursor);
    ASSERT_TRUE(under && toolbarControlOf(under));
    // The handle turns false when its object is destroyed, so it can be tested after the close,
    // when the plain pointer may no longer be used.
    const Handle<ScreenObject> control(*under);

    closeTop();
    desk.run();
    EXPECT_FALSE(control);
    EXPECT_FALSE(manager.hasHotControl());
    EXPECT_EQ(manager.tooltipText(), "");
    // The pointer comes back to the very point where the control was. Neither this move nor a full
    // count of ticks may bring up the hot control or the tooltip again.
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = onDesk + windowManager().mainClientOrigin()});
    desk.run();
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(inMain);
    EXPECT_EQ(manager.tooltipText(), "");
    EXPECT_FALSE(manager.hasHotControl());
    runQueuedMethods();
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(ToolbarBands, AControlsTooltipShowsAfterFiveTicksBelowItAndGoesWhenThePointerLeaves) {
    ToolbarBand& band = openForm(1);
    ToolbarManager& manager = toolbarManager();
    EXPECT_TRUE(manager.wantsTooltipTimer());
    const ScreenRect item = band.toolbar().itemRectInContainer(1).translated(band.getContentRect().topLeft());
    const ScreenPoint origin = top().nativeWindow()->toMainClient({0, 0});
    const ScreenPoint over = origin + ScreenPoint{item.left + 3, item.top + 3};
    // Counting from 1 stops one tick short of the needed number, so the tooltip is still empty.
    // The single tick after the loop completes the count and shows it.
    for (int tick = 1; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(over);
    EXPECT_EQ(manager.tooltipText(), "");
    manager.tooltipTick(over);
    EXPECT_EQ(manager.tooltipText(), "Count once more");
    // The tooltip's rectangle is in the main window's client coordinates, so the window's origin
    // is added to the item's: left edges agree, and the top lies 3 pixels below the item.
    EXPECT_EQ(manager.tooltipRect().left, origin.x + item.left);
    EXPECT_EQ(manager.tooltipRect().top, origin.y + item.bottom + 3);
    // A control without a tooltip shows none; away from the controls the tooltip goes at once.
    manager.tooltipTick(origin + ScreenPoint{150, 150});
    EXPECT_EQ(manager.tooltipText(), "");
    closeTop();
    // The timer was wanted on account of the band, so the need for it ends when the window closes.
    EXPECT_FALSE(manager.wantsTooltipTimer());
}

/// A control of a band that another window covers shows no tooltip: the pointer rests on the window in front.
TEST_F(ToolbarBands, ACoveredBandShowsNoTooltip) {
    ToolbarBand& band = openForm(1);
    ToolbarManager& manager = toolbarManager();
    const ScreenRect item = band.toolbar().itemRectInContainer(1).translated(band.getContentRect().topLeft());
    // The point is taken while the form is still on top, since the next method opens Plain and
    // top() then means that window.
    const ScreenPoint over = top().nativeWindow()->toMainClient({item.left + 3, item.top + 3});
    runMethod("Start", 2);
    desk.run();
    // Makes sure that Plain really covers the point; otherwise the missing tooltip below would
    // prove nothing.
    ASSERT_EQ(windowObjectAtPoint(over), top().nativeWindow()->windowObject());
    ASSERT_EQ(top().toolbarBand(), nullptr);
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(over);
    EXPECT_EQ(manager.tooltipText(), "");
    closeTop();
    desk.run();
    // With Plain gone, the same point and number of ticks bring the tooltip, so it was the cover
    // that held it back.
    for (int tick = 0; tick < ToolbarManager::kTooltipTicks; ++tick) manager.tooltipTick(over);
    EXPECT_EQ(manager.tooltipText(), "Count once more");
}

TEST_F(ToolbarBands, AComboOfTheBandDropsItsLinesBelowItAndAChosenLineRunsItsMethod) {
    askForToolbar("Sizes", 1);
    const ItemScope scope{.library = library};
    const auto sizes = itemNames().findItemByName(scope, "sizes", {});
    const auto size = itemNames().findItemByName(scope, "size", {});
    ASSERT_TRUE(sizes && size);
    // The list is filled before the window opens. Setting a cell in a line that does not exist yet
    // adds the line, so the two calls leave the lines "small" and "large" in column 1.
    ListValue& lines = itemValuePointer(*sizes, true)->getList();
    lines.defineColumn(1, *size, {DataType::Character, 0, 10});
    ASSERT_EQ(lines.setCellGrowing(1, 1, Value::ofText("small")), ErrorCode::None);
    ASSERT_EQ(lines.setCellGrowing(2, 1, Value::ofText("large")), ErrorCode::None);
    runMethod("Start", 3);
    ToolbarBand* band = top().toolbarBand();
    ASSERT_NE(band, nullptr);
    ToolbarManager& manager = toolbarManager();
    clickControl(*band, 1);
    ASSERT_TRUE(manager.isDropDownOpen());
    EXPECT_EQ(manager.dropDown()->band, band);
    ToolbarCombo* combo = manager.dropDownCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->lineCount(), 2);
    // Below the control, where it shows in the main window's client area.
    const ScreenRect control = band->toolbar().itemRectInContainer(1).translated(
        band->getContentRect().translated(top().nativeWindow()->toMainClient({0, 0})).topLeft());
    // The drop-down is a dock of the manager and is placed in the main window's coordinates. It
    // joins the control directly, its top on the control's bottom edge, without the 3 pixels that
    // a tooltip keeps.
    EXPECT_EQ(manager.dock(ToolbarPosition::DropDown).rect().top, control.bottom);
    EXPECT_EQ(manager.dock(ToolbarPosition::DropDown).rect().left, control.left);

    // Lines count from 1, so 2 is "large". The choice closes the drop-down and queues Sizes/6,
    // while the combo stays and shows the chosen text.
    manager.chooseDropDownLine(2);
    runQueuedMethods();
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_EQ(combo->shownText(), "large");
    EXPECT_EQ(variable("Sizes", "chosen"), "1");

    // The drop-down goes with its window.
    clickControl(*band, 1);
    ASSERT_TRUE(manager.isDropDownOpen());
    closeTop();
    desk.run();
    EXPECT_FALSE(manager.isDropDownOpen());
    EXPECT_EQ(manager.dropDownCombo(), nullptr);
}

/// The band's toolbar is an object whose children are the controls as fields, where they show in the window: the
/// pointer's hit tests find them, presses stay the band's, and a change of the items makes them again.
TEST_F(ToolbarBands, TheBandsToolbarIsAnObjectWhoseChildrenAreTheControlsAsFields) {
    ToolbarBand& band = openForm(1);
    ToolbarObject& toolbar = band.toolbarObject();
    EXPECT_EQ(toolbar.objectKind(), ToolbarObject::kObjectKind);
    EXPECT_EQ(toolbar.number(), 1);
    EXPECT_EQ(toolbar.parent(), &band);
    // In the classic style the separator is no control: the three buttons are controls 1 to 3.
    ASSERT_EQ(toolbar.children().size(), 3U);
    // The items behind the controls: control 2 is item 3, the off button, because the separator at
    // item 2 takes no control number. Rectangles are therefore looked up by item and numbers by
    // control.
    const int items[] = {1, 3, 4};
    for (size_t n = 0; n < 3; ++n) {
        ScreenObject& control = *toolbar.children()[n];
        EXPECT_TRUE(asField(&control)) << n;
        EXPECT_EQ(control.objectKind(), kToolbarButtonKind) << n;
        EXPECT_EQ(control.number(), static_cast<int32_t>(n + 1)) << n;
        EXPECT_EQ(control.nativeWindow(), top().nativeWindow()) << n;
        EXPECT_EQ(control.rect(),
                  band.toolbar().itemRectInContainer(items[n]).translated(band.getContentRect().topLeft()))
            << n;
    }
    EXPECT_TRUE(toolbar.children()[1]->isDisabled());  // "off" is disabled in the class

    const ScreenRect print = toolbar.children()[2]->rect();
    const ScreenPoint inPrint{print.left + 3, print.top + 3};
    // A search for the cursor or for acceptance reaches the control itself, but a press stops at
    // the band, which handles clicks on its items. Forty pixels past the last control there is
    // only the band.
    EXPECT_EQ(band.objectAt(inPrint, HitMode::Cursor), toolbar.children()[2].get());
    EXPECT_EQ(band.objectAt(inPrint, HitMode::Acceptance), toolbar.children()[2].get());
    EXPECT_EQ(top().objectAt(inPrint, HitMode::Cursor), toolbar.children()[2].get());
    EXPECT_EQ(band.objectAt(inPrint, HitMode::Press), &band);
    EXPECT_EQ(band.objectAt({print.right + 40, print.top + 3}, HitMode::Cursor), &band);

    // The children are asked for again after each change, since a pointer to a control taken
    // before it may no longer hold.
    band.toolbar().items().changeItem(1, [](ToolbarItem& item) { item.setFlag(ToolbarItemFlag::Disabled, true); });
    EXPECT_TRUE(band.toolbarObject().children()[0]->isDisabled());
    // Large buttons move the items, so control 3 has to lie on the new rectangle of item 4 and not
    // on its old one.
    band.setLargeButtons(true);
    EXPECT_EQ(band.toolbarObject().children()[2]->rect(),
              band.toolbar().itemRectInContainer(4).translated(band.getContentRect().topLeft()));
}

TEST_F(ToolbarBands, AComboBoxOfTheBandIsAComboFieldAndEveryItemIsAControlInDesign) {
    askForToolbar("Sizes", 1);
    runMethod("Start", 3);
    ToolbarBand* sizes = top().toolbarBand();
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->toolbarObject().children().size(), 1U);
    EXPECT_EQ(sizes->toolbarObject().children()[0]->objectKind(), kToolbarComboKind);
    // Along a side the combo box is no control.
    sizes->setPosition(ToolbarPosition::Left);
    EXPECT_TRUE(sizes->toolbarObject().children().empty());

    ToolbarItem separator;
    ToolbarItem button(ToolbarItemKind::PushButton, 12);
    // On a band in design the separator counts too: the three items give three controls, and the
    // separator is number 2. On a running band it would have been passed over.
    auto design = ToolbarBand::forDesign("Tools", {}, {button, separator, button});
    ASSERT_EQ(design->toolbarObject().children().size(), 3U);
    EXPECT_EQ(design->toolbarObject().children()[1]->number(), 2);
    EXPECT_FALSE(design->toolbarObject().children()[0]->isDisabled());
}

}  // namespace
}  // namespace pardo
