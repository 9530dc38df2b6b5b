/*
 * Runs the library commands as methods of a real class, against an application that opens real
 * files in a temporary folder. The constructor writes the libraries and opens the one whose class
 * Example holds the methods; run executes one of them and reads back its variable result. What the
 * commands did is judged from that text, from the names of the open libraries and from the errors
 * noted. Start-up methods are only queued, so a test that needs one to have run empties the queue
 * itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ApplicationHarness.h"
#include "platform/File.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/shell/app/LibraryOpening.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/methods/LibraryCommands.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/NotedAlerts.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// Keeps the errors that no handler took.
class UnhandledErrors : public MethodQueueHost {
public:
    void reportError(int32_t number, std::string_view /*message*/) override { errors.push_back(number); }
    std::vector<int32_t> errors;
};

/// The flag that methods read is the engine's, and start-up methods go to the method queue, as in the program.
class EngineFlag final : public MethodEngineLink {
public:
    // In this class execution() is the free function; in the fixture below a member of that name
    // hides it.
    bool commandFlag() const override { return execution().commandFlag; }
    void setCommandFlag(bool on) override { execution().commandFlag = on; }
    bool postMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber,
                    std::span<const Value> parameters) override {
        auto instance = std::make_unique<MethodInstance>(&library, classNumber, methodNumber);
        instance->setParameters(parameters);
        // The parameters are set before this, since the move leaves instance null. Nothing runs
        // here: the method waits at the front until the queue is run.
        methodQueue().postFront(std::move(instance));
        return true;
    }
};

class LibraryCommands : public ::testing::Test {
protected:
    LibraryCommands() {
        registerLibraryCommands();
        build("second", "class 5 Second\n");
        build("third", "class 5 Third\n");
        const std::string at = folder.path().native();
        // A test picks a method by its number. Those judged by the flag end by storing #F in
        // result, which reads 1 when the command succeeded. Method 2 stores the error code
        // instead, to show that it goes on after the failure, and method 3 stores nothing because
        // it is expected to stop at its only command. In method 5 the list in brackets is
        // evaluated before it is passed, so 2+3 arrives as 5.
        build("opener",
              "class 5 Example\n"
              "    variables\n"
              "        Class variable result (Character 255) = \"\"\n"
              "    method 0 0\n"
              "        Open library (Keep others without start-up menu) {" +
                  at +
                  "/second.lbs,SECOND}\n"
                  "        Open library (Keep others without start-up menu,Without start-up method) {" +
                  at +
                  "/third.lbs}\n"
                  "        Calculate result as #F\n"
                  "    method 1 1\n"
                  "        Close library {second}\n"
                  "        Close library {NOSUCH}\n"
                  "        Calculate result as #F\n"
                  "    method 2 2\n"
                  "        Open library {" +
                  at +
                  "/missing.lbs}\n"
                  "        Calculate result as con(\"after \",#ERRCODE)\n"
                  "    method 3 3\n"
                  "        Open library {}\n"
                  "    method 4 4\n"
                  "        Create library (Keep others without start-up menu) {" +
                  at +
                  "/made.lbs,MADE}\n"
                  "        Calculate result as #F\n"
                  "    method 5 5\n"
                  "        Open library (Keep others without start-up menu) {" +
                  at +
                  "/greeted.lbs,GREETED (\"from \",2+3)}\n"
                  "    method 6 6\n"
                  "        Prompt for library (Keep others without start-up menu) {}\n"
                  "        Calculate result as #F\n");
        build("greeted",
              "class 5 Startup\n"
              "    variables\n"
              "        Class variable greeting (Character 40) = \"\"\n"
              "    method 0 0\n"
              "        Parameter first (Character 20)\n"
              "        Parameter second (Number)\n"
              "        Calculate greeting as con(first,second)\n");
        // The files above must exist before a method names them. This library is opened first,
        // which puts OPENER at the head of the names that the tests compare.
        opener = application.open(folder / "opener.lbs");
        // A constructor cannot hold a fatal assertion, so after a failure the test still goes on
        // and run has to check for null.
        EXPECT_TRUE(opener);
    }
    // Queued instances are made with a library's address, so they go before application and its
    // libraries do.
    ~LibraryCommands() override { methodQueue().clear(); }

    void build(const std::string& name, const std::string& text) { test::builtLibrary(folder.path(), name, text); }

