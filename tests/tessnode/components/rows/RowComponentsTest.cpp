#include <gmock/gmock.h>

#include "tests/tessnode/support/TestProject.h"

namespace {

using namespace test;
using testing::HasSubstr;

const Names kThree = {"a", "b", "c"};

Rows threeColumns(size_t count) {
    return makeRows(count, [](size_t n) { return Row{std::to_string(n), "bä", n % 3 ? Cell("€") : Cell()}; });
}

void addMapper(TestProject& project, const std::string& rules, const Rows& left, const Rows& right) {
    project.source("left", kThree, left).source("right", kThree, right).sink("result", kThree);
    project.add(xml::instance("map", "DATAMAPPER", "TRANSFORM",
                              xml::tableParameter("Rule", rules) + xml::input("one", kThree) +
                                  xml::input("two", kThree) + xml::output("out", kThree)));
    project.connect("left", "one").connect("right", "two").connect("out", "result");
}

TEST(DataMapper, RearrangesEachInputByItsOwnRules) {
    for (const size_t count : kRowCounts) {
        const Rows left = threeColumns(count);
        TestProject project;
        addMapper(project,
                  R"(<MAP PORT="one" FROM="3" TO="1"/><MAP PORT="ONE" FROM="1" TO="3"/><MAP PORT="ONE" FROM="1" TO="5"/>
                              <MAP PORT="TWO" FROM="1" TO="2"/><MAP PORT="NONE" FROM="0" TO="0"/>)",
                  left, {{"x", "y", "z"}});
        ASSERT_TRUE(project.run()) << project.error();
        Rows result = project.collected("result");
        EXPECT_EQ(std::erase(result, Row{{}, "x", {}}), 1U);
        EXPECT_EQ(result, makeRows(count, [&](size_t n) { return Row{left[n][2], {}, left[n][0]}; }));
    }
}

TEST(DataMapper, RefusesRulesThatMakeNoSense) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "No mapping defined"},
        {R"(<MAP PORT="ONE" FROM="0" TO="1"/>)", "Column map value 0 for source is zero or negative (0)."},
        {R"(<MAP PORT="ONE" FROM="1" TO="-2"/>)", "Column map value 0 for destination is zero or negative (-2)."},
        {R"(<MAP PORT="ONE" FROM="4" TO="1"/>)", "Input port 1 has no column 4."},
        {R"(<MAP FROM="1" TO="1"/>)", "No such column with name: PORT"},
    };
    for (const auto& [rules, reason] : cases) {
        TestProject project;
        addMapper(project, rules, threeColumns(1), {});
        EXPECT_FALSE(project.run());
        EXPECT_THAT(project.error(), HasSubstr(reason));
    }
}

Rows mapCharacters(const std::string& pairs, const Rows& rows) {
    TestProject project;
    project.source("from", kThree, rows).sink("result", kThree);
    project.add(xml::instance("map", "CHARMAPPER", "TRANSFORM",
                              xml::tableParameter("Mapping", pairs) +
                                  xml::tableParameter("Exclude", R"(<MAP NAME="a"/>)") + xml::input("in", kThree) +
                                  xml::output("out", kThree)));
    project.connect("from", "in").connect("out", "result");
    EXPECT_TRUE(project.run()) << project.error();
    return project.collected("result");
}

TEST(CharMapper, AppliesThePairsInOrderOutsideExcludedColumns) {
    constexpr size_t kManyWorkers = 8;
    for (const size_t workers : {size_t{1}, kManyWorkers}) {
        const WorkerSetting setting(workers);
        for (const size_t count : kRowCounts) {
            Rows expected = threeColumns(count);
            for (Row& row : expected) row = {row[0], "ccc", row[2] ? Cell("") : Cell()};
            EXPECT_EQ(
                mapCharacters(R"(<MAP FROM="ä" TO="bb"/><MAP FROM="b" TO="c"/><MAP FROM="1" TO="!"/><MAP FROM="€"/>)",
                              threeColumns(count)),
                expected)
                << workers << " workers, " << count;
        }
    }
}

TEST(CharMapper, ReadsCharactersSpeltByCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"<0x41><66>", "AB"},
        {" <13> <10> ", "\r\n"},
        {"<u0x00E9><u233><0xE9>", "ééé"},
        {"<u0x0001F600>", "😀"},
        {"<u128512>", "😀"},
        {"<u2000000>", ""},
        {"<65", "<65"},
        {"<65>x", "<65>x"},
        {"x<65>", "x<65>"},
        {"<br>", "<br>"},
        {" ", " "},
    };
    for (const auto& [written, meant] : cases) {
        const Rows result =
            mapCharacters(fmt::format(R"(<MAP FROM="-" TO="{}"/>)", xml::escaped(written)), {{"", "-", "plain"}});
        EXPECT_EQ(result, (Rows{{"", meant, "plain"}})) << written;
    }
}

