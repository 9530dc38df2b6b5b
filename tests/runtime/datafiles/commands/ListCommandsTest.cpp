/*
 * Runs list, search, sort, record and data-file commands straight from the command table and
 * checks what they leave behind. A test sets up one command line, calls the handler the table
 * gives for its number, then reads the returned code, the command flag, and the lists, variables
 * or records the command worked on. The library is built from text into a temporary folder, and
 * its methods are run through the method queue where a reversible block is needed. The current
 * list, search, sort fields, flushing switch and method queue live outside the fixture, so its
 * destructor resets them. Tests on records must first make a data file and set the main file,
 * which the derived fixture does.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../shell/methods/ApplicationHarness.h"
#include "platform/File.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/commands/PrepareCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/commands/SearchCommands.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DispatchedCommands.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/NotedAlerts.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

// Methods 0 and 1 hold the same commands, as do 2 and 3, but only the even one wraps them in a
// reversible block. The odd one is the control: it shows that the commands do change the state
// which the block puts back. In methods 6 to 9 the calculation stands after the end of the block
// on purpose, to record what code holds at that point. Orders is written before Invoices so that a
// list sorted by name can be told from one in the order of the text.
constexpr std::string_view kLibraryText =
    "class 1 Stock\n"
    "    field code (Character 10) indexed\n"
    "    field units (Long integer)\n"
    "class 5 Example\n"
    "    variables\n"
    "        Class variable rows (List)\n"
    "        Class variable other (List)\n"
    "        Class variable name (Character 30) = \"\"\n"
    "        Class variable amount (Long integer) = 0\n"
    "        Class variable plain (Character 10) = \"\"\n"
    "    method 0 0 Reversed\n"
    "        Begin reversible block\n"
    "            Set sort field amount (Descending)\n"
    "            Set search as calculation {amount>5}\n"
    "            Start flushing segment files\n"
    "        End reversible block\n"
    "    method 1 1 Kept\n"
    "        Set sort field amount (Descending)\n"
    "        Set search as calculation {amount>5}\n"
    "        Start flushing segment files\n"
    "    method 2 2 Reversed records\n"
    "        Begin reversible block\n"
    "            Set main file {Stock}\n"
    "            Set read-only files {Stock}\n"
    "            Set current data file by name {SECOND}\n"
    "            Attach files fixed {Stock}\n"
    "            Clear search\n"
    "            Set search as calculation {units>5}\n"
    "            Clear sort fields\n"
    "            Set sort field units (Descending)\n"
    "            Set main file selection {Stock}\n"
    "            Stop flushing segment files\n"
    "        End reversible block\n"
    "    method 3 3 Kept records\n"
    "        Set main file {Stock}\n"
    "        Set read-only files {Stock}\n"
    "        Set current data file by name {SECOND}\n"
    "        Attach files fixed {Stock}\n"
    "        Clear search\n"
    "        Set search as calculation {units>5}\n"
    "        Clear sort fields\n"
    "        Set sort field units (Descending)\n"
    "        Set main file selection {Stock}\n"
    "        Stop flushing segment files\n"
    "    method 4 4 Prompt\n"
    "        Set search as calculation {amount>5}\n"
    "        Begin reversible block\n"
    "            Prompt for search\n"
    "            Clear search\n"
    "        End reversible block\n"
    "    method 5 5 Externals\n"
    "        Build external list (Clear list first)\n"
    "    method 6 6 Cleared main\n"
    "        Begin reversible block\n"
    "            Clear main file\n"
    "        End reversible block\n"
    "        Calculate name as con('[',code,']')\n"
    "    method 7 7 Cleared connected\n"
    "        Begin reversible block\n"
    "            Clear main and connected files\n"
    "        End reversible block\n"
    "        Calculate name as con('[',code,']')\n"
    "    method 8 8 Cleared all\n"
    "        Begin reversible block\n"
    "            Clear all files\n"
    "        End reversible block\n"
    "        Calculate name as con('[',code,']')\n"
    "    method 9 9 Cleared named\n"
    "        Begin reversible block\n"
    "            Clear selected files {Stock}\n"
    "        End reversible block\n"
    "        Calculate name as con('[',code,']')\n"
    "class 2 Orders\n"
    "class 2 Invoices\n"
    "class 5 Startup\n";

/// A line of a command with what the test gives it.
using LineSetup = std::function<void(EditableCommandLine&)>;

/// Runs list commands through the command table, on the lists and variables of a library built from its text.
class ListCommands : public ::testing::Test {
protected:
    // An assertion that returns cannot stand in a constructor, so a library or class that is
    // missing just ends the setup early. The scope has to be set before item() is called, because
    // item() looks names up in it.
    ListCommands() {
        registerRecordCommands();
        library = application.open(test::builtLibrary(folder.path(), "lists", kLibraryText));
        if (!library) return;
        const auto example = library->findClass("Example", {.includeOrdinary = true, .includeAll = true});
        if (!example) return;
        exampleNumber = example->number;
        scope = MethodScope(library, exampleNumber, 0).itemScope();
        setApplicationCurrentList(item("rows"));
    }
    // The body runs before the members are destroyed, so the application is still there while its
    // state is reset. Without the reset one test would change the next: flushing left on, for
    // example, would make the first switch-on in the flushing test report no change.
    ~ListCommands() override {
        methodQueue().clear();
        setApplicationCurrentList({});
        applicationLayer().setFlushSegmentFiles(false);
        recordCommandState().setCurrentSearch();
        recordCommandState().sortFields.entries.clear();
    }

    // The queue takes ownership of the instance, which goes in front of whatever is waiting. No
    // command's result code comes back this way, so callers judge a method by the state it leaves.
    void runMethod(int32_t method) {
        methodQueue().postFront(std::make_unique<MethodInstance>(library, exampleNumber, method));
        Service<MethodQueueHooks>::get().run(methodQueue());
    }

    // An unknown name is recorded as a failure without stopping the test, which then goes on with
    // an empty reference.
    ItemRef item(std::string_view name) {
        const auto found = itemNames().findItemByName(scope, name, {});
        EXPECT_TRUE(found) << name;
        return found.value_or(ItemRef());
    }

    int16_t run(CommandNumber command, const LineSetup& setup = {}) {
        EditableCommandLine line(command);
        if (setup) setup(line);
        return commandHandler(command)(line, scope);
    }

    /// The main parameter as text of a kind.
    LineSetup parameter(ParameterKind kind, std::string text) {
        // The text is kept by value because the setup runs later, inside run().
        // setParameterFromText reports failure with a true result, hence the inverted check. Names
        // in the text are resolved in the scope of class Example.
        return [this, kind, text = std::move(text)](EditableCommandLine& line) {
            EXPECT_FALSE(line.setParameterFromText(scope, 0, kindByte(kind), text)) << text;
        };
    }
    LineSetup number(int32_t n) { return parameter(ParameterKind::Calculation, std::to_string(n)); }
    static LineSetup options(std::vector<int> chosen) {
        return [chosen = std::move(chosen)](EditableCommandLine& line) {
            for (const int option : chosen) line.setOption(option);
        };
    }
    // The whole string is looked up as one item name. Lists with commas go through parameter()
    // with ParameterKind::FieldList instead.
    LineSetup names(std::string list) {
        return [this, list = std::move(list)](EditableCommandLine& line) { line.setValue(item(list)); };
    }

    // Numbers are written as text too, and get() asks for text back, so an amount of 9 is compared
    // as "9".
    void set(std::string_view name, std::string_view text) {
        Value value;
        value.setText(text);
        currentItems().setItemValue(item(name), value);
    }
    std::string get(std::string_view name) {
        Value value;
        currentItems().getItemValue(item(name), DataType::Character, kNoSubtype, value);
        return std::string(value.toText().view());
    }

    // The reference is bound anew on each call, so it reaches the list the item holds at that
    // moment, even after the item was given another one.
    ListRef list(std::string_view name = "rows") {
        ListRef bound;
        bound.bindToItem(item(name));
        return bound;
    }
    /// Column 1 of every line, and the selected ones marked with "*".
    std::vector<std::string> lines(std::string_view name = "rows") {
        ListRef bound = list(name);
        std::vector<std::string> texts;
        // Rows are numbered from 1, so the row numbered rowCount() is the last one and belongs to
        // the loop.
        for (int32_t row = 1; row <= bound.rowCount(); ++row) {
            Value cell;
            bound.getCell(row, 1, DataType::Character, kNoSubtype, cell);
            texts.push_back(std::string(cell.toText().view()) + (bound.isRowFlagSet(row) ? "*" : ""));
        }
        return texts;
    }

    /// Defines the current list over name and amount and fills it with these lines.
    void fill(const std::vector<std::pair<std::string, int>>& rows) {
        // A failed assertion here returns from this helper only; the calling test runs on. An
        // empty argument still defines the two columns and leaves the list without lines.
        ASSERT_EQ(run(list_command::kDefineList, parameter(ParameterKind::FieldList, "name,amount")), 0);
        for (const auto& [text, amount] : rows) {
            set("name", text);
            set("amount", std::to_string(amount));
            // The command gets no values of its own: it takes them from the items bound to the
            // columns, which is why name and amount are set first. Nothing here clears them
            // afterwards.
            ASSERT_EQ(run(list_command::kAddLine), 0);
        }
    }

    // The flag belongs to the execution and not to a line, so it has to be read before the next
    // command that sets it.
    static bool flag() { return pardo::execution().commandFlag; }

    // Declared first because the application is built on its path. Members are destroyed in
    // reverse order, so the folder also outlives the application.
    test::TempDir folder;
    ApplicationHarness application{folder.path()};
    MethodEngineServices services{dataClient()};
    MethodExecutionServices executionServices;
    // Stays null if the library does not open. The scope and class number below keep their
    // defaults unless class Example is found as well.
    LibraryFile* library = nullptr;
    int32_t exampleNumber = 0;
    ItemScope scope;
};

TEST_F(ListCommands, LinesAreAddedLoadedReplacedInsertedAndDeleted) {
    fill({{"ant", 3}, {"bee", 9}, {"cat", 5}});
    EXPECT_EQ(list().columnCount(), 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"ant", "bee", "cat"}));

    ASSERT_EQ(run(list_command::kLoadLine, number(2)), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(get("name"), "bee");
    EXPECT_EQ(get("amount"), "9");

    set("name", "bat");
    ASSERT_EQ(run(list_command::kReplaceLine, number(2)), 0);
    set("name", "asp");
    ASSERT_EQ(run(list_command::kInsertLine, number(1)), 0);
    ASSERT_EQ(run(list_command::kDeleteLine, number(4)), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"asp", "ant", "bat"}));

    // Clearing empties the cells but keeps the line, so the count stays at three, unlike after a
    // deletion.
    ASSERT_EQ(run(list_command::kClearLine, number(2)), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"asp", "", "bat"}));

    // A line outside the list only makes the flag false.
    EXPECT_EQ(run(list_command::kReplaceLine, number(9)), 0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(run(list_command::kDeleteLine, number(9)), 0);
    EXPECT_FALSE(flag());
}

TEST_F(ListCommands, WithoutANumberTheCurrentLineCountsAndNoneLeavesTheItems) {
    fill({{"ant", 3}, {"bee", 9}});
    // Row 0 stands for no current line. The load then reports false and must not overwrite name,
    // which is given a value of its own to show that.
    ASSERT_EQ(list().setCurrentRow(0), ErrorCode::None);
    set("name", "kept");
    EXPECT_EQ(run(list_command::kLoadLine), 0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(get("name"), "kept");

    ASSERT_EQ(list().setCurrentRow(2), ErrorCode::None);
    EXPECT_EQ(run(list_command::kLoadLine), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(get("name"), "bee");
}

TEST_F(ListCommands, TheLineCountGrowsAndShrinksWithinItsLimits) {
    fill({{"ant", 3}, {"bee", 9}});
    // The parameter is calculated, giving 1000000001. That is refused with an error code instead
    // of a false flag, and the two lines stay as they were.
    EXPECT_EQ(run(list_command::kSetLineCount, parameter(ParameterKind::Calculation, "1000000000+1")), 8131);
    EXPECT_EQ(list().rowCount(), 2);
    EXPECT_EQ(run(list_command::kSetLineCount, number(5)), 0);
    EXPECT_EQ(list().rowCount(), 5);
    EXPECT_EQ(run(list_command::kSetLineCount, number(0)), 0);
    EXPECT_EQ(list().rowCount(), 0);
    // Setting the count to 0 removes the lines but not the column definition, so lines can be
    // added again without defining the list anew.
    EXPECT_EQ(list().columnCount(), 2);
}

TEST_F(ListCommands, SelectionOperationsAndTheirSavedCopy) {
    fill({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    const auto all = options({1});
    ASSERT_EQ(run(list_command::kSelect, number(2)), 0);  // select line 2
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b*", "c", "d"}));
    // The saved copy is separate from the live selection. With only b saved, the inversion marks
    // a, c and d, and restoring brings back b alone; a shared selection would have left a, c and d
    // marked.
    ASSERT_EQ(run(107, all), 0);  // save the selection
    ASSERT_EQ(run(106, all), 0);  // invert every line
    EXPECT_EQ(lines(), (std::vector<std::string>{"a*", "b", "c*", "d*"}));
    ASSERT_EQ(run(108, all), 0);  // restore the saved selection
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b*", "c", "d"}));

    ASSERT_EQ(run(list_command::kTestSelected, number(2)), 0);
    EXPECT_TRUE(flag());
    ASSERT_EQ(run(list_command::kTestSelected, number(3)), 0);
    EXPECT_FALSE(flag());
    // A line number past the end is not an error here either: the result is 0 and the flag false.
    ASSERT_EQ(run(list_command::kSelect, number(9)), 0);
    EXPECT_FALSE(flag());
}

TEST_F(ListCommands, NextSelectedLineForwardAndBackward) {
    fill({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    ASSERT_EQ(run(list_command::kSelect, number(1)), 0);
    ASSERT_EQ(run(list_command::kSelect, number(3)), 0);
    ASSERT_EQ(run(list_command::kNextSelected, options({1, 2})), 0);  // from the last line, backward
    EXPECT_TRUE(flag());
    EXPECT_EQ(list().currentRow(), 3);
    // Without option 1 the walk goes on from the current line, from 3 back to 1. The call after it
    // finds no selected line before 1 and makes the flag false.
    ASSERT_EQ(run(list_command::kNextSelected, options({2})), 0);
    EXPECT_EQ(list().currentRow(), 1);
    ASSERT_EQ(run(list_command::kNextSelected, options({2})), 0);
    EXPECT_FALSE(flag());

    ASSERT_EQ(run(list_command::kDeleteSelected), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines(), (std::vector<std::string>{"b", "d"}));
}

TEST_F(ListCommands, SearchingTheListWithTheCurrentSearch) {
    fill({{"a", 1}, {"b", 7}, {"c", 3}, {"d", 9}});
    // Without a search every line passes: the first one after the current line becomes current.
    ASSERT_EQ(list().setCurrentRow(2), ErrorCode::None);
    ASSERT_EQ(run(list_command::kSearch), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(list().currentRow(), 3);
    EXPECT_EQ(get("name"), "c");

    // Command 18 makes its calculation the current search. Of the amounts 1, 7, 3 and 9, those of
    // b and d pass.
    ASSERT_EQ(run(18, parameter(ParameterKind::Calculation, "amount>5")), 0);
    ASSERT_EQ(run(list_command::kSearch, options({1})), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(list().currentRow(), 2);
    EXPECT_EQ(get("name"), "b");

    ASSERT_EQ(run(list_command::kSearch, options({1, 3})), 0);  // select the lines that pass
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b*", "c", "d*"}));
    // The flag tells whether a line changed and not whether one passed: b and d still pass, but
    // they are selected already.
    ASSERT_EQ(run(list_command::kSearch, options({1, 3})), 0);  // nothing left to change
    EXPECT_FALSE(flag());

    ASSERT_EQ(run(104, options({1})), 0);
    // Option 4 acts on the lines that fail: a with 1 and c with 3 end up without a mark, while b
    // and d keep theirs.
    ASSERT_EQ(run(list_command::kSearch, options({1, 4})), 0);  // deselect the lines that fail
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b*", "c", "d*"}));
}

TEST_F(ListCommands, SortingByTheSortFields) {
    fill({{"a", 4}, {"b", 9}, {"c", 1}});
    ASSERT_EQ(run(204,
                  [this](EditableCommandLine& line) {
                      line.setValue(item("amount"));
                      line.setOption(1);  // descending
                  }),
              0);
    // Amounts 4, 9 and 1 in descending order are 9, 4, 1, which puts b before a and c.
    ASSERT_EQ(run(list_command::kSort), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines(), (std::vector<std::string>{"b", "a", "c"}));
    // One sort field is there already, and the eight rounds bring the number to nine. The tenth is
    // refused with 8155. Repeating the same item counts as a further field.
    for (int added = 1; added < 9; ++added) ASSERT_EQ(run(204, names("name")), 0);
    EXPECT_EQ(run(204, names("name")), 8155);
    ASSERT_EQ(run(205), 0);
    EXPECT_TRUE(recordCommandState().sortFields.entries.empty());
}

TEST_F(ListCommands, MergingSwappingAndCopyingAnotherList) {
    fill({{"a", 4}, {"b", 9}, {"c", 1}});
    ASSERT_EQ(run(list_command::kSetCurrentList, names("other")), 0);
    // The refusal leaves the current list as it was: the definition copied next goes into other.
    ASSERT_EQ(run(list_command::kSetCurrentList, names("name")), 2865);  // not a list
    // Only the columns are copied; the three lines of rows stay behind.
    ASSERT_EQ(run(list_command::kCopyDefinition, names("rows")), 0);
    EXPECT_EQ(list("other").columnCount(), 2);
    EXPECT_EQ(list("other").rowCount(), 0);

    ASSERT_EQ(run(18, parameter(ParameterKind::Calculation, "amount>2")), 0);
    // With the search amount>2, a with 4 and b with 9 are taken over, and c with 1 is left out.
    ASSERT_EQ(run(list_command::kMerge,
                  [this](EditableCommandLine& line) {
                      line.setValue(item("rows"));
                      line.setOption(2);  // only the lines that pass the search
                  }),
              0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"a", "b"}));
    // The current list is other itself at this point, and merging a list with itself is an error.
    EXPECT_EQ(run(list_command::kMerge, names("other")), 8152);

    // The lists change places but the current item does not: other now holds the three lines, and
    // it is still the list that the following commands work on.
    ASSERT_EQ(run(list_command::kSwap, names("rows")), 0);
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(lines("rows"), (std::vector<std::string>{"a", "b"}));

    // Binding the columns to other items: a line now stores plain in column 1.
    ASSERT_EQ(run(list_command::kBindColumns, parameter(ParameterKind::FieldList, "plain,amount")), 0);
    set("plain", "zed");
    ASSERT_EQ(run(list_command::kAddLine), 0);
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"a", "b", "c", "zed"}));
}

TEST_F(ListCommands, ListsOfTheColumnsAndTheClasses) {
    fill({});
    ASSERT_EQ(run(list_command::kSetCurrentList, names("other")), 0);
    // The list asked about is the parameter, while the answer goes into the current list, so the
    // two have to be different items here.
    ASSERT_EQ(run(list_command::kColumnsOfList,
                  [this](EditableCommandLine& line) {
                      line.setValue(item("rows"));
                      line.setOption(1);
                  }),
              0);
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"name", "amount"}));
    // Option 1 empties the list first, which removes name and amount. The text has Orders before
    // Invoices, so this result also shows that the classes come sorted by name.
    ASSERT_EQ(run(list_command::kWindowClasses, options({1})), 0);
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"Invoices", "Orders"}));
    ASSERT_EQ(run(list_command::kMenuClasses), 0);  // adds to the lines there are
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"Invoices", "Orders", "Example", "Startup"}));
    // One line for each open library, naming the class that starts it.
    ASSERT_EQ(run(list_command::kLibraries, options({1})), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"Startup"}));
    // An empty answer still makes the flag true; the lines of the previous command are gone
    // because of option 1.
    ASSERT_EQ(run(list_command::kOpenWindows, options({1})), 0);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(lines("other").empty()) << "no window of a class is open";
}

TEST_F(ListCommands, TheExportFormatsEndAtTheFirstMissingText) {
    fill({});
    ASSERT_EQ(run(list_command::kSetCurrentList, names("other")), 0);
    // The names are compared in their order as well, and that order is not alphabetical: DIF and
    // SYLK come before DBASE.
    ASSERT_EQ(run(list_command::kExportFormats, options({1})), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines("other"),
              (std::vector<std::string>{"DIF", "SYLK", "DBASE", "WORKSHEET", "DELIMITED", "TAB", "LINES", "TRANSFER"}));
}

/// The data-file commands, in the application's data files.
using DataFileCommands = ListCommands;

TEST_F(DataFileCommands, OpenUnderAnInternalNameAfterTheLastCommaOnly) {
    std::filesystem::create_directories(folder / "sales/2026");
    const std::string first = (folder / "sales/2026/first.df1").native();
    // The parameter is a calculation, so the path is put in quotes to be taken as a string and not
    // as names and operators.
    const auto text = [this](std::string given) { return parameter(ParameterKind::Calculation, "'" + given + "'"); };
    // The spaces around the internal name are not part of it, since FIRST without them finds this
    // file later on.
    ASSERT_EQ(run(datafile_command::kCreate, text(first + ", FIRST ")), 0);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(std::filesystem::exists(first));
    // Kept to tell by identity which data file is current after each switch.
    DataFileHandle* firstFile = applicationCurrentDataFile();
    ASSERT_EQ(run(datafile_command::kCreate,
                  [&](EditableCommandLine& line) {
                      // No internal name is given, so it comes from the file name: second.df1 is
                      // open as SECOND, which the next command runs into.
                      text((folder / "sales/second.df1").native())(line);
                      line.setOption(1);  // the first stays open
                  }),
              0);
    EXPECT_TRUE(flag());
    EXPECT_NE(applicationCurrentDataFile(), firstFile);
    // Internal names are unique among the open data files. The path is a new one, but SECOND is
    // taken, so the command fails with 25205 and no data file THIRD can be found afterwards.
    EXPECT_EQ(run(datafile_command::kCreate,
                  [&](EditableCommandLine& line) {
                      text((folder / "third.df1").native() + ",SECOND")(line);
                      line.setOption(1);
                  }),
              25205);

    // The name was given as FIRST and is found as first, so letter case does not count.
    ASSERT_EQ(run(datafile_command::kSetCurrent, text("first")), 0);
    EXPECT_EQ(applicationCurrentDataFile(), firstFile);
    EXPECT_EQ(run(datafile_command::kSetCurrent, text("third")), 25213);
    // Closing an unknown name is no error and only makes the flag false, whereas making an unknown
    // name current, just above, fails with 25213.
    ASSERT_EQ(run(datafile_command::kClose, text("third")), 0);
    EXPECT_FALSE(flag());
    ASSERT_EQ(run(datafile_command::kClose, text("FIRST")), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(applicationDataFileNamed("FIRST"), nullptr);
    EXPECT_NE(applicationDataFileNamed("SECOND"), nullptr);
}

TEST_F(DataFileCommands, TheFileDialogOpensOrCreatesTheChosenFile) {
    // The environment variable below answers the file dialog, one path for each line, and an empty
    // line cancels. This path does not exist yet, so choosing it has to create the file.
    const std::string chosen = (folder / "chosen.df1").native();
    ::setenv("QUELVANE_FILE_CHOICES", (chosen + "\n\n").c_str(), 1);
    ASSERT_EQ(run(datafile_command::kOpenChosen, parameter(ParameterKind::Calculation, "'Picked'")), 0);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_NE(applicationDataFileNamed("PICKED"), nullptr);
    ASSERT_EQ(run(datafile_command::kOpenChosen), 0);  // the next answer cancels
    EXPECT_FALSE(flag());
    ::unsetenv("QUELVANE_FILE_CHOICES");
}

/// A file that does not open is named once before the dialog asks again; an internal name that another data file
/// has ends the dialog with its error, told of by the method.
TEST_F(DataFileCommands, TheFileDialogTellsOfAFileThatDoesNotOpenOnceAndEndsAtATakenName) {
    test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alerting{alerts};
    const std::string junk = (folder / "junk.df1").native();
    // The file exists but does not hold a data file, so choosing it leads to an attempt to open it
    // that fails, not to a new file.
    platform::replaceFile(junk, "no data file");
    const std::string chosen = (folder / "chosen.df1").native();
    // The answers are used up in order over both commands. The first command takes junk, which
    // fails, and then chosen; the second takes other.
    const std::string other = (folder / "other.df1").native();
    ::setenv("QUELVANE_FILE_CHOICES", (junk + "\n" + chosen + "\n" + other + "\n\n").c_str(), 1);
    const auto picked = [this] { return parameter(ParameterKind::Calculation, "'Picked'"); };

    ASSERT_EQ(run(datafile_command::kOpenChosen, picked()), 0);
    EXPECT_TRUE(flag());
    ASSERT_EQ(alerts.texts.size(), 1u) << alerts.texts.back();
    EXPECT_NE(alerts.texts[0].find(junk), std::string::npos) << alerts.texts[0];

    EXPECT_EQ(run(datafile_command::kOpenChosen,
                  [&](EditableCommandLine& line) {
                      picked()(line);
                      line.setOption(1);  // the first stays open, under the name
                  }),
              25205);
    EXPECT_FALSE(flag());
    // The notes add up over both commands. The count is still one, so the taken name is reported
    // through the result code and not by another alert.
    EXPECT_EQ(alerts.texts.size(), 1u) << alerts.texts.back();
    ::unsetenv("QUELVANE_FILE_CHOICES");
}

TEST_F(DataFileCommands, FlushingIsSwitchedOnceAndClassesNeedADataFile) {
    ASSERT_EQ(run(datafile_command::kFlushOn), 0);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(applicationLayer().flushSegmentFiles());
    // The flag tells whether the switch moved. Turning flushing on a second time succeeds with 0
    // but changes nothing, so the flag is false.
    ASSERT_EQ(run(datafile_command::kFlushOn), 0);
    EXPECT_FALSE(flag());
    ASSERT_EQ(run(datafile_command::kFlushOff), 0);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(applicationLayer().flushSegmentFiles());

    // Without a data file the line waits for the default one; with one, an unknown class is an error.
    execution().commandFlag = true;
    // The flag was set to true by hand just before, so the check after this shows that the waiting
    // command does not make it false.
    EXPECT_EQ(run(datafile_command::kSetMainFile, parameter(ParameterKind::Calculation, "'Nothing'")), 0);
    EXPECT_TRUE(flag());
    ASSERT_EQ(run(datafile_command::kCreate,
                  parameter(ParameterKind::Calculation, "'" + (folder / "main.df1").native() + "'")),
              0);
    EXPECT_EQ(run(datafile_command::kSetMainFile, parameter(ParameterKind::Calculation, "'Nothing'")), 8139);
    // The same unknown class gives another code here than from setting the main file, so the two
    // cannot be tested for alike.
    EXPECT_EQ(run(datafile_command::kAttach, parameter(ParameterKind::Calculation, "'Nothing'")), 25206);
}

/// Stock records with these codes and units, in a new data file whose class Stock is the main file.
class StockRecords : public ListCommands {
protected:
    // The order matters: the data file must exist before the main file is set, and the main file
    // before a record is inserted. The list is defined over code and units last, ready for
    // building from the file.
    void store(const std::vector<std::pair<std::string, int>>& records) {
        // The internal name STOCK is what later tests use to switch back to this data file.
        ASSERT_EQ(run(datafile_command::kCreate,
                      parameter(ParameterKind::Calculation, "'" + (folder / "stock.df1").native() + ",STOCK'")),
                  0);
        ASSERT_EQ(run(datafile_command::kSetMainFile, parameter(ParameterKind::Calculation, "'Stock'")), 0);
        for (const auto& [code, units] : records) {
            // The fields are filled between the two commands: this one prepares a new record, and
            // the update then stores what code and units hold.
            ASSERT_EQ(run(prepare_command::kInsert), 0);
            ASSERT_TRUE(flag()) << "the class uses the data file just made";
            set("code", code);
            set("units", std::to_string(units));
            ASSERT_EQ(run(prepare_command::kUpdate), 0);
            ASSERT_TRUE(flag());
        }
        ASSERT_EQ(run(list_command::kDefineList, parameter(ParameterKind::FieldList, "code,units")), 0);
    }
    // code is the indexed field of Stock, so finds and builds through it go by code. Option 1 asks
    // for records equal to the current value, and option 2 applies the current search.
    LineSetup onCode(std::vector<int> chosen = {}) {
        return [this, chosen = std::move(chosen)](EditableCommandLine& line) {
            line.setValue(item("code"));
            for (const int option : chosen) line.setOption(option);
        };
    }
};

TEST_F(StockRecords, AListBuiltFromTheFileHoldsTheRecordsThatPassTheSearchAndNothingElse) {
    store({{"pear", 1}, {"apple", 4}, {"fig", 7}, {"date", 2}});
    // The records come back in the order of code and not in the order they were stored.
    ASSERT_EQ(run(list_command::kBuildFromFile, onCode()), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines(), (std::vector<std::string>{"apple", "date", "fig", "pear"}));
    ASSERT_EQ(run(search_command::kSearchCalculation, parameter(ParameterKind::Calculation, "units>1")), 0);
    // Built again, the list holds only the records of the new build.
    ASSERT_EQ(run(list_command::kBuildFromFile, onCode({2})), 0);
    EXPECT_TRUE(flag());
    EXPECT_EQ(lines(), (std::vector<std::string>{"apple", "date", "fig"}));
    set("code", "fig");
    // Option 2 is not given, so the search plays no part; code was set to fig, and the one record
    // with that value is listed.
    ASSERT_EQ(run(list_command::kBuildFromFile, onCode({1})), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"fig"}));

    ASSERT_EQ(run(find_command::kFirst, onCode({2})), 0);
    EXPECT_EQ(get("code"), "apple");
    ASSERT_EQ(run(find_command::kNext, onCode({2})), 0);
    EXPECT_EQ(get("code"), "date");
    // Tests the current record, which is date with two units, against units>1.
    ASSERT_EQ(run(search_command::kTestRecord), 0);
    EXPECT_TRUE(flag());
    // Without option 2 the search is ignored, so the last record by code is found even though it
    // fails the search.
    ASSERT_EQ(run(find_command::kLast, onCode()), 0);
    EXPECT_EQ(get("code"), "pear");
    ASSERT_EQ(run(search_command::kTestRecord), 0);
    EXPECT_FALSE(flag()) << "pear has one unit";
}

TEST_F(StockRecords, RecordsEmptiedInAReversibleBlockComeBackWhenTheBlockEnds) {
    store({{"pear", 1}, {"apple", 4}});
    // Each method empties the record inside its block and notes what the code holds before the method ends.
    constexpr int32_t kEmptyingMethods[] = {6, 7, 8, 9};
    for (const int32_t method : kEmptyingMethods) {
        // Makes apple current again for each method, as it sorts before pear. Emptying name
        // afterwards makes sure that the brackets checked below come from this round.
        ASSERT_EQ(run(find_command::kFirst, onCode()), 0);
        set("name", "");
        runMethod(method);
        // The calculation stands after the line that ends the block and still finds code empty.
        // The values are therefore put back when the method ends, not when that line is reached,
        // and code is apple again by the time the test reads it.
        EXPECT_EQ(get("name"), "[]") << method;
        EXPECT_EQ(get("code"), "apple") << method;
    }
    ASSERT_EQ(run(prepare_command::kClearMain), 0);
    EXPECT_EQ(get("code"), "") << "outside a block the record stays empty";
}

TEST_F(StockRecords, NextAfterTheMainFileMovedToAnotherDataFileGoesOnInThatFile) {
    store({{"apple", 4}, {"pear", 1}});
    ASSERT_EQ(run(datafile_command::kCreate,
                  [this](EditableCommandLine& line) {
                      parameter(ParameterKind::Calculation, "'" + (folder / "second.df1").native() + ",SECOND'")(line);
                      // Keeps STOCK open, since the test moves back and forth between the two data
                      // files.
                      line.setOption(1);
                  }),
              0);
    // The data file is made current first because attaching ties Stock to the one that is current;
    // in the other order Stock would stay with the previous file. A failed assertion leaves only
    // this lambda.
    const auto moveStockTo = [this](const std::string& dataFile) {
        ASSERT_EQ(run(datafile_command::kSetCurrent, parameter(ParameterKind::Calculation, "'" + dataFile + "'")), 0);
        ASSERT_EQ(run(datafile_command::kAttachFixed, parameter(ParameterKind::Calculation, "'Stock'")), 0);
    };
    moveStockTo("SECOND");
    for (const std::string_view code : {"banana", "cherry"}) {
        ASSERT_EQ(run(prepare_command::kInsert), 0);
        set("code", code);
        ASSERT_EQ(run(prepare_command::kUpdate), 0);
    }
    ASSERT_EQ(run(find_command::kFirst, onCode()), 0);
    ASSERT_EQ(get("code"), "banana");
    moveStockTo("STOCK");
    ASSERT_EQ(run(find_command::kFirst, onCode()), 0);
    ASSERT_EQ(get("code"), "apple");
    // Back in the second file, next goes on from its own current record, not with the set over the first file.
    moveStockTo("SECOND");
    // banana was the last record found in SECOND, so cherry follows. Going on from apple in the
    // first file would have given pear.
    ASSERT_EQ(run(find_command::kNext, onCode()), 0);
    EXPECT_EQ(get("code"), "cherry");
    EXPECT_TRUE(flag());
}

/// What the commands of a reversible block over records change, as the test reads it back.
struct RecordState {
    ItemRef mainFile;
    ClassKind mode = ClassKind::ReadWrite;
    DataFileHandle* currentDataFile = nullptr;
    // The data file that class Stock is attached to, which can be another one than the current
    // data file.
    DataFileHandle* stockDataFile = nullptr;
    // The tokens of the search calculation, empty when there is no search.
    std::vector<uint8_t> search;
    // One entry for each sort field, true for descending, so the number of fields is compared
    // along with their direction.
    std::vector<bool> sortDescending;
    bool selection = false;
    bool flushing = false;
    // Compares field by field: the main file through sameItem, the data files by handle. A field
    // added to the struct has to be added here too, or a block that fails to restore it would go
    // unnoticed.
    bool operator==(const RecordState& other) const {
        return mainFile.sameItem(other.mainFile) && mode == other.mode && currentDataFile == other.currentDataFile &&
               stockDataFile == other.stockDataFile && search == other.search &&
               sortDescending == other.sortDescending && selection == other.selection && flushing == other.flushing;
    }
};

TEST_F(StockRecords, AReversibleBlockPutsTheMainFileModesDataFilesSearchSortAndSelectionBack) {
    store({{"fig", 7}});
    ASSERT_EQ(run(datafile_command::kCreate,
                  [this](EditableCommandLine& line) {
                      parameter(ParameterKind::Calculation, "'" + (folder / "second.df1").native() + ",SECOND'")(line);
                      line.setOption(1);
                  }),
              0);
    // Creating SECOND made it the current data file. Going back to STOCK makes the start differ
    // from what the methods set.
    ASSERT_EQ(run(datafile_command::kSetCurrent, parameter(ParameterKind::Calculation, "'STOCK'")), 0);
    // store() left Stock as the main file, which is also what the methods set. Without emptying it
    // here, a main file that was not put back could not be told from one that was.
    setApplicationMainFile({});
    // Flushing on, the search units>1 and an ascending sort field are likewise opposites of what
    // the methods do: they stop flushing, search for units>5 and sort in descending order.
    ASSERT_EQ(run(datafile_command::kFlushOn), 0);
    ASSERT_EQ(run(search_command::kSearchCalculation, parameter(ParameterKind::Calculation, "units>1")), 0);
    ASSERT_EQ(run(search_command::kAddSortField, [this](EditableCommandLine& line) { line.setValue(item("units")); }),
              0);
    // Any field of Stock would do: only its scope and class number are used below.
    const ItemRef stock = item("units");
    // Reads the live state anew on each call, so the results can be kept and compared across
    // method runs.
    const auto state = [&] {
        const RecordCommandState& commands = recordCommandState();
        RecordState read{.mainFile = applicationMainFile(),
                         .mode = fileClassMode(*library, static_cast<ClassNumber>(stock.groupCode())),
                         .currentDataFile = applicationCurrentDataFile(),
                         .stockDataFile = fileClassDataFile(stock.scope(), stock.groupCode()),
                         .flushing = applicationLayer().flushSegmentFiles()};
        if (commands.searchCalculation) read.search = commands.searchCalculation->tokens;
        for (const SortFieldEntry& entry : commands.sortFields.entries) read.sortDescending.push_back(entry.descending);
        const FindState* find = fileClassSearchState(ItemRef(stock.scope(), stock.groupCode(), 0));
        // A class without a find state counts as having no selection.
        read.selection = find && find->selection;
        return read;
    };
    const RecordState before = state();
    runMethod(2);
    EXPECT_TRUE(state() == before);
    // The same commands without the block. The checks below show that they do change this state,
    // so the equality above cannot come from a method that did nothing.
    runMethod(3);
    const RecordState after = state();
    EXPECT_FALSE(after.mainFile.isEmpty());
    EXPECT_EQ(after.mode, ClassKind::ReadOnly);
    EXPECT_NE(after.currentDataFile, before.currentDataFile);
    // Attaching moved Stock to SECOND, which the method had made current just before.
    EXPECT_EQ(after.stockDataFile, after.currentDataFile);
    EXPECT_NE(after.search, before.search);
    // A single entry, because the method clears the ascending field before it adds the descending
    // one.
    EXPECT_EQ(after.sortDescending, std::vector<bool>{true});
    EXPECT_TRUE(after.selection);
    EXPECT_FALSE(after.flushing);
}

TEST_F(ListCommands, AReversibleBlockPutsTheSearchTheSortFieldsAndTheFlushingBack) {
    // A reference to the live state, not a copy, so it shows what each method run leaves.
    const RecordCommandState& state = recordCommandState();
    // The start has no sort field, no search and flushing off, so putting things back here means
    // removing what the block added.
    runMethod(0);
    EXPECT_TRUE(state.sortFields.entries.empty());
    EXPECT_FALSE(state.searchCalculation);
    EXPECT_FALSE(applicationLayer().flushSegmentFiles());

    // The same three commands outside a block stay in force after the method has ended.
    runMethod(1);
    ASSERT_EQ(state.sortFields.entries.size(), 1u);
    EXPECT_TRUE(state.sortFields.entries.front().descending);
    EXPECT_TRUE(state.searchCalculation);
    EXPECT_TRUE(applicationLayer().flushSegmentFiles());
}

TEST_F(ListCommands, PromptingForASearchRunsTheSearchCommandAndTheBlockKeepsTheSearch) {
    // Stands in for the command dispatcher until the test ends and notes the command numbers sent
    // to it. It is declared before the scope that installs it, so it is still there when the scope
    // ends.
    test::DispatchedCommands dispatched;
    Service<CommandDispatcher>::Scope dispatcher(dispatched);
    runMethod(4);
    constexpr int32_t kSearchDialogCommand = 1554;
    EXPECT_EQ(dispatched.commands, std::vector<int32_t>{kSearchDialogCommand});
    // The method sets amount>5 before the block and clears the search inside it, so a search can
    // only be here if the end of the block restored it.
    EXPECT_TRUE(recordCommandState().searchCalculation) << "the block put the calculation back";
}

TEST_F(ListCommands, TheExternalListHasALineForEachEntryOfTheLoadedExternals) {
    interop::DllRegistry& registry = interop::dllRegistry();
    // The registry is reached from outside the fixture and may already hold these externals from
    // an earlier test, so they are loaded only if the export is not found.
    if (!registry.findByExport("extmain")) {
        ASSERT_TRUE(registry.loadExternal(std::filesystem::path(QUELVANE_TEST_EXTERNALS) / "testcommands.so"));
    }
    // Gives the list two columns and a line beforehand, so that a list made anew can be told from
    // one that was merely added to.
    fill({{"old", 1}});
    runMethod(5);
    EXPECT_TRUE(flag());
    EXPECT_EQ(list().columnCount(), 1) << "the list was made anew";
    // The round brackets matter: they make as many copies of the name as the registry has entries,
    // where braces would ask for a list of given elements. It holds as long as the entries come
    // from this one library.
    EXPECT_EQ(lines(), std::vector<std::string>(registry.entries().size(), "testcommands.so"));
}

TEST_F(ListCommands, EachLineCommandFindsTheListThatIsCurrentNow) {
    fill({{"ant", 3}});
    // Another item made current between two lines.
    ASSERT_EQ(run(list_command::kSetCurrentList, names("other")), 0);
    // other has no columns yet. The copied definition binds it to name and amount, so the line
    // added next takes its text from name.
    ASSERT_EQ(run(list_command::kCopyDefinition, names("rows")), 0);
    set("name", "bee");
    ASSERT_EQ(run(list_command::kAddLine), 0);
    EXPECT_EQ(lines("rows"), (std::vector<std::string>{"ant"}));
    EXPECT_EQ(lines("other"), (std::vector<std::string>{"bee"}));

    // The current item given a list of its own: the old one is gone.
    ASSERT_EQ(run(list_command::kSetCurrentList, names("rows")), 0);
    Value replacement;
    // The new list has neither columns nor lines, so it must be defined before a line can be
    // added. The line ant went with the list it replaced.
    replacement.setList(std::make_unique<ListValue>());
    currentItems().setItemValue(item("rows"), replacement);
    ASSERT_EQ(run(list_command::kDefineList, parameter(ParameterKind::FieldList, "name")), 0);
    set("name", "cat");
    ASSERT_EQ(run(list_command::kAddLine), 0);
    EXPECT_EQ(lines("rows"), (std::vector<std::string>{"cat"}));

    // No list in the current item any more.
    setApplicationCurrentList(item("name"));
    EXPECT_EQ(run(list_command::kAddLine), kNoCurrentList);
    setApplicationCurrentList(item("rows"));
    EXPECT_EQ(run(list_command::kAddLine), 0);
    // The refused command added nothing, so there are two lines: cat and the one added after rows
    // became current again.
    EXPECT_EQ(list("rows").rowCount(), 2);
}

TEST_F(ListCommands, WithoutACurrentListNothingChanges) {
    setApplicationCurrentList({});
    // The commands are run without parameters, and the missing list is what they report.
    for (const CommandNumber command : {list_command::kDefineList, list_command::kAddLine, list_command::kSelect,
                                        list_command::kSort, list_command::kSearch, list_command::kBuildFromFile})
        EXPECT_EQ(run(command), kNoCurrentList) << command;
    // A current item that holds text instead of a list gives the same result as no current item at
    // all.
    setApplicationCurrentList(item("name"));
    EXPECT_EQ(run(list_command::kAddLine), kNoCurrentList);
}

}  // namespace
}  // namespace pardo
