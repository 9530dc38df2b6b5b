#include <dlfcn.h>
#include <gtest/gtest.h>

#include "InteropTesting.h"
#include "runtime/foundation/core/Error.h"

namespace pardo::interop {
namespace {

using testing::constant;
using testing::testExternals;
using testing::textOf;

// Row numbers as the external's section counts them, from 1 with the entry row first, so the
// commands run from 2 to 7. Their order must match the rows of the section, since runCommand
// passes the bare number.
enum Row : int16_t { ReadWrite = 2, FillList, WorkerCall, LateWorker, Fatal, Nest };

/// The test external, described and loaded, and a stand-in runtime to call it in.
class TestCommands : public ::testing::Test {
protected:
    void SetUp() override {
        setRuntimeThread(std::this_thread::get_id());
        std::optional<ExternalModule> described = ExternalModule::describe(testExternals() / "testcommands.so");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use module
        // without checking it.
        ASSERT_TRUE(described);
        module.emplace(std::move(*described));
        std::string error;
        ASSERT_TRUE(module->loadDllFunction(error)) << error;
    }

    StandInRuntime runtime;
    std::optional<ExternalModule> module;
};

TEST_F(TestCommands, AreDescribedByTheirSection) {
    EXPECT_EQ(module->section().tag, "7CMD");
    EXPECT_EQ(module->section().baseId, 1000);
    EXPECT_EQ(module->entryName(), "extmain");
    EXPECT_EQ(module->entryRow(), 1);
    // rows counts from 0, so index 1 is row 2.
    EXPECT_EQ(module->section().rows.at(1), "ReadWrite([o] Number, [o] Text, [i] Result):101");
    EXPECT_FALSE(ExternalModule::describe(testExternals() / "missing.so"));
    // A file that exists but has no such section is refused like a missing one.
    EXPECT_FALSE(ExternalModule::describe("/bin/sh"));
}

TEST_F(TestCommands, ACommandReadsItsParametersAndWritesVariables) {
    // Starts at 99, so that the 0 below shows the command has written it.
    runtime.value("#ERRCODE").setInt(99);
    runtime.variable("out");
    runtime.runCommand(*module, ReadWrite, {constant("21"), constant("text"), runtime.passVariable("out")});
    EXPECT_EQ(textOf(runtime.value("out")), "text:42");
    EXPECT_EQ(runtime.value("#ERRCODE").getNumber(), 0);
}

TEST_F(TestCommands, FieldTwoHundredAndOneGivesTheEntrysAddress) {
    runtime.runCommand(*module, ReadWrite, {constant("1"), constant("a"), runtime.passVariable("out")});
    CallFrame frame;
    // The callback answers for the innermost call on the stack, and runCommand has already taken
    // its own frame away. An empty frame stands in, and is popped before the check.
    ASSERT_TRUE(callFrames().pushFrame(&frame));
    double address = 0;
    engineCallback(static_cast<int32_t>(external::Op::GetFldNumber), external::field::kEntryAddress,
                   reinterpret_cast<intptr_t>(&address), 0, 0, 0);
    callFrames().popFrame();
    // Number fields travel as doubles, so the address is compared in that form.
    EXPECT_EQ(address, static_cast<double>(reinterpret_cast<uintptr_t>(module->entryAddress())));
}

TEST_F(TestCommands, ACommandWithTooFewParametersSetsTheErrorText) {
    runtime.runCommand(*module, ReadWrite, {constant("21")});
    EXPECT_EQ(textOf(runtime.value("#ERRTEXT")), "3 parameters expected, but only 1 given.");
}

TEST_F(TestCommands, ACommandFillsAList) {
    ListValue& list = runtime.list("target", {"number", "word"});
    runtime.runCommand(*module, FillList, {runtime.passVariable("target"), constant("3")});
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(textOf(list.copyOfCell(3, 1)), "3");
    // The accented letter is the single byte E9 of the runtime's character set, not its two UTF-8
    // bytes.
    EXPECT_EQ(textOf(list.copyOfCell(2, 2)), "r\xE9ihe");
}

TEST_F(TestCommands, AWorkerThreadsCallsAreServedWhileTheEntryWaits) {
    runtime.variable("out");
    runtime.runCommand(*module, WorkerCall, {runtime.passVariable("out")});
    EXPECT_EQ(textOf(runtime.value("out")), "from the worker");
}

TEST_F(TestCommands, AWorkerThatOutlivesItsEntryChangesNothing) {
    runtime.value("out").setText("untouched");
    runtime.runCommand(*module, LateWorker, {runtime.passVariable("out")});
    auto* answer = reinterpret_cast<int (*)()>(dlsym(reinterpret_cast<void*>(module->handle()), "lateWorkerAnswer"));
    ASSERT_NE(answer, nullptr);
    // The external keeps what its late callback was answered. A 0 and an untouched variable
    // together show that the call was turned away.
    EXPECT_EQ(answer(), 0);
    EXPECT_EQ(textOf(runtime.value("out")), "untouched");
}

TEST_F(TestCommands, AFatalErrorInAServiceEndsTheCommandAfterTheExternalReturns) {
    runtime.onCommand = [](const CommandRequest& request) -> std::optional<bool> {
        if (request.number == 76) throw FatalError(ErrorCode::OutOfMemory);
        return std::nullopt;
    };
    runtime.value("after").setText("before");
    EXPECT_THROW(runtime.runCommand(*module, Fatal, {runtime.passVariable("after")}), FatalError);
    EXPECT_EQ(textOf(runtime.value("after")), "before");  // the later ops of that call changed nothing
    // The frame is taken off the stack when the call ends by an exception too.
    EXPECT_EQ(callFrames().depth(), 0u);
}

TEST_F(TestCommands, CallsNestUpToFiftyDeep) {
    runtime.value("depth").setInt(0);
    // Each Nest issues command 76, and the handler answers it by running Nest again, so the
    // recursion has no end of its own. The frame stack stops it: fifty calls are entered and
    // counted in "depth", and the next is refused.
    runtime.onCommand = [&](const CommandRequest& request) -> std::optional<bool> {
        if (request.number != 76) return std::nullopt;
        return runtime.runCommand(*module, Nest, {runtime.passVariable("depth")}) == 0;
    };
    runtime.runCommand(*module, Nest, {runtime.passVariable("depth")});
    EXPECT_EQ(runtime.value("depth").getNumber(), 50);
    EXPECT_EQ(callFrames().depth(), 0u);
}

}  // namespace
}  // namespace pardo::interop
