#include <optional>

#include "ScriptProject.h"
#include "tests/tessnode/support/Cancelling.h"

namespace {

using namespace test;
using testing::HasSubstr;

std::string rule(const std::string& target, const std::string& calculation) {
    return "<RULE VARIABLE=\"" + target + "\" CALCULATION=\"" + xml::escaped(calculation) + "\"/>";
}

TEST(Calculator, CopiesFirstAndThenCalculatesEachRow) {
    const std::string rules = rule("DST.loud", "uUpper(name) + DST.note") + rule("DST.note", "SRC.note") +
                              rule("", "var twice = SRC.id * 2;") + rule("", "") +
                              rule("DST.even", "id % 2 ? null : twice") + rule("", "if (id == 1) DST.note = 'one';");
    for (const size_t count : kRowCounts) {
        const Rows expected = makeRows(count, [](size_t n) {
            const Cell note = order(n)[2];
            return Row{
                "GRÖSSE" + note.value_or("null"), n == 1 ? "one" : note, n % 2 ? Cell() : std::to_string(2 * n), {}};
        });
        EXPECT_EQ(resultOf("DATACALCULATOR", rules, count, {"loud", "note", "even", "unset"}), expected) << count;
    }
}

TEST(Calculator, LeavesNothingOfAnEarlierBlockInALaterOne) {
    const Rows result = resultOf("DATACALCULATOR", rule("", "if (id < 1000) DST.id = 'early';"), 30000, {"id"});
    EXPECT_EQ(result, makeRows(30000, [](size_t n) { return Row{n < 1000 ? Cell("early") : Cell()}; }));
}

/// A cell's column is looked up once for the rows of a block; a rule that changes the table's columns makes it new.
TEST(Calculator, WritesACellAfterARuleHasResizedTheTable) {
    const std::string rules = rule("DST.b", "'early'") +
                              rule("", "if (iRow == 0) tabOut.resizeTable(1, tabOut.rows);") +
                              rule("DST.a", "SRC.id + '.'") + rule("DST.b", "DST.a + '!'");
    const Rows result = resultOf("DATACALCULATOR", rules, 2500, {"a", "b"});
    EXPECT_EQ(result, makeRows(2500, [](size_t n) { return Row{std::to_string(n) + ".", std::to_string(n) + ".!"}; }));
}

/// A number that a rule gives a column is spelt as the language spells it.
TEST(Calculator, WritesNumbersAsScriptsSpellThem) {
    const char* const numbers[] = {"0.1 + 0.2",   "1e21",  "123456789012345680000",
                                   "-0",          "1 / 3", "5e-7",
                                   "0.000001",    "NaN",   "-Infinity",
                                   "2 ** 31",     "-5",    "1.5e300",
                                   "SRC.id * 1.5"};
    std::string rules;
    Names columns;
    for (size_t index = 0; index < std::size(numbers); ++index) {
        const std::string number = "n" + std::to_string(index);
        const std::string text = "t" + std::to_string(index);
        rules +=
            rule("DST." + number, numbers[index]) + rule("DST." + text, std::string("String(") + numbers[index] + ")");
        columns.insert(columns.end(), {number, text});
    }
    const Rows result = resultOf("DATACALCULATOR", rules, 3, columns);
    ASSERT_EQ(result.size(), 3U);
    for (const Row& row : result) {
        for (size_t index = 0; index < std::size(numbers); ++index)
            EXPECT_EQ(row[2 * index], row[2 * index + 1]) << numbers[index];
    }
    EXPECT_EQ(result[1][0], "0.30000000000000004");
    EXPECT_EQ(result[1][2], "1e+21");
}

TEST(Calculator, GetsOptionsAsValuesOnOneLine) {
    const std::string content = xml::parameter("Debug", "\"; throw 1; \\\n€") +
                                rule("DST.id", "me.options.DEBUG + typeof me.options.SCRIPT + typeof error");
    EXPECT_EQ(resultOf("DATACALCULATOR", content, 1, {"id"}), (Rows{{"\"; throw 1; \\ €undefinedundefined"}}));
}

TEST(Calculator, ColumnsMayHaveTheNamesOfGlobals) {
    const Names columns = {"String", "Math", "me"};
    TestProject project;
    project.source("from", columns, {{"a", "-2", "c"}}).sink("result", {"all"});
    project.add(xml::instance("calc", "DATACALCULATOR", "TRANSFORM",
                              rule("DST.all", "uUpper(String) + uAbs(Math) + SRC.me") + xml::input("SRC", columns) +
                                  xml::output("DST", {"all"})));
    ASSERT_TRUE(project.connect("from", "SRC").connect("DST", "result").run()) << project.error();
    EXPECT_EQ(project.collected("result"), Rows{{"A2c"}});
}

TEST(Calculator, FailsWithTheCause) {
    const std::pair<std::string, const char*> cases[] = {
        {rule("DST.nothing", "SRC.id"), "Output attribute 'DST.nothing' not found."},
        {rule("DST.id", "1") + rule("DST.nothing", "SRC.id * 2"), "Output attribute 'DST.nothing' not found."},
        {rule("DST.id", "1") + rule("DST.name", "1 +"), "\nin RULE 2: DST.name = 1 +"},
        {rule("DST.id", "SRC.id") + rule("", "var a,\nb;") + rule("DST.name", "id < 5000 ? 1 : missing") +
             rule("DST.note", "1"),
         "missing is not defined\nin RULE 3 for input row 5001: DST.name = id < 5000 ? 1 : missing"},
        {rule("DST.id", "uAbs(name)") + rule("DST.name", "1"), "is not a number.\nin RULE 1 for input row 1:"},
        {rule("DST.id", "uDate(name)") + rule("DST.name", "1"), "\nin RULE 1 for input row 1:"},
        {R"(<RULE PORT="DST" CONDITION="true"/>)", "takes no RULE with a PORT"},
    };
    for (const auto& [rules, cause] : cases) EXPECT_THAT(errorOf("DATACALCULATOR", rules), HasSubstr(cause));

    TestProject project;
    EXPECT_FALSE(project.add(xml::instance("calc", "DATACALCULATOR", "TRANSFORM", "")).run());
    EXPECT_THAT(project.error(), HasSubstr("Component has no input connection."));
}

constexpr size_t kManyWorkers = 8;

TEST(CalculatorWorkers, GiveTheRowsInTheirOrder) {
    const std::string rules = rule("DST.id", "SRC.id") + rule("DST.name", "SRC.name.toUpperCase() + '/' + SRC.id") +
                              rule("DST.note", "note == null ? 'none' : Math.max(SRC.note.length, 0)");
    for (const size_t workers : {size_t{1}, kManyWorkers}) {
        const WorkerSetting setting(workers);
        for (const size_t count : {0, 1, 1000, 1001, 30000}) {
            const Rows expected = makeRows(count, [](size_t n) {
                return Row{std::to_string(n), "GRÖSSE/" + std::to_string(n), n % 3 ? "4" : "none"};
            });
            EXPECT_EQ(resultOf("DATACALCULATOR", rules, count), expected) << workers << " workers, " << count;
        }
    }
}

TEST(CalculatorWorkers, LeaveARuleThatKeepsStateOnOneThread) {
    const WorkerSetting setting(kManyWorkers);
    const std::string counted[] = {
        rule("DST.id", "globalThis.total = (globalThis.total || 0) + 1"),
        rule("DST.id", "(function () { return globalThis.n = (globalThis.n || 0) + 1; })()"),
        rule("total", "(typeof total == 'number' ? total : 0) + 1") + rule("DST.id", "total"),
        rule("DST.id", "SRC.name.constructor.constructor('return globalThis.k = (globalThis.k || 0) + 1')()"),
        rule("DST.id", "SRC['name']['constructor']['constructor']('return globalThis.m = (globalThis.m || 0) + 1')()"),
    };
    for (const std::string& rules : counted) {
        const Rows result = resultOf("DATACALCULATOR", rules, 30000, {"id"});
        EXPECT_EQ(result, makeRows(30000, [&](size_t n) { return Row{std::to_string(n + 1)}; })) << rules;
    }
}

TEST(CalculatorWorkers, ACancelEndsAMatchThatBacktracksForAges) {
    const std::string rules = rule("DST.id", "uMatches('" + std::string(40, 'a') + "c', '(a+)+')");
    for (const size_t workers : {size_t{1}, kManyWorkers}) {
        const WorkerSetting setting(workers);
        TestProject project;
        addBetween(project, "DATACALCULATOR", rules, 30000);
        expectToEndOnCancel(project);
    }
}

TEST(CalculatorWorkers, EndTheRunWithTheErrorOfAMiddleBlock) {
    const WorkerSetting setting(kManyWorkers);
    const std::string rules = rule("DST.id", "SRC.id") + rule("DST.name", "SRC.id < 12345 ? 1 : SRC.id.missing.length");
    EXPECT_THAT(errorOf("DATACALCULATOR", rules), HasSubstr("\nin RULE 2 for input row 12346: DST.name = "));
    const std::string last = rule("DST.id", "SRC.id") + rule("DST.name", "SRC.id < 19999 ? 1 : SRC.id.missing.length");
    EXPECT_THAT(errorOf("DATACALCULATOR", last), HasSubstr("\nin RULE 2 for input row 20000: DST.name = "));
}

/// The script engine keeps a pool of its own for the whole process, started with the first context; every thread that a
/// run starts beyond it ends with the run, however the run ends.
TEST(CalculatorWorkers, LeaveNoThreadBehindAfterAFailureOrACancel) {
    const WorkerSetting setting(kManyWorkers);
    const std::string failing =
        rule("DST.id", "SRC.id") + rule("DST.name", "SRC.id < 12345 ? 1 : SRC.id.missing.length");
    const std::string stalling = rule("DST.id", "uMatches('" + std::string(40, 'a') + "c', '(a+)+')");
    std::optional<size_t> threadsBefore;
    for (int round = 0; round < 2; ++round) {
        EXPECT_THAT(errorOf("DATACALCULATOR", failing), HasSubstr("in RULE 2 for input row 12346"));
        {
            TestProject project;
            addBetween(project, "DATACALCULATOR", stalling, 30000);
            expectToEndOnCancel(project);
        }
        if (!threadsBefore) threadsBefore = threadCount();
        EXPECT_TRUE(threadsComeDownTo(*threadsBefore)) << "round " << round;
    }
}

/// A rule may read an output column that an earlier rule of its row has set, or one that no rule has set yet.
TEST(CalculatorWorkers, ARuleThatReadsAnotherOutputColumnGivesTheSerialResult) {
    const std::string rules = rule("DST.id", "DST.name + '!'") + rule("DST.name", "SRC.name.toUpperCase()") +
                              rule("DST.note", "DST.name + SRC.id");
    Rows serial;
    {
        const WorkerSetting setting(1);
        serial = resultOf("DATACALCULATOR", rules, 30000);
    }
    const WorkerSetting setting(kManyWorkers);
    EXPECT_TRUE(resultOf("DATACALCULATOR", rules, 30000) == serial);
    EXPECT_EQ(serial.back(), (Row{"null!", "GRÖSSE", "GRÖSSE29999"}));
}

}  // namespace
