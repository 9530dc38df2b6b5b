/*
 * Tests the script engine from its callers' side: completion values, error reports, compiled
 * handles, script files, bracket expansion, interruption and work on several threads. Scripts run
 * by one test share an engine, so globals set by one are there for the next. The fixture's run()
 * returns the result or, after a failure, the error text, and both can be compared as strings. The
 * last test looks the other way, at a native function that calls back into the runtime.
 */
#include <array>
#include <filesystem>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "ScriptFixture.h"
#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/foundation/core/KesException.h"
#include "tests/support/Files.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Script = test::ScriptFixture;

// Linux keeps one entry per thread of the process in this folder, so counting entries counts
// threads.
auto threadCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

TEST_F(Script, StartsNothingUntilThereIsAScript) {
    const auto before = threadCount();
    KesString result = "kept";
    // An empty script succeeds without writing a result, and text without brackets has nothing to
    // evaluate. Neither these calls nor an interrupt may start a thread.
    EXPECT_TRUE(m_engine.evaluate("test", 1, "", result));
    EXPECT_EQ(result, "kept");
    EXPECT_TRUE(m_engine.evaluateSquareBracket("test", 1, "plain", result));
    m_engine.interrupt();
    EXPECT_EQ(threadCount(), before);
}

TEST_F(Script, GivesCompletionValuesAsText) {
    // Scripts run in sloppy mode: an undeclared name can be assigned, and 010 is octal 8. The
    // continuation of a promise runs after the completion value is taken, so its script still
    // gives 1, but before the next script, which reads 5.
    expectValues({
        {"1 + 2", "3"},
        {"7 / 2", "3.5"},
        {"null", "<null>"},
        {"var a = 1", "undefined"},
        {"undeclared = 010", "8"},
        {"'12 €'", "12 €"},
        {"Promise.resolve(5).then(function (x) { a = x; }); a", "1"},
        {"a", "5"},
    });
    for (const auto& [script, expected] : {std::pair{"1 == 1", true}, {"'true'", true}, {"1", false}}) {
        // Starts as the opposite of what is expected, so an evaluation that leaves it unwritten is
        // noticed. The text 'true' counts as true, the number 1 does not.
        bool value = !expected;
        EXPECT_TRUE(m_engine.evaluate("test", 1, script, value));
        EXPECT_EQ(value, expected) << script;
    }
}

TEST_F(Script, AnErrorNamesItsLineAndPosition) {
    EXPECT_EQ(run("missing()"),
              "failed: ReferenceError: missing is not defined. . Script name:test\n Script:\nmissing()\n");
    EXPECT_THAT(run("1;\n2;\nthrow 'up'"), HasSubstr("up in scriptline 3. "));
    EXPECT_THAT(run("1;\nuDate('garbage')"), HasSubstr("'garbage' in scriptline 2. "));

    EXPECT_FALSE(m_engine.evaluate("test", 10, "1;\n2 + ;"));
    EXPECT_THAT(lastError(), HasSubstr(" in scriptline 11 at position 4. . Script name:test"));
    KesString message;
    // getErrorInfo() appends the number to the text already held here.
    KesString line = "line ";
    KesString position;
    KesString lineText;
    m_engine.getErrorInfo(message, line, position, lineText);
    EXPECT_TRUE(message.startsWith("SyntaxError"));
    EXPECT_EQ(line, "line 11");
    EXPECT_EQ(position, "4");

    // The next successful run clears the error.
    EXPECT_EQ(run("1"), "1");
    EXPECT_FALSE(m_engine.hasError());
}

TEST_F(Script, KeepsSecretsOutOfErrors) {
    EXPECT_THAT(run("connect('UID=me;PWD=hunter2')"), Not(HasSubstr("hunter2")));
    // Errors normally quote the script; for a confidential one they must leave its text out.
    m_engine.setConfidential(true);
    EXPECT_THAT(run("hunter2"), AllOf(StartsWith("failed"), Not(HasSubstr("hunter2"))));
}

TEST_F(Script, HoldsManyObjectsAndSurvivesRunawayRecursion) {
    EXPECT_EQ(
        run("var all = []; for (var i = 0; i < 1e6; i++) all.push({id: i, name: 'row ' + i, a: 1, b: 2}); all.length"),
        "1000000");
    expectFailures({{"function down() { return down() + 1; } down()", "InternalError: too much recursion"}});
    // The runaway recursion ends as an ordinary error, and globals made before it are still
    // intact.
    EXPECT_EQ(run("all[999999].name"), "row 999999");
}

