/*
 * Builds search classes and system tables from text with the installed program, then checks the
 * dump and the rows that the opened library holds. Search lines come in two forms, "lines" and
 * "terms", and a text that names neither has its form worked out from its lines. RowTableSource
 * reads the stored lines row by row, while the system table's block is read as raw bytes. Broken
 * texts must be refused with the place of the fault.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/library/classes/ClassData.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// A system table, a file class and a search class over it, in the order in which a dump writes them.
constexpr std::string_view kTablesText =
    "class 13 #COLORS\n"
    "    block\n"
    "        000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "        FF80\n"
    "class 1 Accounts\n"
    "    field amount (Long integer)\n"
    "    field code (Character   10)\n"
    "class 4 Big accounts\n"
    "    variables\n"
    "        Class variable limit (Number) = 100\n"
    "    settings 1 0 500\n"
    "    form lines\n"
    "    file Accounts\n"
    "    line 1 name amount sort 1 flags 1\n"
    "        amount>0\n"
    "    line 10 name amount\n"
    "        amount>limit\n"
    "    line 4 level 1\n"
    "    line 3\n"
    "        Accounts over the limit\n"
    "    line 2 name code texts A | B\n"
    "        'A%'\n";

class LibraryTextTables : public test::DataFileTest {
protected:
    test::Outcome pardolib(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{test::installedPath("pardolib").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::run({command});
    }
    // Returns the path as a string, ready to be an argument of the program.
    std::string write(std::string_view name, std::string_view text) {
        const auto file = folder / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
};

TEST_F(LibraryTextTables, TheFormSaysWhichEditorTheLinesAreForAndATextWithoutOneIsToldByItsLines) {
    const struct {
        std::string_view lines;
        bool lineForm;
    } cases[] = {
        {"    form terms\n    line 1 name amount\n", false},
        {"    form lines\n    line 12 name amount\n        1\n", true},
        {"    line 12 name amount\n        1\n", false},  // a term search that lists its file
        {"    line 1 name amount\n", true},
        {"    line 10 name amount sort 1\n        1\n", true},
        {"    line 2 name amount texts A | B\n        A%\n", true},  // an older text's pattern, kept as text
        {"    line 2 name amount\n        A%\n", true},              // a term of kind 2 names no field
        {"    line 4 level 1\n    line 12 name amount\n        1\n    line 5 level 1\n", true},
        {"    line 4 level 0\n    line 12 name amount\n        1\n    line 5 level 0\n", false},
        {"    line 2\n        amount>1\n", false},
    };
    int n = 0;
    for (const auto& [lines, lineForm] : cases) {
        SCOPED_TRACE(lines);
        // Each case has files of its own, form1 and so on, so no case can pass on the library of
        // the one before.
        const std::string name = "form" + std::to_string(++n);
        const std::string text =
            "class 1 Accounts\n    field amount (Long integer)\nclass 4 S\n    settings 0 0 0\n"
            "    file Accounts\n" +
            std::string(lines);
        const std::string built = (folder / (name + ".lbs")).string();
        const test::Outcome build = pardolib({"build", write(name + ".txt", text), "-o", built});
        ASSERT_EQ(build.exitCode, 0) << build.errors;
        {
            // The block closes the library before the program dumps the same file.
            DataFileServer server;
            DataClient& client = server.connect();
            LibraryFile library(client);
            MethodEngineServices services(client);
            test::require(library.open(built, {}, {.readOnly = true}));
            EXPECT_EQ(RowTableSource(library, library.findClass("S", {})->number).settingsFlag(), lineForm);
        }
        const test::Outcome dump = pardolib({"dump", built});
        ASSERT_EQ(dump.exitCode, 0) << dump.errors;
        EXPECT_NE(dump.output.find(lineForm ? "    form lines\n" : "    form terms\n"), std::string::npos);
        // Takes the last line of the case. The search starts before the final line feed, so it
        // finds the one that ends the previous line. With a single line it finds nothing, and npos
        // + 1 wraps to 0, which takes the whole text.
        const std::string_view content = lines.substr(lines.rfind("\n", lines.size() - 2) + 1);
        // Eight blanks mark a calculation or pattern, which must come back unchanged, like "
        // A%". Other last lines start with four and are skipped, as the dump may write them
        // differently.
        if (content.starts_with("        ")) {
            EXPECT_NE(dump.output.find(content), std::string::npos) << dump.output;
        }
    }
}

// The source is in the dump's form and must come back character for character. The opened library
// then shows that the values landed in the right places.
TEST_F(LibraryTextTables, SearchClassesAndSystemTablesAreDumpedAsTheyWereWritten) {
    const std::string built = (folder / "tables.lbs").string();
    const test::Outcome build = pardolib({"build", write("tables.txt", kTablesText), "-o", built});
    ASSERT_EQ(build.exitCode, 0) << build.errors;
    const test::Outcome dump = pardolib({"dump", built});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_EQ(dump.output, kTablesText);

    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library(client);
    MethodEngineServices services(client);
    test::require(library.open(built, {}, {.readOnly = true}));
    const auto accounts = library.findClass("Accounts", {});
    const auto search = library.findClass("Big accounts", {});
    ASSERT_TRUE(accounts && search);
    RowTableSource table(library, search->number);
    // The three numbers of "settings 1 0 500", in order.
    const RowTableSettings settings = table.readSettings();
    EXPECT_TRUE(settings.first);
    EXPECT_FALSE(settings.second);
    EXPECT_EQ(settings.number, 500);
    int index = 0;
    int32_t group = 0;
    // The listed group is the class of the "file" line, here as its class number.
    ASSERT_TRUE(table.nextListedGroup(index, group));
    EXPECT_EQ(group, static_cast<int32_t>(accounts->number));
    // Rows count from 1, one for each "line" of the source.
    ASSERT_EQ(table.lastUsedRow(false), 5);
    // The getters below read the current row, so each group of checks needs its own setCurrentRow
    // first.
    table.setCurrentRow(1);
    EXPECT_EQ(table.sortPosition(), 1);
    EXPECT_TRUE(table.isFlagBit0Set());
    EXPECT_EQ(table.getName().groupCode(), static_cast<int32_t>(accounts->number));
    EXPECT_EQ(table.calculation().kind, CalculationKind::Tokens) << "the selection as the line editor keeps it";
    table.setCurrentRow(2);
    EXPECT_EQ(table.kind(), row_line::kEqual);
    EXPECT_FALSE(table.calculation().tokens.empty());
    table.setCurrentRow(3);
    EXPECT_EQ(table.level(), 1);
    table.setCurrentRow(5);
    EXPECT_EQ(table.calculation().kind, CalculationKind::Tokens);
    // "texts A | B" is split at the bar, and the blanks around it are dropped.
    EXPECT_EQ(table.text4(), "A");
    EXPECT_EQ(table.text5(), "B");

    // Looked up with includeAll, unlike the two ordinary classes above.
    const auto colours = library.findClass("#COLORS", {.includeAll = true});
    ASSERT_TRUE(colours);
    const ClassDataUse data(library, colours->number);
    const Value block = data.row().copyOfCell(root_column::kItemBlock);
    // The first line of the block has 64 digits and so 32 bytes, the second 4 digits and 2 bytes,
    // 34 together. Offsets 31 and 33 are the last byte of each line, which shows that the lines
    // were joined without a gap. The size is asserted first to keep both offsets in range.
    ASSERT_EQ(block.bytes().size(), 34U);
    EXPECT_EQ(block.bytes()[31], 0x1F);
    EXPECT_EQ(block.bytes()[33], 0x80);
}

// Places are line and column. The unclosed "(1" is reported at column 11, just behind its last
// character, while a wrong digit is reported at column 9, where the digits of its line begin.
// Three digits make one byte and a half, so the odd one is refused.
TEST_F(LibraryTextTables, WhatCannotBeReadIsRefusedWithItsPlace) {
    const struct {
        std::string_view text;
        std::string_view where;
    } cases[] = {
        {"class 4 S\n    line 7\n", ":2:5: Expected \"line KIND\""},
        {"class 4 S\n    line 1 sort x\n", ":2:5: The line's \"sort\" needs a number."},
        {"class 4 S\n    settings 1 0\n", ":2:5: Expected \"settings"},
        {"class 4 S\n    file Nowhere\n", ":2:1: There is no file class Nowhere"},
        {"class 4 S\n    line 10\n        (1\n", ":3:11: "},
        {"class 13 #T\n    block\n        0G\n", ":3:9: A system table's block is written in hexadecimal digits."},
        {"class 13 #T\n    block\n        ABC\n", "lacks its second digit"},
    };
    int n = 0;
    for (const auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        const std::string name = "bad" + std::to_string(++n);
        const test::Outcome outcome =
            pardolib({"build", write(name + ".txt", text), "-o", (folder / (name + ".lbs")).string()});
        EXPECT_NE(outcome.exitCode, 0);
        // Searches for a part of the output, so a row may give the start or the middle of a
        // message.
        EXPECT_NE(outcome.errors.find(where), std::string::npos) << outcome.errors;
    }
}

}  // namespace
}  // namespace pardo
