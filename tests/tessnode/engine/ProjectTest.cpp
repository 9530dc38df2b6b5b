/*
 * Follows a project through bind, prepare, execute and finish, and checks the state and error text
 * it is left with when something fails, gives up or is cancelled. Most tests run an endless chain
 * of the components first, middle and last, which cannot end by itself, so a run that returns
 * proves that the failure or cancel reached the whole chain. The facade tests cover a different
 * arrangement, in which one thread posts a phase and waits while another fetches the call, answers
 * it and releases the first.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>

#include "kesbase/foundation/core/KesException.h"
#include "tessnode/engine/project/CVKTProject.h"
#include "tests/support/Subprocess.h"
#include "tests/tessnode/support/TestProject.h"

namespace QRNClasses {
namespace {

using namespace test;
using testing::HasSubstr;

TEST(Project, AFailureAnywhereEndsTheRunWithThatComponentsErrorAlone) {
    // A failure may be recorded by fail(), which returns normally, or thrown as one of several
    // exception types, including one foreign to the library. The outcome must be the same for
    // each.
    const std::function<void(CComponent&)> waysToFail[] = {
        [](CComponent& self) { self.fail("it broke"); },
        [](CComponent&) { KES_THROW("it broke"); },
        [](CComponent&) { KES_THROW_SYSTEM(kes::kDefaultCode, "it broke"); },
        [](CComponent&) { throw std::runtime_error("it broke"); },
    };
    // Measured after the first run and not before it, so threads that remain from then on belong
    // to the baseline. Threads left behind by later runs would push the count above it.
    std::optional<size_t> threadsBefore;
    for (const char* culprit : {"first", "middle", "last"}) {
        for (const auto& breakDown : waysToFail) {
            int steps = 0;
            TestProject project;
            addEndlessChain(project, [&](CComponent& self) {
                // The name is tested first, so steps counts the culprit's steps alone. Failing at
                // the tenth step means that data is already flowing when the chain breaks.
                if (self.getName() == culprit && ++steps == 10) breakDown(self);
            });
            EXPECT_FALSE(project.run());
            if (!threadsBefore) threadsBefore = threadCount();
            EXPECT_TRUE(threadsComeDownTo(*threadsBefore)) << culprit;
            EXPECT_EQ(project.load().getState(), EProjectState::Error);
            EXPECT_THAT(project.error(), HasSubstr("it broke"));
            for (const std::string name : {"first", "middle", "last"}) {
                // The neighbours stop as well, but as a consequence. Their names must not appear,
                // or the user would look for the cause in the wrong component.
                EXPECT_EQ(project.error().find("Name      : " + name) != std::string::npos, name == culprit)
                    << project.error();
            }
        }
    }
}

TEST(Project, AFailureInterruptsANeighbourThatIsBusyAwayFromItsPorts) {
    TestProject project;
    addEndlessChain(project, [](CComponent& self) {
        if (self.getName() == "last") self.fail("it broke");
        if (self.getName() == "first") {
            // first is waiting in its own code here, so releasing its ports would not wake it. The
            // failure of last has to reach it through isCancelled().
            EXPECT_TRUE(eventually([&] { return self.isCancelled(); }));
        }
    });
    EXPECT_FALSE(project.run());
}

TEST(Project, AComponentThatGivesUpSilentlyIsNoSuccess) {
    for (const char* quitter : {"first", "middle", "last"}) {
        TestProject project;
        addEndlessChain(project, [&](CComponent& self) {
            // The component cancels itself without giving a reason. The project ends in Error, not
            // in Cancelled as after a cancel of the project, and supplies a message that names the
            // component.
            if (self.getName() == quitter) self.cancel();
        });
        EXPECT_FALSE(project.run());
        EXPECT_EQ(project.load().getState(), EProjectState::Error);
        EXPECT_THAT(project.error(),
                    HasSubstr(fmt::format("Component '{}' stopped before its work was done", quitter)));
    }
}

TEST(Project, ACancelEndsARunWhileOthersWatchIt) {
    std::atomic<int> steps = 0;
    TestProject test;
    addEndlessChain(test, [&](CComponent&) { ++steps; });
    CProject& project = test.load();
    // The phases are called one by one so that execute can have its own thread while this one
    // watches and cancels.
    ASSERT_TRUE(project.bind() && project.prepare());
    auto run = std::async(std::launch::async, [&] { return project.execute(); });
    CKesMemTable performance;
    // Reads the performance data while components are still adding to it. The wait for more than
    // 2000 steps gives the event log of first time to fill up, on which the row count checked
    // below depends.
    ASSERT_TRUE(eventually([&] { return project.getPerformanceData(performance) && steps > 2000; }));
    EXPECT_EQ(project.getState(), EProjectState::Running);

    EXPECT_TRUE(project.cancel());
    EXPECT_FALSE(run.get());
    EXPECT_EQ(project.getState(), EProjectState::Cancelled);
    // A cancel is not an error: execute returns false, yet no error is recorded. Only the later
    // finish(), which a cancelled project refuses, adds one.
    EXPECT_FALSE(project.hasError());
    CKesMemTable events;
    project.getComponent("first")->getEvents(&events);
    // The log keeps a fixed number of recent events, however long the run lasted.
    EXPECT_EQ(events.getRowCount(), EventLog::kRecentEvents);

    EXPECT_FALSE(project.finish());
    EXPECT_THAT(test.error(), HasSubstr("Unable to finish a cancelled project"));
    EXPECT_TRUE(project.clear());
}

TEST(Project, ACancelBeforeTheRunIsNotForgotten) {
    TestProject test;
    addEndlessChain(test, [](CComponent&) { ADD_FAILURE() << "a component ran"; });
    CProject& project = test.load();
    // The cancel falls between prepare and execute, when nothing is running. If execute reset the
    // request on entry, the endless chain would start and never end.
    ASSERT_TRUE(project.bind() && project.prepare() && project.cancel());
    EXPECT_FALSE(project.execute());
    EXPECT_EQ(project.getState(), EProjectState::Cancelled);
}

TEST(Project, BindReportsEveryFailingComponent) {
    TestProject project;
    // Two independent faults: an unknown class type in one, and a lookup without input ports in
    // two. Finding both messages shows that bind carries on after the first failure.
    project.add(xml::instance("one", "DATAMAPPER", "nonsense", "") + xml::instance("two", "DATAMAPPER", "lookup", ""));
    EXPECT_FALSE(project.run());
    EXPECT_THAT(project.error(), HasSubstr("\nComponent : DATAMAPPER\nName      : one\nPhase     : init\n"
                                           "Operation : create\nMessage   :\nUnknown class type 'NONSENSE'.\n"));
    EXPECT_THAT(project.error(), HasSubstr("At least 1 input ports are needed."));
}

TEST(Project, NoDataIsChangedInPreparingAProjectThatHasFailed) {
    // Notes whether prepare() was called, even when it then reports failure, because prepared is
    // set before succeeds is looked at.
    struct Preparing final : CComponent {
        Preparing(bool succeeds, bool changesData) : succeeds(succeeds), changesData(changesData) {}
        bool changesDataWhilePreparing() const override { return changesData; }
        bool prepare() override { return (prepared = true) && succeeds; }
        bool step() override { return false; }
        bool succeeds, changesData, prepared = false;
    };
    CProject project;
    const auto add = [&](bool succeeds, bool changesData) {
        // The project owns the component. The plain pointer is good for looking at it as long as
        // project lives.
        return static_cast<Preparing*>(project.addComponent(std::make_unique<Preparing>(succeeds, changesData)));
    };
    // The failing component comes first, the destructive one second and the harmless one last.
    // That harmless is still prepared and destructive is not shows that the order of adding does
    // not decide: components that change data wait until the others have succeeded.
    add(false, false);
    const Preparing* destructive = add(true, true);
    const Preparing* harmless = add(true, false);
    EXPECT_FALSE(project.prepare());
    EXPECT_FALSE(destructive->prepared);
    EXPECT_TRUE(harmless->prepared);
}

TEST(Project, ThePerformanceTableAddsUpEachComponentsEvents) {
    TestProject project;
    project.source("from", {"x"}, Rows(2500, {"x"})).sink("to", {"x"}).connect("from", "to");
    ASSERT_TRUE(project.run()) << project.error();
    CKesMemTable table;
    ASSERT_TRUE(project.load().getPerformanceData(table));
    ASSERT_EQ(table.getColumnCount(), 28U);
    EXPECT_THAT(table.getStringValue(0, 0), testing::MatchesRegex("[0-9]{4}-..-.. ..:..:..\\.[0-9]{3}"));

    std::vector<std::string> lines;
    for (const Row& row : rowsOf(table)) {
        std::string& line = lines.emplace_back();
        // Picks the component name, phase and operation, then blocks and rows processed, port and
        // direction, and finally blocks in and out and rows in and out. The 2500 rows travel as 3
        // blocks, so the write line of from ends in 0|3|0|2500 and the read line of to in
        // 3|0|2500|0.
        for (const size_t column : {13, 3, 4, 18, 19, 20, 22, 24, 25, 26, 27}) line += row[column].value() + "|";
    }
    EXPECT_THAT(lines, testing::IsSupersetOf({
                           "from|init|create|0|0|||0|0|0|0|",
                           "from|perform|process|3|2500|||0|0|0|0|",
                           "from|perform|write|0|0|from|OUT|0|3|0|2500|",
                           "to|perform|read|0|0|to|IN|3|0|2500|0|",
                           "to|finish|close|0|0|||0|0|0|0|",
                       }));
    // The matcher above accepts additional lines, so the count guards against rows that are split
    // up or doubled.
    EXPECT_EQ(lines.size(), 14U);
}

TEST(ProjectFacade, APhaseWaitsUntilTheOtherSideHasAnswered) {
    CVKTProject facade;
    KesString value = "unchanged";
    EXPECT_FALSE(facade.getParam("stepCount", value));
    // step() blocks until the call is answered, so it needs a thread of its own while this one
    // plays the other side.
    auto post = std::async(std::launch::async, [&] { return facade.step(25); });

    ASSERT_TRUE(facade.waitForCall());
    // On a fresh facade, step begins by posting bind. The parameters belong to the pending call:
    // stepCount was not available before it, and its name is found in any case.
    EXPECT_EQ(facade.getCallName(), "bind");
    EXPECT_TRUE(facade.getParam("STEPCOUNT", value));
    EXPECT_EQ(value, "25");
    // Must come before finishCall(), which lets the waiting step go on and look at the outcome.
    // State 3 is what getState() then reports as Finished.
    facade.setVar("State", "3");
    facade.finishCall();

    EXPECT_TRUE(post.get());
    EXPECT_EQ(facade.getCallName(), "");
    EXPECT_EQ(facade.getState(), EProjectState::Finished);
}

TEST(ProjectFacade, NeitherSideWaitsForEver) {
    // With a patience of one millisecond, bind gives up because nobody answers. The abandoned call
    // is also withdrawn, so waitForCall finds nothing and times out in turn.
    CVKTProject facade(std::chrono::milliseconds(1));
    EXPECT_FALSE(facade.bind());
    EXPECT_FALSE(facade.waitForCall());
}

}  // namespace
}  // namespace QRNClasses
