/*
 * Prints reports from small libraries written as text and compares what reaches the file, link,
 * clipboard or PDF with the expected lines, rows or pixels. A fixture builds and opens the
 * library, keeps the report class as an item list and opens a text file as the destination. A run
 * then starts a job, sets the library's variables for each record before asking the job to print
 * it, ends the report and closes the job, and only then is the output read back. Reading the file
 * closes its destination, so a test that runs a second report must open it again. The PDF tests
 * read their pages with the Poppler command line tools, and a few tests look at the layout alone
 * without running a job.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <tuple>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "platform/Path.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportInstance.h"
#include "runtime/systemtables/LibraryAppearance.h"
#include "runtime/systemtables/SystemTables.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

// The shift binds before the or, so the word is 20 + 1024 = 1044. The same word goes to the file
// destination in SetUp and to each text job's start, which keeps the two in agreement about the
// page length.
constexpr uint32_t kPagesOf20WithFormFeed = 20 | 1u << 10;

/// Sales by region: a report heading, a page header, a heading and subtotals for the region, the records, the totals
/// and a page footer three lines above the bottom of the page.
constexpr std::string_view kSalesLibrary =
    "library variables\n"
    "    Library variable region (Character 20) = \"\"\n"
    "    Library variable name (Character 20) = \"\"\n"
    "    Library variable amount (Number 2 dp) = 0\n"
    "    Library variable note (Character 100) = \"\"\n"
    "class 3 Sales\n"
    "    item 32 0 0 -1 30000 section 16 0 0 0 0\n"
    "    item 16 1 0 -1 3000\n"
    "        Sales report\n"
    "    item 32 2 0 -1 30000 section 1 0 0 0 0\n"
    "    item 16 3 0 -1 1000\n"
    "        Name\n"
    "    item 16 3 2000 -1 1000\n"
    "        Amount\n"
    "    item 32 4 0 -1 30000 section 18 0 0 0 0\n"
    "    item 0 5 0 -1 2000 data region\n"
    "    item 32 6 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 7 0 -1 1900 16 data region\n"
    "    item 0 7 1000 -1 1000 data name\n"
    "    item 0 7 2000 -1 1000 13 21 data amount\n"
    "    item 0 8 1000 -3 1000 17 data note\n"
    "    item 0 8 3000 -3 40 data note\n"
    "    item 32 9 0 -1 30000 section 11 0 0 0 0\n"
    "    item 16 10 0 -1 1000\n"
    "        Subtotal\n"
    "    item 0 10 2000 -1 1000 21 data amount\n"
    "    item 32 11 0 -1 30000 section 12 0 0 0 0\n"
    "    item 16 12 0 -1 1000\n"
    "        Total\n"
    "    item 0 12 2000 -1 1000 21 data amount\n"
    "    item 32 13 0 -1 30000 section 17 0 4 0 500\n"
    "    item 16 14 0 -1 1000\n"
    "        Footer\n"
    "    item 32 15 0 -1 30000 section 40 0 0 0 0\n"
    "    item 32 15 0 -1 30000 section 14 0 0 0 0\n"
    "    item 16 16 0 -1 1000\n"
    "        After the end\n";

/// No print service queues: the own "PDF" printer is the current one.
class NoQueues : public PrintQueues {
public:
    std::vector<std::string> queues() override { return {}; }
    std::string defaultQueue() override { return {}; }
};

// One record's values. The views do not own their text, so the strings behind them must live until
// the run has ended.
struct Sale {
    std::string_view region;
    std::string_view name;
    double amount;
    std::string_view note;
};

/// A report class built from its text, run over records that the test puts into the library's variables.
class Reports : public test::DataFileTest {
protected:
    // The members declared below are already built when this body runs. The client's context is
    // therefore created after the services and the library were given the client, but before SetUp
    // opens anything.
    Reports() {
        client.createContext();
        host.breakAfter = std::numeric_limits<int>::max();
    }

    // An ASSERT that fails here leaves the later steps undone, with `report` possibly still null.
    // The file destination is opened last and stays open until pages() closes it.
    void SetUp() override {
        const auto built = test::builtLibrary(folder.path(), "sales", kSalesLibrary);
        ASSERT_EQ(library.open(built.string(), {}, {}), DataFileError::None);
        const auto sales = library.findClass("Sales", {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(sales);
        report = std::make_unique<ItemList>(library, sales->number, true);
        ASSERT_EQ(output.destinations().openReportDestination(DestinationCode::File, path.string()), OutputError::None);
        output.destinations().setPageSettingsWord(DestinationCode::File, kPagesOf20WithFormFeed);
    }

    // The item list was made from the library, so it goes before the library is closed.
    void TearDown() override {
        report.reset();
        (void)library.close();
    }

    /// Builds the text into a library in the place of the one open, whose class `reportClass` is the report.
    void useLibrary(std::string_view text, std::string_view name, std::string_view reportClass) {
        // An ASSERT in this helper returns from the helper alone, not from the test. `report` is
        // reset before the first of them, so after a failure it is null, and most callers check it
        // before they go on.
        const auto built = test::builtLibrary(folder.path(), name, text);
        // The list still refers to the library that is about to close. Item references resolved
        // before this point belong to the old class's scope, so variable() and byRegion() are to
        // be called after the switch.
        report.reset();
        (void)library.close();
        ASSERT_EQ(library.open(built.string(), {}, {}), DataFileError::None);
        const auto found = library.findClass(reportClass, {.includeOrdinary = true, .includeAll = true});
        ASSERT_TRUE(found);
        report = std::make_unique<ItemList>(library, found->number, true);
    }

    // Resolves the name in the scope of the current report class, which must not be null. An
    // unknown name records a failure and gives an empty reference, so that the test runs on and
    // reports the rest.
    ItemRef variable(std::string_view name) {
        const auto found = itemNames().resolveItemName(report->getScope(), name);
        EXPECT_TRUE(found) << name;
        return found.value_or(ItemRef());
    }

    // One sort level, so a change of region ends a group and prints its subtotals. The field is
    // resolved against the library open at the time of the call.
    ReportRunSettings byRegion() {
        ReportRunSettings settings;
        settings.sortLevels.push_back({.field = variable("region"), .printSubtotals = true});
        return settings;
    }

    /// Runs the report over the sales and gives the lines of each page of the file.
    std::vector<std::vector<std::string>> run(const std::vector<Sale>& sales, ReportRunSettings settings) {
        // The order matters: runOn() ends and closes the job before pages() closes the file and
        // reads it, so nothing that the end of the report prints is missing.
        runOn(DestinationCode::File, sales, std::move(settings));
        return pages();
    }

    // Runs a whole report on the destination and leaves the page count in `pageCount`. Only the
    // printer gets a page device; the other destinations run with a null one.
    void runOn(DestinationCode code, const std::vector<Sale>& sales, ReportRunSettings settings) {
        PageDevice* device = code == DestinationCode::Printer ? &output.printerDevice() : nullptr;
        // The job list takes ownership and hands back a reference to the job, which the cast turns
        // back into the type just made. The item list is passed by reference, and `report` stays
        // in place for the whole run.
        auto& job = static_cast<ReportInstance&>(output.jobs().add(
            std::make_unique<ReportInstance>(code, output.destinations(), device, *report, std::move(settings))));
        EXPECT_EQ(job.start(output.jobs(), TextPageSettings::fromWord(kPagesOf20WithFormFeed)), OutputError::None);
        for (const Sale& sale : sales) {
            // The record is passed through the library's variables and not as arguments: the job
            // prints what they hold when it is asked to. All four are set each time, so no value
            // of the previous sale remains.
            currentItems().setItemValue(variable("region"), Value::ofText(sale.region));
            currentItems().setItemValue(variable("name"), Value::ofText(sale.name));
            currentItems().setItemValue(variable("amount"), Value::ofNumber(sale.amount, 2));
            currentItems().setItemValue(variable("note"), Value::ofText(sale.note));
            job.printRecordUnlessCancelled();
        }
        // The count is taken before the job is closed, since the job list owns the job and the
        // reference is not used after that.
        pageCount = job.endReport();
        output.jobs().closePrintJob(job, true);
    }

    // Closing comes first so that the whole text is in the file when it is read. The destination
    // stays closed afterwards, which is why tests with several runs open it again before each
    // further one.
    std::vector<std::vector<std::string>> pages() {
        output.destinations().closeReportDestination(DestinationCode::File);
        return test::printedPages(path);
    }

    /// Texts at the columns of the report: 0, 10 and 20.
    static std::string columns(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
        std::string line(first);
        // For example, columns("Name", {}, "Amount") skips the empty second text, pads "Name" with
        // 16 blanks to column 20 and gives 26 characters. An empty text adds no padding, so a line
        // never ends in blanks of its own making.
        for (const auto& [column, text] : {std::pair<size_t, std::string_view>{10, second}, {20, third}}) {
            if (text.empty()) continue;
            // The resize pads a short line but would also cut a long one. A text must therefore
            // fit before the column of the next one that is not empty; "Sales report", with twelve
            // characters, stands alone.
            line.resize(column, ' ');
            line += text;
        }
        return line;
    }

    // The order of these members is the order of their construction: the client comes from the
    // server, the services and the library from the client, the output from the host and the
    // queues, and the path from the folder. They are destroyed in reverse, so each goes before
    // what it was built from.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    std::unique_ptr<ItemList> report;
    test::RecordingHost host;
    NoQueues queues;
    OutputRuntime output{host, &queues, true};
    test::TempDir folder;
    std::filesystem::path path = folder.path() / "report.txt";
    // Set by runOn() alone; the tests that drive a job themselves leave it at zero.
    int32_t pageCount = 0;
};

TEST_F(Reports, SectionsComeFromTheMarkersAndTheEndOfLayoutEndsThem) {
    ReportRunSettings tooManyLevels;
    // Three levels more than the limit, none with a field set, to show that the job can be
    // constructed from too long a list and still reads its layout.
    tooManyLevels.sortLevels.resize(ReportRunSettings::kMaxSortLevels + 3);
    ReportInstance job(DestinationCode::File, output.destinations(), nullptr, *report, tooManyLevels);
    const ReportLayout& layout = job.layout();
    EXPECT_EQ(layout.section(report_section::kRecord).firstLine, 7);
    EXPECT_EQ(layout.section(report_section::kRecord).lastLine, 8);
    EXPECT_EQ(layout.section(report_section::kPageFooter).lastLine, 14);
    EXPECT_EQ(layout.section(report_section::kPageFooter).positionMode, 4);
    EXPECT_FALSE(layout.section(report_section::kGroupHeading).isDefined());
    // A marker of a kind beyond the section table neither closes the footer nor defines anything.
    // Levels 2 to 9 have no subtotals of their own and print those of level 1.
    EXPECT_EQ(layout.section(3).firstLine, layout.section(report_section::subtotalOf(1)).firstLine);
    EXPECT_EQ(layout.section(report_section::kPositionMarker).isDefined(), false);
}

/// A record section that begins before the first line of the layout, with fields on lines outside the table of its
/// 240 lines.
constexpr std::string_view kOutsideLinesLibrary =
    "library variables\n"
    "    Library variable region (Character 20) = \"\"\n"
    "    Library variable name (Character 20) = \"\"\n"
    "    Library variable amount (Number 2 dp) = 0\n"
    "    Library variable note (Character 1000) = \"\"\n"
    "class 3 Outside\n"
    "    item 32 -3 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 -2 0 -1 1000 data region\n"
    "    item 0 0 0 -1 1000 data name\n"
    "    item 0 300 0 -1 1000 data note\n"
    "    item 32 400 0 -1 30000 section 14 0 0 0 0\n";

TEST_F(Reports, FieldsOnLinesOutsideTheTableArePassedOver) {
    useLibrary(kOutsideLinesLibrary, "outside", "Outside");
    const auto printed = run({{"North", "Ann", 1, "far below"}}, {});
    ASSERT_FALSE(printed.empty());
    // Blank lines are left out because the test asks which texts print, not how far down the page
    // they come.
    std::vector<std::string> texts;
    for (const std::string& line : printed[0])
        if (line.find_first_not_of(' ') != std::string::npos) texts.push_back(line);
    EXPECT_EQ(texts, std::vector<std::string>{"Ann"});
}

// The five sales form three groups, which shows the order of the sections and the sums: 1250.50 +
// 5.25 = 1,255.75 for North, 9.00 for South, 1.00 for West and 1,265.75 in all. The region beside
// the names prints only on the first record of a group, and a record with an empty note takes no
// second line.
TEST_F(Reports, AFileReportPrintsHeadingsRecordsSubtotalsTotalsAndFooters) {
    const auto printed = run({{"North", "Ann", 1250.5, ""},
                              {"North", "Bob", 5.25, "paid late"},
                              {"South", "Cy", 7, ""},
                              {"South", "Dee", 2, ""},
                              {"West", "Eve", 1, ""}},
                             byRegion());
    // The second note field starts at column 30 and is one character wide. Its three lines take
    // "p", "a" and "i" of "paid late", and the rest of the text is not printed. The wider field,
    // ten characters from column 10, holds all nine characters on one line.
    const std::vector<std::string> first = {
        columns("Sales report"),
        columns("Name", {}, "Amount"),
        columns("North"),
        columns("North", "Ann", "1,250.50"),
        columns("", "Bob", "5.25"),
        columns("", "paid late") + std::string(11, ' ') + "p",  // a field narrower than a character takes one
        std::string(30, ' ') + "a",
        std::string(30, ' ') + "i",
        columns("Subtotal", {}, "1,255.75"),
        columns("South"),
        columns("South", "Cy", "7.00"),
        columns("", "Dee", "2.00"),
        columns("Subtotal", {}, "9.00"),
        columns("West"),
        columns("West", "Eve", "1.00"),
        columns("Subtotal", {}, "1.00"),
        columns("Total", {}, "1,265.75"),
    };
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], first);
    EXPECT_EQ(pageCount, 1);
}

// Thirty records of one region cannot fit on a page of twenty lines, so the report must break
// within the group. Later pages begin with the page header, while the report heading belongs to
// the first page alone.
TEST_F(Reports, ALongReportRepeatsItsPageHeaderAndPutsTheFooterAtTheBottomOfLaterPages) {
    std::vector<Sale> sales;
    for (int n = 0; n < 30; ++n) sales.push_back({"North", "Name", 1, ""});
    const auto printed = run(sales, byRegion());
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(pageCount, static_cast<int32_t>(printed.size()));
    for (size_t page = 1; page < printed.size(); ++page) {
        const auto& lines = printed[page];
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], columns("Name", {}, "Amount")) << page;
        // Only the pages between the first and the last are sure to be full, so the exact length
        // is checked for them alone: 18 lines, with the footer at index 17.
        if (page + 1 < printed.size()) {
            ASSERT_EQ(lines.size(), 18u) << page;  // twenty lines less the three of the footer's distance
            EXPECT_EQ(lines[17], "Footer");
        }
    }
    // The last page may be short, so its footer is looked for on its last line and not at a fixed
    // place.
    EXPECT_EQ(printed.back().back().find("Footer"), 0u);
    EXPECT_EQ(std::ranges::count(printed[0], "Footer"), 0);  // not on the first page
    // Thirty sales of 1 make 30.00. Finding it on the last page shows that the sum carried on
    // across the page breaks.
    EXPECT_NE(std::ranges::find(printed.back(), columns("Total", {}, "30.00")), printed.back().end());
}

// The text has 26 letters and no blank to break at. The ten-character field cuts it into 10, 10
// and 6, while the one-character field beside it takes "a", "b" and "c" and then runs out of its
// three lines.
TEST_F(Reports, AWordTooLongForItsFieldIsCutIntoLinesThatUseTheTextUp) {
    const auto printed = run({{"North", "Ann", 1, "abcdefghijklmnopqrstuvwxyz"}}, byRegion());
    ASSERT_FALSE(printed.empty());
    const auto& lines = printed[0];
    // Four lines come before the note: the report heading, the page header, the group heading and
    // the record's first line. The padding brings the second field to column 30 each time: 10 + 10
    // + 10 here, and 10 + 6 + 14 on the last of the three lines.
    EXPECT_EQ(lines[4], columns("", "abcdefghij") + std::string(10, ' ') + "a");
    EXPECT_EQ(lines[5], columns("", "klmnopqrst") + std::string(10, ' ') + "b");
    EXPECT_EQ(lines[6], columns("", "uvwxyz") + std::string(14, ' ') + "c");
}

/// A page header and a page footer that print a field each, and a record whose note wraps over several pages.
constexpr std::string_view kNotesLibrary =
    "library variables\n"
    "    Library variable region (Character 20) = \"\"\n"
    "    Library variable name (Character 20) = \"\"\n"
    "    Library variable amount (Number 2 dp) = 0\n"
    "    Library variable note (Character 1000) = \"\"\n"
    "class 3 Notes\n"
    "    item 32 0 0 -1 30000 section 1 0 0 0 0\n"
    "    item 0 1 0 -1 3000 data name\n"
    "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 3 0 -240 1000 17 data note\n"
    "    item 32 4 0 -1 30000 section 17 0 4 0 500\n"
    "    item 0 5 0 -1 3000 data region\n"
    "    item 32 6 0 -1 30000 section 14 0 0 0 0\n";

// The page breaks fall in the middle of one field's text, and at each of them the header and the
// footer print fields of their own. The rest of the note must survive that, with no word lost,
// repeated or replaced by the other fields' texts.
TEST_F(Reports, AWrappedTextGoesOnUnchangedAfterThePageHeaderAndFooterOfTheBreak) {
    useLibrary(kNotesLibrary, "notes", "Notes");
    ASSERT_TRUE(report);

    // Words of seven letters, one to a line of the ten-character field: more lines than two pages hold.
    std::vector<std::string> words;
    // Each word adds eight characters with its blank, so the 45 make 360, well within the note's
    // 1000. Two words with their blank would need 15 characters, which is why a line takes only
    // one.
    std::string note;
    for (int n = 1; n <= 45; ++n) {
        words.push_back(fmt::format("word{:03}", n));
        note += words.back() + " ";
    }
    const auto printed = run({{"Footer region", "Header name", 1, note}}, {});
    ASSERT_GE(printed.size(), 3u);
    std::vector<std::string> wrapped;
    for (const auto& page : printed) {
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page.front(), "Header name");
        // Starts behind the header just checked and skips footers and blank lines, so that what is
        // left is the note alone, joined across the pages.
        for (size_t line = 1; line < page.size(); ++line)
            if (page[line] != "Footer region" && !page[line].empty()) wrapped.push_back(page[line]);
    }
    // Compares the order as well as the content: a word dropped, printed twice or moved at a break
    // makes the lists differ.
    EXPECT_EQ(wrapped, words);
    EXPECT_EQ(printed.size() - 1,
              static_cast<size_t>(std::ranges::count_if(
                  printed, [](const auto& page) { return std::ranges::find(page, "Footer region") != page.end(); })))
        << "every page but the last ends with its footer";
}

// A label 3000 units wide is 30 characters, so the second one begins at column 30. Ann and Bob
// fill the first row. Cy starts a second one, which the change to South ends half full, because
// the subtotal of 1 + 2 + 3 = 6.00 has to print below it.
TEST_F(Reports, LabelsStandSideBySideUntilTheRowIsFullOrASubtotalEndsIt) {
    ReportRunSettings settings = byRegion();
    settings.labels = true;
    settings.labelsAcross = 2;
    settings.labelWidth = 3000;
    const auto printed = run(
        {{"North", "Ann", 1, ""}, {"North", "Bob", 2, ""}, {"North", "Cy", 3, ""}, {"South", "Dee", 4, ""}}, settings);
    ASSERT_FALSE(printed.empty());
    // Ann's label ends at character 24, and six blanks bring the row to 30. Bob's label then has
    // its name at column 40 and its amount at column 50, and it lacks the region, which has not
    // changed.
    const std::vector<std::string> expected = {
        columns("Sales report"),
        columns("Name", {}, "Amount"),
        columns("North"),
        columns("North", "Ann", "1.00") + std::string(6, ' ') + columns("", "Bob", "2.00"),
        columns("", "Cy", "3.00"),
        columns("Subtotal", {}, "6.00"),
        columns("South"),
        columns("South", "Dee", "4.00"),
        columns("Subtotal", {}, "4.00"),
        columns("Total", {}, "10.00"),
    };
    EXPECT_EQ(printed[0], expected);
}

TEST_F(Reports, LabelSettingsAreBroughtWithinTheirLimits) {
    const struct {
        int16_t across;
        int16_t width;
        std::string firstLine;
    } cases[] = {
        // A width below 200 counts as 200, two columns: the second label lies over the first.
        {2, 50, "North     AnBob     1.2.00"},
        // No labels across prints without labels.
        {0, 3000, columns("North", "Ann", "1.00")},
    };
    // In the first case the second label starts two columns in. "Bob" at column 12 covers the last
    // letter of "Ann", which holds columns 10 to 12, and "2.00" at 22 covers the decimals of the
    // "1.00" at 20, which gives "1.2.00".
    for (const auto& test : cases) {
        ReportRunSettings settings = byRegion();
        settings.labels = true;
        settings.labelsAcross = test.across;
        settings.labelWidth = test.width;
        // The run of the case before closed the file destination when it read the pages, so each
        // case opens it anew.
        output.destinations().openReportDestination(DestinationCode::File, path.string());
        const auto printed = run({{"North", "Ann", 1, ""}, {"North", "Bob", 2, ""}}, settings);
        ASSERT_FALSE(printed.empty());
        // The record rows begin at index 3, below the report heading, the page header and the
        // group heading.
        ASSERT_GE(printed[0].size(), 4u);
        EXPECT_EQ(printed[0][3], test.firstLine) << test.width;
    }
}

TEST_F(Reports, SortValuesCompareOnTheirFirstSeventyCharactersAndInUpperCaseWhenAsked) {
    const std::string prefix(70, 'r');
    const struct {
        std::string first, second;
        bool upperCase;
        size_t subtotals;
    } cases[] = {
        {prefix + "a", prefix + "b", false, 1},  // equal on the characters compared: one group
        {"North", "NORTH", true, 1},
        {"North", "NORTH", false, 2},
    };
    for (const auto& test : cases) {
        ReportRunSettings settings = byRegion();
        settings.sortLevels[0].upperCase = test.upperCase;
        output.destinations().openReportDestination(DestinationCode::File, path.string());
        const auto printed = run({{test.first, "Ann", 1, ""}, {test.second, "Bob", 2, ""}}, settings);
        ASSERT_FALSE(printed.empty());
        // Each group ends with one subtotal line, so the number of these lines is the number of
        // groups the comparison made: one when the two values count as equal, two when they
        // differ.
        const auto subtotals =
            std::ranges::count_if(printed[0], [](const std::string& line) { return line.rfind("Subtotal", 0) == 0; });
        EXPECT_EQ(static_cast<size_t>(subtotals), test.subtotals) << test.second;
    }
}

// The amounts are added to the totals apart from the printing: no record line appears, yet the
// subtotal and the total both give 1 + 2 = 3.00. The group heading prints as well.
TEST_F(Reports, ARepeatCountOfZeroPrintsNoRecordsButStillTotals) {
    ReportRunSettings settings = byRegion();
    settings.repeatCount = 0;
    const auto printed = run({{"North", "Ann", 1, ""}, {"North", "Bob", 2, ""}}, settings);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0],
              (std::vector<std::string>{columns("Sales report"), columns("Name", {}, "Amount"), columns("North"),
                                        columns("Subtotal", {}, "3.00"), columns("Total", {}, "3.00")}));
}

TEST_F(Reports, AnExportingReportWritesTheRecordSectionsFieldsAsRowsWithTheExchangeSeparator) {
    ReportRunSettings settings = byRegion();
    settings.exportRows = true;
    settings.exportFormat = ReportInstance::kLinkExportFormat;
    // The display separator is made a comma to show that exported numbers keep the point. The
    // local `settings` hides the function of that name, hence the qualified call.
    const char display = std::exchange(pardo::settings().decimalSeparator, ',');
    const auto printed = run({{"North", "Ann", 1250.5, ""}, {"North", "Bob", 5.25, "paid late"}}, settings);
    // Put back before the first check, because a failing ASSERT leaves the test at once and the
    // comma would stay set for the tests after it.
    pardo::settings().decimalSeparator = display;
    // Every record gives a row, unchanged sort values and empty notes included; nothing of the layout prints.
    ASSERT_EQ(printed.size(), 1u);
    // A row holds the five fields of the record section in their order, the note twice because two
    // fields show it. Amounts have no thousands separator here, 1250.50 against 1,250.50 in print,
    // and Ann's two empty notes still keep their tabs.
    EXPECT_EQ(printed[0],
              (std::vector<std::string>{"North\tAnn\t1250.50\t\t", "North\tBob\t5.25\tpaid late\tpaid late"}));
    EXPECT_EQ(pageCount, 1);
}

// The settings do not ask for rows, so the link alone must bring the report to export. Each record
// arrives as a message of its own that ends in a carriage return and line feed, and the empty
// `shown` list means that no error came up on the way.
TEST_F(Reports, AReportToTheLinkAlwaysExportsAndSendsEachRow) {
    host.ddeConnected = true;
    ReportRunSettings settings = byRegion();
    runOn(DestinationCode::Dde, {{"North", "Ann", 1, ""}, {"South", "Cy", 2, "x"}}, settings);
    EXPECT_EQ(host.ddeSent, (std::vector<std::string>{"6=North\tAnn\t1.00\t\t\r\n", "6=South\tCy\t2.00\tx\tx\r\n"}));
    EXPECT_TRUE(host.shown.empty());
}

// runOn() still expects the start to succeed, so the refusal has to come up later and reach the
// host as a shown error. Two records are sent but one error is expected: the cancelled report must
// not try again for the second, nor leave anything on the clipboard.
TEST_F(Reports, AnExportFormatThatRefusesTheDestinationIsShownAndCancelsTheReport) {
    ReportRunSettings settings = byRegion();
    settings.exportRows = true;
    settings.exportFormat = 3;  // a table format, which only files and ports take
    runOn(DestinationCode::Clipboard, {{"North", "Ann", 1, ""}, {"South", "Cy", 2, ""}}, settings);
    EXPECT_EQ(host.shown, (std::vector<OutputError>{static_cast<OutputError>(10100)}));
    EXPECT_EQ(host.clipboard, (std::vector<std::string>{}));
}

/// Calculated fields, a value map, a text with an embedded calculation, a format, and totals of every kind.
constexpr std::string_view kScoresLibrary =
    "library variables\n"
    "    Library variable team (Character 20) = \"\"\n"
    "    Library variable points (Number 2 dp) = 0\n"
    "    Library variable doubled (Number 2 dp) = 0\n"
    "    Library variable grade (Number 0 dp) = 0\n"
    "class 3 Scores\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 0 -1 900 14 data doubled\n"
    "        points*2\n"
    "    item 0 1 1000 -1 900 data grade\n"
    "        /1=Low/2=High/\n"
    "    item 16 1 2000 -1 2000\n"
    "        Team [team]\n"
    "    item 0 1 4000 -1 900 data points\n"
    "    item 32 2 0 -1 30000 section 12 0 0 0 0\n"
    "    item 0 3 0 -1 900 13 data points\n"
    "    item 0 3 1000 -1 900 13 data doubled\n"
    "    item 0 3 2000 -1 900 13 data grade\n"
    "    item 0 3 3000 -1 900 14\n"
    "        points+100\n";

// Runs the reports whose fields calculate. The text of the library does not say how each total is
// formed, so SetUp() sets that on the items afterwards, and scores() feeds the records in and
// returns the lines of the first page.
class CalculatedReports : public Reports {
protected:
    // The base comes first because it opens the file destination as well as the sales library,
    // which useLibrary() then replaces. The check that follows is needed since a failure inside
    // useLibrary() does not end this method.
    void SetUp() override {
        Reports::SetUp();
        useLibrary(kScoresLibrary, "scores", "Scores");
        ASSERT_TRUE(report);
        // The totals line: the average of the points, the largest doubled value and a count of the grades.
        setItem(3, 0, [](ItemList& items) { items.setItemColumn(item_column::kKindWord, 2); });
        // The kind word chooses how a field totals: 2 for the average above, 5 for the largest
        // value here and 3 for the count below.
        setItem(3, 1000, [](ItemList& items) { items.setItemColumn(item_column::kKindWord, 5); });
        setItem(3, 2000, [](ItemList& items) { items.setItemColumn(item_column::kKindWord, 3); });
        // The format shows one decimal, so 4 prints as "4.0" although the variable has two. It
        // belongs to the record's field only; the average of the same variable on the totals line
        // keeps two decimals.
        setItem(1, 4000, [](ItemList& items) { items.setItemFormat("10.0"); });
    }

    /// Changes the item at the line and left edge.
    void setItem(int16_t line, int16_t left, const std::function<void(ItemList&)>& change) {
        // Stepping from 0 gives the first item, and 0 comes back after the last. The item that
        // matches is still selected when `change` runs, so the change can use the list's calls for
        // the selected item. Only the first match is changed.
        for (int number = report->stepItemNumber(0, 1); number != 0; number = report->stepItemNumber(number, 1)) {
            report->selectItem(number);
            ItemDescriptor d;
            report->describeItem(d, false);
            if (d.top != line || d.left != left) continue;
            change(*report);
            return;
        }
        FAIL() << "no item at " << line << ", " << left;
    }

    // Like runOn(), but with a points value that may be null and without sort levels. The doubled
    // value is not set, because its field calculates it from the points. pages() closes the file
    // at the end, so a second call needs the destination opened again.
    std::vector<std::string> scores(
        const std::vector<std::tuple<std::string_view, std::optional<double>, int>>& records) {
        auto& job = static_cast<ReportInstance&>(output.jobs().add(std::make_unique<ReportInstance>(
            DestinationCode::File, output.destinations(), nullptr, *report, ReportRunSettings{})));
        EXPECT_EQ(job.start(output.jobs(), TextPageSettings::fromWord(kPagesOf20WithFormFeed)), OutputError::None);
        for (const auto& [team, points, grade] : records) {
            currentItems().setItemValue(variable("team"), Value::ofText(team));
            Value value = Value::ofNumber(points.value_or(0), 2);
            // A missing value becomes a null of the same type and decimals as the number it
            // replaces, so that the field differs in nothing but being null.
            if (!points) value.setNull(DataType::Number, 2);
            currentItems().setItemValue(variable("points"), value);
            currentItems().setItemValue(variable("grade"), Value::ofNumber(grade, 0));
            job.printRecordUnlessCancelled();
        }
        job.endReport();
        output.jobs().closePrintJob(job, true);
        const auto printed = pages();
        return printed.empty() ? std::vector<std::string>{} : printed[0];
    }

    // Places texts at any columns, which must be given in rising order: the resize that pads a
    // short line would cut one already past the column. For example, {0, "3.00"} and {10, "Low"}
    // give "3.00", six blanks and "Low".
    static std::string at(std::initializer_list<std::pair<size_t, std::string_view>> texts) {
        std::string line;
        for (const auto& [column, text] : texts) {
            line.resize(column, ' ');
            line += text;
        }
        return line;
    }
};

// The points 1.5, 4 and 2.5 average 8 / 3, printed as 2.67, and the calculation below them adds
// 100 to that, not to the last record's 2.5. The doubled values 3, 8 and 5 have 8.00 as their
// largest, and three grades are counted.
TEST_F(CalculatedReports, FieldsCalculateMapTheirValuesAndTotalEachByItsKind) {
    const auto printed = scores({{"North", 1.5, 1}, {"South", 4, 2}, {"East", 2.5, 3}});
    const std::vector<std::string> expected = {
        at({{0, "3.00"}, {10, "Low"}, {20, "Team North"}, {40, "1.5"}}),
        at({{0, "8.00"}, {10, "High"}, {20, "Team South"}, {40, "4.0"}}),
        // A value that the map lacks prints as it is: the map itself is no calculation.
        at({{0, "5.00"}, {10, "3"}, {20, "Team East"}, {40, "2.5"}}),
        // Totals: the points' average, the doubled values' largest, the grades counted, and a calculation with the
        // total that the points hold while the totals print.
        at({{0, "2.67"}, {10, "8.00"}, {20, "3"}, {30, "102.67"}}),
    };
    EXPECT_EQ(printed, expected);
}

// One value of 4 among two nulls must average 4.00. Counting the nulls as zeros would give 4 / 3,
// or 1.33. With nulls alone there is nothing to divide by, and the field prints 0.00.
TEST_F(CalculatedReports, NullValuesAreNotTotalledAndAnAverageOfNoneIsZero) {
    const auto some = scores({{"North", std::nullopt, 1}, {"South", 4, 2}, {"East", std::nullopt, 3}});
    // Three records and the totals line. The check also guards the index below, where the first
    // four characters are the average at column 0.
    ASSERT_EQ(some.size(), 4u);
    EXPECT_EQ(some[3].substr(0, 4), "4.00");
    output.destinations().openReportDestination(DestinationCode::File, path.string());
    const auto none = scores({{"North", std::nullopt, 1}});
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1].substr(0, 4), "0.00");
}

TEST_F(CalculatedReports, AnExportWritesCalculatedAndMappedValues) {
    auto& job = static_cast<ReportInstance&>(output.jobs().add(std::make_unique<ReportInstance>(
        DestinationCode::File, output.destinations(), nullptr, *report,
        ReportRunSettings{.exportRows = true, .exportFormat = ReportInstance::kLinkExportFormat})));
    ASSERT_EQ(job.start(output.jobs(), {}), OutputError::None);
    currentItems().setItemValue(variable("points"), Value::ofNumber(1.5, 2));
    currentItems().setItemValue(variable("grade"), Value::ofNumber(2, 0));
    job.printRecordUnlessCancelled();
    job.endReport();
    output.jobs().closePrintJob(job, true);
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    // The points come out as 1.50 and not as the 1.5 that their display format would give, while
    // the calculation and the value map do apply. The label with the team in it is no field and
    // adds no column.
    EXPECT_EQ(printed[0], (std::vector<std::string>{"3.00\tHigh\t1.50"}));
}

// The grade's field holds nine characters. "Low" leaves six of them free, so the fields at 20 and
// 40 move to 14 and 34; "High" leaves five, so they move to 15 and 35. The shift is worked out
// anew for each record.
TEST_F(CalculatedReports, AFloatingFieldMovesTheFieldsAfterItByTheRoomItsTextLeaves) {
    setItem(1, 1000, [](ItemList& items) {
        // The descriptor is read, changed and stored back whole, so the item's other properties
        // keep their values.
        ItemDescriptor d;
        items.describeItem(d, false);
        d.options.add(report_option::kFloating);
        items.storeItemDescriptor(d, false);
    });
    const auto printed = scores({{"North", 1.5, 1}, {"South", 4, 2}});
    ASSERT_GE(printed.size(), 2u);
    // The grade's nine columns hold "Low" and "High": the text and the points close up behind them.
    EXPECT_EQ(printed[0], at({{0, "3.00"}, {10, "Low"}, {14, "Team North"}, {34, "1.5"}}));
    EXPECT_EQ(printed[1], at({{0, "8.00"}, {10, "High"}, {15, "Team South"}, {35, "4.0"}}));
}

TEST_F(Reports, TheCodesOfAStyledTextDoNotPrint) {
    for (int item = report->stepItemNumber(0, 1); item != 0; item = report->stepItemNumber(item, 1)) {
        report->selectItem(item);
        if (report->getItemText().view() != "Sales report") continue;
        // The hex escapes end where they should because "r" and "o" are not hex digits. The four
        // extra bytes lie inside the word, so a code that printed, or took a letter with it, would
        // change the line.
        const std::string styled = "Sales \x0e\x02rep\x0f\x05ort";
        // The text is handed over as bytes with a length, so the control codes reach the item as
        // they are.
        report->setItemData(parameter_kind::kText, {reinterpret_cast<const uint8_t*>(styled.data()), styled.size()});
    }
    const auto printed = run({{"North", "Ann", 1, ""}}, byRegion());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0][0], "Sales report");
}

// The reference is looked up after the run has ended, so it shows the target that the last
// subtotals left behind: the sort field of the only level.
TEST_F(Reports, WhileSubtotalsPrintTheSystemSubtotalFieldRefersToTheLevelsSortField) {
    run({{"North", "Ann", 1, ""}, {"South", "Cy", 2, ""}}, byRegion());
    const ItemRef subtotalField(report->getScope(), item_group::kSystem, 123);
    // The current items are known here by their general interface. The cast finds the record
    // context behind it, and the check stops the test if something else is in its place.
    auto* context = dynamic_cast<RecordContext*>(&currentItems());
    ASSERT_NE(context, nullptr);
    const auto target = context->indirectTarget(subtotalField);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->sameItem(variable("region")));
}

/// Reports on the PDF printer into a home of the test's own.
class PdfReports : public Reports {
protected:
    // Runs once before the first test of the suite. Without the display the suite fails here and
    // not in each test for a less clear reason.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }

    // The base fixture is built by now, so the folder exists, and so does the output runtime. The
    // home is in place before SetUp() and the test's own body run.
    PdfReports() { ::setenv(platform::kHomeVariable, folder.path().c_str(), 1); }
    ~PdfReports() override { ::unsetenv(platform::kHomeVariable); }

    std::vector<std::filesystem::path> printed() const { return test::printedPdfs(folder.path()); }

    // Gives the tool's output and not its exit status, so a tool that is missing or fails shows up
    // in the checks on what it should have written. The qualified name is needed because the
    // fixture has a run() of its own.
    static std::string tool(std::vector<std::string> arguments) { return test::run({std::move(arguments)}).output; }

    /// The first page of a report printed once, as pixels at `dotsPerInch`: a byte a pixel in grey, else three.
    struct PrintedPage {
        // The tests unpack the page by position as width, height and pixels, so the order of these
        // members must stay as it is.
        int width = 0;
        int height = 0;
        std::string pixels;
    };
    // Prints a single record with the variables as they stand and reads the page back as an image.
    // It expects exactly one PDF in the folder, so a test can call it once. An empty page comes
    // back if nothing was printed.
    PrintedPage printOnePage(const std::string& name, bool grey, int dotsPerInch = 72) {
        auto& job = static_cast<ReportInstance&>(output.jobs().add(std::make_unique<ReportInstance>(
            DestinationCode::Printer, output.destinations(), &output.printerDevice(), *report, ReportRunSettings{})));
        EXPECT_EQ(job.start(output.jobs(), {}), OutputError::None);
        job.printRecordUnlessCancelled();
        job.endReport();
        output.jobs().closePrintJob(job, true);
        const auto files = printed();
        EXPECT_EQ(files.size(), 1u);
        if (files.empty()) return {};
        const std::filesystem::path image = folder.path() / name;
        const std::string dots = std::to_string(dotsPerInch);
        // With `-singlefile` the tool adds no page number to the name, so the image is the given
        // name with .pgm for grey or .ppm for colour, as it is opened below.
        std::vector<std::string> arguments = {"pdftoppm", "-r", dots, "-f", "1", "-l", "1", "-singlefile"};
        if (grey) arguments.emplace_back("-gray");
        arguments.insert(arguments.end(), {files[0].string(), image.string()});
        tool(std::move(arguments));
        std::ifstream in(image.string() + (grey ? ".pgm" : ".ppm"), std::ios::binary);
        PrintedPage page;
        std::string magic;
        int depth = 0;
        in >> magic >> page.width >> page.height >> depth;
        // One whitespace character separates the header from the pixels. Exactly one is taken,
        // since the pixel bytes that follow may have the value of a blank themselves.
        in.get();
        page.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return page;
    }

    /// The height in points of the first word that is the text.
    static double heightOf(const std::string& words, std::string_view text) {
        // The tool writes a word as an element with its edges as attributes and the text between
        // ">" and "<". Looking for the text with both brackets finds it only as a whole word, and
        // searching backwards from there reaches the attributes of that same element.
        const size_t word = words.find(">" + std::string(text) + "<");
        if (word == std::string::npos) return -1;
        const size_t yMin = words.rfind("yMin=\"", word);
        const size_t yMax = words.rfind("yMax=\"", word);
        // Each attribute name with its equals sign and quote is six characters long, and the
        // number ends at the closing quote. A word that is missing gives -1 instead, which no
        // expected height or edge comes near.
        return std::stod(words.substr(yMax + 6)) - std::stod(words.substr(yMin + 6));
    }

    /// The left edge in points of the first word that is the text.
    static double leftOf(const std::string& words, std::string_view text) {
        const size_t word = words.find(">" + std::string(text) + "<");
        if (word == std::string::npos) return -1;
        const size_t xMin = words.rfind("xMin=\"", word);
        return std::stod(words.substr(xMin + 6));
    }
};

constexpr double kPointsPerInch = 72.0;
/// How far in from the sheet's edges the PDF printer reaches, as a printer's own margin.
constexpr double kPrintingOffset = 0.25 * kPointsPerInch;

TEST_F(PdfReports, APrinterReportPlacesItsTextsWhereTheUnitsSay) {
    ReportRunSettings settings = byRegion();
    // Units are thousandths of an inch, so 500 is 36 points. "Sales" is expected at 18 + 36 = 54
    // points and "Amount", 2000 units further in, at 198.
    settings.leftMargin = 500;
    std::vector<Sale> sales;
    // Sixty sales of 2.50 in each region give two subtotals of 150.00 and a total of 300.00, and
    // are enough to need more than one page.
    for (int n = 0; n < 120; ++n) sales.push_back({n < 60 ? "North" : "South", "Name", 2.5, ""});
    runOn(DestinationCode::Printer, sales, settings);
    const auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    const std::string info = tool({"pdfinfo", files[0].string()});
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The number read skips the blanks behind the label. The document's own page count must agree
    // with what the job reported at its end.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), pageCount);
    EXPECT_GT(pageCount, 1);
    const std::string words = tool({"pdftotext", "-bbox", files[0].string(), "-"});
    // A left margin of half an inch is 36 points in from the quarter inch that the printer keeps; the amounts stand
    // two inches further in.
    EXPECT_NEAR(leftOf(words, "Sales"), kPrintingOffset + 36.0, 1.0);
    EXPECT_NEAR(leftOf(words, "Amount"), kPrintingOffset + 36.0 + 144.0, 1.0);
    EXPECT_NE(words.find(">150.00<"), std::string::npos);  // the subtotal of each region
    EXPECT_NE(words.find(">300.00<"), std::string::npos);  // and the total
    // The first page as a picture, for whoever collects what the runtime shows.
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        tool({"pdftoppm", "-png", "-r", "72", "-f", "1", "-singlefile", files[0].string(),
              (std::filesystem::path(shots) / "report-page").string()});
}

/// Where the words of each page lie, in points from the sheet's top left.
struct WordExtent {
    double left = 0;
    double top = 0;
    double bottom = 0;
    double sheetHeight = 0;
};

std::vector<WordExtent> wordExtents(const std::string& words) {
    std::vector<WordExtent> pages;
    // Reads the number behind the first such attribute at or after the position. The names include
    // the opening quote, so the value starts right after them.
    const auto number = [&](const char* name, size_t from) {
        return std::stod(words.substr(words.find(name, from) + std::strlen(name)));
    };
    for (size_t page = words.find("<page "); page != std::string::npos; page = words.find("<page ", page + 1)) {
        // If the closing tag is missing the search gives the largest size, which the minimum turns
        // into the end of the text.
        const size_t end = std::min(words.find("</page>", page), words.size());
        WordExtent extent{.sheetHeight = number("height=\"", page)};
        // The extremes start from the opposite edges: left at the page's width, top at its height
        // and bottom at 0. The first word replaces them, and a page without words keeps them.
        extent.left = number("width=\"", page);
        extent.top = extent.sheetHeight;
        // The limit keeps the words of later pages out. It also ends the loop when no word is
        // left, as the "not found" value is larger than any end.
        for (size_t at = words.find("<word ", page); at < end; at = words.find("<word ", at + 1)) {
            extent.left = std::min(extent.left, number("xMin=\"", at));
            extent.top = std::min(extent.top, number("yMin=\"", at));
            extent.bottom = std::max(extent.bottom, number("yMax=\"", at));
        }
        pages.push_back(extent);
    }
    return pages;
}

/// The words of each page lie inside the margins, which are counted from the edges of what the printer reaches;
/// without margins they lie inside those edges, not at the sheet's.
TEST_F(PdfReports, EveryPageKeepsItsMarginsInsideWhatThePrinterReaches) {
    const struct {
        int16_t top;
        int16_t bottom;
    } cases[] = {{1000, 750}, {0, 0}};
    for (const auto& margins : cases) {
        // The second case would otherwise find the first one's PDF beside its own and fail the
        // check for a single file.
        for (const auto& file : printed()) std::filesystem::remove(file);
        ReportRunSettings settings = byRegion();
        settings.topMargin = margins.top;
        settings.bottomMargin = margins.bottom;
        std::vector<Sale> sales;
        for (int n = 0; n < 150; ++n) sales.push_back({n < 75 ? "North" : "South", "Name", 2.5, ""});
        runOn(DestinationCode::Printer, sales, settings);
        const auto files = printed();
        ASSERT_EQ(files.size(), 1u);
        const auto pages = wordExtents(tool({"pdftotext", "-bbox", files[0].string(), "-"}));
        EXPECT_GT(pages.size(), 1u) << margins.top;
        // A top margin of 1000 units gives 18 + 72 = 90 points, and the bottom margin of 750 gives
        // 18 + 54 = 72. With margins of zero both are the printer's own 18 points.
        const double top = kPrintingOffset + margins.top / 1000.0 * kPointsPerInch;
        const double bottom = kPrintingOffset + margins.bottom / 1000.0 * kPointsPerInch;
        for (size_t page = 0; page < pages.size(); ++page) {
            const WordExtent& words = pages[page];
            // No left margin is set in either case, so the bound is the printer's edge alone. The
            // left and top checks allow one point for rounding.
            EXPECT_GE(words.left, kPrintingOffset - 1) << "page " << page + 1 << ", margins " << margins.top;
            EXPECT_GE(words.top, top - 1) << "page " << page + 1 << ", margins " << margins.top;
            // All positions count down from the top of the sheet, so the lower bound is the
            // sheet's height less the bottom margin.
            EXPECT_LE(words.bottom, words.sheetHeight - bottom) << "page " << page + 1 << ", margins " << margins.top;
        }
    }
}

TEST_F(PdfReports, AnItemPrintsInItsFontSizeAndTextColour) {
    // The heading: the report table's first font at 24 points, in the first colour of the palette that is neither
    // black nor white.
    const LibraryAppearance appearance(library);
    // Counts up from palette entry 1. Black and white are passed over because the page itself is
    // full of both, and finding them would prove nothing. The palette must hold some other colour
    // for the loop to end.
    int number = 1;
    while (appearance.colour(number) == 0 || appearance.colour(number) == 0xFFFFFF) ++number;
    const auto rgb = static_cast<uint32_t>(appearance.colour(number));
    for (int item = report->stepItemNumber(0, 1); item != 0; item = report->stepItemNumber(item, 1)) {
        report->selectItem(item);
        if (report->getItemText().view() != "Sales report") continue;
        // Both attributes go to the selected item alone. "Name" in the page header keeps its own
        // size, and the check below compares against it.
        report->setStyleAttribute(AttrValue::ofFont(0, 24));
        report->setStyleAttribute(AttrValue(AttrValue::Kind::ForeColour, static_cast<uint32_t>(number)));
    }
    runOn(DestinationCode::Printer, {{"North", "Ann", 1, ""}}, byRegion());
    const auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    const std::string words = tool({"pdftotext", "-bbox", files[0].string(), "-"});
    EXPECT_GT(heightOf(words, "Sales"), 20.0);
    EXPECT_LT(heightOf(words, "Name"), 14.0);
    // Page 1 at 72 dpi: some pixel has the heading's colour.
    tool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", files[0].string(),
          (folder.path() / "coloured").string()});
    std::ifstream in(folder.path() / "coloured.ppm", std::ios::binary);
    // The size is read twice, for the width and then the height, as only the pixels matter here.
    // The single character taken after the header is the one that separates it from them.
    std::string header, size, depth;
    in >> header >> size >> size >> depth;
    in.get();
    const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool found = false;
    for (size_t at = 0; at + 2 < pixels.size() && !found; at += 3) {
        const auto close = [&](size_t offset, uint32_t wanted) {
            // The byte is made unsigned first, since a plain char may be negative. The tolerance
            // of 24 a channel accepts small differences from rendering. Colours keep red in their
            // lowest byte, so shifts of 0, 8 and 16 match the pixel's red, green and blue.
            return std::abs(static_cast<uint8_t>(pixels[at + offset]) - static_cast<int>(wanted & 0xFF)) < 24;
        };
        found = close(0, rgb) && close(1, rgb >> 8) && close(2, rgb >> 16);
    }
    EXPECT_TRUE(found) << std::hex << rgb;
}

/// Two labels with attribute 13: one in the current colour scheme, where it colours the text, and one that will be
/// kept in the older colours, where attribute 1 does, which a report's labels do not have.
constexpr std::string_view kColouredLabelsLibrary =
    "class 3 Coloured\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 16 1 0 -1 1000 look 13=3\n"
    "        Current\n"
    "    item 16 2 0 -1 1000 look 13=5\n"
    "        Older\n";

TEST_F(Reports, ALabelPrintsInTheTextColourThatItsLayoutShows) {
    useLibrary(kColouredLabelsLibrary, "coloured", "Coloured");
    ASSERT_TRUE(report);
    system_tables::loadSystemTables(library);
    for (int item = report->stepItemNumber(0, 1); item != 0; item = report->stepItemNumber(item, 1)) {
        report->selectItem(item);
        if (report->getItemText().view() != "Older") continue;
        std::array<uint32_t, 2> options = report->getItemOptions();
        // Clears this one bit and keeps the rest of both words. "Current" is left as it was, so
        // the two labels differ in the bit as well as in their colour number.
        options[1] &= ~item_bits::kShows18Bit;
        report->setItemOptions(options);
    }
    // The colours are settled when the layout is read, so the test needs no job and no output.
    ReportLayout layout;
    layout.read(*report, false);
    const auto colourOf = [&](std::string_view text) {
        const auto printed =
            std::ranges::find(layout.items(), text, [](const ReportItem& item) { return std::string_view(item.text); });
        EXPECT_NE(printed, layout.items().end()) << text;
        // A label that is not found gives a value with all bits set, which is neither black nor
        // the colour expected, so the comparisons fail as well.
        return printed == layout.items().end() ? ~0u : printed->colour;
    };
    constexpr uint32_t kBlack = 0;
    EXPECT_EQ(colourOf("Current"), static_cast<uint32_t>(LibraryAppearance(library).colour(3)));
    // If colour 3 were black, the black expected of the other label would not tell the two cases
    // apart.
    EXPECT_NE(colourOf("Current"), kBlack);
    EXPECT_EQ(colourOf("Older"), kBlack) << "its layout shows it, and its conversion leaves it, in black";
    // The tables were loaded for this library, so they are dropped here, before TearDown() closes
    // it.
    system_tables::forget(library);
}

/// A rounded rectangle, an ellipse, a line and a rectangle with frame colour 3 and text colour 5, and a box, which
/// frames in its text colour; all but the line on colour 6.
constexpr std::string_view kDrawnObjectsLibrary =
    "class 3 Drawn\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 20 1 0 24 1000 look 2=6 12=3 13=5\n"
    "    item 21 1 1200 24 1000 look 2=6 12=3 13=5\n"
    "    item 22 2 0 0 1000 look 12=3\n"
    "    item 23 1 2400 24 1000 look 2=6 12=3 13=5\n"
    "    item 17 1 3600 24 1000 look 2=6 8=2 12=3 13=5\n";

TEST_F(Reports, DrawnObjectsPrintInTheColoursThatTheirLayoutDrawsThemIn) {
    useLibrary(kDrawnObjectsLibrary, "drawn", "Drawn");
    ASSERT_TRUE(report);
    system_tables::loadSystemTables(library);
    ReportLayout layout;
    layout.read(*report, false);
    const LibraryAppearance appearance(library);
    constexpr int16_t kBox = 17;
    int graphics = 0;
    for (const ReportItem& item : layout.items()) {
        if (!item.isGraphic()) continue;
        ++graphics;
        // The box is the exception: it takes its frame from attribute 13, colour 5, while the
        // other four kinds take theirs from attribute 12, colour 3.
        const int wanted = item.kind == kBox ? 5 : 3;
        EXPECT_EQ(item.colour, static_cast<uint32_t>(appearance.colour(wanted))) << "kind " << item.kind;
        // The line is left out because it has no area to fill, and its text sets no colour 6.
        if (item.kind != item_kind::kLine) {
            EXPECT_EQ(item.drawn.look.colours.background, appearance.colour(6)) << "kind " << item.kind;
        }
    }
    // The checks in the loop pass over an item that was never read, so the count makes sure that
    // all five objects were seen.
    EXPECT_EQ(graphics, 5);
    system_tables::forget(library);
}

/// A record section with a framed box and a line beside its text.
constexpr std::string_view kShapesLibrary =
    "class 3 Shapes\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 17 1 1000 24 2000 look 8=2\n"
    "    item 22 2 4000 0 5000\n"
    "    item 16 1 3500 -1 1000\n"
    "        Boxed\n";

TEST_F(PdfReports, BoxesAndLinesPrintWhereTheirUnitsPutThem) {
    useLibrary(kShapesLibrary, "shapes", "Shapes");
    ASSERT_TRUE(report);
    // At 72 dpi a point is a pixel: the box from an inch to three inches across and 24 points down, the line an
    // inch long from four inches in, on the line below; all from the corner of what the printer reaches.
    const auto [width, height, pixels] = printOnePage("shapes-page", true);
    // A grey image has one byte a pixel. The check also keeps the reads below inside the data.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
    // A hairline is grey at this resolution.
    constexpr uint8_t kInked = 0xF0;
    // 18 pixels, as a point is a pixel at this resolution. The positions below are counted from
    // here, both across and down.
    constexpr int kCorner = static_cast<int>(kPrintingOffset);
    // Looks for one inked pixel in a stretch of a column. A short range finds a horizontal edge
    // without fixing its exact row, and a range between the edges shows whether a vertical side
    // runs through that column.
    const auto darkInColumn = [&](int xIn, int fromY, int toY) {
        const int x = kCorner + xIn;
        for (int y = kCorner + fromY; y <= kCorner + toY; ++y)
            if (static_cast<uint8_t>(pixels[static_cast<size_t>(y * width + x)]) < kInked) return true;
        return false;
    };
    EXPECT_TRUE(darkInColumn(72, 8, 16));    // the box's left side
    EXPECT_TRUE(darkInColumn(215, 8, 16));   // its right side, drawn inside the box
    // The column is the middle of the box, and the range from 4 to 20 stays clear of its top edge
    // at 0 and its bottom edge at 24.
    EXPECT_FALSE(darkInColumn(144, 4, 20));  // and nothing inside it
    EXPECT_TRUE(darkInColumn(144, 22, 26));  // its bottom
    EXPECT_TRUE(darkInColumn(320, 8, 40));   // the line
    // The line runs from 288 to 360 pixels, so column 320 above lies on it and column 400 lies
    // beyond its end.
    EXPECT_FALSE(darkInColumn(400, 0, 60));  // which ends at five inches
}

TEST_F(PdfReports, DrawnObjectsPrintFilledAndOutlinedInTheirColours) {
    useLibrary(kDrawnObjectsLibrary, "drawn", "Drawn");
    ASSERT_TRUE(report);
    system_tables::loadSystemTables(library);
    const auto [width, height, pixels] = printOnePage("drawn-page", false);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(3 * width * height));
    // Counts the pixels within 24 of the colour in each channel. Pixels blended at an edge mostly
    // fall outside that, so the count is of plain colour and a little under the true area.
    const auto count = [&](uint32_t rgb) {
        int found = 0;
        for (size_t at = 0; at + 2 < pixels.size(); at += 3) {
            const auto close = [&](size_t offset, uint32_t wanted) {
                return std::abs(static_cast<uint8_t>(pixels[at + offset]) - static_cast<int>(wanted & 0xFF)) < 24;
            };
            found += close(0, rgb) && close(1, rgb >> 8) && close(2, rgb >> 16) ? 1 : 0;
        }
        return found;
    };
    const LibraryAppearance appearance(library);
    // Four objects a sixth of an inch high and an inch across, filled: at 72 dpi far more than their outlines.
    constexpr int kFilled = 4 * 12 * 60;
    EXPECT_GT(count(static_cast<uint32_t>(appearance.colour(6))), kFilled);
    // One matching pixel is enough here, since thin outlines blend with what lies beside them at
    // 72 dpi.
    EXPECT_GT(count(static_cast<uint32_t>(appearance.colour(3))), 0) << "the outlines";
    system_tables::forget(library);
}

/// A rectangle hatched in colour 3 on colour 6, and a box framed twice, two inches wide and half an inch high.
constexpr std::string_view kPatternedLibrary =
    "class 3 Patterned\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 23 1 0 36 2000 look 1=3 2=6 3=2\n"
    "    item 17 1 3000 36 2000 look 8=7 13=3\n";

TEST_F(PdfReports, DrawnObjectsPrintTheirFillPatternAndBorderStyle) {
    useLibrary(kPatternedLibrary, "patterned", "Patterned");
    ASSERT_TRUE(report);
    system_tables::loadSystemTables(library);
    // At 72 dpi the thin lines of a pattern and the gap between two frames would blur into one
    // another. At 300 a point is more than four pixels wide.
    constexpr int kDotsPerInch = 300;
    const auto [width, height, pixels] = printOnePage("patterned-page", false, kDotsPerInch);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(3 * width * height));
    // Takes inches across but points down, both from the corner that the printer reaches, and
    // gives the index of the pixel's first byte. At 4 inches and 0 points that is column (0.25 +
    // 4) * 300 = 1275 and row 18 / 72 * 300 = 75.
    const auto at = [&](double xInch, double yPoint) {
        const auto x = static_cast<int>((kPrintingOffset / kPointsPerInch + xInch) * kDotsPerInch);
        const auto y = static_cast<int>((kPrintingOffset + yPoint) / kPointsPerInch * kDotsPerInch);
        return static_cast<size_t>(3 * (y * width + x));
    };
    const auto is = [&](size_t pixel, uint32_t rgb) {
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(static_cast<uint8_t>(pixels[pixel + channel]) -
                         static_cast<int>((rgb >> (8 * channel)) & 0xFF)) >= 24)
                return false;
        return true;
    };
    const LibraryAppearance appearance(library);
    const auto hatch = static_cast<uint32_t>(appearance.colour(3));
    const auto ground = static_cast<uint32_t>(appearance.colour(6));
    // Inside the rectangle both colours of its pattern show, each over a good part of it.
    int hatched = 0, grounded = 0, sampled = 0;
    // Samples a grid inside the rectangle, a quarter of an inch from its sides and 6 points from
    // its top and bottom, so that no frame is counted. That makes about 150 by 48, or some 7200
    // points.
    for (double x = 0.25; x < 1.75; x += 0.01)
        for (double y = 6; y < 30; y += 0.5, ++sampled) {
            hatched += is(at(x, y), hatch) ? 1 : 0;
            grounded += is(at(x, y), ground) ? 1 : 0;
        }
    // Shares of the samples are used because the exact spacing of the lines is not what is tested:
    // over a twentieth must be pattern and over half must be ground. A solid fill in either colour
    // fails one of the two.
    EXPECT_GT(hatched, sampled / 20) << "the pattern's lines";
    EXPECT_GT(grounded, sampled / 2) << "the colour they lie on";
    // Down through the box's top edge at four inches: two frames, the outer one standing off the inner.
    int frames = 0;
    bool inFrame = false;
    // Starts 8 points above the box because the outer frame lies outside its edge, and stops well
    // before the bottom edge at 36. A step of 0.1 points is less than half a pixel, so no row is
    // skipped.
    for (double y = -8; y < 12; y += 0.1) {
        const bool inked = is(at(4.0, y), hatch);
        // Counts a frame only on the step from blank to inked, so a frame several rows thick
        // counts once. Two frames need a blank gap between them to be told apart.
        frames += inked && !inFrame ? 1 : 0;
        inFrame = inked;
    }
    EXPECT_EQ(frames, 2);
    system_tables::forget(library);
}

}  // namespace
}  // namespace pardo
