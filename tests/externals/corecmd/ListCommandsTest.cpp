#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

enum ListCommand : int16_t {
    DeleteDoubles = 25,
    ListXmlify = 45,
    ListToString,
    StringToList,
    ConstructXml = 48,
    ReplaceSubstring = 66,
    EventLogNew = 67,
    EventLogWrite,
    EventLogClose,
    EventLogList,
    EventLogListClear,
};

class ListCommands : public ExternalTest {
protected:
    ListCommands() : ExternalTest(test::installedPath("external/corecmd.so")) {}

    pardo::ListValue& table(std::string_view name, const std::vector<std::vector<std::string>>& rows,
                            size_t columns = 0) {
        std::vector<std::string> names;
        for (size_t column = 0; column < std::max(columns, rows.empty() ? 0 : rows.front().size()); ++column)
            names.push_back(std::string(name) + std::to_string(column));
        pardo::ListValue& list = runtime.list(name, names);
        for (const auto& row : rows) {
            (void)list.appendRow();
            for (size_t column = 0; column < row.size(); ++column)
                list.setCellAt(list.rowCount(), static_cast<int>(column + 1), Value::ofText(row[column]));
        }
        return list;
    }
    std::string cell(std::string_view list, int row, int column) {
        return textOf(runtime.list(list).copyOfCell(row, column));
    }

    Parameters newSession(const std::string& job) {
        Parameters parameters;
        for (int k = 1; k <= 13; ++k) parameters.push_back(text(k == 5 ? job : "h" + std::to_string(k)));
        parameters.push_back(out("handle"));
        return parameters;
    }
    void writeEvent(const std::string& handle, const std::string& event, const std::string& message) {
        run(EventLogWrite, {text(handle), text("phase"), text("sub"), text("state"), text(event), text("1"), text("2"),
                            text("3"), text("4"), text("5"), text(message)});
        expectSuccess();
    }
};

TEST_F(ListCommands, ListXmlifyEscapesValuesAndNotNames) {
    table("source", {{"5", "a<b"}, {"\t\x01\xE4", ""}});
    table("names", {{"id"}, {"txt"}});
    Value null;
    null.setNull(pardo::DataType::Character, 0);
    runtime.list("source").setCellAt(2, 2, null);
    run(ListXmlify, {runtime.passVariable("source"), runtime.passVariable("names"), out("xml"), text("NULL")});
    expectSuccess();
    EXPECT_EQ(variable("xml"),
              "<row><id>5</id><txt>a&lt;b</txt></row><row><id>&#0009;&lt;01&gt;&#0228;</id><txt>NULL</txt></row>");
}

TEST_F(ListCommands, AListTravelsThroughHexadecimalTextAndBack) {
    table("source", {{"a", "b"}, {"c", ""}});
    run(ListToString, {runtime.passVariable("source"), out("text"), text("0")});
    EXPECT_EQ(variable("text"), "61:62:;63::;");
    table("target", {}, 2);
    run(StringToList, {text("61:62:;63::;"), runtime.passVariable("target"), out("columns"), out("rows"), text("0")});
    EXPECT_EQ(cell("target", 1, 2), "b");
    EXPECT_EQ(cell("target", 2, 1), "c");
    EXPECT_EQ(variable("rows"), "2");
    EXPECT_EQ(variable("columns"), "2");
    table("partial", {}, 2);
    run(StringToList, {text("61:62"), runtime.passVariable("partial"), out("columns"), out("rows"), text("0")});
    EXPECT_EQ(cell("partial", 1, 1), "a");
    EXPECT_EQ(cell("partial", 1, 2), "");
}

TEST_F(ListCommands, DeleteDoublesKeysOnTheGivenColumnsWithoutTrailingBlanks) {
    table("data", {{"x", "1"}, {"x ", "2"}, {"y", "3"}});
    run(DeleteDoubles, {runtime.passVariable("data"), text("0")});
    EXPECT_EQ(runtime.list("data").rowCount(), 3);
    run(DeleteDoubles, {runtime.passVariable("data"), text("1")});
    ASSERT_EQ(runtime.list("data").rowCount(), 2);
    EXPECT_EQ(cell("data", 2, 2), "3");
}

