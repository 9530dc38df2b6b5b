#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/shell/toolbars/ToolbarHost.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowOrder.h"

namespace pardo {
namespace {

const std::string kBrowserAndForm = R"(class 2 Form
    item 0 10 10 20 100
class 2 format_browser
    item 0 10 10 20 100
class 5 Start
    method 1 1
        Open window {Form}
        Open window {format_browser}
)";

class WindowOrder : public WindowTestbed {
protected:
    /// The library has the library browser's name, so that its format browser is the one that pauses.
    WindowOrder() {
        openLibrary(kBrowserAndForm, "z7dshell");
        runMethod("Start", 1);
    }

    /// A window of another kind comes to the front.
    void openOtherWindow() {
        constexpr int32_t kOtherWindowId = 5000;
        NativeWindow& other = openNativeWindow(std::make_unique<WindowObject>(kOtherWindowId), {300, 300, 500, 400},
                                               static_cast<uint16_t>(WindowKind::Document), true);
        other.setWindowId(kOtherWindowId);
        other.bringToFront(true);
        desk.run();
        ASSERT_NE(frontWindow()->windowId(), WindowInstance::kWindowId);
    }
    std::string frontClass() {
        auto* window = dynamic_cast<WindowInstance*>(frontWindow()->windowObject());
        return window ? std::string(library->className(window->classNumber()).view()) : "";
    }
};

TEST_F(WindowOrder, TheFirstWindowInstanceComesForwardOutsideImportMode) {
    openOtherWindow();
    bringWindowInstanceForward(3);
    EXPECT_EQ(frontClass(), "");
    bringWindowInstanceForward(0);
    EXPECT_EQ(frontClass(), "format_browser");
}

TEST_F(WindowOrder, TheFormatBrowserStaysBehindForSixSecondsAfterTheBrowserOpenedAClass) {
    openOtherWindow();
    noteLibraryBrowserOpenedClass(tickCount60ths() - window_order::kFormatBrowserPause);
    bringWindowInstanceForward(0);
    EXPECT_EQ(frontClass(), "format_browser");

    openOtherWindow();
    noteLibraryBrowserOpenedClass(tickCount60ths());
    bringWindowInstanceForward(0);
    EXPECT_EQ(frontClass(), "Form");
}

// Window instances that close while another window stays go as the application completes the entry with an event
// that no method hears, which may be one that a field of theirs reports as the activation moves: the event then goes
// no further.
TEST_F(WindowOrder, WindowInstancesThatCloseAsTheirFieldReportsAnEventGoWithoutTheEventGoingOn) {
    openOtherWindow();
    noteLibraryBrowserOpenedClass(tickCount60ths());
    bringWindowInstanceForward(0);
    for (WindowInstance* window : windowInstances(true)) window->close(false);
    desk.run();
    EXPECT_TRUE(windowInstances(true).empty());
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{});
}

TEST_F(WindowOrder, QueuedCommands701AreCalledOffWhenTheBrowserOpensAClass) {
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(window_order::kBringForwardCommand));
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(702));
    noteLibraryBrowserOpenedClass(tickCount60ths());
    std::vector<int32_t> commands;
    for (Event* event = mainEventQueue().first(); event; event = event->next())
        if (auto* command = dynamic_cast<MenuCommandEvent*>(event)) commands.push_back(command->command());
    EXPECT_EQ(commands, (std::vector<int32_t>{0, 702}));
    mainEventQueue().clear();
}

