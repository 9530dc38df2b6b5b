/*
 * Runs the .txt examples of one folder and compares what each leaves in a class variable with the
 * text promised on its first line. runExample() builds the example into a library, opens it
 * through the fixture's client, runs its method and reads the variable back before closing. Errors
 * gather in reports, which has to be empty after each example.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/methods/support/UnhandledErrors.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

constexpr std::string_view kExpectMark = "# expect: ";

using test::UnhandledErrors;

/// The libraries of the examples are built by the builder, in a process of its own, and run here through the method
/// queue and the data client.
class MethodRun : public test::DataFileTest {
protected:
    MethodRun() { client.createContext(); }

    /// What method 0 of class Example leaves in its class variable `result`.
    std::string runExample(const std::filesystem::path& text) {
        const auto built = folder / (text.stem().string() + ".lbs");
        EXPECT_TRUE(test::buildLibraryFile(text, built));
        LibraryFile library(client);
        // The texts in parentheses take the place of a result, so the comparison in the test fails
        // and names the step that was reached.
        if (library.open(built.string(), {}, {}) != DataFileError::None) return "(not opened)";
        const std::optional<ClassNumber> example = test::runClassMethod(library, "Example", 0);
        EXPECT_TRUE(example);
        if (!example) return "(no class)";
        EXPECT_TRUE(methodQueue().isEmpty());
        const std::string result = test::classVariableText(library, *example, "result").value_or("(no result)");
        // The library is local to this call, so queued and loaded methods are dropped while it is
        // still open.
        methodQueue().clear();
        discardAllLoadedMethods();
        (void)library.close();
        return result;
    }

    DataFileServer server;
    // Refers to a client obtained from server, so server has to be declared first, and services
    // after both.
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    MethodExecutionServices execution;
    UnhandledErrors reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
};

TEST_F(MethodRun, Examples) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::sourcePath("examples/methods"))) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream text(entry.path());
        std::string first;
        std::getline(text, first);
        // The substr() below relies on the mark being there: "# expect: 42" leaves "42", and
        // trailing spaces count.
        ASSERT_TRUE(first.starts_with(kExpectMark));
        EXPECT_EQ(runExample(entry.path()), first.substr(kExpectMark.size()));
        EXPECT_EQ(reports.errors, "");
        reports.errors.clear();
        ++examples;
    }
    // Without a minimum, a folder with no .txt files would pass with nothing compared.
    EXPECT_GE(examples, 5);
}

}  // namespace
}  // namespace pardo
