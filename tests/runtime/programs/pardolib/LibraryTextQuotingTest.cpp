/*
 * Checks that free texts survive being written into a library's text and read back, first through
 * the quoting functions alone and then through builds and dumps by the installed program. One
 * table of awkward texts with their written forms serves both parts. The round trips also open the
 * built library and compare the stored texts, because a dump that matches its source does not
 * prove that the library holds the right characters.
 */
#include "runtime/programs/pardolib/LibraryTextQuoting.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/toolbars/ToolbarDescription.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// A text as a description or a note may hold it, typed with line feeds and the like, and the form in which a line
/// of the library's text carries it.
struct Awkward {
    std::string_view text;
    std::string_view written;
};

const Awkward kAwkward[] = {
    {"First line\nSecond line", R"("First line\nSecond line")"},
    {"Ends in a carriage return\r", R"("Ends in a carriage return\r")"},
    {"Typed elsewhere\r\nand here", R"("Typed elsewhere\r\nand here")"},
    {"\"Quoted\" at its front", R"("\"Quoted\" at its front")"},
    {"  two blanks in front", R"("  two blanks in front")"},
    {"a blank behind ", R"("a blank behind ")"},
    {"a\ttab and a \\ backslash", R"("a\ttab and a \\ backslash")"},
    {"\x01 and \x7F", R"("\x01 and \x7F")"},
    {"\n", R"("\n")"},
    // Nothing here breaks a line: written as it stands, as older texts wrote it.
    {"A back\\slash, a \"quote\" inside and C:\\new", "A back\\slash, a \"quote\" inside and C:\\new"},
    {"Ends in a quote\"", "Ends in a quote\""},
};

TEST(LibraryTextQuoting, AwkwardTextsAreWrittenOnOneLineAndReadBackAsTheyWere) {
    for (const auto& [text, written] : kAwkward) {
        EXPECT_EQ(library_text::writtenText(text), written) << text;
        EXPECT_EQ(library_text::readText(written), text) << written;
        // Tests the rule itself, so a row whose written form held a raw line break would not slip
        // through the comparison above.
        EXPECT_EQ(library_text::writtenText(text).find_first_of("\r\n"), std::string::npos) << text;
    }
    // The separator of the line the text stands in is kept in quotes there, and only there.
    EXPECT_EQ(library_text::writtenText("this | that", '|'), R"("this | that")");
    EXPECT_EQ(library_text::writtenText("this | that"), "this | that");
}

// Reading falls back to the text as it stands unless the whole of it is one well-formed quoted
// text.
TEST(LibraryTextQuoting, TextsOfOlderTextsThatAreNoQuotedTextReadAsTheyStand) {
    for (const std::string_view older : {
             R"("Main" or "Other")",  // a bare quote inside
             R"("C:\dos")",           // an escape that is none
             R"("\x4")",              // too few digits
             R"(")",
             R"("")",
             R"("Unclosed)",
             R"(Unopened")",
         }) {
        // The pair of quotes with nothing between them is the one well-formed text in the list,
        // and it reads as an empty text.
        const std::string expected = older == R"("")" ? std::string() : std::string(older);
        EXPECT_EQ(library_text::readText(older), expected) << older;
    }
}

