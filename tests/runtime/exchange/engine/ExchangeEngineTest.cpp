/*
 * Runs exports and imports of orders through the exchange engine and compares the file text, the
 * stored records and the alert texts with exact expectations. A test fills the data file with
 * addOrders, describes the columns with specOf, and then calls exportTo or importFrom, which
 * return the engine's result. Alert texts pile up in the fixture's alerts over all runs of a test,
 * so a test with a second part either expects both texts or clears them first. The last part runs
 * a report in export mode and holds its bytes against those of a plain export of the same fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "ExchangeFixture.h"
#include "runtime/exchange/engine/ExchangeFiles.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "tests/runtime/datafiles/support/AnsweringSearchPrompt.h"

namespace test {
namespace {

using pardo::ExchangeFormat;
using pardo::ExchangeResult;
using pardo::ExchangeSpec;

using ExchangeEngine = ExchangeFixture;

// checkExchangeSpec both judges a specification and changes it in place, and the direction decides
// which rules apply: the sort column counts for a write, the key column for the second import
// mode.
TEST_F(ExchangeEngine, ASpecificationIsCheckedAndSettledBeforeItRuns) {
    using Direction = ExchangeFormat::Direction;
    struct Case {
        const char* what;
        ExchangeSpec spec;
        Direction direction;
        ExchangeResult result;
    };
    ExchangeSpec noClass = specOf({kOrderNumber});
    // The column stays valid, so the missing class alone can cause the refusal.
    noClass.fileClass = {};
    ExchangeSpec unsorted = specOf({kOrderNumber, kOrderAmount});
    // Column 2 is the amount, which the library text declares without an index.
    unsorted.sortColumn = 2;
    // The two trailing zeros make specOf count four columns, which gives the check something to
    // trim.
    ExchangeSpec sorted = specOf({kOrderAmount, kOrderName, 0, 0});
    sorted.sortColumn = 2;
    // The key of the second mode is the first column in use: {0, amount, number} is refused
    // although the number is indexed, because the amount comes before it, while {name, amount}
    // passes.
    const Case cases[] = {
        {"no file class", noClass, Direction::Write, ExchangeResult::NoFileClass},
        {"sorted by a field without an index", unsorted, Direction::Write, ExchangeResult::SortColumnNotIndexed},
        {"no column to export", specOf({0, 0}), Direction::Write, ExchangeResult::NoExportColumn},
        {"no column to import", specOf({0}), Direction::ReadFirstMode, ExchangeResult::NoImportColumn},
        {"second mode by a field without an index", specOf({0, kOrderAmount, kOrderNumber}), Direction::ReadSecondMode,
         ExchangeResult::KeyColumnNotIndexed},
        {"second mode by an indexed field", specOf({kOrderName, kOrderAmount}), Direction::ReadSecondMode,
         ExchangeResult::Done},
        {"sorted by an indexed field", sorted, Direction::Write, ExchangeResult::Done},
    };
    // Bound by value, because the check writes to the specification it is given and the table is
    // const.
    for (auto [what, spec, direction, result] : cases) EXPECT_EQ(checkExchangeSpec(spec, direction), result) << what;

    // The columns are {amount, name, 0, 0}, so the count falls from 4 to 2, and sort column 2, the
    // indexed name, still lies within it.
    ExchangeSpec settled = sorted;
    ASSERT_EQ(checkExchangeSpec(settled, Direction::Write), ExchangeResult::Done);
    EXPECT_EQ(settled.columnCount, 2);
    EXPECT_EQ(settled.sortColumn, 2);
}

// An unused column between used ones still gets its separators, as in "Cyd,,1.50", and the amounts
// carry the two decimals of their field.
TEST_F(ExchangeEngine, AnExportWritesEveryColumnUpToTheLastInTheOrderOfTheSortColumn) {
    addOrders({{3, "Cyd", 1.5}, {1, "Ann", 20}, {2, "Bob", 0.25}});
    ExchangeSpec spec = specOf({kOrderName, 0, kOrderAmount});
    std::string text;
    ASSERT_EQ(exportTo(kDelimited, spec, text), ExchangeResult::Done);
    EXPECT_EQ(text, "Cyd,,1.50\r\nAnn,,20.00\r\nBob,,0.25\r\n");  // the order of the records' numbers

    // Column 4 lies beyond the count of 3 that specOf left, so the specification goes through the
    // check again before it is exported with its fourth field.
    spec.columns[4] = order(kOrderNumber);
    spec.sortColumn = 4;
    ASSERT_EQ(checkExchangeSpec(spec, ExchangeFormat::Direction::Write), ExchangeResult::Done);
    ASSERT_EQ(exportTo(kDelimited, spec, text), ExchangeResult::Done);
    EXPECT_EQ(text, "Ann,,20.00,1\r\nBob,,0.25,2\r\nCyd,,1.50,3\r\n");
    EXPECT_EQ(alerts.texts, (std::vector<std::string>{"3 records were exported.", "3 records were exported."}));
}

// With no orders stored, the parts of the file around the rows must still be there and the run
// must count as done, not as an error.
TEST_F(ExchangeEngine, AnExportOfNoRecordsWritesTheHeaderAndTheEnd) {
    std::string text;
    ASSERT_EQ(exportTo(kDif, specOf({kOrderNumber, kOrderName}), text), ExchangeResult::Done);
    EXPECT_NE(text.find("TABLE"), std::string::npos);
    EXPECT_NE(text.find("EOD"), std::string::npos);
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"0 records were exported."});
}

TEST_F(ExchangeEngine, ACommaAsTheExchangeSeparatorGoesOutAndComesBackAsANumber) {
    addOrders({{1, "Ann", 1.5}});
    settings.exchangeSeparator = ',';
    // The delimiter has to move away from the comma, or 1,50 would read as two fields.
    settings.delimiter = ';';
    std::string text;
    ASSERT_EQ(exportTo(kDelimited, specOf({kOrderNumber, kOrderAmount}), text), ExchangeResult::Done);
    EXPECT_EQ(text, "1;1,50\r\n");
    EXPECT_EQ(pardo::settings().decimalSeparator, '.');  // put back after the export

    ASSERT_EQ(importFrom(kDelimited, specOf({kOrderNumber, kOrderAmount}), "2;2,75\r\n"), ExchangeResult::Done);
    // Order 2 got only a number and an amount, so its name, date and paid field stay empty,
    // whereas addOrders stored an explicit No for Ann.
    EXPECT_EQ(storedOrders(), (std::vector<std::string>{"1|Ann|1.50||No", "2||2.75||"}));
}

TEST_F(ExchangeEngine, AUserBreakEndsTheExportWithItsEndWrittenAndTheRowsCounted) {
    // Enough orders that the break comes long before the last of them.
    addNumberedOrders(100000);
    SteppingHost clock;
    // The third call of checkUserBreak answers yes; the calls before and after it answer no.
    clock.breakAt = 3;
    // The stepping host serves as the current Host until the end of the test. Its time moves 17 ms
    // at each look, so the run does not depend on the speed of the machine.
    const pardo::Service<pardo::Host>::Scope installed(clock);
    std::string text;
    ASSERT_EQ(exportTo(kDif, specOf({kOrderNumber, kOrderName}), text), ExchangeResult::UserBreak);
    size_t rows = 0;
    // Counts the row markers as whole lines. The search restarts one character after each hit, so
    // it moves on and ends at npos.
    for (size_t at = text.find("\r\nBOT\r\n"); at != std::string::npos; at = text.find("\r\nBOT\r\n", at + 1)) ++rows;
    // The header stands before the rows and yet must give the number really written: with 250 rows
    // before the stop it would have to read 0,0000000250.
    const std::string tuples = fmt::format("TUPLES\r\n0,{:010}\r\n", rows);
    EXPECT_NE(text.find(tuples), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("EOD"), std::string::npos);
    // Both bounds are needed: the break must come after some rows were written and before all of
    // them were.
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 100000u);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "The export was stopped after " + std::to_string(rows) + " records.");
}

// Row 2 ends after its second field, and what it lacks must not come from row 1: its amount is
// 0.00 and its paid field is empty, not Yes. The empty part before paid is the date, which has no
// column here.
TEST_F(ExchangeEngine, TheFirstImportModeAddsEveryRowAndARowThatEndsEarlyLeavesTheRestEmpty) {
    const ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPaid, kOrderNote});
    ASSERT_EQ(importFrom(kDelimited, spec, "1,Ann,1.5,YES,x\r\n2,Bob\r\n3,Cyd,3,NO,y\r\n"), ExchangeResult::Done);
    EXPECT_EQ(storedOrders(), (std::vector<std::string>{"1|Ann|1.50||Yes", "2|Bob|0.00||", "3|Cyd|3.00||No"}));
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"3 rows were imported."});
}

// The number field is declared unique, so the second order 1 is refused when it is written, and
// the user decides about the rest of the file.
TEST_F(ExchangeEngine, ADuplicateKeyInTheFirstModeAsksWhetherToGoOn) {
    addOrders({{1, "Ann", 1}});
    const ExchangeSpec spec = specOf({kOrderNumber, kOrderName});
    // The question takes the one scripted answer; the closing message finds the script empty and
    // gets the default Yes.
    alerts.answers = {true};
    ASSERT_EQ(importFrom(kDelimited, spec, "2,Bob\r\n1,Again\r\n3,Cyd\r\n"), ExchangeResult::Done);
    // Ann, Bob and Cyd: the refused row neither replaces Ann nor counts in the final message.
    EXPECT_EQ(storedCount(), 3);
    ASSERT_EQ(alerts.texts.size(), 2u);
    // A search backwards from position 0 can match only at the start, so this tests the prefix and
    // leaves the reason after it open.
    EXPECT_EQ(alerts.texts[0].rfind("A row could not be written: ", 0), 0u) << alerts.texts[0];
    EXPECT_EQ(alerts.buttons[0], pardo::AlertButtons::OkCancel) << "OK goes on, Cancel stops";
    EXPECT_EQ(alerts.texts[1], "2 rows were imported.");

    alerts.texts.clear();
    // Order 4 goes in, the duplicate 1 stops the import, and order 5 is never added, which makes 3
    // + 1 = 4 orders stored and 1 row reported.
    alerts.answers = {false};
    EXPECT_EQ(importFrom(kDelimited, spec, "4,Dee\r\n1,Again\r\n5,Eve\r\n"), ExchangeResult::UserBreak);
    EXPECT_EQ(storedCount(), 4);  // the row before the stop stays
    EXPECT_EQ(alerts.texts.back(), "The import was stopped after 1 rows.");
}

// Unlike the first mode, this one names the existing key value in its question. Yes passes over
// the row, so Ann keeps her name and only Bob is counted.
TEST_F(ExchangeEngine, TheSecondImportModeAsksBeforeAddingARowWhoseKeyExists) {
    addOrders({{1, "Ann", 1}});
    const ExchangeSpec spec = specOf({kOrderNumber, kOrderName});
    alerts.answers = {true};
    ASSERT_EQ(importFrom(kDelimited, spec, "1,Again\r\n2,Bob\r\n", true), ExchangeResult::Done);
    EXPECT_EQ(storedOrders(), (std::vector<std::string>{"1|Ann|1.00||No", "2|Bob|0.00||"}));
    EXPECT_EQ(alerts.texts,
              (std::vector<std::string>{
                  "A record with the value 1 exists already. Do you want to pass over this row and go on?",
                  "1 rows were imported."}));

    alerts.texts.clear();
    // Order 3 is added, No at the existing 2 ends the import, and order 4 is not reached: orders
    // 1, 2 and 3 remain.
    alerts.answers = {false};
    EXPECT_EQ(importFrom(kDelimited, spec, "3,Cyd\r\n2,Again\r\n4,Dee\r\n", true), ExchangeResult::UserBreak);
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(ExchangeEngine, AnExportThatAsksForASearchTakesThePromptsAnswer) {
    addOrders({{1, "Ann", 1}, {2, "Bob", 2}});
    test::AnsweringSearchPrompt prompt;
    // The prompt must be installed before the first export, since askSearch makes the engine turn
    // to the current SearchPrompt.
    const pardo::Service<pardo::SearchPrompt>::Scope installed(prompt);
    ExchangeSpec spec = specOf({kOrderNumber});
    spec.askSearch = true;
    const struct {
        int32_t answer;
        ExchangeResult result;
        const char* text;
    } cases[] = {
        {1, ExchangeResult::Done, "1\r\n2\r\n"},  // all records
        {0, ExchangeResult::Done, "1\r\n2\r\n"},  // the current search, of which there is none
        {7, static_cast<ExchangeResult>(7), ""},  // a cancel ends the export before it writes anything
    };
    // An answer other than 0 and 1 comes back unchanged as the result of the export, which is why
    // 7 is cast to ExchangeResult in the table.
    for (const auto& [answer, result, expected] : cases) {
        prompt.answer = answer;
        std::string text;
        EXPECT_EQ(exportTo(kDelimited, spec, text), result) << answer;
        EXPECT_EQ(text, expected) << answer;
    }
    // One question for each of the three exports, the cancelled one included.
    EXPECT_EQ(prompt.asked, 3);
}

TEST_F(ExchangeEngine, TheSaveDialogChoosesTheFileOfAnExportAndComesBackAfterAnError) {
    addOrders({{1, "Ann", 1.5}});
    pardo::OutputRuntime output(destinationHost);
    // The output runtime is installed before the format is made, because neither makeRuntimeFormat
    // nor runExportWithSaveDialog is handed any destinations.
    const pardo::OutputRuntime::Scope installed(output);
    // The format is given the address of the specification, which is declared first and so
    // outlives it.
    ExchangeSpec spec = specOf({kOrderNumber, kOrderName});
    spec.format = kDelimited;
    std::unique_ptr<ExchangeFormat> format;
    ASSERT_EQ(pardo::makeRuntimeFormat(format, kDelimited), ExchangeResult::Done);
    format->setSpec(ExchangeFormat::Direction::Write, &spec);

    const auto chosen = folder / "chosen.txt";
    // One choice to a line: the first lies in a folder that does not exist and cannot be opened,
    // so the dialog has to come back and take the second.
    const std::string script = (folder / "missing" / "folder.txt").string() + "\n" + chosen.string() + "\n";
    ::setenv("QUELVANE_FILE_CHOICES", script.c_str(), 1);
    EXPECT_EQ(pardo::runExportWithSaveDialog(*format), 0);
    EXPECT_EQ(wholeFile(chosen), "1,Ann\r\n");
    // A single text, so the failed first choice raised no alert through the presenter.
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"1 records were exported."});

    ::setenv("QUELVANE_FILE_CHOICES", "\n", 1);
    // A blank line as the choice counts as a cancel, which has a result of its own, apart from the
    // 0 of a finished export.
    EXPECT_EQ(pardo::runExportWithSaveDialog(*format), pardo::kExportCancelled);
    ::unsetenv("QUELVANE_FILE_CHOICES");
}

/// The orders with a report whose record section shows five of their fields.
const std::string kOrdersWithReport = std::string(kOrdersLibrary) +
                                      "class 3 OrderRows\n"
                                      "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
                                      "    item 0 1 0 -1 1000 data Orders.number\n"
                                      "    item 0 1 1000 -1 3000 data Orders.name\n"
                                      "    item 0 1 4000 -1 1000 13 21 data Orders.amount\n"
                                      "    item 0 1 5000 -1 1000 data Orders.placed\n"
                                      "    item 0 1 6000 -1 1000 data Orders.paid\n"
                                      "    item 32 2 0 -1 30000 section 14 0 0 0 0\n";

// Hands the fixture a library that has the report class OrderRows beside Orders, and turns that
// report into an export by changing its stored settings before each run.
class ReportExport : public ExchangeFixture {
protected:
    ReportExport() : ExchangeFixture(kOrdersWithReport) {}

    /// Runs the report over every order in export mode through the format; the file's bytes, and those of its memo
    /// file when the format writes one.
    std::string reportRows(int format, const std::filesystem::path& file) {
        const auto found = library.findClass("OrderRows", {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(found);
        // When the class is not found the number is 0 and the run goes on, with the failure
        // already recorded.
        const pardo::ClassRef report{&library, found ? found->number : 0};
        {
            // The list lives only in this block, so it is gone before the changed classes are
            // saved and the report is run.
            pardo::ItemList items(library, report.number, true);
            pardo::ReportSettings stored = items.readClassSettings();
            stored.flag9 = true;  // export mode
            // The setting holds the format by the same numbers as FormatNumber.
            stored.constant10 = static_cast<int16_t>(format);
            items.writeClassSettings(stored);
        }
        EXPECT_EQ(library.saveChangedClasses(), pardo::DataFileError::None);
        destinationHost.breakAfter = std::numeric_limits<int>::max();
        // A runtime for this run alone, with destinations apart from those of the fixture that
        // exportTo uses.
        pardo::OutputRuntime output(destinationHost);
        const pardo::OutputRuntime::Scope installed(output);
        EXPECT_EQ(output.destinations().openReportDestination(pardo::DestinationCode::File, file.string()),
                  pardo::OutputError::None);
        output.destinations().resetDestinationSettings(pardo::DestinationCode::File);
        EXPECT_EQ(pardo::report_run::printWholeReport(output, report, fileClass(), {}), 0);
        output.destinations().closeReportDestination(pardo::DestinationCode::File);
        // A format without a memo file adds nothing here, since wholeFile gives an empty string
        // for a missing file.
        return wholeFile(file) + wholeFile(std::filesystem::path(file).replace_extension(".dbt"));
    }
};

// The orders cover the values on which the two paths could part: a name of 300 characters, a
// negative amount, missing dates and both states of paid.
TEST_F(ReportExport, AReportInExportModeWritesTheRowsThatTheExportOfItsFieldsWrites) {
    addOrders({{2, "Bob", 0.25, "3/4/2021", true}, {1, std::string(300, 'a'), 20, "", false}, {3, "Cyd", -1.5}});
    // The report is passed no exchange settings, so the plain export takes over the current ones
    // to write under the same conditions.
    settings = pardo::currentExchangeSettings();
    // The same fields in the same order as the data items of the report's record section.
    const ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPlaced, kOrderPaid});
    for (int format = kDif; format <= kTransfer; ++format) {
        // All eight formats use the extension .dbf, so the memo file beside each is found by the
        // same change to .dbt; the names differ so that neither run overwrites the other.
        exchangeFile = folder / fmt::format("class{}.dbf", format);
        std::string exported;
        ASSERT_EQ(exportTo(format, spec, exported), ExchangeResult::Done) << format;
        exported += wholeFile(std::filesystem::path(exchangeFile).replace_extension(".dbt"));
        EXPECT_EQ(reportRows(format, folder / fmt::format("report{}.dbf", format)), exported) << "format " << format;
    }
}

}  // namespace
}  // namespace test
