#include <gmock/gmock.h>

#include "tests/support/FileTesting.h"
#include "tests/support/Files.h"
#include "tests/tessnode/support/Cancelling.h"

namespace {

using namespace test;
using testing::HasSubstr;

const Names kColumns = {"id", "name"};

class TextComponent : public testing::Test {
protected:
    static std::string delimited() {
        return xml::parameter("RowLength", "") + xml::parameter("RowDelimiter", "\n") +
               xml::parameter("ColDelimiter", ",") + xml::parameter("ColQuote", "\"") +
               xml::parameter("ColHeader", "1") + xml::parameter("Encoding", "UTF-8") + xml::parameter("UNICODE", "1") +
               xml::tableParameter("ColDefinition", R"(<COLDEF NAME="id" FROM="" TO=""/><COLDEF NAME="name"/>)");
    }

    void addReader(TestProject& project, const std::string& parameters) const {
        project.add(xml::instance("read", "TEXTDATAPROVIDER", "SOURCE",
                                  xml::parameter("Source", m_file) + parameters + xml::output("out", kColumns)));
        project.sink("result", kColumns).connect("out", "result");
    }

    void addWriter(TestProject& project, const std::string& parameters, const Rows& rows) const {
        project.add(xml::instance("write", "TEXTDATASINK", "DESTINATION",
                                  xml::parameter("Destination", m_file) + parameters + xml::input("in", kColumns)));
        project.source("rows", kColumns, rows).connect("rows", "in");
    }

    const TempDir m_folder;
    const std::string m_file = m_folder / "größe €.csv";
};

TEST_F(TextComponent, WritesAndReadsDelimitedFiles) {
    for (const size_t count : kRowCounts) {
        const Rows rows = makeRows(count, [](size_t n) { return Row{std::to_string(n), n % 2 ? "a,€" : "b"}; });
        std::string text = count == 0 ? "" : "\"id\",\"name\"\n";
        for (const Row& row : rows) text += fmt::format("\"{}\",\"{}\"\n", *row[0], *row[1]);

        writeFile(m_file, "what an earlier run left");
        TestProject writing;
        addWriter(writing, delimited() + xml::parameter("Append", "0"), rows);
        ASSERT_TRUE(writing.run()) << writing.error();
        EXPECT_EQ(readFile(m_file), text);

        TestProject reading;
        addReader(reading, delimited());
        ASSERT_TRUE(reading.run()) << reading.error();
        EXPECT_EQ(reading.collected("result"), rows);
    }
}

using RemoteTextComponent = WithPeers;

TEST_F(RemoteTextComponent, ARunWithoutRowsEmptiesTheFile) {
    writeFile(m_root / "a", "what an earlier run left");
    TestProject project;
    project.add(xml::instance(
        "write", "TEXTDATASINK", "DESTINATION",
        xml::parameter("Destination", ftp("a").toUtf8()) + xml::parameter("Append", "0") + xml::input("in", kColumns)));
    project.source("rows", kColumns, {}).connect("rows", "in");
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(readFile(m_root / "a"), "");
}

TEST_F(RemoteTextComponent, ACancelEndsADownloadFromAServerThatStalls) {
    TestProject project;
    project.add(xml::instance("read", "TEXTDATAPROVIDER", "SOURCE",
                              xml::parameter("Source", http("stalled").toUtf8()) + xml::parameter("RowLength", "") +
                                  xml::parameter("ColDelimiter", ",") + xml::output("out", kColumns)));
    project.sink("result", kColumns).connect("out", "result");
    expectToEndOnCancel(project);
}

TEST_F(TextComponent, AppendsByDefault) {
    writeFile(m_file, "id,name\n");
    TestProject project;
    addWriter(project, delimited() + xml::parameter("ColQuote", ""), {{"1", "x"}});
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(readFile(m_file), "id,name\n1,x\n");
}

TEST_F(TextComponent, ReadsFixedWidthRecordsAfterSkippedOnes) {
    writeFile(m_file, "-----01abc02def");
    TestProject project;
    addReader(project,
              xml::parameter("RowLength", "5") + xml::parameter("RowSkip", "1") + xml::parameter("BlockSize", "1") +
                  xml::tableParameter("ColDefinition",
                                      R"(<COLDEF NAME="id" FROM="1" TO="2"/><COLDEF NAME="name" FROM="3" TO="5"/>)"));
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"01", "abc"}, {"02", "def"}}));
}

TEST_F(TextComponent, AReaderSaysWhatIsWrong) {
    writeFile(m_file, "id,name\n1,a\n2,\xFF\n");
    const std::pair<std::string, const char*> cases[] = {
        {"", "The line length is invalid"},
        {xml::parameter("Source", ""), "Missing filename."},
        {xml::parameter("Class", "TRANSFORM"), "Invalid component type: 'TEXTDATAPROVIDER'"},
        {xml::output("spare", {}), "Not all ports have been connected."},
        {delimited() + xml::parameter("Source", "/no/such.csv"), "/no/such.csv"},
        {delimited(), "ecord 3"},
    };
    for (const auto& [parameters, reason] : cases) {
        TestProject project;
        addReader(project, parameters);
        EXPECT_FALSE(project.run());
        EXPECT_THAT(project.error(), HasSubstr(reason));
    }
}

TEST_F(TextComponent, AFullDiskFailsTheRunEvenForOneRow) {
    TestProject project;
    addWriter(project, delimited() + xml::parameter("Destination", "/dev/full"), {{"1", "x"}});
    EXPECT_FALSE(project.run());
    EXPECT_THAT(project.error(), HasSubstr("No space left on device"));
}

}  // namespace
