/*
 * Follows an open-class event from the call that posts it, through the main event queue, to the
 * opener registered for its code. Openers and the queue are shared by the whole process, so each
 * test runs the queue itself and whatever it registers is removed again. The last test covers
 * report runs, which need an open data file: the event asks the host to open it, goes back into
 * the queue once and then either prints or ends quietly.
 */
#include "runtime/library/views/OpenClassEvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

class CountingDesktop final : public Desktop {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

/// A host that permits design and leaves the opening of classes to the default: an open-class event.
class DesigningHost final : public ClassOperationHost {
public:
    bool designPermitted(const Library& /*library*/) override { return true; }
};

// The opener captures the fixture, so the destructor must take it out before the members go. It
// also empties the queue, since an event left there would still refer to this test's library.
class OpenClassEvents : public test::DataFileTest {
protected:
    OpenClassEvents() {
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
        EXPECT_EQ(library.createClass("Tools", LibraryClassKind::Menu, tools), DataFileError::None);
        registerClassOpener(kMethodEditor, [this](const ClassRef& ref, int position) {
            opened.push_back({ref.number, position});
        });
    }
    ~OpenClassEvents() override {
        registerClassOpener(kMethodEditor, {});
        mainEventQueue().clear();
    }
    void runQueue() {
        // Runs until the queue is empty, which includes events posted by those that run. It ends
        // only if no event keeps posting itself again.
        while (mainEventQueue().runOne()) {
        }
    }

    static constexpr int kMethodEditor = 200;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    ClassNumber tools = 0;
    std::vector<std::pair<ClassNumber, int>> opened;
    CountingDesktop desktop;
    Service<Desktop>::Scope desk{desktop};
    DesigningHost host;
    Service<ClassOperationHost>::Scope hosting{host};
};

TEST_F(OpenClassEvents, AClassOpensWhenItsEventRunsAfterTheWorkThatAsked) {
    ClassRef ref{&library, tools};
    // The 7 is the position handed to the operation, and it has to arrive at the opener unchanged
    // by way of the event's argument.
    ASSERT_EQ(doClassOperation(ref, class_operation::kMethodDesign, std::nullopt, 7), 0);
    EXPECT_TRUE(opened.empty()) << "nothing opens inside the operation";
    runQueue();
    EXPECT_EQ(opened, (std::vector<std::pair<ClassNumber, int>>{{tools, 7}}));

    const OpenClassEvent event(kMethodEditor, ref, 3);
    const std::unique_ptr<Event> copy = event.clone();
    // The clone comes back as the base type; the cast proves that the derived event was copied and
    // gives access to its own values.
    const auto* same = dynamic_cast<const OpenClassEvent*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->code(), kMethodEditor);
    EXPECT_EQ(same->classRef().number, tools);
    EXPECT_EQ(same->argument(), 3);
    EXPECT_EQ(same->kind(), EventKind::OpenClass);
}

TEST_F(OpenClassEvents, ACodeThatNothingOpensBeeps) {
    // No opener is registered for 123. The event is still accepted and only turns into a beep when
    // it runs.
    OpenClassEvent::post(123, {&library, tools});
    runQueue();
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_TRUE(opened.empty());
}

/// A host whose report runs can read their records once the data file has been opened, and records the commands.
/// With `opening`, the data file opens as command 52 would before the work posted after it.
class ReportHost final : public ClassOperationHost {
public:
    bool designPermitted(const Library& /*library*/) override { return true; }
    bool printsDirectly() override { return dataFileOpen; }
    void postApplicationCommand(int command) override {
        commands.push_back(command);
        // Once open, the file stays open. With `opening` it opens as soon as the command is
        // posted, which is before the waiting report run gets its second turn.
        dataFileOpen = dataFileOpen || (opening && command == OpenClassEvent::kOpenDataFileCommand);
    }
    bool dataFileOpen = false;
    bool opening = false;
    std::vector<int> commands;
};

TEST_F(OpenClassEvents, AReportThatCannotReadItsRecordsYetRunsOnceTheDataFileIsOpenAndOnlyThen) {
    ReportHost reports;
    // Declared after the host that it installs, so it ends first and the service never refers to a
    // destroyed host.
    const Service<ClassOperationHost>::Scope reporting(reports);
    ASSERT_NO_FATAL_FAILURE(test::buildLibraryText(library, "class 3 Invoices\n"));
    const ClassRef invoices{&library, library.findClass("Invoices", {})->number};
    std::vector<ClassNumber> printed;
    registerClassOpener(OpenClassEvent::kReportRun,
                        [&](const ClassRef& ref, int /*position*/) { printed.push_back(ref.number); });
    const auto runOnce = [] { return mainEventQueue().runOne(); };

    OpenClassEvent::post(OpenClassEvent::kReportRun, invoices);
    // Only one event is run, to stop between the two turns: the run has asked for the data file
    // and is queued again, but has not printed.
    ASSERT_TRUE(runOnce());
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(reports.commands, std::vector<int>{OpenClassEvent::kOpenDataFileCommand});
    reports.dataFileOpen = true;
    runQueue();
    EXPECT_EQ(printed, std::vector<ClassNumber>{invoices.number}) << "it ran again behind the opening";

    // An opening that was cancelled leaves the run waiting no more: it ends without asking again.
    reports.dataFileOpen = false;
    reports.commands.clear();
    OpenClassEvent::post(OpenClassEvent::kReportRun, invoices);
    runQueue();
    // The second turn finds the file still closed and gives up. One command, no further print and
    // an empty queue show that it neither asked again nor went on waiting.
    EXPECT_EQ(reports.commands.size(), 1U);
    EXPECT_EQ(printed.size(), 1U);
    EXPECT_EQ(mainEventQueue().size(), 0U);

    reports.dataFileOpen = true;
    reports.commands.clear();
    OpenClassEvent::post(OpenClassEvent::kReportRun, invoices);
    runQueue();
    EXPECT_EQ(printed.size(), 2U) << "at once";
    EXPECT_TRUE(reports.commands.empty());
    EXPECT_EQ(desktop.beeps, 0);

    // Printing the class asks for the data file once, whether the opening is cancelled or opens it.
    ClassRef printing = invoices;
    // The cancelled opening comes first because the prints add up over the whole test: the count
    // stays at 2 in that round and reaches 3 in the next.
    for (const bool opens : {false, true}) {
        reports.dataFileOpen = false;
        reports.opening = opens;
        reports.commands.clear();
        ASSERT_EQ(doClassOperation(printing, class_operation::kPrint), 0);
        runQueue();
        EXPECT_EQ(reports.commands, std::vector<int>{OpenClassEvent::kOpenDataFileCommand}) << opens;
        EXPECT_EQ(printed.size(), opens ? 3U : 2U);
    }
    // This opener refers to local variables of the test, so it is removed before they go out of
    // scope.
    registerClassOpener(OpenClassEvent::kReportRun, {});
}

}  // namespace
}  // namespace pardo