    /// Runs a method of class Example and gives what it leaves in `result`.
    std::string run(int32_t method) {
        if (!opener) return {};
        const std::optional<ClassNumber> example = test::runClassMethod(*opener, "Example", method);
        EXPECT_TRUE(example);
        if (!example) return {};
        return test::classVariableText(*opener, *example, "result").value_or("");
    }

    test::TempDir folder;
    ApplicationHarness application{folder.path()};
    MethodEngineServices services{dataClient()};
    MethodExecutionServices execution;
    EngineFlag flag;
    Service<MethodEngineLink>::Scope installedFlag{flag};
    UnhandledErrors reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
    LibraryFile* opener = nullptr;
};

TEST_F(LibraryCommands, OpenUnderTheGivenOrDerivedNameAndCloseByName) {
    // The first library is given the name SECOND; the other is given none, and third.lbs becomes
    // THIRD.
    EXPECT_EQ(run(0), "1");
    EXPECT_EQ(application.libraryNames(), (std::vector<std::string>{"OPENER", "SECOND", "THIRD"}));
    EXPECT_EQ(run(1), "1");  // a name that no library has closes nothing and still succeeds
    EXPECT_EQ(application.libraryNames(), (std::vector<std::string>{"OPENER", "THIRD"}));
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(LibraryCommands, CreateMakesTheFileAndOpensItUnderItsName) {
    EXPECT_EQ(run(4), "1");
    EXPECT_TRUE(std::filesystem::exists(folder / "made.lbs"));
    EXPECT_EQ(application.libraryNames(), (std::vector<std::string>{"OPENER", "MADE"}));
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(LibraryCommands, AFileThatDoesNotOpenSetsTheErrorItemsAndAnEmptyNameStopsTheMethod) {
    // Two further libraries are opened first so that a wrong closing would show in the names.
    ASSERT_EQ(run(0), "1");
    // The method goes on with the error in its error items; the refused open closed nothing, although it did not
    // ask to keep the others.
    const std::string after = run(2);
    EXPECT_TRUE(after.starts_with("after 1")) << after;
    EXPECT_EQ(application.libraryNames(), (std::vector<std::string>{"OPENER", "SECOND", "THIRD"}));
    EXPECT_TRUE(reports.errors.empty());
    (void)run(3);
    EXPECT_EQ(reports.errors, std::vector<int32_t>{kStandardErrorBase + 8115});
}

/// A file chosen in the dialog that does not open is named once before the dialog asks again.
TEST_F(LibraryCommands, PromptingTellsOfAFileThatDoesNotOpenOnceAndOpensTheNextChosen) {
    test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    const std::filesystem::path junk = folder / "junk.lbs";
    // The file exists but holds plain text, so it is the opening that fails and not the search for
    // the file.
    platform::replaceFile(junk, "no library");
    ::setenv("QUELVANE_FILE_CHOICES", (junk.native() + "\n" + (folder / "second.lbs").native() + "\n").c_str(), 1);
    // The variable holds one choice a line, taken in order: the junk file is refused, then
    // second.lbs opens and sets the flag.
    EXPECT_EQ(run(6), "1");
    ::unsetenv("QUELVANE_FILE_CHOICES");
    ASSERT_EQ(alerts.texts.size(), 1u) << alerts.texts.back();
    EXPECT_NE(alerts.texts[0].find(junk.native()), std::string::npos) << alerts.texts[0];
    EXPECT_EQ(application.libraryNames(), (std::vector<std::string>{"OPENER", "SECOND"}));
}

TEST_F(LibraryCommands, TheListAfterTheLibraryTextGoesToItsStartupMethod) {
    // Method 5 never assigns result, so it keeps its initial value.
    EXPECT_EQ(run(5), "");
    Library* greeted = openLibraryNamed("GREETED");
    ASSERT_TRUE(greeted);
    // postMethod only queues the start-up method, so the queue is run here before greeting is
    // read.
    Service<MethodQueueHooks>::get().run(methodQueue());
    const auto startup = greeted->findClass("Startup", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(startup);
    EXPECT_EQ(test::classVariableText(*greeted, startup->number, "greeting").value_or(""), "from 5");
    EXPECT_TRUE(reports.errors.empty());
}

}  // namespace
}  // namespace pardo