TEST_F(WindowOrder, AWindowBehindTakesPressesWhileNoMethodWaitsForTheWindowsMadeAfterIt) {
    const auto instanceOf = [&](const char* name) {
        return findWindowInstanceOfClass(library, library->findClass(name, {.includeOrdinary = true})->number);
    };
    WindowInstance* form = instanceOf("Form");
    WindowInstance* browser = instanceOf("format_browser");
    ASSERT_TRUE(form && browser);
    const ScreenPoint inside{5, 5};
    // The front window waits for no data entry: a press behind it is taken.
    EXPECT_NE(form->objectAt(inside, HitMode::Acceptance), nullptr);
    EXPECT_NE(browser->objectAt(inside, HitMode::Acceptance), nullptr);

    browser->nativeWindow()->closeWindow(true);
    ItemList items(*library, library->findClass("format_browser", {.includeOrdinary = true})->number, false);
    ClassFlags flags = items.getClassFlags();
    flags.values[3] = true;  // presses reach the windows behind it
    items.setClassFlags(flags);
    runMethod("Start", 1);
    form = instanceOf("Form");
    EXPECT_NE(form->objectAt(inside, HitMode::Acceptance), nullptr);

    // A method that waits for the windows made after it to go takes every press.
    methodQueue().postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::WindowSerialChanged));
    EXPECT_EQ(form->objectAt(inside, HitMode::Acceptance), nullptr);
    EXPECT_EQ(instanceOf("format_browser")->objectAt(inside, HitMode::Acceptance), nullptr);
    methodQueue().clear();
}

TEST_F(WindowOrder, AWindowInstanceThatBecomesActiveEndsTheModeAndTheMethodsThatWait) {
    const auto activateForm = [&] {
        setActiveWindow(nullptr);
        shellHost().enterMode();
        setActiveWindow(
            findWindowInstanceOfClass(library, library->findClass("Form", {.includeOrdinary = true})->number));
    };
    methodQueue().postBack(std::make_unique<MenuCommandEvent>(12345));
    activateForm();
    EXPECT_FALSE(shellHost().modeFlag());
    EXPECT_TRUE(methodQueue().isEmpty());

    // A queued command 701 keeps the queue.
    methodQueue().postBack(std::make_unique<MenuCommandEvent>(window_order::kBringForwardCommand));
    activateForm();
    EXPECT_FALSE(shellHost().modeFlag());
    EXPECT_FALSE(methodQueue().isEmpty());
    methodQueue().clear();
}

const std::string kFrontAndBehind = R"(class 2 Front
    bars 0 0 1 0
    item 0 10 10 20 100
    toolbar 1 0 1 Front tools
        2 12 0 24 behind | Behind | | Start/2 | Opens the window behind
class 2 Behind
    item 0 10 10 20 100
class 5 Start
    method 1 1
        Open window {Front}
    method 2 2
        Open window {Behind}
)";

/// A class whose style word has bit 12 opens its window behind the window in front, which stays in front and
/// active; opened again, or with nothing in front, the window comes to the front.
class OpeningBehind : public WindowTestbed {
protected:
    OpeningBehind() {
        openLibrary(kFrontAndBehind);
        ItemList items(*library, library->findClass("Behind", {})->number, false);
        ClassFlags flags = items.getClassFlags();
        flags.style |= kOpenBehindBit;
        items.setClassFlags(flags);
    }
    static std::string classOf(NativeWindow* window) {
        auto* instance = window ? dynamic_cast<WindowInstance*>(window->windowObject()) : nullptr;
        return instance ? std::string(instance->library().className(instance->classNumber()).view()) : "";
    }

    static constexpr uint16_t kOpenBehindBit = 1U << 12;
};

TEST_F(OpeningBehind, ANewWindowOfTheClassShowsBehindTheFrontWindow) {
    runMethod("Start", 1);
    runMethod("Start", 2);
    desk.run();
    NativeWindow* front = firstWindowList().front();
    ASSERT_TRUE(front && front->nextInList());
    EXPECT_EQ(classOf(front), "Front");
    EXPECT_EQ(classOf(front->nextInList()), "Behind");
    EXPECT_TRUE(front->nextInList()->isVisible());
    EXPECT_EQ(classOf(frontWindow()), "Front");
    EXPECT_EQ(windowManager().windowBelow(front->handle()), front->nextInList()->handle());

    // Asked to open again, the open window comes to the front.
    runMethod("Start", 2);
    desk.run();
    EXPECT_EQ(classOf(firstWindowList().front()), "Behind");
    EXPECT_EQ(classOf(frontWindow()), "Behind");
}