void addLookup(TestProject& project, const std::string& parameters, const Names& lookupColumns = {"key", "value"}) {
    project.add(xml::instance("look", "DATALOOKUP", "LOOKUP",
                              xml::parameter("KeyAttribute", "key") + xml::parameter("ValueAttribute", "value") +
                                  parameters + xml::input("data", {"key", "value"}) +
                                  xml::input("pairs", lookupColumns) + xml::output("out", {"key", "value"})));
    project.sink("result", {"key", "value"}).connect("out", "result");
}

TEST(Lookup, GivesTheFirstValueOfAKeyOrTheDefault) {
    const std::pair<std::string, const char*> defaults[] = {{xml::parameter("DefaultValue", "–"), "–"},
                                                            {xml::parameter("DefaultMethod", "1"), "a"}};
    for (const auto& [parameter, fallback] : defaults) {
        TestProject project;
        addLookup(project, parameter);
        project.source("rows", {"key"}, {{"A"}, {"a"}, {"null"}, {"empty"}, {"ü"}});
        project.source("table", {"key", "value"}, {{"A", "1"}, {"A", "2"}, {"null", {}}, {"empty", ""}, {"ü", "€"}});
        project.connect("rows", "data").connect("table", "pairs");
        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(project.collected("result"),
                  (Rows{{"A", "1"}, {"a", fallback}, {"null", {}}, {"empty", ""}, {"ü", "€"}}));
    }
}

TEST(Lookup, OneSourceMayFeedBothInputs) {
    for (const size_t count : kRowCounts) {
        TestProject project;
        addLookup(project, xml::parameter("LookupSize", "1"));
        project.source("both", {"key", "value"}, makeRows(count, [](size_t n) {
                           return Row{std::to_string(n / 2), std::to_string(n)};
                       }));
        project.connect("both", "data").connect("both", "pairs");
        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(project.collected("result"), makeRows(count, [](size_t n) {
                      return Row{std::to_string(n / 2), std::to_string(n / 2 * 2)};
                  }));
    }
}

TEST(RowComponents, MakeNoUnicodeColumnOfTextThatNeedsNone) {
    const Names columns = {"key", "value"};
    TestProject project;
    addLookup(project, xml::parameter("DefaultValue", "ä"));
    project.source("rows", columns, {{"a", "b"}, {"x", "y"}}).source("table", columns, {{"a", "1"}});
    project.add(xml::instance("map", "CHARMAPPER", "TRANSFORM",
                              xml::tableParameter("Mapping", R"(<MAP FROM="x" TO="ß"/>)") +
                                  xml::input("unmapped", columns) + xml::output("mapped", columns)));
    project.custom("check", xml::input("checked", columns), [](QRNClasses::CComponent& self) {
        return self.consumeBlock([](CKesTableView& block) {
            for (const size_t column : {0, 1}) EXPECT_NE(block.getPhysDataType(column), eColumnDataType::Unicode);
            return true;
        });
    });
    project.connect("rows", "unmapped").connect("mapped", "data").connect("table", "pairs").connect("out", "checked");
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"a", "1"}, {"ß", "ä"}}));
}

TEST(Lookup, SaysWhatIsWrong) {
    const std::tuple<std::string, Names, const char*> cases[] = {
        {xml::parameter("KeyAttribute", "KEY"), {"k", "v"}, "Key attribute (KEY) is not part of the port schema."},
        {xml::parameter("ValueAttribute", ""), {"k", "v"}, "Value attribute () is not part of the port schema."},
        {xml::parameter("LookupSize", "0"), {"k", "v"}, "LookupSize must be a positive number"},
        {"", {"k"}, "Lookup data needs at least two columns"},
    };
    for (const auto& [parameter, columns, reason] : cases) {
        TestProject project;
        addLookup(project, parameter, columns);
        project.source("both", {"key", "value"}, {{"k", "v"}}).connect("both", "data").connect("both", "pairs");
        EXPECT_FALSE(project.run());
        EXPECT_THAT(project.error(), HasSubstr(reason));
    }
}

}  // namespace
