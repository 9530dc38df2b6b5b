/*
 * Runs the main loop on scripted events and checks, through a shared log, which events ran and in
 * what order after fatal errors, inside a host window and at start-up. The fixture installs a
 * Presenter as the alert service, so each alert is recorded instead of being shown to a user. The
 * loop ends when a chosen pass posts Quit, so work posted in a later pass shows that the loop
 * outlived an error. The last tests need no loop: they check how alert texts are chosen and how
 * the working message counts, animates and opens.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/MainLoop.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using Log = std::vector<std::string>;

/// An event that notes its name, or fails fatally when it runs.
class Scripted final : public Event {
public:
    Scripted(Log& log, std::string name, bool fails = false)
        : Event(EventKind::Command), m_log(log), m_name(std::move(name)), m_fails(fails) {}

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {
        // The name is logged before the throw, so a failing event still appears in the log.
        m_log.push_back(m_name);
        if (m_fails) throw FatalError(ErrorCode::OutOfMemory);
    }

private:
    Log& m_log;
    std::string m_name;
    bool m_fails;
};

/// Notes each alert; the first may itself fail fatally, as a nested pump's work can.
class Presenter final : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override {
        shown.push_back(alert.text);
        // The alert is recorded before this test, so size 1 means the first call, and an alert
        // that throws still counts as shown.
        if (failFirst && shown.size() == 1) throw FatalError(ErrorCode::OutOfMemory);
        return std::nullopt;
    }
    Log shown;
    bool failFirst = false;
};

/// Notes the commands that run.
class Commands final : public CommandDispatcher {
public:
    explicit Commands(Log& log) : m_log(log) {}
    // Logs the command number as decimal text, so start-up commands and Scripted names can be
    // compared in one list.
    void dispatchAppCommand(MenuCommandEvent& event) override { m_log.push_back(std::to_string(event.command())); }

private:
    Log& m_log;
};

class Loop : public ::testing::Test {
protected:
    // The pump is reached through a global accessor and is not a member. This body runs before the
    // members are destroyed, so the pump goes while the hosts, the application and the desk still
    // exist.
    ~Loop() override { messagePump().reset(); }

    /// Runs the loop; `onPass` runs before each pass, and the loop ends after `passes`.
    void run(int passes, const std::function<void(int)>& onPass = {}) {
        // Passes count from 0, so run(4) makes passes 0 to 3 and posts Quit during pass 3.
        // `passes` must be at least 1, because the counter is raised before it is compared.
        int pass = 0;
        runMainLoop([&] {
            if (onPass) onPass(pass);
            if (++pass == passes) windowManager().post({.kind = MessageKind::Quit});
        });
    }

    // Members are destroyed in reverse order, so the scope ends before the presenter it installs,
    // and the hosts go before the application they were given.
    kit::Desk desk;
    test::TempDir home;
    Application app{home.path()};
    RuntimeHosts hosts{app};
    Presenter presenter;
    Service<AlertPresenter>::Scope presenterScope{presenter};
    Log log;
};

TEST_F(Loop, AFatalErrorInAnEventEmptiesBothQueuesAndTheLoopGoesOn) {
    // Done before anything is posted, because leaving the mode can itself empty the method queue;
    // here the fatal error has to be what empties it.
    app.setModeFlag(false, false);
    mainEventQueue().postBack(std::make_unique<Scripted>(log, "fails", true));
    mainEventQueue().postBack(std::make_unique<Scripted>(log, "after it"));
    methodQueue().postBack(std::make_unique<Scripted>(log, "method"));
    run(4, [&](int pass) {
        // Pass 2 comes after the failure, so this event is not swept away with the others and
        // proves that the queues still work.
        if (pass == 2) mainEventQueue().postBack(std::make_unique<Scripted>(log, "next pass"));
    });
    EXPECT_EQ(log, (Log{"fails", "next pass"}));
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0], resourceText(TextId{1109}));
}

/// The desktop of a runtime that runs inside a host's window.
class HostedDesktop final : public Desktop {
public:
    bool hasHostWindow() const override { return true; }
};

TEST_F(Loop, InsideAHostsWindowAFatalErrorIsLoggedAndItsEventStillEmptiesTheQueues) {
    HostedDesktop hosted;
    // Declared after `hosted`, so the service is restored before the object is destroyed.
    const Service<Desktop>::Scope hostedScope(hosted);
    app.setModeFlag(false, false);
    mainEventQueue().postBack(std::make_unique<Scripted>(log, "fails", true));
    mainEventQueue().postBack(std::make_unique<Scripted>(log, "after it"));
    methodQueue().postBack(std::make_unique<Scripted>(log, "method"));
    ::testing::internal::CaptureStderr();
    run(4, [&](int pass) {
        if (pass == 2) mainEventQueue().postBack(std::make_unique<Scripted>(log, "next pass"));
    });
    // Ends the capture, so it comes before the expectations and their own output.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, (Log{"fails", "next pass"}));
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_NE(errors.find(resourceText(TextId{1109})), std::string::npos) << errors;
}

TEST_F(Loop, AFatalErrorDuringTheAlertOfAnotherIsNotReported) {
    // Only the first alert throws: "first" fails, its alert fails too, and the alert for "later"
    // in pass 2 returns normally.
    presenter.failFirst = true;
    mainEventQueue().postBack(std::make_unique<Scripted>(log, "first", true));
    run(4, [&](int pass) {
        if (pass == 2) mainEventQueue().postBack(std::make_unique<Scripted>(log, "later", true));
    });
    EXPECT_EQ(log, (Log{"first", "later"}));
    EXPECT_EQ(presenter.shown.size(), 2u);  // the first error and the later one, not the one inside the alert
}

TEST_F(Loop, TheStartUpScreenRunsBeforeTheStartUpLibrariesAndBothBeforeLaterPosts) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    Commands commands(log);
    const Service<CommandDispatcher>::Scope scope(commands);
    // Start-up registers the file association; it goes into the test's home, never the user's.
    ::setenv("QUELVANE_HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() / "share").c_str(), 1);
    ASSERT_EQ(app.init(ProgramArguments::ofArguments(0, nullptr)), 0);
    // Posted after init() has queued the start-up commands, so it must come third in the log.
    mainEventQueue().postBack(std::make_unique<Scripted>(log, "posted later"));
    run(3);
    app.cleanup();
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("QUELVANE_HOME");
    // Checked first because resize() would pad a shorter log with empty strings.
    ASSERT_GE(log.size(), 3u);
    log.resize(3);  // the idle event asks for the start-up libraries again, since nothing here opens them
    EXPECT_EQ(log, (Log{"11", "21", "posted later"}));
}

TEST(Alerts, MessageTextsAndAnswersWithoutAUser) {
    // An offset of 100000 is taken off first: 101109 gives text 1109, while 100001 gives 1, which
    // has no text of its own and falls back to 1211.
    EXPECT_EQ(messageText(101109), resourceText(TextId{1109})) << "a runtime error's message";
    EXPECT_EQ(messageText(100001), resourceText(TextId{1211})) << "below the resource texts, after the offset too";
    EXPECT_EQ(messageText(5), resourceText(TextId{1211}));
    EXPECT_EQ(messageText(0), "");
    EXPECT_EQ(messageText(1109, "given"), "given");
    /// The method engine's last error.
    class Engine final : public MethodEngineLink {
    public:
        std::string lastErrorText() const override { return "Division by zero"; }
    };
    EXPECT_EQ(messageText(101), "") << "no error without an engine";
    Engine engine;
    const Service<MethodEngineLink>::Scope engineScope(engine);
    EXPECT_EQ(messageText(101), "Division by zero");
    EXPECT_EQ(messageText(100101), "Division by zero") << "error 101 raised as a runtime error";
    Presenter presenter;
    const Service<AlertPresenter>::Scope scope(presenter);
    // The presenter returns no answer, so each question takes its own default: yes here, no for
    // the next one.
    EXPECT_TRUE(askYesNo(0, "proceed?"));
    EXPECT_FALSE(askYesNoDefaultNo(0, "one//two"));
    EXPECT_EQ(presenter.shown.back(), "one\r\ntwo");
}

TEST(WorkingMessage, TheCounterShowsNineCharactersAndNothingForZero) {
    WorkingMessageState message;
    message.open({.withCounter = true}, 0, "busy");
    EXPECT_EQ(message.counterText(), "");
    message.setCount(42, false);
    message.setCount(8, true);
    // 42 + 8 = 50, right-aligned with seven blanks to fill nine characters. A longer number keeps
    // its first nine digits, so 1234567890 loses its 0.
    EXPECT_EQ(message.counterText(), "       50");
    message.setCount(1234567890, false);
    EXPECT_EQ(message.counterText(), "123456789");
    message.setCount(INT32_MAX, false);
    message.setCount(1, true);
    EXPECT_EQ(message.count(), INT32_MIN) << "wraps around";
    EXPECT_TRUE(message.tick(WorkingMessageState::kAnimationTicks));
    // One tick after a step is too early for the next one.
    EXPECT_FALSE(message.tick(WorkingMessageState::kAnimationTicks + 1));
}

TEST(WorkingMessage, ShownWithATextItIsCompactAtTheTopWithACounter) {
    showWorkingMessage("Counting", true);
    const WorkingMessageState& shown = workingMessage();
    ASSERT_TRUE(shown.isOpen());
    EXPECT_EQ(shown.text(), "Counting");
    EXPECT_TRUE(shown.look().compact);
    EXPECT_TRUE(shown.look().atTop);
    EXPECT_FALSE(shown.hasCancelButton());
    EXPECT_TRUE(shown.look().withCounter);
    showWorkingMessage({}, false);  // only turns the busy sign
    EXPECT_TRUE(shown.isOpen());
    // The message is shared by the whole process, so it is closed here or it would stay open for
    // later tests.
    workingMessage().close();
}

}  // namespace
}  // namespace pardo
