/*
 * Runs output commands by number, or as lines of a compiled method, and checks the result, the
 * command flag and the output state they leave. ReportCommands::run() builds a command line and
 * calls its handler directly; ReportMethods::runExample() builds a library from text and lets the
 * method queue run method 0 of class Example. Both work on one OutputRuntime per test, so choices
 * made by a method are still there when a later command or a second library runs. The event queue
 * and the record contexts are reached through free functions, and the tests that fill or start
 * them empty and stop them again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <tuple>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "platform/Path.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/commands/ReportCommands.h"
#include "runtime/output/printer/PrinterSettingsBlock.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/AnsweringSearchPrompt.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/runtime/methods/support/UnhandledErrors.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

// Registers the handlers once per process: the static is set on the first call and later calls do
// nothing. The command table is released after both registrations.
void useReportCommands() {
    static const bool registered = [] {
        registerDestinationCommands();
        registerListCommands();
        releaseCommandTable();
        return true;
    }();
    (void)registered;
}

/// A print service with one queue, whose documents take pages and keep nothing.
class OneQueue : public PrintQueues {
public:
    // Beginning and finishing a document work, but a page ends the whole process through
    // std::abort(). Tests that print pages therefore go to a file or to the own PDF printer.
    class Document : public platform::desktop::PrintDocument {
    public:
        platform::desktop::PageMetrics metrics() const override { return {}; }
        platform::desktop::PageSurface& newPage() override { std::abort(); }
        bool finish() override { return true; }
        void abort() override {}
    };

    std::vector<std::string> queues() override {
        if (!offered) return {};
        return {"Office"};
    }
    std::string defaultQueue() override { return offered ? "Office" : ""; }
    std::optional<platform::desktop::PageMetrics> metrics(const std::string&,
                                                          const platform::desktop::PageOptions&) override {
        return platform::desktop::PageMetrics{};
    }
    std::unique_ptr<platform::desktop::PrintDocument> open(const std::string&, std::string_view,
                                                           const platform::desktop::PageOptions&) override {
        ++documents;
        return std::make_unique<Document>();
    }

    int documents = 0;
    /// Off: the service has no queue, and the own "PDF" printer is the one there is.
    bool offered = true;
};

/// What a command line gives: its result and the flag after it.
struct Outcome {
    int16_t result = 0;
    bool flag = false;
};

/// The output of a run with the method engine's services, on a host that records what reaches it.
class ReportCommands : public test::DataFileTest {
protected:
    ReportCommands() {
        client.createContext();
        useReportCommands();
    }

    /// Runs a command with a text calculation and the options given, as a method line would.
    Outcome run(CommandNumber number, std::string_view text = {}, std::initializer_list<int> options = {}) {
        EditableCommandLine line(number);
        // An empty text sets no parameter at all, so run(216, "") and run(216) are the same call.
        // Anything else, spaces included, becomes a quoted literal and must hold no single quote
        // of its own.
        if (!text.empty()) {
            const std::string literal = "'" + std::string(text) + "'";
            EXPECT_FALSE(line.setParameterFromText({}, 0, kindByte(ParameterKind::Calculation), literal)) << literal;
        }
        for (const int option : options) line.setOption(option);
        // Cleared first, so a set flag can only come from the command. A command that leaves the
        // flag alone reads as false here, which is why the tests for an untouched flag call the
        // handler themselves with the flag set.
        execution().commandFlag = false;
        const int16_t result = commandHandler(number)(line, {});
        return {result, execution().commandFlag};
    }

    DestinationCode destination() { return output.destinations().settings().code; }

    // Reads in binary so that the line ends stay as they were written. A file that cannot be
    // opened gives an empty text, the same as an empty file.
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Declared in order of need: the client comes from the server, the services take the client,
    // and the output runtime takes the host and the queue. Destruction runs the other way, so the
    // scope that installs the output ends before the output does.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    test::RecordingHost host;
    OneQueue queue;
    OutputRuntime output{host, &queue, false};
    OutputRuntime::Scope scope{output};
    test::TempDir folder;
};

TEST_F(ReportCommands, SendTextReachesThePrintFileOnlyWhileItIsOpen) {
    const std::string path = (folder.path() / "out.txt").string();
    // Nothing is open in a fresh fixture, so the text is refused with 8159 and must not turn up in
    // the file later.
    EXPECT_EQ(run(206, "early", {1}).result, 8159);
    ASSERT_TRUE(run(192, path).flag);
    EXPECT_TRUE(run(206, "first", {1}).flag);
    // Without option 1 no line end follows, so sec and ond join into one line.
    EXPECT_TRUE(run(206, "sec").flag);
    EXPECT_TRUE(run(206, "ond", {1}).flag);
    run(6);
    EXPECT_EQ(contents(path), "first\r\nsecond\r\n");
    EXPECT_EQ(run(206, "late").result, 8159);
}

TEST_F(ReportCommands, APrintFileThatCannotBeMadeRaisesItsErrorAndLeavesTheFileClosed) {
    const Outcome outcome = run(192, (folder.path() / "no" / "such" / "out.txt").string());
    EXPECT_FALSE(outcome.flag);
    EXPECT_NE(currentRuntimeError().number, 0);
    EXPECT_FALSE(output.destinations().outputFile().isOpen());
}

TEST_F(ReportCommands, TheImportFileOpensForReadingAndCloses) {
    const std::filesystem::path path = folder.path() / "in.txt";
    // The temporary stream closes at the end of the statement, so both lines are in the file
    // before command 197 opens it.
    std::ofstream(path) << "one\ntwo\n";
    ASSERT_TRUE(run(197, path.string()).flag);
    std::string line;
    ASSERT_EQ(output.destinations().readDestination(DestinationCode::ImportFile, 0, false, false, line),
              OutputError::None);
    EXPECT_EQ(line, "one");
    run(199);
    EXPECT_FALSE(output.destinations().importFile().isOpen());
}

TEST_F(ReportCommands, DestinationCommandsChooseTheirCodeAndFeatureTargetChangesNothing) {
    const std::pair<CommandNumber, DestinationCode> cases[] = {
        {5, DestinationCode::File},        {19, DestinationCode::Port},    {179, DestinationCode::Dde},
        {191, DestinationCode::Clipboard}, {190, DestinationCode::Screen}, {70, DestinationCode::ScreenPreview},
        {189, DestinationCode::Printer},
    };
    // The rows run in order on one output, and the printer comes last: command 137 is checked
    // below against the destination that row leaves.
    for (const auto& [command, code] : cases) {
        EXPECT_TRUE(run(command).flag) << command;
        EXPECT_EQ(destination(), code) << command;
    }
    const Outcome feature = run(137);
    EXPECT_FALSE(feature.flag);
    EXPECT_EQ(destination(), DestinationCode::Printer);
}

TEST_F(ReportCommands, AReportForAWindowFieldNeedsAnOpenWindowWithThatField) {
    run(5);
    for (const std::string_view name : {"", "  ", "noSuchField"}) {
        const Outcome outcome = run(116, name, {1});
        EXPECT_EQ(outcome.result, 8186) << name;
        EXPECT_FALSE(outcome.flag) << name;
        EXPECT_EQ(destination(), DestinationCode::File) << "the destination stays: " << name;
    }
    // A method's later choice of the screen comes with its own options.
    EXPECT_TRUE(run(190, "Sales/10/20", {3}).flag);
    const ReportChoices& choices = output.choices();
    EXPECT_TRUE(choices.screenChosen);
    EXPECT_EQ(choices.screenTitle, "Sales/10/20");
    // Option 3 sets the second of the three flags, and the title keeps its slashes: it is not
    // split into parts.
    EXPECT_EQ(choices.screenOptions, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(choices.screenField.empty());
}

TEST_F(ReportCommands, TheFileAndPortBringTheirSavedPageSettings) {
    // The word holds 66 with bit 10 set, 66 + 1024 = 1090. It is kept for the file and shows in
    // the current settings once command 5 makes the file the destination; the printer has no saved
    // word here and shows 0.
    output.destinations().setPageSettingsWord(DestinationCode::File, 66 | (1u << 10));
    run(5);
    EXPECT_EQ(output.destinations().settings().pageSettingsWord, 66u | (1u << 10));
    run(189);
    EXPECT_EQ(output.destinations().settings().pageSettingsWord, 0u);
}

// The word is one number with separate parts: the page length in the low bits, the form feed at
// bit 10 and the line width from bit 16 up. With 66, option 1 and then 80 it is 66 + 1024 + 80 *
// 65536 = 5243970. Each command must change its own part and leave the other's.
TEST_F(ReportCommands, PageLengthAndLineWidthSetTheirBitsOfTheTextWord) {
    run(5);
    const auto word = [&] { return output.destinations().settings().pageSettingsWord; };
    const auto setNumber = [&](CommandNumber command, std::string_view number, std::initializer_list<int> options) {
        return run(command, number, options);
    };
    EXPECT_TRUE(setNumber(217, "66", {1}).flag);
    EXPECT_EQ(word(), 66u | (1u << 10));
    EXPECT_TRUE(setNumber(218, "80", {}).flag);
    EXPECT_EQ(word(), 66u | (1u << 10) | (80u << 16));
    EXPECT_TRUE(setNumber(217, "0", {1}).flag);  // no pages, so no form feed either
    EXPECT_EQ(word(), 80u << 16);
    EXPECT_EQ(setNumber(218, "1001", {}).result, 8165);
    EXPECT_EQ(word(), 80u << 16);
}

// The rows share one stored measurement, so a refused row expects the value of the row before.
// 30.001 would be 30001, over the limit of 30000, and leaves 30000; 2.54 with option 1 is in
// centimetres, one inch, and stores 1000; -1 is refused and leaves that 1000.
TEST_F(ReportCommands, MeasurementsAreThousandthsOfAnInchUpToThirtyInches) {
    const struct {
        std::string_view text;
        bool centimetres;
        int16_t result;
        int32_t stored;
    } cases[] = {
        {"30", false, 0, 30000},
        {"30.001", false, 8165, 30000},
        {"2.54", true, 0, 1000},
        {"-1", false, 8165, 1000},
    };
    for (const auto& test : cases) {
        const Outcome outcome =
            run(209, test.text, test.centimetres ? std::initializer_list<int>{1} : std::initializer_list<int>{});
        EXPECT_EQ(outcome.result, test.result) << test.text;
        EXPECT_EQ(output.choices().measurements[0], test.stored) << test.text;
    }
}

TEST_F(ReportCommands, ExportFormatsAreFoundByNameInAnyCase) {
    EXPECT_TRUE(run(208, "sylk").flag);
    EXPECT_EQ(output.choices().exportFormat, 2);
    EXPECT_TRUE(output.choices().exportFormatSet);
    EXPECT_EQ(run(208, "nothing like it").result, 8166);
    EXPECT_EQ(output.choices().exportFormat, 2);
    run(208);
    EXPECT_FALSE(output.choices().exportFormatSet);
}

// The numbers tell the job's states apart: 1288 for an end without a job, 1289 for a second start
// and 1293 for another destination while the job runs.
TEST_F(ReportCommands, APrintJobKeepsTheDestinationOnThePrinterUntilItEnds) {
    EXPECT_EQ(run(228).result, 1288);
    // A destination other than the printer, so that the job's own move to the printer shows.
    run(5);
    const Outcome begun = run(227);
    ASSERT_TRUE(begun.flag);
    EXPECT_EQ(queue.documents, 1);
    EXPECT_EQ(destination(), DestinationCode::Printer);
    EXPECT_EQ(run(5).result, 1293);
    EXPECT_EQ(run(227).result, 1289);
    EXPECT_TRUE(run(228).flag);
    EXPECT_TRUE(run(5).flag);
    EXPECT_EQ(destination(), DestinationCode::File);
}

/// A library built from its text, whose method 0 of class Example runs through the method queue.
class ReportMethods : public ReportCommands {
protected:
    /// Runs method 0 of class Example; `afterwards` looks at the library before it closes.
    void runExample(const std::string& text, const std::function<void(LibraryFile&)>& afterwards = {}) {
        const auto built = test::builtLibrary(folder.path(), "example", text);
        LibraryFile library(client);
        ASSERT_EQ(library.open(built.string(), {}, {}), DataFileError::None);
        ASSERT_TRUE(test::runClassMethod(library, "Example", 0));
        // Runs after the method has been run and before the library closes, the place to look up
        // classes and to run commands that need the library.
        if (afterwards) afterwards(library);
        // The queue and the loaded methods are emptied before the close, so that nothing of this
        // library is left for the next run to meet.
        methodQueue().clear();
        discardAllLoadedMethods();
        (void)library.close();
    }

    MethodExecutionServices methods;
    test::UnhandledErrors reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
};

TEST_F(ReportMethods, AMethodWritesThePrintFileLineByLine) {
    const std::string path = (folder.path() / "printed.txt").string();
    // The brackets are worked out inside the text: Sec and con('o','nd') make Second. That text is
    // sent without a line end, so the empty text after it, sent with one, finishes the line and
    // adds no blank one.
    runExample(
        "class 5 Example\n"
        "    method 0 0\n"
        "        Set print file name {" +
        path +
        "}\n"
        "        Send text to print file (With line end) {First}\n"
        "        Send text to print file {Sec[con('o','nd')]}\n"
        "        Send text to print file (With line end) {}\n"
        "        Close print file\n");
    EXPECT_EQ(reports.errors, "");
    EXPECT_EQ(contents(path), "First\r\nSecond\r\n");
}

TEST_F(ReportMethods, TheReportNameChoosesAReportClassOfTheLibrary) {
    runExample(
        "class 3 Sales listing\n"
        "    item 16 0 0 -1 3000 38\n"
        "        Sales\n"
        "class 5 Example\n"
        "    method 0 0\n"
        "        Set report name {Sales listing}\n"
        "        Set report name {No such report}\n",
        [&](LibraryFile& library) {
            const auto sales = library.findClass("Sales listing", {.includeOrdinary = true, .includeAll = true});
            ASSERT_TRUE(sales);
            // Both lines of the method have run by now, so the refused second name has left the
            // first choice in place.
            EXPECT_EQ(output.choices().currentReport.number, sales->number);
        });
    EXPECT_NE(reports.errors, "");  // the second name is no class
}

TEST_F(ReportMethods, AMethodStartsAReportPrintsItsRecordsAndEndsIt) {
    host.breakAfter = std::numeric_limits<int>::max();
    const std::string path = (folder.path() / "report.txt").string();
    // The first Print record comes before a report is started and must neither print nor raise an
    // error. The two amounts print as 1,250.50 and 4.00 and the total as their sum, 1,254.50.
    // Fields at 1000 across begin behind the tenth character of the line: Ann is followed by seven
    // spaces, Total by five.
    runExample(
        "library variables\n"
        "    Library variable name (Character 20) = \"\"\n"
        "    Library variable amount (Number 2 dp) = 0\n"
        "class 3 Sales\n"
        "    item 32 0 0 -1 30000 section 16 0 0 0 0\n"
        "    item 16 1 0 -1 3000\n"
        "        Sales\n"
        "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
        "    item 0 3 0 -1 1000 data name\n"
        "    item 0 3 1000 -1 1000 13 21 data amount\n"
        "    item 32 4 0 -1 30000 section 12 0 0 0 0\n"
        "    item 16 5 0 -1 1000\n"
        "        Total\n"
        "    item 0 5 1000 -1 1000 21 data amount\n"
        "    item 32 6 0 -1 30000 section 14 0 0 0 0\n"
        "class 5 Example\n"
        "    method 0 0\n"
        "        Print record\n"
        "        Set print file name {" +
        path +
        "}\n"
        "        Send to file\n"
        "        Set report name {Sales}\n"
        "        Start report\n"
        "        Calculate name as 'Ann'\n"
        "        Calculate amount as 1250.5\n"
        "        Print record\n"
        "        Calculate name as 'Bob'\n"
        "        Calculate amount as 4\n"
        "        Print record\n"
        "        End report\n"
        "        Close print file\n");
    EXPECT_EQ(reports.errors, "");
    EXPECT_EQ(contents(path), "Sales\r\nAnn       1,250.50\r\nBob       4.00\r\nTotal     1,254.50\r\n");
    EXPECT_EQ(output.jobs().size(), 0u);
    EXPECT_EQ(output.jobs().currentPageCount(), 1);
}

TEST_F(ReportCommands, AReportNeedsAClassAndAReadyDestination) {
    EXPECT_EQ(run(200).result, 8154);
    EXPECT_FALSE(run(201).flag) << "no report runs";
    EXPECT_FALSE(run(202).flag);
}

TEST_F(ReportMethods, TheMainListMustBeAListAndSwitchesReportsToLists) {
    runExample(
        "class 5 Example\n"
        "    variables\n"
        "        Class variable lines (List)\n"
        "        Class variable count (Long integer) = 0\n"
        "    method 0 0\n"
        "        Set main list count\n");
    // count is a Long integer, so the command raises an error and the switch to lists stays off.
    EXPECT_NE(reports.errors, "");
    EXPECT_FALSE(output.choices().printFromList);
    reports.errors.clear();
    runExample(
        "class 5 Example\n"
        "    variables\n"
        "        Class variable lines (List)\n"
        "    method 0 0\n"
        "        Set main list lines\n");
    EXPECT_EQ(reports.errors, "");
    EXPECT_TRUE(output.choices().printFromList);
    EXPECT_FALSE(output.choices().mainList.isEmpty());
}

/// A library is no data file: with only a library open a whole report over a list prints its lines in the order of its
/// sort level, and one over the main file waits for a data file to open.
/// A list of words and a report that prints them in order; the lines that follow in the method fill the list.
constexpr std::string_view kWordsLibrary =
    "library variables\n"
    "    Library variable rows (List)\n"
    "    Library variable word (Character 20)\n"
    "class 3 Words\n"
    "    sort word\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 0 -1 1000 data word\n"
    "    item 32 2 0 -1 30000 section 14 0 0 0 0\n"
    "class 5 Example\n"
    "    method 0 0\n"
    "        Set current list rows\n"
    "        Define list {word}\n";

TEST_F(ReportMethods, WithOnlyALibraryOpenAReportPrintsFromAListAndWaitsForADataFileOtherwise) {
    host.breakAfter = std::numeric_limits<int>::max();
    startRecordContexts();
    const std::string path = (folder.path() / "words.txt").string();
    // The words are added as two, one and expected as one, two: the order comes from the sort
    // level of the class, not from the list.
    const std::string library = std::string(kWordsLibrary) +
                                "        Add line to list {('two')}\n"
                                "        Add line to list {('one')}\n"
                                "        Set print file name {" +
                                path +
                                "}\n"
                                "        Send to file\n"
                                "        Set report name {Words}\n";
    runExample(library +
               "        Set main list rows\n"
               "        Print report\n"
               "        Close print file\n");
    EXPECT_EQ(reports.errors, "");
    EXPECT_EQ(contents(path), "one\r\ntwo\r\n");
    EXPECT_TRUE(mainEventQueue().isEmpty());

    // The same report over the main file, with the library still open, waits for a data file.
    output.choices().printFromList = false;
    // This library text has no Print report line; the command runs from the callback instead,
    // while the library is open, where its result and the posted event can be seen.
    runExample(library, [&](LibraryFile&) {
        EXPECT_EQ(run(203).result, 0);
        const auto* posted = dynamic_cast<const MenuCommandEvent*>(mainEventQueue().first());
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(posted->command(), 52);
    });
    mainEventQueue().clear();
    stopRecordContexts();
}

TEST_F(ReportMethods, PrintReportAsksForTheSearchWithItsSecondOption) {
    host.breakAfter = std::numeric_limits<int>::max();
    startRecordContexts();
    test::AnsweringSearchPrompt prompt;
    constexpr int16_t kUserBreak = 3;
    prompt.answer = kUserBreak;
    const Service<SearchPrompt>::Scope installed(prompt);
    const auto path = folder.path() / "words.txt";
    runExample(std::string(kWordsLibrary) +
                   "        Add line to list {('one')}\n"
                   "        Set report name {Words}\n"
                   "        Set main list rows\n",
               [&](LibraryFile&) {
                   // Option 2 asks; option 1 alone does not.
                   for (const auto& [option, asked, result] : {std::tuple{2, 1, kUserBreak}, {1, 1, 0}}) {
                       // Opened anew in each round and closed before the file is read, so that
                       // everything the round printed has reached the file.
                       ASSERT_EQ(output.destinations().openReportDestination(DestinationCode::File, path.string()),
                                 OutputError::None);
                       output.destinations().resetDestinationSettings(DestinationCode::File);
                       const Outcome outcome = run(203, {}, {option});
                       EXPECT_EQ(outcome.result, result);
                       EXPECT_EQ(outcome.flag, result == 0);
                       // asked counts over both rounds: the first, with option 2, makes it 1, and
                       // the second must leave it at 1.
                       EXPECT_EQ(prompt.asked, asked);
                       output.destinations().closeReportDestination(DestinationCode::File);
                       EXPECT_EQ(contents(path), result == 0 ? "one\r\n" : "") << "a cancel prints nothing";
                   }
               });
    EXPECT_EQ(reports.errors, "");
    stopRecordContexts();
}

TEST_F(ReportCommands, PromptsPostTheirWindowsCommandAndTheReportPromptLeavesTheFlag) {
    for (const CommandNumber command : {2, 4, 188, 193, 198}) {
        EditableCommandLine line(command);
        // Set beforehand, because run() would clear it: the flag must come out clear for these
        // prompts except 188, which leaves it as it was.
        execution().commandFlag = true;
        EXPECT_EQ(commandHandler(command)(line, {}), 0) << command;
        EXPECT_EQ(execution().commandFlag, command == 188) << command;
        EXPECT_FALSE(mainEventQueue().isEmpty()) << command;
        mainEventQueue().clear();
    }
}

TEST_F(ReportCommands, WithoutADataFileADocumentOrAWholeReportWaitsForOneToOpen) {
    startRecordContexts();
    for (const CommandNumber command : {151, 203}) {
        EditableCommandLine line(command);
        execution().commandFlag = true;
        EXPECT_EQ(commandHandler(command)(line, {}), 0) << command;
        EXPECT_TRUE(execution().commandFlag) << "the flag stays: " << command;
        const auto* posted = dynamic_cast<const MenuCommandEvent*>(mainEventQueue().first());
        ASSERT_NE(posted, nullptr) << command;
        EXPECT_EQ(posted->command(), 52) << "opening the data file: " << command;
        mainEventQueue().clear();
    }
    stopRecordContexts();
}

TEST_F(ReportMethods, TheReportsPrinterSettingsBecomeTheCurrentOnes) {
    runExample(
        "class 3 Sales\n"
        "    item 16 0 0 -1 3000\n"
        "        Sales\n"
        "class 5 Example\n"
        "    method 0 0\n"
        "        Set report name {Sales}\n",
        [&](LibraryFile& library) {
            std::vector<uint8_t> stored;
            ASSERT_EQ(output.printers().getPrinterSettings(stored), 0);
            // One byte of the printer's own behind the head, which is kept as it is.
            constexpr size_t kOwnPartSize = 38;
            // Cuts the settings to the head, adds one byte of value 7 and writes 1 at offset 38 as
            // the size of the part behind the head. The block is then kHeadSize + 1 bytes long,
            // and the size in it agrees with that.
            stored.resize(PrinterSettingsBlock::kHeadSize);
            stored.push_back(7);
            stored[kOwnPartSize] = 1;
            const auto sales = library.findClass("Sales", {.includeOrdinary = true, .includeAll = true});
            ASSERT_TRUE(sales);
            ItemList(library, sales->number, true).setClassBlock(stored);
            EXPECT_EQ(run(156).result, 0);
            std::vector<uint8_t> current;
            ASSERT_EQ(output.printers().getPrinterSettings(current), 0);
            EXPECT_EQ(current, stored);
        });
}

/// Reports on the own "PDF" printer, whose documents go to the print folder of the test's home.
class PdfReportMethods : public ReportMethods {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }
    // The Office queue is switched off and the own printer shown, so that reports for the printer
    // become PDF files in the print folder under the test's own home.
    PdfReportMethods() {
        ::setenv(platform::kHomeVariable, folder.path().c_str(), 1);
        queue.offered = false;
        output.printers().setShowOwnPrinter(true);
        host.breakAfter = std::numeric_limits<int>::max();
    }
    // The variable belongs to the whole process, so it is removed while the folder it names still
    // exists.
    ~PdfReportMethods() override { ::unsetenv(platform::kHomeVariable); }

    // From then on a document cannot be finished, and the PDFs printed earlier are found under
    // aside().
    void blockPrintFolder() { test::blockPrintFolder(folder.path(), aside()); }
    std::filesystem::path aside() const { return folder / "aside"; }

    /// The lines that keep the flag of the line before them in `ended`: 1 when it is set, -1 when it is clear.
    static constexpr std::string_view kFlagKept =
        "        If flag true\n"
        "            Calculate ended as 1\n"
        "        Else\n"
        "            Calculate ended as -1\n"
        "        End if\n";

    // The variable starts at 0, so a 0 here means that the lines that keep the flag never ran, and
    // an empty text that the class or the variable was not found.
    std::string ended(LibraryFile& library) {
        const auto example = library.findClass("Example", {.includeOrdinary = true, .includeAll = true});
        return example ? test::classVariableText(library, example->number, "ended").value_or("") : "";
    }

    /// A report of the words of a list, and a start that puts two in the list and sends reports to the printer.
    static constexpr std::string_view kWordsOnPrinter = R"(library variables
    Library variable rows (List)
    Library variable word (Character 20)
class 3 Words
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 0 -1 1000 data word
class 5 Example
    variables
        Class variable ended (Long integer) = 0
    method 0 0
        Set current list rows
        Define list {word}
        Add line to list {('one')}
        Add line to list {('two')}
        Set report name {Words}
        Send to printer
)";
};

TEST_F(PdfReportMethods, EndReportClearsTheFlagWhenThePdfCannotBeFinished) {
    // The round that succeeds comes first: its PDF is the one found in aside() once the second
    // round has moved the folder.
    for (const bool blocked : {false, true}) {
        // The print folder goes once the document is begun, as the record prints.
        if (blocked) host.onBreakCheck = [this] { blockPrintFolder(); };
        runExample(std::string(kWordsOnPrinter) +
                       "        Start report\n"
                       "        Calculate word as 'one'\n"
                       "        Print record\n"
                       "        End report\n" +
                       std::string(kFlagKept),
                   [&](LibraryFile& library) { EXPECT_EQ(ended(library), blocked ? "-1" : "1"); });
        // The failure is no runtime error: it reaches the host as a message and the method through
        // the flag.
        EXPECT_EQ(reports.errors, "");
        // shown gathers over both rounds; the first adds nothing, so the second leaves exactly one
        // entry.
        EXPECT_EQ(host.shown, blocked ? std::vector{OutputError::DocumentNotFinished} : std::vector<OutputError>{});
    }
    EXPECT_EQ(test::printedPdfs(aside()).size(), 1u) << "the first report alone is printed";
}

TEST_F(PdfReportMethods, PrintReportClearsTheFlagWhenThePdfCannotBeFinished) {
    // The print folder goes once the document is begun, as the first record prints.
    host.onBreakCheck = [this] { blockPrintFolder(); };
    // Set main list makes the report print from the list, so Print report goes ahead without a
    // data file. The lines that keep the flag must follow it directly, before another command
    // changes the flag.
    runExample(std::string(kWordsOnPrinter) +
                   "        Set main list rows\n"
                   "        Print report\n" +
                   std::string(kFlagKept),
               [&](LibraryFile& library) { EXPECT_EQ(ended(library), "-1"); });
    // Checked with ASSERT because back() on an empty vector is undefined.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown.back(), OutputError::DocumentNotFinished);
    EXPECT_TRUE(std::filesystem::exists(aside())) << "the folder went while the document was open";
    EXPECT_TRUE(test::printedPdfs(aside()).empty());
}

TEST_F(ReportCommands, TheMainFileMustBeAFileClassAndAnEmptyNameClearsIt) {
    EXPECT_EQ(run(216, "Nowhere").result, 8139);
    // With no text no parameter is set, and the command takes that as clearing the main file and
    // succeeds.
    EXPECT_TRUE(run(216).flag);
    EXPECT_TRUE(output.choices().mainFile.isEmpty());
}

}  // namespace
}  // namespace pardo
