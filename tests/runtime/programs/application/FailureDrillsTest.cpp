// Failures as a user of the installed programs meets them: each one is named on the standard error, a runtime that
// stays up after it still ends cleanly at the end of the session, and one that is killed loses no committed record.
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// The exit status of pardolib when a text does not compile.
constexpr int kTextRefused = 1;
constexpr size_t kDamagedLibrarySize = 30000;

/// A file class of numbered, named records, each field indexed.
constexpr std::string_view kIndexedItems = R"(class 1 Items
    field code (Long integer) indexed unique
    field name (Character 40) indexed
)";

/// A library that makes the data file and inserts records numbered from 1 to `last`, each committed by its own
/// update, running `eachRecord` after each and `afterAll` once the loop ends.
std::string fillerText(std::string_view file, int last, std::string_view eachRecord, std::string_view afterAll) {
    return std::string(kIndexedItems) + R"(class 5 Startup
    variables
        Class variable step (Long integer) = 0
    method 0 0
        Create data file {)" +
           std::string(file) + R"(}
        Set main file {Items}
        For step from 1 to )" +
           std::to_string(last) + R"( step 1
            Prepare for insert
            Calculate Items.code as step
            Calculate Items.name as con('item ',step)
            Update files
)" + std::string(eachRecord) +
           "        End for\n" + std::string(afterAll);
}

class FailureDrill : public ::testing::Test {
protected:
    /// The library of a text; the test stops when pardolib refuses it.
    std::filesystem::path built(const std::string& name, std::string_view text) {
        return test::builtLibrary(folder.path(), name, text);
    }

    test::Outcome pardolib(const std::filesystem::path& source, const std::filesystem::path& library) {
        return test::run(
            {{test::installedPath("pardolib").string(), "build", source.string(), "-o", library.string()}});
    }

    /// pardorun in the test's folder and a home of the given name: on the offscreen platform, or on the X server of
    /// that display, where an alert waits for its answer.
    std::unique_ptr<test::Subprocess> start(const std::filesystem::path& library, const std::string& home = "home",
                                            const std::string& display = {},
                                            const std::filesystem::path& program = test::installedPath("pardorun")) {
        return std::make_unique<test::Subprocess>(
            test::Command{{program.string(), library.string()}, environment(home, display), folder.path()});
    }

    /// pardorun on the offscreen platform, allowed to write files of at most that many of the shell's blocks: a
    /// write beyond fails as on a full disk.
    std::unique_ptr<test::Subprocess> startWithFilesUpTo(const std::filesystem::path& library, const std::string& home,
                                                         int blocks) {
        const std::string limited = "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$1\"";
        return std::make_unique<test::Subprocess>(
            test::Command{{"/bin/sh", "-c", limited, test::installedPath("pardorun").string(), library.string()},
                          environment(home, {}),
                          folder.path()});
    }

    std::map<std::string, std::string> environment(const std::string& home, const std::string& display) const {
        return test::pardorunEnvironment(folder.path(), home, display);
    }

    /// Waits for the message, then ends the session: the runtime that stayed up ends with 0. Gives all it wrote to
    /// the standard error.
    static std::string expectMessageThenCleanEnd(test::Subprocess& runtime, const std::string& message) {
        EXPECT_TRUE(test::eventually([&] { return runtime.errors().find(message) != std::string::npos; }))
            << runtime.errors();
        runtime.signal(SIGTERM);
        const test::Outcome outcome = runtime.wait();
        EXPECT_EQ(outcome.exitCode, 0);
        return outcome.errors;
    }

    test::TempDir folder;
};

TEST_F(FailureDrill, AMethodErrorWithoutAHandlerNamesTheMethodAndTheError) {
    const auto library = built("error", R"(class 5 Startup
    method 0 0
        Open window Nowhere
)");
    const auto runtime = start(library);
    EXPECT_THAT(expectMessageThenCleanEnd(*runtime, "There is no menu or window class of that name."),
                HasSubstr("Error in method Startup/0"));
}