TEST_F(ListCommands, ReplaceSubstringDecodesTokensOnly) {
    const std::pair<std::string, std::string> cases[][2] = {
        {{"a;b", "<59>"}, {"<13><10>", "a\r\nb"}},
        {{"<b>x", "<b>x"}, {"y", "y"}},
    };
    for (const auto& c : cases) {
        run(ReplaceSubstring, {text(c[0].first), text(c[0].second), text(c[1].first), out("result")});
        EXPECT_EQ(variable("result"), c[1].second);
    }
    runtime.value("null").setNull(pardo::DataType::Character, 0);
    run(ReplaceSubstring, {runtime.passVariable("null"), text("a"), text("b"), out("result")});
    EXPECT_TRUE(runtime.value("result").isNull());
}

TEST_F(ListCommands, EventLogRowsCarryTheirSessionAndIntervals) {
    run(EventLogNew, newSession("first"));
    const std::string first = variable("handle");
    run(EventLogNew, newSession("second"));
    const std::string second = variable("handle");
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "2");
    writeEvent(first, "0", "a");
    writeEvent(second, "1", "b");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    writeEvent(first, "1", "c");
    writeEvent(first, "0", "d");
    table("events", {}, 31);
    run(EventLogList, {runtime.passVariable("events")});
    expectSuccess();
    ASSERT_EQ(runtime.list("events").rowCount(), 4);
    EXPECT_EQ(cell("events", 1, 12), "first");
    EXPECT_EQ(cell("events", 2, 12), "second");
    EXPECT_EQ(cell("events", 1, 6), "VKT");
    EXPECT_EQ(cell("events", 1, 23), "0");  // the event before the state
    EXPECT_EQ(cell("events", 1, 24), "state");
    EXPECT_EQ(cell("events", 3, 25), "0");
    EXPECT_GE(std::stoi(cell("events", 4, 25)), 250);
    EXPECT_EQ(cell("events", 4, 31), "d");
    EXPECT_EQ(cell("events", 1, 3), cell("events", 1, 2).substr(0, 10));

    run(EventLogClose, {text(first)});
    run(EventLogWrite, {text(first), text(""), text(""), text(""), text("0"), text(""), text(""), text(""), text(""),
                        text(""), text("")});
    expectError(15, "Invalid session handle '1'");
    run(EventLogNew, newSession("third"));
    EXPECT_EQ(variable("handle"), "1");
    run(EventLogListClear);
    run(EventLogList, {runtime.passVariable("events")});
    EXPECT_EQ(runtime.list("events").rowCount(), 0);
}

TEST_F(ListCommands, ConstructXmlWritesTheTreeOfTheFirstRoot) {
    table("nodes", {{"1", "", "root", ""},
                    {"2", "1", "item", "a b<&"},
                    {"3", "2", "leaf", ""},
                    {"", "1", "id", "7"},
                    {"9", "0", "second", ""}});
    run(ConstructXml, {runtime.passVariable("nodes"), text("UTF-8"), out("xml")});
    expectSuccess();
    EXPECT_EQ(variable("xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root id=\"7\">\r\n<item>a&#x0020;b&#x003C;&amp;\r\n"
              "<leaf/>\r\n</item>\r\n</root>\r\n");
    table("cycle", {{"1", "", "root", ""}, {"2", "3", "a", ""}, {"3", "2", "b", ""}, {"2", "1", "c", ""}});
    run(ConstructXml, {runtime.passVariable("cycle"), text("UTF-8"), out("xml")});
    expectSuccess();
    run(ConstructXml, {runtime.passVariable("nodes"), text("no such encoding"), out("xml")});
    expectError(15, "Conversion Failed");
}

TEST_F(ListCommands, ConstructXmlWritesATreeOfAnyDepth) {
    constexpr int kDepth = 100000;
    std::vector<std::vector<std::string>> rows;
    for (int node = 1; node <= kDepth; ++node)
        rows.push_back({std::to_string(node), std::to_string(node - 1), "n", ""});
    table("chain", rows);
    run(ConstructXml, {runtime.passVariable("chain"), text("UTF-8"), out("xml")});
    expectSuccess();
    const std::string xml = variable("xml");
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<n>\r\n<n>\r\n")) << xml.substr(0, 80);
    // The deepest node is written as one tag, and every one above it closes after it.
    EXPECT_NE(xml.find("<n>\r\n<n/>\r\n</n>\r\n</n>\r\n"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</n>\r\n</n>\r\n"));
}

}  // namespace
}  // namespace externals::testing