TEST(Scripts, PreparedOnOneThreadAndRunOnOthersKeepTheirOwnGlobals) {
    std::array<CKesScript, 8> engines;
    for (size_t i = 0; i < engines.size(); ++i) ASSERT_TRUE(engines[i].setGlobal("total", i));

    std::vector<std::jthread> threads;
    for (CKesScript& engine : engines) {
        threads.emplace_back([&engine] {
            // December lies in the fourth quarter, so 100 rounds add 400 to each engine's own
            // start value: engine 3 ends at 403.
            for (int i = 0; i < 100; ++i) EXPECT_TRUE(engine.evaluate("test", 1, "total += uQuarter('2005-12-01')"));
        });
    }
    // Destroying a jthread joins it, so all scripts have finished before the totals are read.
    threads.clear();

    for (size_t i = 0; i < engines.size(); ++i) {
        KesString total;
        EXPECT_TRUE(engines[i].evaluate("test", 1, "total", total));
        EXPECT_EQ(total.toUtf8(), std::to_string(i + 400));
    }
}

TEST_F(Script, AnotherThreadCanInterruptLoopsAndSleeps) {
    // These cover a loop that catches exceptions, a very long sleep, a loop inside a promise's
    // continuation, and continuations that keep queuing new ones.
    for (const char* endless :
         {"for (;;) try { for (;;); } catch (e) {}", "uSleep(1e12)", "Promise.resolve().then(() => { for (;;); })",
          "function again() { Promise.resolve().then(again); } again(); again(); again()"}) {
        // A promise can be fulfilled only once, so each round makes its own and defines started()
        // anew. The script calls that function first, which ensures that the interrupt meets a
        // running script.
        std::promise<void> started;
        const kes::ScriptFunction signal[] = {{"started", [&](kes::ScriptCall&) { started.set_value(); }}};
        ASSERT_TRUE(m_engine.defineFunctions(signal));
        auto outcome = std::async(std::launch::async, [&] { return run(std::string("started(); ") + endless); });
        started.get_future().wait();
        m_engine.interrupt();
        EXPECT_EQ(outcome.get(), "failed: The script was interrupted.");

        // An interrupt stays in force until resume(), even for scripts started later.
        EXPECT_EQ(run("1"), "failed: The script was interrupted.");
        m_engine.resume();
        EXPECT_EQ(run("1"), "1");
    }
}

TEST_F(Script, AFailingContinuationOfAPromiseFailsItsScript) {
    // In the second script the species constructor supplies a resolve function that throws, so the
    // exception has no promise to land in and surfaces as uncaught.
    expectFailures({
        {"var later = Promise.resolve(); later.then(() => toHex('x')); later.then(() => later = 0)", "Could not parse"},
        {"later.constructor = {[Symbol.species]: function (start) { start(() => { throw 'up'; }, () => {}); }};"
         "later.then()",
         "uncaught exception: up"},
    });
    // Had the second continuation of the first script still run after the failure, later would be
    // the number 0.
    EXPECT_EQ(run("typeof later"), "object");
}

TEST_F(Script, ExpandsBracketsFromTheRight) {
    ASSERT_EQ(run("n = 0; nested = '<[1 + 1]>'; self = '[self]'; n"), "0");
    // The rightmost opening bracket is expanded first, and its value goes back into the text
    // before the next. So [[1]+1] turns into [1+1] and then 2, and [++n][++n] gives 21 because the
    // right one counts first. Brackets inside a value are expanded again, null and empty ones
    // vanish, and unpaired ones stay.
    const Case cases[] = {
        {"a[1+1]b", "a2b"},  {"[[1]+1]", "2"}, {"[++n][++n]", "21"}, {"x[]y[null]", "xy"},
        {"[nested]", "<2>"}, {"a[x", "a[x"},   {"a]x[", "a]x["},     {"€['12 €']", "€12 €"},
    };
    KesString result;
    for (const auto& [text, expected] : cases) {
        EXPECT_TRUE(m_engine.evaluateSquareBracket("test", 1, KesString::fromUtf8(text), result)) << text;
        EXPECT_EQ(result.toUtf8(), expected);
    }
    EXPECT_FALSE(m_engine.evaluateSquareBracket("test", 1, "[missing] [2]", result));
    // The right bracket was already replaced when the left one failed, and the result keeps that
    // state.
    EXPECT_EQ(result, "[missing] 2");
    // The value of self is its own bracket again, so expansion could go on forever and has to end
    // in an error.
    EXPECT_FALSE(m_engine.evaluateSquareBracket("test", 1, "[self]", result));
    EXPECT_THAT(lastError(), HasSubstr("without end"));
}

