#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/notation/NotationService.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/methods/support/UnhandledErrors.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace test {

/// Methods with notation paths, compiled by the library builder in a process of its own and run by the method
/// engine. Method 0 of class Example, which the library text of the test begins, leaves what it found in the class
/// variable `result`.
class MethodRuns : public DataFileTest {
protected:
    MethodRuns() { client.createContext(); }

    /// The text of the library, with the method's lines as method 0 of class Example.
    virtual std::string libraryText(std::string_view method) const = 0;
    /// Class Example with the one variable `result`, the method's lines as its method 0.
    static std::string exampleClass(std::string_view method) {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "    method 0 0\n" +
               std::string(method);
    }
    /// Told of the library while the method runs.
    virtual void libraryOpen(pardo::Library* /*library*/) {}

    /// Builds the library of the method in a second process; false when the builder refuses it.
    bool build(std::string_view method) {
        const auto text = folder / "paths.txt";
        writeFile(text, libraryText(method));
        const testing::AssertionResult outcome = buildLibraryFile(text, built);
        EXPECT_TRUE(outcome);
        return static_cast<bool>(outcome);
    }

    /// Builds the library again from a text of it, such as its dump; a failure carries the builder's message.
    testing::AssertionResult rebuiltFrom(std::string_view text) {
        const auto source = folder / "again.txt";
        writeFile(source, text);
        return buildLibraryFile(source, built);
    }
    /// The library as another process writes it out.
    std::string dumped() { return test::run({{installedPath("pardolib").string(), "dump", built.string()}}).output; }

    std::string run(std::string_view method) { return build(method) ? runBuilt() : "(not built)"; }
    /// Runs method 0 of Example in the library built last, and gives what it left in `result`.
    std::string runBuilt() {
        using namespace pardo;
        LibraryFile library(client);
        if (library.open(built.string(), {}, {}) != DataFileError::None) return "(not opened)";
        libraryOpen(&library);
        const std::optional<ClassNumber> example = runClassMethod(library, "Example", 0);
        if (!example) return "(no class)";
        const std::string result = classVariableText(library, *example, "result").value_or("");
        methodQueue().clear();
        discardAllLoadedMethods();
        libraryOpen(nullptr);
        EXPECT_EQ(library.close(), DataFileError::None);
        return result;
    }

    struct Case {
        std::string method;
        std::string result;
    };
    /// Runs each method and compares its result; none may leave an error that no handler took.
    void expectResults(std::span<const Case> cases) {
        for (const auto& [method, result] : cases) {
            EXPECT_EQ(run(method), result) << method;
            EXPECT_EQ(reports.errors, "") << method;
            reports.errors.clear();
        }
    }

    std::filesystem::path built = folder / "paths.lbs";
    pardo::DataFileServer server;
    pardo::DataClient& client = server.connect();
    pardo::MethodEngineServices services{client};
    pardo::MethodExecutionServices execution;
    pardo::paths::NotationService notation;
    pardo::Service<pardo::Notation>::Scope notationInstalled{notation};
    pardo::Service<pardo::ItemHooks>::Scope hooksInstalled{notation};
    pardo::Service<pardo::ObjectTransfer>::Scope transferInstalled{notation};
    UnhandledErrors reports;
    pardo::Service<pardo::MethodQueueHost>::Scope installedReports{reports};
};

}  // namespace test
