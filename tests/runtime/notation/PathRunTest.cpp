#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ranges>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/notation/NotationService.h"
#include "runtime/notation/RuntimeOptionsItem.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/methods/support/UnhandledErrors.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo::paths {
namespace {

using test::UnhandledErrors;

/// Methods with notation paths, compiled by the library builder in a process of its own and run by the method
/// engine. Method 0 of class Example leaves what it found in the class variable `result`.
class PathRun : public test::DataFileTest {
protected:
    PathRun() { client.createContext(); }

    /// Builds the library of the method in a second process; false when the builder refuses it.
    bool build(std::string_view method) {
        const auto text = folder / "paths.txt";
        std::ofstream(text) << "class 5 Example\n"
                               "    variables\n"
                               "        Class variable result (Character 255) = \"\"\n"
                               "        Class variable count (Long integer) = 5\n"
                               "        Class variable label (Character 20) = \"box\"\n"
                               "    method 0 0\n"
                            << method;
        const test::Outcome outcome =
            test::run({{test::installedPath("pardolib").string(), "build", text.string(), "-o", built.string()}});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        return outcome.exitCode == 0;
    }

    /// The library as a third process writes it out again.
    std::string dumped() {
        return test::run({{test::installedPath("pardolib").string(), "dump", built.string()}}).output;
    }

    std::string run(std::string_view method) {
        if (!build(method)) return "(not built)";
        LibraryFile library(client);
        if (library.open(built.string(), {}, {}) != DataFileError::None) return "(not opened)";
        const auto example = library.findClass("Example", {.includeOrdinary = true, .includeAll = true});
        if (!example) return "(no class)";
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, example->number, 0));
        Service<MethodQueueHooks>::get().run(methodQueue());
        const MethodScope classScope(&library, example->number, 0);
        const auto item = itemNames().findItemByName(classScope.itemScope(), "result", {});
        Value value;
        if (item) currentItems().getItemValue(*item, DataType::Character, kNoSubtype, value);
        std::string result(value.toText().view());
        methodQueue().clear();
        loaded_methods::clear();
        (void)library.close();
        return result;
    }

    std::filesystem::path built = folder / "paths.lbs";
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    MethodExecutionServices execution;
    NotationService notation;
    Service<Notation>::Scope notationInstalled{notation};
    Service<ItemHooks>::Scope hooksInstalled{notation};
    UnhandledErrors reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
};

TEST_F(PathRun, VariablesAreReadAndAssignedThroughTheirGroups) {
    const struct {
        std::string method;
        std::string result;
    } cases[] = {
        {"        Calculate result as $vars.count\n", "5"},
        {"        Calculate result as $root.$vars.label\n", "box"},
        {"        Calculate $vars.count as $vars.count+1\n"
         "        Calculate result as count\n",
         "6"},
        {"        Calculate result as con($vars.label.$name,'/',$vars.1.$name,'/',$root.$vars.$name)\n",
         "label/result/$vars"},
        {"        Calculate result as $vars.$findname('label')\n", "box"},
    };
    for (const auto& [method, result] : cases) {
        EXPECT_EQ(run(method), result) << method;
        EXPECT_EQ(reports.errors, "") << method;
        reports.errors.clear();
    }
}

TEST_F(PathRun, ComputedSegmentsAreEvaluatedAtEachUse) {
    const struct {
        std::string method;
        std::string result;
    } cases[] = {
        {"        Calculate label as 'count'\n"
         "        Calculate result as $vars.[label]\n",
         "5"},
        {"        Calculate result as $vars.c[mid(label,2,1)]unt\n", "5"},
        {"        Calculate label as 'count'\n"
         "        Calculate $vars.[label] as 9\n"
         "        Calculate result as count\n",
         "9"},
        {"        Calculate label as 'count'\n"
         "        Calculate result as $vars.[``label]\n",
         "5"},
        {"        Calculate result as $vars.$findname('label').$name\n", "label"},
        {"        Calculate result as $vars.$first().$name\n", "result"},
        {"        Calculate result as con($constants.TypeCharacter,'/',$constants.$findname('typenumber').$desc)\n",
         "TypeCharacter/A number with decimal places"},
    };
    for (const auto& [method, result] : cases) {
        EXPECT_EQ(run(method), result) << method;
        EXPECT_EQ(reports.errors, "") << method;
        reports.errors.clear();
    }
}

TEST_F(PathRun, RuntimeOptionsReadAndSetTheProcessSettings) {
    const struct {
        std::string method;
        std::string result;
    } cases[] = {
        {"        Calculate result as con($runtime.$decimalsep,'/',$root.$runtime.$pathsep)\n", "46/46"},
        {"        Calculate $runtime.$runflag2 as 5\n"
         "        Calculate result as con($runtime.$runflag2,$runtime.$runflag1,$runtime.$canassign)\n",
         "100"},
        {"        Calculate result as con($runtime.$ignored1,$runtime.$spare.$canassign,$runtime.$name)\n",
         "10$runtime"},
    };
    for (const auto& [method, result] : cases) {
        EXPECT_EQ(run(method), result) << method;
        EXPECT_EQ(reports.errors, "") << method;
        reports.errors.clear();
    }
    runtimeFlags() = {};
}

TEST_F(PathRun, AnotherProcessReadsThePathsBackAsTheyWereWritten) {
    const std::string lines[] = {
        "Calculate result as $vars.c[mid(",
        "Calculate result as $runtime.$pathsep.$canassign",
        "Calculate result as $vars.1.$name",
        "Calculate result as x.y.z",
    };
    std::string method = "        Calculate result as $vars.c[mid(label,2,1)]unt\n";
    for (const std::string& line : lines | std::views::drop(1)) method += "        " + line + "\n";
    ASSERT_TRUE(build(method));
    const std::string text = dumped();
    for (const std::string& line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(PathRun, AnEscapedComputedNameCannotBeEndedByItsValue) {
    // The value would close the escape early and open another, still naming count; it names nothing instead.
    const std::string method =
        "        Calculate label as con('count``',chr(31),'``',chr(31))\n"
        "        Calculate result as $vars.[``label]\n";
    setRuntimeError(0);
    EXPECT_EQ(run(method), "");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(PathRun, AMissingMemberRaisesTheRuntimeError) {
    setRuntimeError(0);
    EXPECT_EQ(run("        Calculate result as $vars.7.$name\n"), "");
    EXPECT_EQ(currentRuntimeError().number, 25207);
    EXPECT_EQ(currentRuntimeError().text,
              "The path $vars.7.$name cannot be followed at 7: The group has no member of this number.");
}

}  // namespace
}  // namespace pardo::paths
