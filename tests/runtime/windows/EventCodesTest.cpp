#include <gtest/gtest.h>

#include <functional>

#include "WindowTestbed.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Two entry fields, a push button and a list, each field's method and the window's control method noting the kind
// (#LSEL) and the code (#EF) of the event they hear; a toolbar control gives menu command 5. Method 8 opens a second
// window in front of the first.
const std::string kLoggingForm = R"(library variables
    Library variable log (Character 255) = ""
    Library variable shelf (List)
    Library variable label (Character 20) = ""
class 2 Form
    variables
        Class variable first (Character 30) = ""
        Class variable second (Character 30) = ""
    method 1 1
        Calculate log as con(log,'f1 ',#LSEL,'/',#EF,' ')
    method 2 2
        Calculate log as con(log,'f2 ',#LSEL,'/',#EF,' ')
    method 3 3
        Calculate log as con(log,'button ',#LSEL,'/',#EF,' ')
    method 4 4
        Calculate log as con(log,'list ',#LSEL,'/',#EF,' ')
    item 0 10 10 20 100 data first
    item 0 40 10 20 100 data second
    item 3 70 10 24 80
        Press
    item 5 100 10 60 100 data shelf
        label
    toolbar 1 0 1 Form tools
        2 14 0 24 print | Print | | 11005 | Print
class 2 Other
    item 0 10 10 20 100 data label
class 5 Start
    method 1 1
        Set current list shelf
        Define list {label}
        Calculate label as 'one'
        Add line to list
        Calculate label as 'two'
        Add line to list
        Open window {Form}
        Set control method {Start/5}
    method 5 5
        Calculate log as con(log,'window ',#LSEL,'/',#EF,' ')
    method 7 7
        Calculate log as ""
    method 8 8
        Open window {Other/300/200}
)";

class EventCodes : public WindowTestbed {
protected:
    static constexpr int32_t kFirst = 1, kButton = 3, kList = 4;

    EventCodes() {
        registerListCommands();
        openLibrary(kLoggingForm);
        // The class shows its toolbar along the top of the window.
        const auto form = library->findClass("Form", {.includeOrdinary = true, .includeAll = true});
        ItemList(*library, form->number, false)
            .setClassColumn(WindowClassOptions::kOptionColumn, 1 << WindowClassOptions::kToolbarLevelShift);
        runMethod("Start", 1);
        clickField(kFirst);
        runQueuedMethods();
        (void)takeLog();
    }
    /// What the methods noted since the last call.
    std::string takeLog() {
        std::string log = variable("Start", "log");
        runMethod("Start", 7);
        return log;
    }
    void clickListLine(int line) {
        const ScreenPoint at = pointIn(kList);
        desk.click({at.x, at.y + (line - 1) * 16});
        desk.run();
    }
    void pointerEnters(int32_t field) {
        appDialogs()->findByFile(library)->preferences().set(library_preference::kMouseEvents, 1);
        desk.move(pointIn(field));
        desk.run();
    }
    /// The window was moved or minimised, and the application asks to hear of it.
    void windowEvent(int32_t code) {
        EventSlot slot;
        postWindowInstanceEvent(slot, code, &top());
        runQueuedMethods();
    }
    void clickToolbarCommand() {
        ToolbarBand* band = top().toolbarBand();
        ASSERT_TRUE(band);
        const ScreenRect item = band->toolbar().itemRectInContainer(1).translated(band->getContentRect().topLeft());
        const ScreenRect client = windowManager().clientRect(top().nativeWindow()->handle());
        desk.click({client.left + (item.left + item.right) / 2, client.top + (item.top + item.bottom) / 2});
        desk.run();
        runQueuedMethods();
    }
};

// The field's method, then the window's, hear each event by its kind and the code that the libraries know it by:
// a field entered 1 (by Tab; by a click: 3), a press 2000 plus the field's number, the pointer entering a field 16,
// the window moved 28 (which no field hears), a menu command 11000 plus its number.
TEST_F(EventCodes, TheMethodsReadTheKindAndTheEventCodeOfWhatHappened) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* heard;
    };
    const Case cases[] = {
        {"Tab into the second field", [this] { tab(); }, "f2 1/1 window 1/1 "},
        {"a click on the button", [this] { clickField(kButton); },
         "button 2/3 window 2/3 button 3/2003 window 3/2003 "},
        {"a click on the list's second line", [this] { clickListLine(2); },
         "list 2/3 window 2/3 list 3/2004 window 3/2004 "},
        {"the pointer entering the first field", [this] { pointerEnters(kFirst); }, "f1 13/16 window 13/16 "},
        {"the window moved", [this] { windowEvent(kUiInstanceMoved); }, "window 13/28 "},
        {"the window minimised", [this] { windowEvent(kUiInstanceMinimised); }, "window 14/29 "},
        {"a menu command from the toolbar", [this] { clickToolbarCommand(); }, "window 3/11005 window 6/33 "},
    };
    for (const Case& c : cases) {
        c.act();
        runQueuedMethods();
        EXPECT_EQ(takeLog(), c.heard) << c.what;
    }
}

// A click into the window behind another brings it to the front: its current field is entered (1), the window is
// activated naming that field (kind 12, 1000 plus its number) and the activating click is told (kind 10, 9). Each goes
// to the front of the method queue as it is routed, so the last one routed runs first. Once their methods have run,
// the click reaches the field under it: the field is entered by the click (3) and pressed (2000 plus its number).
TEST_F(EventCodes, AClickIntoAWindowBehindActivatesItWithTheCodesOfTheFieldItEnters) {
    runMethod("Start", 8);
    (void)takeLog();
    WindowInstance* form = windowInstances().at(1);
    const ScreenRect client = windowManager().clientRect(form->nativeWindow()->handle());
    const ScreenRect second = form->findField(2)->visibleRect();
    desk.click({client.left + second.left + 3, client.top + second.top + 3});
    desk.run();
    runQueuedMethods();
    EXPECT_EQ(takeLog(), "f1 2/1 window 2/1 window 12/1001 window 10/9 f2 2/3 window 2/3 f2 3/2002 window 3/2002 ");
}

// A method that leaves the code of a press or an entering names the field by its number in the class.
TEST_F(EventCodes, ACodeThatAMethodLeavesNamesTheFieldByItsNumber) {
    struct Case {
        int32_t code, field, subCode;
    };
    const Case cases[] = {{2003, kButton, kUiClickOn}, {1002, 2, kUiNavigateTo}};
    for (const Case& c : cases) {
        UiEvent event(kUiClassNavigation);
        event.setResultCode(c.code);
        EXPECT_EQ(event.subCode(), c.subCode) << c.code;
        EXPECT_EQ(event.target(), top().findField(c.field)) << c.code;
    }
}

}  // namespace
}  // namespace pardo