TEST(LibraryTextQuoting, ALineIsSplitAtSeparatorsOutsideItsQuotedTexts) {
    using Texts = std::vector<std::string_view>;
    // Blanks around a separator belong to neither text.
    EXPECT_EQ(library_text::splitTexts(" a | b |c", '|', 5), (Texts{"a", "b", "c"}));
    // The pieces keep their quotes and escapes, so readText still has to be applied to them. An
    // escaped quote does not end a quoted text, which leaves the separator after it protected.
    EXPECT_EQ(library_text::splitTexts(R"("a | b" | "c \" | d" | e)", '|', 5),
              (Texts{R"("a | b")", R"("c \" | d")", "e"}));
    // The last argument limits the number of pieces, and the last piece takes the rest with its
    // separators.
    EXPECT_EQ(library_text::splitTexts("a | b | c", '|', 2), (Texts{"a", "b | c"}));
    // A quote that is never closed protects nothing, so the line is split as if it were an
    // ordinary character.
    EXPECT_EQ(library_text::splitTexts(R"("unclosed | b)", '|', 5), (Texts{R"("unclosed)", "b"}));
}

/// A library text with the awkward text, as written, in every free text that it holds, as a dump writes it.
std::string libraryText(std::string_view written, std::string_view inControl) {
    // Argument 0 is the awkward text as written, and argument 1 a text for the places that a
    // separator follows. The layout, down to the three blanks inside the type, must be the dump's
    // own, as the test compares the dump with this text whole.
    return fmt::format(
        "class 1 Data\n"
        "    description {0}\n"
        "    note {0}\n"
        "    field name (Character   10) description {0}\n"
        "class 4 Finder\n"
        "    settings 0 1 100000\n"
        "    form lines\n"
        "    file Data\n"
        "    line 2 name name texts {1} | {0}\n"
        "        'A%'\n"
        "class 5 Tools\n"
        "    method 1 1 Count\n"
        "        Quit method\n"
        "    toolbar 2 1 1 {0}\n"
        "        2 12 0 24 count | {1} | {1} | Tools/1 | {0}\n",
        written, inControl);
}

// Runs pardolib with the given arguments, the program's path in front of them.
class LibraryTextsWithAwkwardTexts : public test::DataFileTest {
protected:
    test::Outcome pardolib(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{test::installedPath("pardolib").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::run({command});
    }
};

TEST_F(LibraryTextsWithAwkwardTexts, BuildKeepsThemWholeAndTheDumpBuildsTheSameAgain) {
    for (const auto& [text, written] : kAwkward) {
        // Where a `|` ends the text, a text that holds one is quoted too.
        const std::string inControl = fmt::format(R"("{} |")", written.starts_with('"') ? "x" : "y");
        const std::string source = libraryText(written, inControl);
        const auto file = folder / "awkward.txt";
        std::ofstream(file, std::ios::binary) << source;
        const auto built = folder / "awkward.lbs";
        const test::Outcome build = pardolib({"build", file.string(), "-o", built.string()});
        ASSERT_EQ(build.exitCode, 0) << build.errors << source;
        const test::Outcome dump = pardolib({"dump", built.string()});
        ASSERT_EQ(dump.exitCode, 0) << dump.errors;
        EXPECT_EQ(dump.output, source) << written;

        DataFileServer server;
        DataClient& client = server.connect();
        client.createContext();
        LibraryFile library(client);
        MethodEngineServices services(client);
        test::require(library.open(built.native(), {}, {.readOnly = true}));
        // The results of findClass are dereferenced directly; the build has succeeded by then, and
        // the source has these classes.
        const ClassNumber data = library.findClass("Data", {})->number;
        EXPECT_EQ(library.classDescription(data).view(), text);
        EXPECT_EQ(library.directoryField(data, class_field::kFirstSpare).toText().view(), text);
        ClassDefinitions fields(library, data);
        // A field has to be selected before its description is asked for.
        ASSERT_TRUE(fields.select(1));
        EXPECT_EQ(fields.getDescription(false), text);
        const auto toolbar = readToolbarDescription(library, findToolbarClass(library, "Tools")->number);
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->title, text);
        ASSERT_EQ(toolbar->controls.size(), 1U);
        // inControl is in its written form, quotes included, so it is read first to get the text
        // that the control must show.
        EXPECT_EQ(toolbar->controls[0].text.view(), library_text::readText(inControl));
        EXPECT_EQ(toolbar->controls[0].tooltip.view(), text);
    }
}

// An item's text may span several lines of the library's text, each behind eight blanks, and falls
// back to a single quoted line where that form could not be read back exactly.
TEST_F(LibraryTextsWithAwkwardTexts, AnItemsTextOfLinesKeepsItsBlankLines) {
    // An empty line inside the text is kept as the bare indentation, and blanks of the text follow
    // the eight: "  indented" stands behind ten in all. An empty line at either end, a line of
    // blanks alone or a carriage return makes the whole text quoted.
    const Awkward texts[] = {
        {"Two lines\nof text", "        Two lines\n        of text\n"},
        {"One blank line\n\nbetween", "        One blank line\n        \n        between\n"},
        {"  indented\nlines  ", "          indented\n        lines  \n"},
        {"\nafter a blank line", "        \"\\nafter a blank line\"\n"},
        {"before a blank line\n", "        \"before a blank line\\n\"\n"},
        {"blanks\n   \nalone", "        \"blanks\\n   \\nalone\"\n"},
        {"a carriage\r\nreturn", "        \"a carriage\\r\\nreturn\"\n"},
        // A single line is written as any free text.
        {"\"Quoted\" at its front", "        \"\\\"Quoted\\\" at its front\"\n"},
        {"a\ttab", "        \"a\\ttab\"\n"},
        {"C:\\new", "        C:\\new\n"},
    };
    for (const auto& [text, lines] : texts) {
        const std::string source = fmt::format("class 2 Form\n    item 16 40 5 16 80 31 34\n{}", lines);
        const auto file = folder / "item.txt";
        std::ofstream(file, std::ios::binary) << source;
        const auto built = folder / "item.lbs";
        const test::Outcome build = pardolib({"build", file.string(), "-o", built.string()});
        ASSERT_EQ(build.exitCode, 0) << build.errors << source;
        EXPECT_EQ(pardolib({"dump", built.string()}).output, source) << text;

        DataFileServer server;
        DataClient& client = server.connect();
        LibraryFile library(client);
        test::require(library.open(built.native(), {}, {.readOnly = true}));
        ItemList form(library, library.findClass("Form", {})->number, false);
        // Background items are numbered from kBackgroundBase, so this selects the first of them,
        // the item of the source.
        form.selectItem(ItemList::kBackgroundBase + 1);
        EXPECT_EQ(form.getItemText().view(), text);
    }
}

}  // namespace
}  // namespace pardo