TEST_F(Script, RunsCompiledScriptsAnyNumberOfTimes) {
    CKesScript::Handle handle = -1;
    EXPECT_FALSE(m_engine.compile("test", 1, "", handle));
    EXPECT_FALSE(m_engine.compile("test", 1, "(", handle));
    EXPECT_EQ(handle, -1);

    KesString result;
    ASSERT_TRUE(m_engine.compile("test", 1, "var runs = (runs || 0) + 1; runs", handle));
    // The handle must stay usable however many other scripts are compiled in between.
    for (int i = 0; i < 300; ++i) run("'pushes the others out of the cache " + std::to_string(i) + "'");
    // The global runs outlives each execution, so the first gives 1 and the second 2.
    EXPECT_TRUE(m_engine.execute(handle, result) && m_engine.execute(handle, result));
    EXPECT_EQ(result, "2");
    EXPECT_FALSE(m_engine.execute(handle + 1, result));
    // An unknown handle sets the result to null instead of leaving the 2 from before.
    EXPECT_TRUE(result.isNull());
}

TEST_F(Script, RunsFilesAndSaysWhatWentWrong) {
    const test::TempDir folder;
    const auto runFile = [&](const std::string& name, const char* content) {
        // A null content writes no file, which is how the missing one is tested.
        if (content) test::writeFile(folder / name, content);
        KesString result;
        return m_engine.compileFile(KesString::fromUtf8((folder / name).native()), result) ? result.toUtf8()
                                                                                           : lastError();
    };
    EXPECT_EQ(runFile("größe.js", "function twice(x) { return 2 * x; } twice(2)"), "4");
    EXPECT_EQ(run("twice(4)"), "8");
    EXPECT_THAT(runFile("missing.js", nullptr), StartsWith("Script file load failed. '"));
    // The leading line break moves the error to the second line.
    EXPECT_THAT(runFile("syntax.js", "\n("),
                AllOf(StartsWith("Cannot compile scriptfile '"), HasSubstr("scriptline 2")));
    EXPECT_THAT(runFile("throws.js", "throw 'up'"), StartsWith("Cannot execute script '"));
    EXPECT_EQ(run("uScriptLoad('./SYSTEM.js')"), "undefined");
}

TEST_F(Script, EvaluatesSqlExpressions) {
    KesString result;
    EXPECT_TRUE(m_engine.dbevaluate("1 + 1", result));
    EXPECT_FALSE(m_engine.dbevaluate("1 +", result));
    // The faulty expression left the earlier result in place. A value of NULL counts as failure
    // too, but does not hinder the next evaluation.
    EXPECT_EQ(result, "2");
    EXPECT_FALSE(m_engine.dbevaluate("NULL", result));
    EXPECT_TRUE(m_engine.dbevaluate("1 + 1", result));
}

TEST_F(Script, IsFoundFromItsContext) {
    EXPECT_EQ(CKesScript::getEnginefromContext(m_engine.getContext()), &m_engine);
    EXPECT_THROW(CKesScript::getEnginefromContext(nullptr), KesException);
}

}  // namespace

namespace {

// The callback is a plain function without captures, so it passes on its thread through this
// variable.
std::thread::id s_servedOn;

int16_t recordingCallback(int32_t /*op*/, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    s_servedOn = std::this_thread::get_id();
    return 7;
}

}  // namespace

TEST_F(Script, ANativeThatCallsTheRuntimeIsServedByTheThreadInsideTheExternal) {
    int16_t answer = 0;
    const kes::ScriptFunction callBack[] = {
        {"callBack", [&](kes::ScriptCall&) { answer = TestFlag(recordingCallback); }}};
    ASSERT_TRUE(m_engine.defineFunctions(callBack));
    // Has to live across run(): the script's native calls the runtime, and the callback must
    // arrive on the thread that holds this object.
    const kes::ExternalCall inside;
    EXPECT_EQ(run("callBack(); 1"), "1");
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(s_servedOn, std::this_thread::get_id());
}
