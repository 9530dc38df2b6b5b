// Once a run of methods ends, the window in front decides whether the application holds its methods: a built-in
// window (here the about window) sets the mode flag, a window instance clears it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/builtin/about/AboutWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

const std::string kNotified = R"(library variables
    Library variable log (Character 255) = ""
    Library variable heard (Character 255) = ""
class 2 Form
    item 0 10 10 20 100 data log
class 5 Start
    method 2 2
        Calculate heard as con(heard,#LSEL,"/",#EF," ")
    method 3 3
        Open window {Form}
    method 4 4
        Calculate log as con(log,"ran ")
)";

constexpr int32_t kHear = 2, kOpenForm = 3, kNote = 4;

/// A window that holds the methods while it is active, coming up in the middle of a run: it sets the mode flag.
class HoldingWindowComesUp final : public Event {
public:
    HoldingWindowComesUp() : Event(EventKind::Null) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<HoldingWindowComesUp>(); }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override { appDialogs()->setModeFlag(true, false); }
};

class ModeFlag : public WindowTestbed {
protected:
    ModeFlag() {
        openLibrary(kNotified);
        // As "Set notification method" of a start-up method leaves it.
        const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
        OpenLibrary* open = appDialogs()->findByFile(library);
        EXPECT_TRUE(start && open);
        if (start && open)
            open->setNotification(
                LibraryNotification{.classNumber = start->number, .methodNumber = kHear, .forGeneralEvents = true});
    }
    ~ModeFlag() override {
        if (NativeWindow* about = findWindowById(AboutWindow::kWindowId)) about->closeWindow(true);
        methodQueue().clear();
    }

    static bool held() { return appDialogs()->modeFlag(); }
    /// Data received over DDE, which the application hands to the notification methods unless it holds them.
    void offerReceivedData() {
        Event::run(std::make_unique<UiEvent>(kUiKeepDde));
        runQueuedMethods();
    }
    static void idle() {
        Event::run(std::make_unique<AppEvent>(AppEventCode::Idle, nullptr, ScreenPoint{}, KeyCode{}));
    }
    void postAtTheBack(int32_t method) {
        const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(start);
        methodQueue().postBack(std::make_unique<MethodInstance>(library, start->number, method));
    }
    std::string log() { return variable("Start", "log"); }
    /// What the notification methods heard.
    std::string heard() { return variable("Start", "heard"); }
};

TEST_F(ModeFlag, ABuiltInWindowInFrontAfterTheMethodsHoldsThemUntilNoWindowIsLeft) {
    offerReceivedData();
    ASSERT_EQ(heard(), "8/1 ");
    ASSERT_FALSE(held());

    ASSERT_EQ(openAbout(false), 0);
    runMethod("Start", kNote);
    EXPECT_EQ(log(), "ran ");
    EXPECT_TRUE(held());
    // Held: the notification methods hear nothing.
    offerReceivedData();
    EXPECT_EQ(heard(), "8/1 ");

    findWindowById(AboutWindow::kWindowId)->closeWindow(true);
    idle();
    EXPECT_FALSE(held());
    offerReceivedData();
    EXPECT_EQ(heard(), "8/1 8/1 ");
}

TEST_F(ModeFlag, AWindowInstanceInFrontAfterTheMethodsLetsThemGo) {
    runMethod("Start", kOpenForm);
    ASSERT_TRUE(isInstanceWindow(frontWindow()));
    // A window that holds the methods while it is active sets the flag during the run; the instance stays in front.
    methodQueue().postBack(std::make_unique<HoldingWindowComesUp>());
    postAtTheBack(kNote);
    runQueuedMethods();
    EXPECT_EQ(log(), "ran ");
    EXPECT_FALSE(held());
}

}  // namespace
}  // namespace pardo