/// A call of a method whose class is not there names the class, not just a number.
TEST_F(FailureDrill, ACallOfAMethodOfNoClassNamesTheClass) {
    const auto library = built("caller", R"(class 5 Startup
    method 0 0
        Do method Nowhere/1
)");
    const auto runtime = start(library);
    EXPECT_THAT(expectMessageThenCleanEnd(*runtime, "There is no class Nowhere"),
                HasSubstr("Error in method Startup/0"));
}

/// Without an open data file a record command asks for the library's own one; when that is not there either, the
/// method ends after one message instead of asking again and again.
TEST_F(FailureDrill, ARecordCommandWithoutADataFileNamesTheMissingFileOnceAndEndsItsMethod) {
    const auto library = built("alone", R"(class 1 Items
    field code (Long integer) indexed unique
class 5 Startup
    method 0 0
        Set main file {Items}
        Prepare for insert
        OK message {Prepared}
)");
    const std::string missing = (folder / "alone.YD1").string() + ": The file was not found.";
    const auto runtime = start(library);
    const std::string errors = expectMessageThenCleanEnd(*runtime, missing);
    size_t count = 0;
    for (size_t at = errors.find(missing); at != std::string::npos; at = errors.find(missing, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << errors;
    EXPECT_THAT(errors, Not(HasSubstr("Prepared")));
}

/// The timer's method runs from the main loop once the start-up screen has closed by itself: its error reaches the
/// loop as a fatal error, which is named like the start-up's, and the runtime stays up until the session ends.
TEST_F(FailureDrill, AFatalErrorInsideAnEventNamesItsMethodAndTheRuntimeEndsCleanly) {
    const auto library = built("timed", R"(class 5 Startup
    method 0 0
        Set timer method 1 Startup/1
        OK message {Timer set}
    method 1 0
        Clear timer method
        Open window Nowhere
)");
    const auto runtime = start(library);
    const std::string errors = expectMessageThenCleanEnd(*runtime, "There is no menu or window class of that name.");
    EXPECT_THAT(errors, HasSubstr("Timer set"));
    EXPECT_THAT(errors, HasSubstr("Error in method Startup/1"));
}

/// A library built where the grid external is installed, run by a copy of pardorun in a folder without externals:
/// the external's command sets the flag false and the method goes on, so that the application can say what failed.
TEST_F(FailureDrill, AMissingExternalLeavesItsCommandFalseAndTheRuntimeUp) {
    const auto library = built("grid", R"(class 5 Startup
    method 0 0
        nms_set_default_port (4242)
        OK message {External called: [#F]}
)");
    const auto bare = folder / "bare";
    std::filesystem::create_directories(bare);
    std::filesystem::copy_file(test::installedPath("pardorun"), bare / "pardorun");

    const auto installed = start(library, "installed");
    expectMessageThenCleanEnd(*installed, "External called: 1");
    const auto alone = start(library, "alone", {}, bare / "pardorun");
    expectMessageThenCleanEnd(*alone, "External called: 0");
}

/// Whether some settings file under the home holds the text.
bool settingsHold(const std::filesystem::path& home, std::string_view text) {
    std::error_code failed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, failed))
        if (entry.is_regular_file() && test::readFile(entry.path()).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(FailureDrill, TheEndOfTheSessionWhileAnAlertWaitsEndsWithZeroAndSavesTheWindowPosition) {
    const auto library = built("waiting", R"(class 5 Startup
    method 0 0
        OK message {Waiting for an answer}
)");
    const auto runtime = start(library, "waiting");
    expectMessageThenCleanEnd(*runtime, "Waiting for an answer");
    EXPECT_TRUE(settingsHold(folder / "waiting", "WindowPos"));
}

/// An alert that waits for its answer, shown by the start-up method and by a timer's method from the main loop: once
/// the session ends, nothing more of the method runs, and the runtime still ends with 0 and its window position.
TEST_F(FailureDrill, TheEndOfTheSessionWhileAnAlertWaitsEndsItsMethodThere) {
    const test::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no X server";
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {.name = "startup", .text = R"(class 5 Startup
    method 0 0
        OK message {Waiting for an answer}
        OK message {After the answer}
)"},
        {.name = "timer", .text = R"(class 5 Startup
    method 0 0
        Set timer method 1 Startup/1
    method 1 0
        Clear timer method
        OK message {Waiting for an answer}
        OK message {After the answer}
)"},
    };
    for (const Case& drill : cases) {
        SCOPED_TRACE(drill.name);
        const auto runtime = start(built(drill.name, drill.text), drill.name, display.name());
        EXPECT_THAT(expectMessageThenCleanEnd(*runtime, "Waiting for an answer"), Not(HasSubstr("After the answer")));
        EXPECT_TRUE(settingsHold(folder / drill.name, "WindowPos"));
    }
}

TEST_F(FailureDrill, ADamagedLibraryFileIsNamedAndNotOpened) {
    const auto library = folder / "damaged.lbs";
    std::string noise(kDamagedLibrarySize, '\0');
    for (size_t at = 0; at < noise.size(); ++at) noise[at] = static_cast<char>((at * 7919 + 13) % 251);
    test::writeFile(library, noise);
    const auto runtime = start(library);
    expectMessageThenCleanEnd(*runtime, library.string() + ": The file is not a library.");
}

/// A library cut short, wherever the cut falls, is named and stays closed: its start-up method never runs.
TEST_F(FailureDrill, ALibraryFileCutShortIsNamedAndNotOpened) {
    const std::string whole = test::readFile(built("whole", R"(class 5 Startup
    method 0 0
        OK message {Opened}
)"));
    struct Cut {
        size_t length;
        const char* message;
    };
    constexpr size_t kBlock = 512;
    const Cut cuts[] = {
        {.length = 300, .message = "The file is not a library."},  // inside the header
        {.length = 3000, .message = "The library is damaged."},
        {.length = 6000, .message = "The library is damaged."},                   // inside a block
        {.length = 8 * kBlock, .message = "The library is damaged."},             // at a block boundary
        {.length = whole.size() - kBlock, .message = "The library is damaged."},  // only the last block missing
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.length);
        const auto library = folder / ("cut" + std::to_string(cut.length) + ".lbs");
        test::writeFile(library, std::string_view(whole).substr(0, cut.length));
        const auto runtime = start(library, "home" + std::to_string(cut.length));
        EXPECT_THAT(expectMessageThenCleanEnd(*runtime, library.string() + ": " + cut.message),
                    Not(HasSubstr("Opened")));
    }
}

TEST_F(FailureDrill, ALibraryTextWithASyntaxErrorNamesItsLineAndColumnAndWritesNoLibrary) {
    const auto source = folder / "broken.txt";
    const auto library = folder / "broken.lbs";
    test::writeFile(source, R"(class 5 Startup
    method 0 0
        OK message {Counting the stock}
        Frobnicate the stock
)");
    const test::Outcome outcome = pardolib(source, library);
    EXPECT_EQ(outcome.exitCode, kTextRefused);
    EXPECT_THAT(outcome.errors, HasSubstr("broken.txt:4:9: No command has this name."));
    EXPECT_FALSE(std::filesystem::exists(library));
}

TEST_F(FailureDrill, ADataFileHeldByAnotherRuntimeIsNamedAsInUse) {
    const auto holder = built("holder", R"(class 1 Items
    field code (Long integer) indexed unique
class 5 Startup
    method 0 0
        Create data file {./held.df1}
        OK message {Holding: [#F]}
)");
    const auto first = start(holder, "first");
    ASSERT_TRUE(test::eventually([&] { return first->errors().find("Holding: 1") != std::string::npos; }))
        << first->errors();

    const auto opener = built("opener", R"(class 1 Items
    field code (Long integer) indexed unique
class 5 Startup
    method 0 0
        Open data file by name {./held.df1}
        OK message {Opened: [#F]}
)");
    const auto second = start(opener, "second");
    EXPECT_THAT(expectMessageThenCleanEnd(*second, "Opened: 0"),
                HasSubstr("./held.df1: The file is in use elsewhere.\n"));
    first->signal(SIGTERM);
    EXPECT_EQ(first->wait().exitCode, 0);
}

/// A library whose first record command finds no data file open opens its own, beside it, and writes there: as an
/// application does that is started again in the folder where it made its data file the first time.
TEST_F(FailureDrill, TheLibrarysOwnDataFileOpenedByItsFirstRecordCommandTakesRecords) {
    constexpr const char* kItems = R"(class 1 Items
    field code (Long integer) indexed unique
)";
    const auto maker = built("maker", std::string(kItems) + R"(class 5 Startup
    method 0 0
        Create data file {./stock.YD1}
        Quit program
)");
    EXPECT_EQ(start(maker, "making")->wait().exitCode, 0);
    ASSERT_TRUE(std::filesystem::exists(folder / "stock.YD1"));

    const auto stock = built("stock", std::string(kItems) + R"(class 5 Startup
    method 0 0
        Set main file {Items}
        Prepare for insert
        Calculate Items.code as 7
        Update files
        OK message {Stored: [#F]}
        Find on Items.code (Exact match) {7}
        OK message {Found: [#F] [Items.code]}
        Quit program
)");
    const test::Outcome outcome = start(stock, "stocking")->wait();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.errors, HasSubstr("Stored: 1\nFound: 1 7\n"));
}

/// The data file reaches the largest file the process may write, as it would reach the end of the room on its disk:
/// the failing insert is named, and every record before it is kept in a file that checks clean and takes more.
TEST_F(FailureDrill, ADataFileThatCannotGrowNamesTheFailureAndKeepsEveryRecordBeforeIt) {
    constexpr int kLargestFileBlocks = 1024;
    const auto filler =
        built("filler", fillerText("./full.df1", 100000, "", "        OK message {Every record inserted}\n"));
    const auto filling = startWithFilesUpTo(filler, "filling", kLargestFileBlocks);
    EXPECT_THAT(expectMessageThenCleanEnd(*filling, "The data file is full, or there is no room on its disk."),
                Not(HasSubstr("Every record inserted")));

    const auto checker = built("checker", std::string(kIndexedItems) + R"(class 5 Startup
    variables
        Class variable rows (List)
    method 0 0
        Open data file by name {./full.df1}
        Check classes (Structure,Records,Indexes) {Items}
        OK message {Checked: [#F]}
        Set main file {Items}
        Set current list rows
        Define list {Items.code}
        Build list from file on Items.code
        Load from list {#LN}
        OK message {Records: [#LN>1000] [#LN=Items.code]}
        Prepare for insert
        Calculate Items.code as 0
        Update files
        OK message {Inserted: [#F]}
        Quit program
)");
    const test::Outcome checked = start(checker, "checking")->wait();
    EXPECT_EQ(checked.exitCode, 0);
    EXPECT_THAT(checked.errors, HasSubstr("Checked: 1\nRecords: 1 1\nInserted: 1\n"));
}

/// A report class over the items that prints the code and the name of each.
constexpr std::string_view kCodesReport = R"(class 3 Codes
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 0 -1 1000 data Items.code
    item 0 1 1000 -1 3000 data Items.name
)";

/// The report and a start-up that makes the data file with the records numbered from 1 to `last`, then runs
/// `afterwards`.
std::string printingText(int last, std::string_view afterwards) {
    return std::string(kCodesReport) + fillerText("./items.df1", last, "", afterwards);
}

/// The print file in a folder that is a file, and the PDF printer's folder in the home a file too: neither can be
/// made. The print file's name is refused with the name and the reason, the printer's document with its message.
TEST_F(FailureDrill, AReportWhoseOutputCannotBeMadeIsNamedWithItsReason) {
    test::writeFile(folder / "blocker", "a file where a folder would be");
    test::writeFile(folder / "printing" / "print", "a file where a folder would be");
    const auto library = built("printing", printingText(3, R"(        Set report name Codes
        Send to file
        Set print file name {./blocker/codes.txt}
        OK message {Named: [#F] [#ERRTEXT]}
        Set printer {PDF}
        Send to printer
        Print report
        OK message {Printed}
)"));
    const auto runtime = start(library, "printing");
    const std::string errors =
        expectMessageThenCleanEnd(*runtime, "There is no printer, or the printer could not start the document.");
    EXPECT_THAT(errors, HasSubstr("Named: 0 The file ./blocker/codes.txt cannot be written."));
    EXPECT_THAT(errors, Not(HasSubstr("Printed")));
}

/// The PDF file of a report grows beyond the largest file the process may write, as on a full disk: the document is
/// named as not finished, and no file of it is left to pass for the whole report.
TEST_F(FailureDrill, APdfThatCannotBeWrittenWholeIsNamedAndNotKept) {
    constexpr int kRecords = 300;
    constexpr int kLargestFileBlocks = 120;
    EXPECT_EQ(start(built("filling", printingText(kRecords, "        Quit program\n")), "printing")->wait().exitCode,
              0);
    const auto printer = built("printer", std::string(kIndexedItems) + std::string(kCodesReport) + R"(class 5 Startup
    method 0 0
        Open data file by name {./items.df1}
        Set main file {Items}
        Set report name Codes
        Set printer {PDF}
        Send to printer
        Print report
        Quit program
)");
    const test::Outcome outcome = startWithFilesUpTo(printer, "printing", kLargestFileBlocks)->wait();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_THAT(outcome.errors, HasSubstr("The printer could not finish the document."));
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "printing" / "print", failed))
        ADD_FAILURE() << "left " << entry.path();
    EXPECT_FALSE(failed) << failed.message();
}

/// Each record is committed by its own update, so every record up to the last one written is there after the kill.
TEST_F(FailureDrill, AfterAKillDuringInsertsTheDataFileChecksCleanAndKeepsEveryCommittedRecord) {
    const auto filler = built("filler", fillerText("./filled.df1", 100000000,
                                                   "            If step=2000\n"
                                                   "                OK message {Inserted 2000}\n"
                                                   "            End if\n",
                                                   ""));
    const auto checker = built("checker", std::string(kIndexedItems) + R"(class 5 Startup
    variables
        Class variable rows (List)
    method 0 0
        Open data file by name {./filled.df1}
        Check classes (Repair,Structure,Records,Indexes) {Items}
        OK message {Repaired: [#F]}
        Check classes (Structure,Records,Indexes) {Items}
        OK message {Checked: [#F]}
        Set main file {Items}
        Set current list rows
        Define list {Items.code}
        Build list from file on Items.code
        Load from list {#LN}
        OK message {Records: [#LN>=2000] [#LN=Items.code]}
        Quit program
)");
    const auto filling = start(filler, "filling");
    ASSERT_TRUE(test::eventually([&] { return filling->errors().find("Inserted 2000") != std::string::npos; }))
        << filling->errors();
    filling->signal(SIGKILL);
    EXPECT_EQ(filling->wait().exitCode, 128 + SIGKILL);

    const auto checking = start(checker, "checking");
    const test::Outcome checked = checking->wait();
    EXPECT_EQ(checked.exitCode, 0);
    EXPECT_THAT(checked.errors, HasSubstr("Repaired: 1\nChecked: 1\nRecords: 1 1\n"));
}

}  // namespace
