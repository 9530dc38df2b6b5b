/*
 * Checks that command names written in a library's text are stored under the right command
 * numbers, with the right options and main parameter, and come back as the same text. Tables of
 * NamedLine pair a line of text with what it must store, and a test hands one table to the
 * fixture. The fixture wraps the lines in a class with a single method, parses and builds that
 * text into a new library, and reads the stored method back line by line. At the end it dumps the
 * library and compares the dump with the text it began with, so reading and writing are tested
 * together.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LiteralNumbers.h"

namespace pardo {
namespace {

// Options are numbered from 1 up to this. The highest that a table lists is 5, so the loop also
// looks at numbers beyond those in use and notices a stray one.
constexpr int kOptions = 8;

/// A line of method text, written as a library's dump writes it, and what it must store.
struct NamedLine {
    CommandNumber command;
    // Goes into the library without its indentation and must come back from the dump letter for
    // letter, so the wording, the order of the options and the blanks must be those that the dump
    // writes.
    const char* text;
    // The numbers of the options that are on, which need not be their places in the brackets:
    // "Clear list first,Names without prefix" in command 119 stores 2 and 4. An option left out
    // here must be off.
    std::set<int> options;
    // Left out, it still claims something: the main parameter must show as empty. "Swap lists %m"
    // leaves it out although the line names a list, while "Popup menu from list %m {10,20}"
    // expects just "10,20".
    const char* main = "";  ///< the main parameter as its line shows it
};

// Lists, their lines and their selection.
const NamedLine kListLines[] = {
    {9, "Build export format list (Clear list first)", {1}},
    {16, "Merge list %m (Clear list first,Use search)", {1, 2}},
    {17, "Swap lists %m", {}},
    {74, "Set list columns {total,%m}", {}, "total,%m"},
    {75, "Copy list definition %m (Clear list first)", {1}},
    {104, "Select list lines (All lines) {5}", {1}, "5"},
    {105, "Deselect list lines {5}", {}, "5"},
    {106, "Invert selection for list lines (All lines)", {1}},
    {107, "Save selection for list lines (All lines)", {1}},
    {108, "Restore selection for list lines (All lines)", {1}},
    {109, "Swap selected and saved lines {total}", {}, "total"},
    {110, "Select lines selected and saved (All lines)", {1}},
    {111, "Select lines selected or saved (All lines)", {1}},
    {112, "Select lines whose selection differs from saved (All lines)", {1}},
    {113, "Test if list line selected {2}", {}, "2"},
    {114, "Go to next selected line (From start,Backwards)", {1, 2}},
    {115, "Delete selected lines", {}},
    {117, "Build list of list columns %m (Clear list first)", {1}},
    {119, "Build list of file class fields (Clear list first,Names without prefix) {Orders}", {2, 4}, "Orders"},
    {260, "Set current list %m", {}},
    {261, "Define list (Rows of any size) {total,%m}", {1}, "total,%m"},
    {262, "Clear list (All lists)", {1}},
    {263, "Load from list {3}", {}, "3"},
    {264, "Replace line in list {3}", {}, "3"},
    {265, "Add line to list", {}},
    {266, "Insert line in list {3}", {}, "3"},
    {267, "Delete line in list {3}", {}, "3"},
    {268, "Clear line in list {3}", {}, "3"},
    {269, "Build list from file on total (Exact match,Use search,Use sort)", {1, 2, 4}},
    {270, "Build menu list (Clear list first)", {1}},
    {271, "Build window list", {}},
    {272, "Build report list", {}},
    {273, "Build search list", {}},
    {274, "Build file list (Clear list first)", {1}},
    {275, "Build library list", {}},
    {276, "Build open window list", {}},
    {277, "Sort list", {}},
    {278, "Set final line number {10}", {}, "10"},
    {279,
     "Search list (From start,Only selected lines,Select matches,Deselect others,Do not load line)",
     {1, 2, 3, 4, 5}},
    {330, "Build external list (Clear list first)", {1}},
};

// Data files, reports, import and the externals' routines.
const NamedLine kFileLines[] = {
    {2, "Prompt for destination", {}},
    {52, "Load resident library routine tools/start", {}, "tools/start"},
    {53, "Unload resident library routines tools/start", {}, "tools/start"},
    {54, "Load library routine tools/start", {}, "tools/start"},
    {55, "Unload library routines tools/start", {}, "tools/start"},
    {60, "Find first on total (Use search,Use sort)", {2, 4}},
    {84, "Prepare import from file {Delimited}", {}, "Delimited"},
    {91,
     "Import field from port into total (Single character,Keep position,Clear buffer first,Do not wait)",
     {1, 2, 3, 4}},
    {156, "Use report printer settings", {}},
    {161, "Set read/write files {Orders}", {}, "Orders"},
    {162, "Set read-only files {Orders}", {}, "Orders"},
    {163, "Set memory-only files {Orders}", {}, "Orders"},
    {164, "Set closed files {Orders}", {}, "Orders"},
    {223, "Redraw lists (All windows,All lists,Keep selection)", {1, 2, 3}},
};

// What becomes of the event that a field's method handles.
const NamedLine kEventLines[] = {
    {340, "Stay in current field", {}}, {341, "Go to next field", {}},  {342, "Go to previous field", {}},
    {343, "Accept data entry", {}},     {344, "Cancel data entry", {}}, {345, "Go to field {Name}", {}, "Name"},
    {346, "Keep event code", {}},       {348, "Stay in field", {}},
};

// Links: the channel, the client's commands and the server's options.
const NamedLine kLinkLines[] = {
    {300, "Set link channel {2}", {}, "2"},
    {301, "Open link {Orders|Sales}", {}, "Orders|Sales"},
    {302, "Close link (All links)", {1}},
    {304, "Advise link field total {price}", {}, "price"},
    {305, "Unadvise link field total (All links)", {1}},
    {306, "Poke link field total {price}", {}, "price"},
    {308, "Set link server options (Accept requests,Accept pokes,Accept advises,Accept commands)", {1, 2, 3, 4}},
    {309, "Set link advise options (After record changes,At end of entry,On field change)", {1, 2, 4}},
    {310, "Advise all link items", {}},
    {311, "Accept link pokes (On)", {1}},
    {312, "Accept link requests (On)", {1}},
    {313, "Accept link advises", {}},
    {314, "Accept link commands (On)", {1}},
    {315, "Advise link at end of entry (On)", {1}},
    {316, "Advise link after record changes (On)", {1}},
    {317, "Advise link on field change (On)", {1}},
    {326, "Clear link item name", {}},
    {327, "Add to link item name {price}", {}, "price"},
};

// Classes, libraries, toolbars and SQL.
const NamedLine kClassLines[] = {
    {381, "Rename class (Rename references) {Orders/Sales}", {2}, "Orders/Sales"},
    {385, "Open class design {Orders}", {}, "Orders"},
    {386, "Close class design {Orders}", {}, "Orders"},
    {387, "Close all class designs", {}},
    {394, "Open method design {Orders}", {}, "Orders"},
    {395, "Build default window {Orders/Entry}", {}, "Orders/Entry"},
    {396, "Build default report {Orders}", {}, "Orders"},
    {420, "Save class {Orders}", {}, "Orders"},
    {427, "Revert class {Orders}", {}, "Orders"},
    {428, "Save window as class {Entry/Copy}", {}, "Entry/Copy"},
    {429, "Set current library {Sales}", {}, "Sales"},
    {444, "Print class {Orders}", {}, "Orders"},
    {484, "Open report settings Orders", {}, "Orders"},
    {485, "Open report sort fields Orders", {}, "Orders"},
    {1805, "Show docking area (Large buttons) {2}", {1}, "2"},
    {1806, "Hide docking area {2}", {}, "2"},
    {1807, "Install toolbar {Orders/1}", {}, "Orders/1"},
    {1808, "Remove toolbar {Orders}", {}, "Orders"},
    {1809, "Redraw toolbar (Only combo boxes) {Orders}", {4}, "Orders"},
    {371, "Close statement (Keep line ends,Keep line breaks)", {1, 2}},
    {471, "Send number to server {12}", {}, "12"},
    {474, "Set session cursor {second}", {}, "second"},
    {475, "Get statement {total}", {}, "total"},
    {476, "Load statement {total}", {}, "total"},
    {477, "Describe results", {}},
    {479, "Set character maps {latin}", {}, "latin"},
    {493, "Set cursor separators {./,}", {}, "./,"},
    {1802, "List session cursors", {}},
    {1803, "Close named cursor {second}", {}, "second"},
    {1813, "Execute on cursor {second}", {}, "second"},
};

// Names that begin with the name of another command, whose pattern could take the rest of the line.
const NamedLine kLongerNameLines[] = {
    {38, "If canceled", {}},
    {14, "Until break", {}},
    {1822, "Open window minimized Orders", {}, "Orders"},
    {491, "Popup menu from list %m {10,20}", {}, "10,20"},
    {64, "Find on field on total {5}", {}, "5"},
};

// Eight blanks put a line one level below "method 0 0", beside the declarations. The newline after
// the last line matters too, as the whole text is later compared with a dump.
std::string indented(std::span<const NamedLine> lines) {
    std::string text;
    for (const NamedLine& line : lines) text += fmt::format("        {}\n", line.text);
    return text;
}

/// A library whose one method holds the lines, with the variables that they name.
std::string libraryText(std::span<const NamedLine> lines) {
    // The lines under test name these variables, so they are declared first. The Booleans canceled
    // and break give "If canceled" and "Until break" a second possible reading, as a shorter
    // command followed by a variable. The number of declarations must agree with kDeclarations in
    // expectStoredAsNamed.
    return "class 5 Names\n"
           "    method 0 0\n"
           "        Local variable total (Number)\n"
           "        Local variable %m (List)\n"
           "        Local variable canceled (Boolean)\n"
           "        Local variable break (Boolean)\n" +
           indented(lines);
}

// GoogleTest makes a new fixture for each test, so a table is built into a library that holds
// nothing from another table. The comparison of the whole dump depends on that.
class CommandNames : public test::DataFileTest {
protected:
    // The members below are already built when this body runs. The client gets its context before
    // the library is opened through it, and the create option lets the open start a library that
    // does not exist yet.
    CommandNames() {
        client.createContext();
        test::require(library.open(path.native(), {}, {.create = true}));
    }

    /// Builds the lines into the library and checks each stored line, then that the library's text is the same.
    void expectStoredAsNamed(std::span<const NamedLine> lines) {
        // Serves both as the input to the parser and as the dump expected at the end.
        const std::string text = libraryText(lines);
        library_text::LibraryEntry entry;
        // Parse and build return a problem that tests as true when something went wrong. The
        // ASSERT macros leave this function at the first failure, since the later steps would
        // otherwise read a class or code that was not built.
        ASSERT_FALSE(library_text::parse(text, entry));
        const library_text::Problem problem = library_text::build(library, entry);
        ASSERT_FALSE(problem) << problem.line << ": " << problem.message;
        const std::optional<Library::ListedClass> listed = library.findClass("Names", {});
        ASSERT_TRUE(listed);
        MethodList methods(library, listed->number);
        methods.selectRow(0);
        // Stored lines are turned back into names through this scope. It needs the method's local
        // variables to show a main parameter such as "total,%m", and the method list can supply
        // them because row 0 was selected before.
        MethodScope scope(&library, listed->number, 0);
        scope.setLocalVariables(methods.localVariables());
        MethodEditBuffer code;
        ASSERT_EQ(code.load(methods.codeBytes()), MethodError::None);
        constexpr int kDeclarations = 4;
        ASSERT_EQ(code.lastLine(), kDeclarations + static_cast<int>(lines.size()));
        EditableCommandLine line;
        for (size_t n = 0; n < lines.size(); ++n) {
            const NamedLine& expected = lines[n];
            SCOPED_TRACE(expected.text);
            code.loadLine(kDeclarations + static_cast<int>(n) + 1, line);
            EXPECT_EQ(line.command(), expected.command);
            // Options that must be off are checked as strictly as those that must be on. Command
            // 309 lists 1, 2 and 4, so storing its third option as 3 fails twice: 3 is on and 4 is
            // off.
            for (int option = 1; option <= kOptions; ++option)
                EXPECT_EQ(line.testOption(option), expected.options.contains(option)) << "option " << option;
            EXPECT_EQ(line.renderValueText(LinePart::Main, scope.itemScope(), true).view(), expected.main);
        }
        // The checks in the loop do not stop the function, so this comparison runs even after one
        // of them failed. It finds a name, an option or a parameter that was stored as expected
        // but is written back in other words.
        EXPECT_EQ(library_text::dump(library), text);
    }

    test::LiteralNumbers evaluator;
    Service<Evaluator>::Scope evaluating{evaluator};
    // Members are built in this order and destroyed in reverse. The server must exist before the
    // client reference is bound to its connection, and the library and the services, which are
    // given that client, are gone before the server is.
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
};

TEST_F(CommandNames, ListCommandsAreStoredUnderTheirNumbers) {
    expectStoredAsNamed(kListLines);
}

// A main parameter is expected without braces whether its line has them or not: "{Orders}" shows
// as "Orders", and "tools/start" is written bare.
TEST_F(CommandNames, FileReportAndRoutineCommandsAreStoredUnderTheirNumbers) {
    expectStoredAsNamed(kFileLines);
}

// "Open window minimized Orders" must become command 1822 with the main parameter "Orders". Had a
// shorter name taken the line, "minimized" would have ended up in the parameter and the number
// would differ.
TEST_F(CommandNames, ANameIsTriedBeforeTheShorterNamesThatBeginIt) {
    expectStoredAsNamed(kLongerNameLines);
}

// None of these lines has an option, so all eight must read as off.
TEST_F(CommandNames, EventCodeCommandsAreStoredUnderTheirNumbers) {
    expectStoredAsNamed(kEventLines);
}

// "Accept link advises" stands without "(On)" among lines that have it, so option 1 is tested in
// both states.
TEST_F(CommandNames, LinkCommandsAreStoredUnderTheirNumbers) {
    expectStoredAsNamed(kLinkLines);
}

// "Only combo boxes" is the one option written for command 1809 and yet is number 4, so a number
// taken from the place in the brackets would fail here.
TEST_F(CommandNames, ClassToolbarAndSqlCommandsAreStoredUnderTheirNumbers) {
    expectStoredAsNamed(kClassLines);
}

}  // namespace
}  // namespace pardo