/// The window in front keeps its current field, so that what is typed still goes to it.
TEST_F(OpeningBehind, TheWindowInFrontKeepsItsCurrentField) {
    runMethod("Start", 1);
    desk.run();
    ScreenObject* current = currentField();
    ASSERT_NE(current, nullptr);
    runMethod("Start", 2);
    desk.run();
    EXPECT_EQ(currentField(), current);
    ASSERT_NE(currentField(), nullptr);
    EXPECT_EQ(classOf(currentField()->nativeWindow()), "Front");
}

/// Opened from a control of the front window's toolbar, the window shows behind it all the same.
TEST_F(OpeningBehind, AWindowOpenedByAControlOfTheFrontWindowsToolbarShowsBehindIt) {
    /// The control's method runs at the head of the method queue, as in the program.
    class MethodRunningHost : public ToolbarHost {
    public:
        void postMethod(const ClassRef& owner, int32_t method, int /*control*/) override {
            methodQueue().postFront(std::make_unique<MethodInstance>(owner.library, owner.number, method));
        }
    } host;
    Service<ToolbarHost>::Scope hosting{host};
    runMethod("Start", 1);
    desk.run();
    auto* front = dynamic_cast<WindowInstance*>(firstWindowList().front()->windowObject());
    ASSERT_TRUE(front && front->toolbarBand());
    ToolbarBand& band = *front->toolbarBand();
    const ScreenRect item = band.toolbar().itemRectInContainer(1).translated(band.getContentRect().topLeft());
    const ScreenRect client = windowManager().clientRect(front->nativeWindow()->handle());
    desk.click({client.left + item.left + 3, client.top + item.top + 3});
    desk.run();
    runQueuedMethods();
    desk.run();
    ASSERT_TRUE(firstWindowList().front()->nextInList());
    EXPECT_EQ(classOf(firstWindowList().front()->nextInList()), "Behind");
    EXPECT_EQ(classOf(firstWindowList().front()), "Front");
    EXPECT_EQ(classOf(frontWindow()), "Front");
}

TEST_F(OpeningBehind, WithNoWindowInFrontTheWindowComesToTheFront) {
    runMethod("Start", 2);
    desk.run();
    EXPECT_EQ(classOf(firstWindowList().front()), "Behind");
    EXPECT_EQ(classOf(frontWindow()), "Behind");
}

const std::string kTwoForms = R"(library variables
    Library variable outcome (Character 40) = ""
class 2 First
    item 0 10 10 20 100
class 2 Second
    item 0 10 10 20 100
class 5 Start
    method 1 1
        Open window {First/20/20}
    method 2 2
        Open window {Second/250/300}
    method 3 3
        Open window {Second/250/300}
        Enter data
        Calculate outcome as "entered"
)";

/// Two window instances side by side, the second in front.
class PressBehind : public WindowTestbed {
protected:
    PressBehind() {
        openLibrary(kTwoForms);
        runMethod("Start", 1);
        inFirst = pointIn(1);
    }
    std::string frontClass() {
        auto* window = dynamic_cast<WindowInstance*>(frontWindow()->windowObject());
        return window ? std::string(library->className(window->classNumber()).view()) : "";
    }
    ScreenPoint inFirst;
};

TEST_F(PressBehind, APressOnAWindowBehindBringsItForward) {
    runMethod("Start", 2);
    ASSERT_EQ(frontClass(), "Second");
    desk.click(inFirst);
    desk.run();
    EXPECT_EQ(frontClass(), "First");
}

TEST_F(PressBehind, WhileTheWindowInFrontWaitsForDataEntryAPressBehindIsRefused) {
    runMethod("Start", 3);
    ASSERT_EQ(frontClass(), "Second");
    desk.click(inFirst);
    desk.run();
    EXPECT_EQ(frontClass(), "Second");
    EXPECT_EQ(variable("Start", "outcome"), "");
}

}  // namespace
}  // namespace pardo
