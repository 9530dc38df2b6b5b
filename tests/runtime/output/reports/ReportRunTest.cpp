/*
 * Runs whole reports over a small set of sales, held as records or as list lines, and compares the
 * print file with lines computed independently here. saleOf derives each sale from a number,
 * expectedLines turns a set of sales into the text to expect, and the WholeReports fixture holds
 * the library, the report class and the search prompt that the tests share. A test stores its
 * sales, saves sort levels if it needs groups, opens the print file and selects it as the
 * destination, prints, then reads the lines back. The search tests repeat the printing for each
 * prompt answer and clear the current search at the end.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <numeric>

#include "../support/ReportDataFile.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "tests/runtime/datafiles/support/AnsweringSearchPrompt.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo {
// Apart from the names of the report instance tests, which share a build unit.
namespace whole_report {
namespace {

/// Sales by region and branch: a heading for each region, a line for each sale, subtotals of both levels and the
/// total.
constexpr std::string_view kSalesLibrary =
    "library variables\n"
    "    Library variable rows (List)\n"
    "class 1 Sales\n"
    "    field region (Character 10) indexed 10\n"
    "    field branch (Character 10)\n"
    "    field name (Character 20)\n"
    "    field amount (Number 2 dp)\n"
    "class 3 Listing\n"
    "    item 32 0 0 -1 30000 section 16 0 0 0 0\n"
    "    item 16 1 0 -1 3000\n"
    "        Sales by region\n"
    "    item 32 2 0 -1 30000 section 18 0 0 0 0\n"
    "    item 0 3 0 -1 1000 data Sales.region\n"
    "    item 32 4 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 5 1000 -1 1000 data Sales.branch\n"
    "    item 0 5 2000 -1 1000 data Sales.name\n"
    "    item 0 5 3000 -1 1000 13 21 data Sales.amount\n"
    "    item 32 6 0 -1 30000 section 10 0 0 0 0\n"
    "    item 16 7 1000 -1 1000\n"
    "        Branch\n"
    "    item 0 7 3000 -1 1000 21 data Sales.amount\n"
    "    item 32 8 0 -1 30000 section 11 0 0 0 0\n"
    "    item 16 9 0 -1 1000\n"
    "        Region\n"
    "    item 0 9 3000 -1 1000 21 data Sales.amount\n"
    "    item 32 10 0 -1 30000 section 12 0 0 0 0\n"
    "    item 16 11 0 -1 1000\n"
    "        Total\n"
    "    item 0 11 3000 -1 1000 21 data Sales.amount\n"
    "    item 32 12 0 -1 30000 section 14 0 0 0 0\n"
    "class 4 Big sales\n"
    "    settings 0 0 0\n"
    "    file Sales\n"
    "    line 14 name Sales.amount\n"
    "        20\n";

// The values follow the order of the fields in the Sales class, and the list test uses the same
// values as column numbers, so the two must change together.
enum SaleField : int16_t { kRegion = 1, kBranch, kName, kAmount };
/// Bit values of a stored sort level's options: option 3 prints the level's subtotals.
constexpr size_t kSubtotalsFlag = 3;

struct Sale {
    int number;
    std::string region, branch, name;
    int64_t cents;
};

// Everything follows from n, so a test can name a sale by its number: 45 gives R0, B1, n0045 and
// 4525 cents. Region and branch together repeat every 12 numbers and the amount every 50, so
// groups are scattered through the input and sorting has work to do.
Sale saleOf(int n) {
    return {n, fmt::format("R{}", n * 7 % 3), fmt::format("B{}", n % 4), fmt::format("n{:04}", n), n % 50 * 100 + 25};
}

/// Cents as the report shows a number of two places with thousands separators.
std::string amountText(int64_t cents) {
    std::string whole = std::to_string(cents / 100);
    // Commas go in from the right, so the positions still to come on the left don't shift: 1234567
    // becomes 1234,567 and then 1,234,567. Cents must not be negative, because a sign would count
    // as a digit here and appear again in the remainder.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
    return fmt::format("{}.{:02}", whole, cents % 100);
}

/// Texts at the report's columns: 0, 10, 20 and 30 at ten characters an inch.
std::string columns(std::initializer_list<std::string_view> texts) {
    std::string line;
    size_t column = 0;
    for (const std::string_view text : texts) {
        // An empty text moves on a column without padding, so no line ends in blanks. A text
        // followed by another must fit in ten characters, since resize would cut off the excess.
        if (!text.empty()) {
            line.resize(column, ' ');
            line += text;
        }
        column += 10;
    }
    return line;
}

/// The lines that the rules give for the sales: the heading, then per region its heading, its sales and their
/// branch subtotals, its subtotal, and at the end the total.
std::vector<std::string> expectedLines(std::vector<Sale> sales) {
    // The stable sort keeps sales of equal region and branch in input order, so the report is
    // expected to print ties in the order in which they were stored.
    std::stable_sort(sales.begin(), sales.end(), [](const Sale& a, const Sale& b) {
        return std::tie(a.region, a.branch) < std::tie(b.region, b.branch);
    });
    std::vector<std::string> lines = {"Sales by region"};
    int64_t branchSum = 0, regionSum = 0, total = 0;
    for (size_t at = 0; at < sales.size(); ++at) {
        const Sale& sale = sales[at];
        if (at == 0 || sale.region != sales[at - 1].region) lines.push_back(sale.region);
        lines.push_back(columns({"", sale.branch, sale.name, amountText(sale.cents)}));
        branchSum += sale.cents;
        regionSum += sale.cents;
        total += sale.cents;
        const bool last = at + 1 == sales.size();
        const bool regionEnds = last || sales[at + 1].region != sale.region;
        // regionEnds is tested first, which keeps the last sale from reading past the end. It also
        // closes a branch when the next region has one of the same name: R0 B1 followed by R1 B1
        // still gives two branch subtotals.
        if (regionEnds || sales[at + 1].branch != sale.branch) {
            lines.push_back(columns({"", "Branch", "", amountText(branchSum)}));
            branchSum = 0;
        }
        // The region's subtotal comes after that of its last branch, and each sum restarts at zero
        // once printed.
        if (regionEnds) {
            lines.push_back(columns({"Region", "", "", amountText(regionSum)}));
            regionSum = 0;
        }
    }
    lines.push_back(columns({"Total", "", "", amountText(total)}));
    return lines;
}

/// What the search prompt's answers print of these sales under the search "Big sales": every one, those above 20, or
/// nothing for a cancel.
struct PromptCase {
    int32_t answer;
    int16_t result;
    std::vector<Sale> printed;
};

// The middle case is fixed to sales 25 and 45, so the cases hold only for a set whose amounts
// above 20 are exactly those two.
std::vector<PromptCase> promptCases(const std::vector<Sale>& sold) {
    return {
        {SearchPrompt::AllRecords, 0, sold}, {SearchPrompt::UseCurrentSearch, 0, {saleOf(25), saleOf(45)}}, {3, 3, {}}};
}

/// A library of sales and a data file that holds them, and the run's output on a host that records what reaches it.
class WholeReports : public test::ReportDataFile {
protected:
    WholeReports() {
        EXPECT_EQ(library.open(build(kSalesLibrary, "sales").native(), {}, {}), DataFileError::None);
        useFileClasses(library, "Sales");
        // If the class isn't found, report stays empty, which printWholeReport answers with
        // kNoReport.
        if (const auto listing = library.findClass("Listing", {.includeOrdinary = true, .includeAll = true}))
            report = {&library, listing->number};
    }
    ~WholeReports() override { (void)library.close(); }

    // With a SaleField it names that field; the tests pass the default 0 where a main file is
    // wanted.
    ItemRef sales(int16_t field = 0) const { return records(field); }

    // The callback's n indexes sold directly, so it counts from zero.
    void addSales(const std::vector<Sale>& sold) {
        writeRecords(static_cast<int>(sold.size()), [&](RecordContext& context, int n) {
            const Sale& sale = sold[static_cast<size_t>(n)];
            for (const auto& [field, text] :
                 {std::pair{kRegion, sale.region}, {kBranch, sale.branch}, {kName, sale.name}})
                context.setItemValue(sales(field), Value::ofText(text));
            Value amount;
            amount.setNumber(static_cast<double>(sale.cents) / 100, 2);
            context.setItemValue(sales(kAmount), amount);
        });
    }

    /// Sorts by region, then branch, with the subtotals of both.
    void sortByRegionAndBranch() {
        ItemList items(library, report.number, true);
        // Reads the stored settings, changes just the two sort levels and writes all of them back,
        // so the main file and the other settings survive.
        ReportSettings settings = items.readClassSettings();
        for (const auto& [level, field] : {std::pair{0, kRegion}, {1, kBranch}}) {
            settings.sortFields[static_cast<size_t>(level)].field = sales(field);
            settings.sortFields[static_cast<size_t>(level)].flags[kSubtotalsFlag] = true;
        }
        items.writeClassSettings(settings);
        ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);
    }

    /// Makes "Big sales" the current search and runs `print` once for each answer that `prompt` gives, checking what
    /// it prints; the search is left current.
    void printForEachAnswer(const std::vector<Sale>& sold, const std::function<int16_t()>& print) {
        const auto search = library.findClass("Big sales", {.includeOrdinary = true, .includeAll = true});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(search);
        recordCommandState().setCurrentSearch(RecordCommandState::SearchClass{&library, search->number});
        output.destinations().resetDestinationSettings(DestinationCode::File);
        for (const auto& [answer, result, printed] : promptCases(sold)) {
            // Each answer gets a print file opened anew, so the comparison sees the lines of that
            // run alone.
            openPrintFile();
            prompt.answer = answer;
            EXPECT_EQ(print(), result) << answer;
            // A cancel must leave no lines at all, whereas expectedLines of no sales would still
            // give the heading and a total of 0.00.
            EXPECT_EQ(printedLines(), printed.empty() ? std::vector<std::string>{} : expectedLines(printed)) << answer;
            EXPECT_EQ(output.jobs().size(), 0u);
        }
    }

    LibraryFile library{dataClient()};
    ClassRef report;
    // Declared before installedPrompt, which refers to it: members are destroyed in reverse order,
    // so the scope ends while the prompt still exists.
    test::AnsweringSearchPrompt prompt;
    const Service<SearchPrompt>::Scope installedPrompt{prompt};
};

TEST_F(WholeReports, AReportOverAThousandRecordsPrintsWhatTheRulesGive) {
    std::vector<Sale> sold(1000);
    // Sales 1 to 1000 fall into three regions of four branches each and add up to 24,750.00, so
    // the total also exercises the thousands separator.
    for (int n = 0; n < 1000; ++n) sold[static_cast<size_t>(n)] = saleOf(n + 1);
    addSales(sold);
    sortByRegionAndBranch();
    openPrintFile();
    output.destinations().resetDestinationSettings(DestinationCode::File);
    EXPECT_EQ(report_run::printWholeReport(output, report, sales(), {}), 0);
    EXPECT_EQ(output.jobs().size(), 0u);
    EXPECT_EQ(printedLines(), expectedLines(sold));
}

TEST_F(WholeReports, TheMainFileIsTheChosenOneElseTheReportsOwnElseTheRuntimes) {
    EXPECT_EQ(report_run::printWholeReport(output, {}, sales(), {}), report_run::kNoReport);
    output.destinations().resetDestinationSettings(DestinationCode::File);
    EXPECT_EQ(report_run::printWholeReport(output, report, sales(), {}), 8159) << "the print file is not open";
    addSales({saleOf(1)});
    openPrintFile();
    EXPECT_EQ(report_run::printWholeReport(output, report, {}, {}), 0) << "the report's own main file";
    EXPECT_EQ(printedLines().size(), 3u) << "without sort levels: the heading, the record and the total";

    ItemList items(library, report.number, true);
    ReportSettings settings = items.readClassSettings();
    // With no main file in the report and none chosen, only the last argument can supply one.
    settings.mainFile = {};
    items.writeClassSettings(settings);
    ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);
    openPrintFile();
    EXPECT_EQ(report_run::printWholeReport(output, report, {}, {}), report_run::kNoMainFile);
    // The print file isn't reopened after the refused run, so the three lines counted below also
    // show that the refusal printed nothing.
    EXPECT_EQ(report_run::printWholeReport(output, report, {}, sales()), 0) << "the runtime's main file";
    EXPECT_EQ(printedLines().size(), 3u);
}

TEST_F(WholeReports, TheWorkingMessageSaysWhereTheReportGoesUntilItEnds) {
    // Closing resets shown but not opened, so after the run the test can tell both which message
    // appeared and that it has gone.
    struct WorkingHost : Host {
        bool isWorkingMessageOpen() const override { return shown != 0; }
        void openWorkingMessage(TextId text) override { shown = opened = static_cast<int32_t>(text); }
        void closeWorkingMessage() override { shown = 0; }
        int32_t shown = 0;
        int32_t opened = 0;
    } working;
    const Service<Host>::Scope scope(working);
    addSales({saleOf(1)});
    openPrintFile();
    output.destinations().resetDestinationSettings(DestinationCode::File);
    EXPECT_EQ(report_run::printWholeReport(output, report, sales(), {}), 0);
    constexpr int32_t kWritingThePrintFile = 9103;
    EXPECT_EQ(working.opened, kWritingThePrintFile);
    EXPECT_EQ(working.shown, 0) << "closed at the end";
}

TEST_F(WholeReports, AUserBreakCancelsTheReport) {
    addSales({saleOf(1), saleOf(2), saleOf(3)});
    openPrintFile();
    output.destinations().resetDestinationSettings(DestinationCode::File);
    host.breakAfter = 2;
    // The result is 3, the same as for a cancelled search prompt. Lines printed before the break
    // may remain, so the test looks only for the total.
    EXPECT_EQ(report_run::printWholeReport(output, report, sales(), {}), 3);
    EXPECT_EQ(output.jobs().size(), 0u);
    const auto lines = printedLines();
    EXPECT_TRUE(std::ranges::none_of(lines, [](const std::string& line) { return line.starts_with("Total"); }))
        << "a cancelled report prints no totals";
}

TEST_F(WholeReports, AReportThatAsksForASearchPrintsTheRecordsThatThePromptChooses) {
    // Amounts of 5.25, 25.25 and 45.25: the search takes those above 20.
    const std::vector<Sale> sold = {saleOf(5), saleOf(25), saleOf(45)};
    addSales(sold);
    sortByRegionAndBranch();
    printForEachAnswer(sold, [&] { return report_run::printWholeReport(output, report, sales(), {}, true); });
    // One question for each answer tried; the count must stay at 3 after the run below, which
    // doesn't ask.
    EXPECT_EQ(prompt.asked, 3);
    // Without the question the report takes every record, whatever the current search.
    openPrintFile();
    EXPECT_EQ(report_run::printWholeReport(output, report, sales(), {}), 0);
    EXPECT_EQ(printedLines(), expectedLines(sold));
    EXPECT_EQ(prompt.asked, 3);
    // The current search holds a pointer to the fixture's library, so it is cleared while the
    // library still exists.
    recordCommandState().setCurrentSearch();
}

TEST_F(WholeReports, OverAListTheSearchThatThePromptChoosesTakesTheLinesItAccepts) {
    const std::vector<Sale> sold = {saleOf(5), saleOf(25), saleOf(45)};
    sortByRegionAndBranch();
    const std::optional<ItemRef> rows = itemNames().resolveItemName({&library, 0, 0}, "rows");
    ASSERT_TRUE(rows);
    ListRef list;
    list.bindToItem(*rows);
    list.define(ListKind::Variable);
    // Each column is tied to the Sales field of the same number, which lets a report laid out and
    // sorted by Sales fields take its values from the list.
    for (const int16_t field : {kRegion, kBranch, kName, kAmount}) list.addColumn(field, sales(field));
    for (const Sale& sale : sold) {
        // Inserting one past the last row appends, so the lines keep the order of sold; the
        // returned row number addresses the cells.
        const int32_t row = list.insertRow(list.rowCount() + 1);
        ASSERT_GT(row, 0);
        for (const auto& [field, text] : {std::pair{kRegion, sale.region}, {kBranch, sale.branch}, {kName, sale.name}})
            list.setCell(row, field, Value::ofText(text));
        Value amount;
        amount.setNumber(static_cast<double>(sale.cents) / 100, 2);
        list.setCell(row, kAmount, amount);
    }
    printForEachAnswer(sold, [&] { return report_run::printWholeReportFromList(output, report, *rows, true); });
    openPrintFile();
    EXPECT_EQ(report_run::printWholeReportFromList(output, report, *rows, false), 0);
    EXPECT_EQ(printedLines(), expectedLines(sold)) << "without the question every line";
    recordCommandState().setCurrentSearch();
}

}  // namespace
}  // namespace whole_report
}  // namespace pardo
