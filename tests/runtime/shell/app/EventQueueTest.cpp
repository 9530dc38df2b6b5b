/*
 * Runs the event queue with events that add their name to a log when they run, so the log shows
 * the order in which a queue let them go. The fixture owns that log, and the events hold only a
 * reference to it. Some tests fill queues of their own. Others post to the shared main and method
 * queues, which the fixture empties when a test ends. Further tests cover serial numbers and calls
 * deferred to an object that may be gone by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {
namespace {

/// An event that notes its name when it runs, and may wait or be an enter-data event.
class Noting final : public Event {
public:
    Noting(std::vector<std::string>& log, std::string name, EventKind kind = EventKind::Command, bool ready = true)
        : Event(kind), m_log(log), m_name(std::move(name)), m_ready(ready) {}
    bool ready() const override { return m_ready; }
    // The copy writes to the same log as the original, so a test sees what a cloned queue ran.
    std::unique_ptr<Event> clone() const override { return std::make_unique<Noting>(m_log, m_name, kind(), m_ready); }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_ready;
};

class Queues : public ::testing::Test {
protected:
    // The body runs before the log is destroyed, so no event left in a shared queue outlives the
    // log it refers to or runs in the next test.
    ~Queues() override {
        mainEventQueue().clear();
        methodQueue().clear();
    }
    std::unique_ptr<Event> noting(std::string name, EventKind kind = EventKind::Command, bool ready = true) {
        return std::make_unique<Noting>(log, std::move(name), kind, ready);
    }
    std::vector<std::string> log;
};

TEST_F(Queues, PostsAtTheBackStayAheadOfTheFirstEnterDataEvent) {
    EventQueue queue;
    queue.postBack(noting("a"));
    queue.postBack(noting("entry", EventKind::WindowOpen));
    queue.postBack(noting("b"));
    queue.postFront(noting("first"));
    queue.postBack(noting("second entry", EventKind::WindowOpen));
    // Goes in before "second entry", which by now stands ahead of "entry": an enter-data event is
    // itself placed before the first one queued, so the two run in reverse order of posting.
    queue.postBack(noting("c"));
    while (queue.runOne()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "a", "b", "c", "second entry", "entry"}));
    // Once the enter-data events have gone, posts append again.
    queue.postBack(noting("d"));
    queue.postBack(noting("e"));
    log.clear();
    while (queue.runOne()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"d", "e"}));
}

TEST_F(Queues, AWaitingHeadHoldsUpEverythingBehindIt) {
    EventQueue queue;
    queue.postBack(noting("waits", EventKind::Command, false));
    queue.postBack(noting("ready"));
    // The head alone decides: "ready" could run, but it stands second and must not overtake.
    EXPECT_FALSE(queue.hasReadyEvent());
    EXPECT_FALSE(queue.runOne());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.size(), 2u);
}

TEST_F(Queues, PostsToTheMainQueueGoToTheRedirectWhileItIsSet) {
    EventQueue running;
    running.postBack(noting("queued"));
    {
        const QueueRedirect redirect(&running);
        mainEventQueue().postFront(noting("front"));
        mainEventQueue().postBack(noting("back"));
    }
    mainEventQueue().postBack(noting("main"));
    while (running.runOne()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"front", "queued", "back"}));
    // Just "main", posted after the redirect's scope ended, is in the main queue itself.
    EXPECT_EQ(mainEventQueue().size(), 1u);
}

TEST_F(Queues, ACloneKeepsTheOrderAndARemovedEventKeepsItsQueue) {
    EventQueue queue;
    for (const char* name : {"x", "y", "z"}) queue.postBack(noting(name));
    std::unique_ptr<Event> copy = queue.clone();
    auto& copied = static_cast<EventQueue&>(*copy);
    while (copied.runOne()) {
    }
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y", "z"}));
    // Running the copy took nothing from the original, which still holds x, y and z; its second
    // event is y.
    Event* middle = queue.first()->next();
    std::unique_ptr<Event> taken = queue.remove(*middle);
    EXPECT_EQ(taken->queue(), &queue);
    EXPECT_FALSE(queue.containsEvent(*taken));
    EXPECT_EQ(queue.size(), 2u);
}

TEST_F(Queues, SerialNumbersCountFromOne) {
    // Starts the count again, since events made earlier in the same process have already used up
    // numbers.
    resetEventSerials();
    const Noting first(log, "1");
    const Noting second(log, "2");
    EXPECT_EQ(first.serial(), 1u);
    EXPECT_EQ(second.serial(), 2u);
}

/// A shell whose mode cannot be left, as while the debugger holds it.
class StuckMode final : public ShellHost {
public:
    bool modeFlag() const override { return true; }
    bool leaveMode() override { return false; }
};

TEST_F(Queues, TheMethodQueueDropsAPostWhileItsModeCannotBeLeft) {
    StuckMode stuck;
    const Service<ShellHost>::Scope scope(stuck);
    // The mode is set and leaving it fails, so neither kind of post gets in.
    methodQueue().postFront(noting("dropped"));
    methodQueue().postBack(noting("dropped too"));
    EXPECT_TRUE(methodQueue().isEmpty());
}

/// A window object that notes the calls made of it.
class CalledWindow final : public WindowObject {
public:
    explicit CalledWindow(std::vector<std::string>& log) : WindowObject(1), m_log(log) {}
    void doCommand(int32_t command, int32_t first, int32_t second) override {
        m_log.push_back(std::to_string(command) + "/" + std::to_string(first) + "/" + std::to_string(second));
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(Queues, ADeferredCallReachesOnlyTheObjectItWasMadeFor) {
    auto window = std::make_unique<CalledWindow>(log);
    EventQueue queue;
    queue.postBack(std::make_unique<ObjectCallEvent>(*window, 7, 1, 2));
    queue.postBack(std::make_unique<ObjectCallEvent>(*window, 8));
    queue.runOne();
    EXPECT_EQ(log, (std::vector<std::string>{"7/1/2"}));
    // The call with command 8 is still queued when its window goes. The replacement writes to the
    // same log, so a call that reached it would show as a second line.
    window.reset();
    // A new object may take the old one's address; the call still goes nowhere.
    auto replacement = std::make_unique<CalledWindow>(log);
    queue.runOne();
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace pardo
