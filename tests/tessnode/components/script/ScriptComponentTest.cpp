#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <tuple>

#include "ScriptProject.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace {

using namespace test;
using testing::HasSubstr;

std::string script(const std::string& text) {
    return xml::parameter("Script", text);
}

Rows ordersWhere(size_t count, const std::function<bool(size_t)>& wanted) {
    Rows rows;
    for (size_t n = 0; n < count; ++n)
        if (wanted(n)) rows.push_back(order(n));
    return rows;
}

TEST(Splitter, CopiesEachRowToEveryPortWhoseRuleHolds) {
    for (const size_t count : kRowCounts) {
        TestProject project;
        std::string content = xml::input("SRC", kOrderColumns) + R"xml(<RULE PORT="even" CONDITION="id % 2 == 0"/>
            <RULE PORT="SEVENS" CONDITION="uLike('%7', SRC.id)"/><RULE PORT="ALL" CONDITION="  "/>)xml";
        const Names ports = {"EVEN", "sevens", "ALL"};
        for (const std::string& port : ports) content += xml::output(port, kOrderColumns);
        project.source("orders", kOrderColumns, makeRows(count, order));
        project.add(xml::instance("split", "DATASPLITTER", "TRANSFORM", content)).connect("orders", "SRC");
        for (const std::string& port : ports) project.sink("to" + port, kOrderColumns).connect(port, "to" + port);

        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(project.collected("toEVEN"), ordersWhere(count, [](size_t n) { return n % 2 == 0; }));
        EXPECT_EQ(project.collected("tosevens"), ordersWhere(count, [](size_t n) { return n % 10 == 7; }));
        EXPECT_EQ(project.collected("toALL"), makeRows(count, order));
    }
}

TEST(Transposer, MakesARowForEachNumberOfTheMapping) {
    const std::string mapping = xml::tableParameter("Rule", R"(
        <MAP NO="10" FROM="3" TO="2"/><MAP NO="2" FROM="1" TO="1"/>
        <MAP NO="2" TO="2" CALCULATION="SRC.name + &quot;\\&quot;"/>)");
    for (const size_t count : kRowCounts) {
        const Rows expected = makeRows(2 * count, [](size_t n) {
            return n % 2 ? Row{{}, order(n / 2)[2]} : Row{std::to_string(n / 2), "größe\\"};
        });
        EXPECT_EQ(resultOf("DATATRANSPOSER", mapping, count, {"key", "value"}), expected) << count;
    }
}

TEST(Executor, SendsTheRowsThatItsScriptWrites) {
    const std::string thirds =
        script("if (SRC.id % 3 != 1) { DST.id = SRC.id; DST.name = SRC.name; DST.note = SRC.note; }");
    for (const size_t count : kRowCounts)
        EXPECT_EQ(resultOf("EXECUTOR", thirds, count), ordersWhere(count, [](size_t n) { return n % 3 != 1; }));

    const std::string perBlock = xml::parameter("ProcessBlock", "1") + script("DST.rows = me.intab[0].rows");
    EXPECT_EQ(resultOf("EXECUTOR", perBlock, 2001, {"rows"}), (Rows{{"1000"}, {"1000"}, {"1"}}));
}

TEST(Executor, RunsOnceWithoutInputs) {
    TestProject project;
    project.add(
        xml::instance("make", "EXECUTOR", "SOURCE",
                      script("for (var n = 0; n < 3; n++, me.outrow[0]++) DST.n = n;") + xml::output("DST", {"n"})));
    ASSERT_TRUE(project.sink("result", {"n"}).connect("DST", "result").run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"0"}, {"1"}, {"2"}}));
}

TEST(Executor, ServesTwoInputsThatOneSourceFeeds) {
    constexpr size_t kCount = 30000;
    TestProject project;
    project.source("orders", kOrderColumns, makeRows(kCount, order)).sink("result", {"left", "right"});
    project.add(xml::instance("both", "EXECUTOR", "TRANSFORM",
                              script("DST.left = L.id; DST.right = R.id;") + xml::input("L", kOrderColumns) +
                                  xml::input("R", kOrderColumns) + xml::output("DST", {"left", "right"})));
    ASSERT_TRUE(project.connect("orders", "L").connect("orders", "R").connect("DST", "result").run())
        << project.error();

    Rows rows = project.collected("result");
    std::stable_partition(rows.begin(), rows.end(), [](const Row& row) { return row[0].has_value(); });
    EXPECT_EQ(rows, makeRows(2 * kCount, [](size_t n) {
                  return n < kCount ? Row{std::to_string(n), {}} : Row{{}, std::to_string(n - kCount)};
              }));
}

TEST(ScriptComponent, FailsWithTheFirstCause) {
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"EXECUTOR", script("if (SRC.id > 4999) throw 'row ' + SRC.id"), "JavaScript Exception: row 5000"},
        {"EXECUTOR", script("error('bad row ' + SRC.id); DST.id = 1"), "bad row 0"},
        {"EXECUTOR", script("if (SRC.id == 0) warn()"), "Wrong number of parameters"},
        {"EXECUTOR", script("me.output[0].setError()"), "The script set port 'DST' to error."},
        {"EXECUTOR", script("("), "SyntaxError"},
        {"EXECUTOR", xml::parameter("ScriptFile", "Missing.js"), "Script file load failed."},
        {"EXECUTOR", xml::parameter("ScriptFile", ""), "bind is not defined"},
        {"DATASPLITTER", R"(<RULE PORT="DTS" CONDITION="true"/>)", "The RULE's port 'DTS' is no output port."},
        {"DATASPLITTER", xml::input("LOOSE", {}), "A maximum of 1 input ports are allowed."},
        {"DATATRANSPOSER", xml::tableParameter("Rule", R"(<MAP FROM="4" TO="1"/>)"), "Input port 1 has no column 4."},
        {"DATATRANSPOSER", "", "No mapping defined"},
        {"DATATRANSPOSER", xml::tableParameter("Rule", R"(<MAP NO="1" FROM="1"/>)"), "MAP 1 needs a column number"},
    };
    for (const auto& [kind, content, cause] : cases) EXPECT_THAT(errorOf(kind, content), HasSubstr(cause));
}

TEST(ScriptComponent, ACancelInterruptsTheScript) {
    const TempDir folder;
    const std::string begin = "uFileWrite('', '" + (folder / "started").native() + "'); ";
    const std::pair<const char*, std::string> cases[] = {
        {"EXECUTOR", script(begin + "for (;;);")},
        {"EXECUTOR", script(begin + "sleep(1e9)")},
        {"DATACALCULATOR", "<RULE CALCULATION=\"" + begin + "for (;;);\"/>"},
    };
    std::optional<size_t> threadsBefore;
    for (const auto& [kind, content] : cases) {
        {
            TestProject project;
            addBetween(project, kind, content, 1);
            QRNClasses::CProject& loaded = project.load();
            auto outcome = std::async(std::launch::async, [&] { return project.run(); });
            EXPECT_TRUE(eventually([&] { return std::filesystem::remove(folder / "started"); }));
            loaded.cancel();
            EXPECT_FALSE(outcome.get());
            EXPECT_THAT(project.error(), testing::Not(HasSubstr("interrupted")));
        }
        // The engine of a script, and its thread, go with the component.
        if (!threadsBefore) threadsBefore = threadCount();
        EXPECT_TRUE(threadsComeDownTo(*threadsBefore)) << kind;
    }
}

}  // namespace
