/*
 * Runs, reads and generates reports in a working copy of a small library over 25 people. A test
 * adds a query class, through the fixture or row by row, and a run then takes the records in the
 * query's order and prints them to a file whose lines are read back. Generation instead places the
 * query's print fields into another report class, using the sections and markers of a layout
 * class. The query, report and layout are found by their class names, so tests rename classes to
 * bring about refusals. With an SQL session set, the rows come from an installed row source. The
 * last tests check format texts and column widths without a library.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <functional>
#include <limits>

#include "../../output/support/ReportDataFile.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/reports/QuerySqlSource.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ReportGenerator.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// People with a name and an age; the report prints one line of both for each.
constexpr std::string_view kPeopleLibrary =
    "class 1 People\n"
    "    field name (Character 10)\n"
    "    field age (Number 0 dp)\n"
    "class 3 #REPORT\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 0 -1 1000 data People.name\n"
    "    item 0 1 1000 -1 1000 data People.age\n"
    "    item 32 2 0 -1 30000 section 14 0 0 0 0\n"
    "class 2 Entry\n"
    "class 3 #LAYOUT\n"
    "    item 32 0 0 -1 30000 section 18 0 0 0 0\n"
    "    item 16 1 500 -1 1000\n"
    "        #1\n"
    "    item 16 1 1600 -1 1000\n"
    "        #2\n"
    "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 3 500 -1 1000 data People.name\n"
    "    item 0 3 1600 -1 1000 data People.age\n"
    "    item 32 4 0 -1 30000 section 12 0 0 0 0\n"
    "    item 0 5 500 -1 1000 data People.name\n"
    "class 3 Generated\n";

// Numbers from 1 in the order in which the library text lists the fields of People; the two must
// change together.
enum PersonField : int16_t { kName = 1, kAge };
// Not a multiple of ten, so the counter has a rest to show after its last step: 10, 20, 25.
constexpr int kPeople = 25;

/// Every change of the working message's counter, in order.
class CounterLog : public WorkingMessageView {
public:
    void changed(const WorkingMessageState& state) override {
        // A change that leaves the count as it was adds nothing: 0, 0, 10 is kept as 0, 10. A
        // count that returns to an earlier number is logged again.
        if (counts.empty() || counts.back() != state.count()) counts.push_back(state.count());
    }
    // Grows over all runs of a test and is not emptied between them, so the tests compare it after
    // their first run.
    std::vector<int32_t> counts;
};

/// A working copy of the people's library over a data file of 25 people, whose names sort the other way round from
/// their ages, and the run's output on a host that records what reaches it.
class QueryReports : public test::ReportDataFile {
protected:
    // The copy must be open before its People class can be used as a file class, and that has to
    // be done before records are written. EXPECT is used because ASSERT cannot return from a
    // constructor.
    QueryReports() {
        EXPECT_EQ(copy.openCopy(build(kPeopleLibrary, "people")), DataFileError::None);
        useFileClasses(copy, "People");
        addPeople();
    }
    // Runs before the members and the base class are destroyed, so the copy closes while its data
    // client still exists.
    ~QueryReports() override { (void)copy.close(); }

    ItemRef people(int16_t field = 0) { return records(field); }

    void addPeople() {
        writeRecords(kPeople, [this](RecordContext& context, int n) {
            Value value;
            // `n` runs from 0 to 24: the first record is p25 with age 1, the last p01 with age 25.
            // Two digits keep the order of the texts the same as that of the numbers.
            value.setText(fmt::format("p{:02}", kPeople - n));
            context.setItemValue(people(kName), value);
            value.setNumber(n + 1, 0);
            context.setItemValue(people(kAge), value);
        });
    }

    /// The query class: both fields print, sorted by name, over the people unless `listPeople` is clear.
    void addQuery(bool listPeople = true, int32_t limit = 0) {
        ClassNumber number = 0;
        // A failing ASSERT leaves just this helper, and the calling test goes on with an
        // incomplete query.
        ASSERT_EQ(copy.createClass("#QUERY", LibraryClassKind::RowTable, number), DataFileError::None);
        RowTableSource table(copy, number);
        for (const int16_t field : {kName, kAge}) {
            table.setCurrentRow(RowTableSource::kNoLine);
            table.insertRow(row_line::kField);
            table.setName(people(field));
        }
        table.setCurrentRow(1);
        table.setSortPosition(1);
        if (listPeople) table.addListedName(group);
        // A limit of 0 writes no settings, and the query then has the default record limit.
        if (limit > 0) table.writeSettings({.number = static_cast<double>(limit)});
        // Comes after the last change, as in the other tests that fill or edit a row table.
        table.notifyOwner(true);
    }

    std::vector<std::string> printed() { return printedLines(); }

    int16_t runToFile() {
        // The print file is opened anew for each run, so `printed` afterwards shows the lines of
        // that run alone.
        openPrintFile();
        return copy.runReport(output, {.destination = DestinationCode::File});
    }

    TempLibraryFile copy{dataClient()};
    // Declared before the scope that installs it. Members are destroyed in reverse, so the log is
    // uninstalled before it goes away.
    CounterLog counter;
    Service<WorkingMessageView>::Scope m_counter{counter};
};

TEST_F(QueryReports, TheRecordsPrintInTheQuerysOrderCountedInTens) {
    addQuery();
    EXPECT_EQ(runToFile(), 0);
    const auto lines = printed();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kPeople));
    // Line n must hold the n-th name in sorted order, p01 on the first line and p25 on the last.
    for (int n = 1; n <= kPeople; ++n)
        EXPECT_NE(lines[static_cast<size_t>(n - 1)].find(fmt::format("p{:02}", n)), std::string::npos) << n;
    EXPECT_EQ(counter.counts, (std::vector<int32_t>{0, 10, 20, 25}))
        << "reset for the printing, then in tens and the rest";
    // A finished run leaves neither its message on the screen nor a job in the output.
    EXPECT_FALSE(workingMessage().isOpen());
    EXPECT_EQ(output.jobs().size(), 0u);
}

TEST_F(QueryReports, TheRecordLimitEndsTheRun) {
    addQuery(true, 12);
    EXPECT_EQ(runToFile(), 0);
    EXPECT_EQ(printed().size(), 12u);
    // The last count is 12, the records printed, not the next ten. The limit ends the run as a
    // success, with result 0.
    EXPECT_EQ(counter.counts, (std::vector<int32_t>{0, 10, 12}));
}

TEST_F(QueryReports, AQueryNeverWrittenOrWithoutFileClassesIsRefused) {
    ClassNumber bare = 0;
    ASSERT_EQ(copy.createClass("#QUERY", LibraryClassKind::RowTable, bare), DataFileError::None);
    QueryData query;
    EXPECT_EQ(copy.buildQuery(query), TempLibraryFile::kQueryUnusable) << "its settings flag is clear";
    // Frees the name #QUERY, which `addQuery` needs for its own class.
    ASSERT_EQ(copy.deleteClass(bare), DataFileError::None);

    // This query has settings and fields but lists no file class, the second reason for a refusal.
    addQuery(false);
    EXPECT_EQ(runToFile(), TempLibraryFile::kQueryUnusable);
    EXPECT_EQ(copy.buildQuery(query), TempLibraryFile::kQueryUnusable);
    EXPECT_TRUE(query.fields.empty()) << "nothing is kept of a refused query";
    EXPECT_FALSE(workingMessage().isOpen());
    EXPECT_TRUE(printed().empty());
}

TEST_F(QueryReports, TheQueryGivesItsFieldsClassesAndSortOrder) {
    addQuery();
    QueryData query;
    ASSERT_EQ(copy.buildQuery(query), 0);
    ASSERT_EQ(query.fields.size(), 2u);
    for (size_t at = 0; at < query.fields.size(); ++at) {
        EXPECT_EQ(query.fields[at].groupCode(), group);
        // The fields come in the order of the query's lines: index 0 is field 1, the name, and
        // index 1 is field 2, the age.
        EXPECT_EQ(query.fields[at].itemNumber(), at + 1);
    }
    ASSERT_EQ(query.fileClasses.size(), 1u);
    EXPECT_EQ(query.fileClasses.front().groupCode(), group);
    ASSERT_EQ(query.sortFields.size(), 1u);
    EXPECT_EQ(query.sortFields.front().item.itemNumber(), kName);
    EXPECT_EQ(query.recordLimit, QueryData::kDefaultRecordLimit);
}

TEST_F(QueryReports, ALibraryBoundToAnSqlSessionHasNoSessionWithoutTheRuntimeSql) {
    addQuery();
    // No row source is installed in this test, so the run ends with 24500 before it prints,
    // although the query itself is good.
    copy.setSqlMode(true, "Orders");
    EXPECT_EQ(runToFile(), 24500);
    EXPECT_TRUE(printed().empty());
    EXPECT_FALSE(workingMessage().isOpen());
}

/// The rows of an SQL session: `rows` people, as the data file holds them, put into the people's fields one by one;
/// an error in place of the row `failAt`.
class SessionRows final : public QuerySqlSource {
public:
    // `place` gets the number of a row, from 1, and puts its values into the current record, as a
    // real fetch would fill the fields.
    explicit SessionRows(std::function<void(int)> place) : m_place(std::move(place)) {}
    int16_t open(std::string_view session, RowTableSource& queryClass, int32_t& rowLimit) override {
        opened.emplace_back(session);
        queryRows = queryClass.lastUsedRow(true);
        rowLimit = limit;
        // Starts again at the first row, so one object can serve several runs.
        m_next = 0;
        return openError;
    }
    int16_t fetch() override {
        // The failure is looked at before the end of the rows. Row numbers start at 1 here, so a
        // `failAt` of 0 never matches. With `failAt` 4, rows 1 to 3 are placed and the fourth call
        // fails.
        if (++m_next == failAt) return kFetchError;
        // With 25 rows, the 26th call reports the end and leaves the fields as the last row set
        // them.
        if (m_next > rows) return kEndOfRows;
        m_place(m_next);
        return 0;
    }
    void close() override { ++closed; }

    static constexpr int16_t kFetchError = 24521;
    int rows = kPeople;
    int failAt = 0;
    // Far above the 25 rows, so it ends no run unless a test lowers it.
    int32_t limit = 100'000;
    int16_t openError = 0;
    std::vector<std::string> opened;
    int queryRows = 0;
    int closed = 0;

private:
    std::function<void(int)> m_place;
    int m_next = 0;
};

TEST_F(QueryReports, ALibraryBoundToAnSqlSessionPrintsTheRowsOfItsQuery) {
    addQuery();
    copy.setSqlMode(true, "ORDERS");
    // Writes names with "s" where the data file has "p", so the printed lines show that they came
    // from the session.
    SessionRows session([this](int n) {
        Value value;
        value.setText(fmt::format("s{:02}", n));
        currentItems().setItemValue(people(kName), value);
        value.setNumber(n, 0);
        currentItems().setItemValue(people(kAge), value);
    });
    // Declared after the session, so it is uninstalled before the session is destroyed.
    const Service<QuerySqlSource>::Scope installed(session);

    EXPECT_EQ(runToFile(), 0);
    EXPECT_EQ(session.opened, std::vector<std::string>{"ORDERS"});
    // The source is handed the query class itself and can read its lines during the open.
    EXPECT_EQ(session.queryRows, 2) << "the query class's two field lines";
    const auto lines = printed();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kPeople));
    for (int n = 1; n <= kPeople; ++n)
        EXPECT_NE(lines[static_cast<size_t>(n - 1)].find(fmt::format("s{:02}", n)), std::string::npos) << n;
    EXPECT_EQ(counter.counts, (std::vector<int32_t>{0, 10, 20, 25}));
    EXPECT_EQ(session.closed, 1);
    EXPECT_FALSE(workingMessage().isOpen());

    // `printed` and `closed` are what the run must leave behind. A query that fails to open counts
    // 0 closes, while a run that stops after a good open counts 1.
    struct Case {
        const char* what;
        int failAt;
        int32_t limit;
        int16_t openError;
        int16_t result;
        size_t printed;
        int closed;
    };
    // Failing at row 4 prints 3 lines and gives the fetch error as the result. A limit of 12
    // prints 12 and gives 0. The open error 24501 comes back unchanged.
    const Case cases[] = {
        {"a failing fetch ends the run with its error", 4, 100'000, 0, SessionRows::kFetchError, 3, 1},
        {"the query's limit ends the run", 0, 12, 0, 0, 12, 1},
        {"a query that does not run prints nothing", 0, 100'000, 24501, 24501, 0, 0},
    };
    for (const Case& c : cases) {
        // The session is shared by the cases, so every setting is written again for each, and the
        // count of closes goes back to 0.
        session.failAt = c.failAt;
        session.limit = c.limit;
        session.openError = c.openError;
        session.closed = 0;
        EXPECT_EQ(runToFile(), c.result) << c.what;
        EXPECT_EQ(printed().size(), c.printed) << c.what;
        EXPECT_EQ(session.closed, c.closed) << c.what;
        EXPECT_EQ(output.jobs().size(), 0u) << c.what;
        EXPECT_FALSE(workingMessage().isOpen()) << c.what;
    }
}

TEST_F(QueryReports, AReportClassOfAnotherKindIsNoReport) {
    addQuery();
    const auto report = copy.findClass("#REPORT", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(report);
    // The real report gives up its name first, so that the window class Entry can take it in the
    // next rename.
    ASSERT_EQ(copy.renameClass(report->number, "Listing"), DataFileError::None);
    const auto entry = copy.findClass("Entry", {.includeOrdinary = true, .includeAll = true});
    ASSERT_TRUE(entry);
    ASSERT_EQ(copy.renameClass(entry->number, "#REPORT"), DataFileError::None);
    // The name alone is not enough: a window called #REPORT is refused by its kind.
    EXPECT_EQ(copy.runReport(output, {.destination = DestinationCode::File}), TempLibraryFile::kNotAReport);
    EXPECT_FALSE(workingMessage().isOpen()) << "nothing was opened";
}

TEST_F(QueryReports, AQueryOf250FieldLinesPrints240Fields) {
    ClassNumber number = 0;
    ASSERT_EQ(copy.createClass("#QUERY", LibraryClassKind::RowTable, number), DataFileError::None);
    constexpr int kLines = 250;
    {
        RowTableSource table(copy, number);
        for (int line = 1; line <= kLines; ++line) {
            table.setCurrentRow(RowTableSource::kNoLine);
            table.insertRow(line % 50 == 0 ? row_line::kComment : row_line::kField);
            table.setName(people(line % 2 == 0 ? kName : kAge));
            // Asks for a total on every third line, comments included, although a comment gives no
            // print field.
            table.setFlagBit1(line % 3 == 0);
        }
        // Flag bit 0 keeps a field line out of the printed fields.
        table.setCurrentRow(2);
        table.setFlagBit0(true);
        table.addListedName(group);
        table.notifyOwner(true);
    }
    RowTableSource table(copy, number);
    const ReportGenerator generator(table);
    ASSERT_EQ(generator.fields().size(), ReportGenerator::kMaxPrintFields);
    EXPECT_EQ(generator.fields()[0].row, 1);
    EXPECT_EQ(generator.fields()[1].row, 3) << "line 2 is left out by its flag";
    // Row 3 is the first line that asks for a total, so the flag has to travel with the row and
    // not with the position in the list.
    EXPECT_EQ(generator.fields()[1].total, true);
    const auto totals = std::ranges::count_if(generator.fields(), [](const auto& field) { return field.total; });
    // The count covers the fields that were kept, not the lines beyond the limit.
    EXPECT_EQ(generator.totalCount(), static_cast<size_t>(totals));
    QueryData query;
    ASSERT_EQ(copy.buildQuery(query), 0);
    // A query built from the class is cut at the same limit as the generator.
    EXPECT_EQ(query.fields.size(), ReportGenerator::kMaxPrintFields);
}

/// What a generated report holds on one line: the left edge, width and text or field of each item, left to right.
struct Placed {
    int16_t left = 0;
    int16_t width = 0;
    std::string text;
    // Stays 0 for an item without a data name, such as a heading text.
    int16_t field = 0;
};

// Walks through the report from before its first item and collects the items whose top is `line`.
// An empty list means that the generation placed nothing there.
std::vector<Placed> itemsOnLine(TempLibraryFile& copy, ClassNumber report, int16_t line) {
    ItemList items(copy, report, true);
    std::vector<Placed> placed;
    for (items.selectItem(0); items.nextItem(false);) {
        ItemDescriptor descriptor;
        items.describeItem(descriptor, false);
        // Items of kind 32 are the section marks. They can share a line with the columns and would
        // be counted as one.
        if (descriptor.top != line || items.isKind32()) continue;
        placed.push_back({descriptor.left, descriptor.width, std::string(items.getItemText().view()),
                          descriptor.dataName.itemNumber()});
    }
    // Sorted by left edge, so index 0 is the leftmost column whatever order the items were added
    // in.
    std::ranges::sort(placed, {}, &Placed::left);
    return placed;
}

TEST_F(QueryReports, GenerationPlacesAColumnForEachPrintFieldInTheLayoutsSections) {
    addQuery();
    const auto query = copy.findClass("#QUERY", TempLibraryFile::kEveryClass);
    const auto report = copy.findClass("Generated", TempLibraryFile::kEveryClass);
    ASSERT_TRUE(query && report);
    {
        RowTableSource table(copy, query->number);
        table.setCurrentRow(2);
        table.setFlagBit1(true);
        table.notifyOwner(true);
    }
    constexpr uint32_t kMarkerByte = 5;
    {
        // The columns take the appearance of the layout's field marker.
        ItemList layout(copy, copy.findClass("#LAYOUT", TempLibraryFile::kEveryClass)->number, true);
        for (layout.selectItem(0); layout.nextItem(false);) {
            ItemDescriptor descriptor;
            layout.describeItem(descriptor, false);
            if (descriptor.top == 3 && !descriptor.dataName.isEmpty())
                layout.setStyleAttribute(AttrValue(AttrValue::Kind::Byte8, kMarkerByte));
        }
    }
    ASSERT_EQ(copy.generateReport(query->number, report->number, 1), 0);
    {
        ItemList generated(copy, report->number, true);
        int marked = 0;
        for (generated.selectItem(0); generated.nextItem(false);) {
            ItemDescriptor descriptor;
            generated.describeItem(descriptor, false);
            // Reads back the byte that was set on the layout's markers; a column built with a
            // default appearance would not have it.
            if (descriptor.top == 3 && generated.getStyleAttribute(8).payload() == kMarkerByte) ++marked;
        }
        EXPECT_EQ(marked, 2);
    }
    const auto headings = itemsOnLine(copy, report->number, 1);
    ASSERT_EQ(headings.size(), 2u);
    // The layout had "#1" and "#2" here; each has given way to the name of its column's field.
    EXPECT_EQ(headings[0].text, "name");
    EXPECT_EQ(headings[1].text, "age");
    const auto fields = itemsOnLine(copy, report->number, 3);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].left, 500) << "the columns start where the markers did";
    EXPECT_EQ(fields[0].field, kName);
    EXPECT_EQ(fields[1].field, kAge);
    // The markers set the gap: the first runs from 500 to 1500 and the second starts at 1600,
    // which leaves 100.
    EXPECT_EQ(fields[1].left, fields[0].left + fields[0].width + 100) << "with the gap between the markers";
    // A heading keeps to the left edge of its column, even where the column has moved away from
    // the second marker.
    EXPECT_EQ(headings[1].left, fields[1].left);
    const auto totals = itemsOnLine(copy, report->number, 5);
    ASSERT_EQ(totals.size(), 1u) << "only the age asks for its total";
    EXPECT_EQ(totals[0].field, kAge);
}

TEST_F(QueryReports, CancellingThePrintSetUpThatTheRunAsksForPrintsNothing) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    addQuery();
    ::setenv("QUELVANE_FILE_CHOICES", "\n", 1);  // the set-up dialog's answer: cancel
    constexpr int16_t kUserBreak = 3;
    // With `ask` set, the run opens the set-up dialog before it reads. The variable that answers
    // the dialog is removed right after, since the environment is shared by the whole process.
    EXPECT_EQ(copy.runReport(output, {.destination = DestinationCode::Printer, .ask = true}), kUserBreak);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    // Not even the starting 0 was logged, so the run ended before the counting began.
    EXPECT_TRUE(counter.counts.empty()) << "no record was read";
}

TEST_F(QueryReports, GeneratedColumnsAreMeasuredOnTheScreenAndHeadedByTheQuerysLabels) {
    // Column widths are measured with the fonts of the display, so one has to be open first.
    ASSERT_TRUE(kit::openOffscreenDisplay());
    addQuery();
    const auto query = copy.findClass("#QUERY", TempLibraryFile::kEveryClass);
    const auto report = copy.findClass("Generated", TempLibraryFile::kEveryClass);
    ASSERT_TRUE(query && report);
    // Opens a table for one change and lets it go before the copy is read or a report generated.
    // Text 4 is the label and text 5 the format.
    const auto setLine = [&](int line, std::string_view label, std::string_view format) {
        RowTableSource table(copy, query->number);
        table.setCurrentRow(line);
        table.setText4(label);
        table.setText5(format);
        table.notifyOwner(true);
    };
    setLine(1, "Person", "");
    // An empty label falls back to the field's own name, and "12" asks for a width of twelve
    // characters.
    setLine(2, "", "12");
    EXPECT_EQ(copy.itemName(people(kName)).view(), "Person") << "the working copy names the field by its label";
    EXPECT_EQ(copy.itemName(people(kAge)).view(), "age");

    ASSERT_EQ(copy.generateReport(query->number, report->number, 1), 0);
    const auto headings = itemsOnLine(copy, report->number, 1);
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0].text, "Person");
    EXPECT_EQ(headings[1].text, "age");
    // Index 1 is the age, the second column from the left; `at` throws if the column is missing.
    const int32_t twelveDigits = itemsOnLine(copy, report->number, 3).at(1).width;

    // The format's width counts digits of the field's font: twice the digits, twice the width.
    setLine(2, "", "24");
    ASSERT_EQ(copy.generateReport(query->number, report->number, 1), 0);
    const int32_t twentyFourDigits = itemsOnLine(copy, report->number, 3).at(1).width;
    EXPECT_GT(twelveDigits, 0);
    // The two widths are measured and rounded separately, so a difference of 2 units is allowed.
    EXPECT_NEAR(twentyFourDigits, 2 * twelveDigits, 2);
}

TEST_F(QueryReports, GenerationStopsAtTheReportsWidthKeepingTheColumnsPlaced) {
    constexpr int kColumns = 40;  // of names, 930 units with their gaps: wider than 30000 units
    ClassNumber number = 0;
    ASSERT_EQ(copy.createClass("#QUERY", LibraryClassKind::RowTable, number), DataFileError::None);
    {
        RowTableSource table(copy, number);
        // Forty columns of 930 units from a start of 500 would reach to about 500 + 40 * 930 =
        // 37700, so the generation has to stop on the way.
        for (int line = 1; line <= kColumns; ++line) {
            table.setCurrentRow(RowTableSource::kNoLine);
            table.insertRow(row_line::kField);
            table.setName(people(kName));
        }
        table.addListedName(group);
        table.notifyOwner(true);
    }
    const auto report = copy.findClass("Generated", TempLibraryFile::kEveryClass);
    ASSERT_TRUE(report);
    // The result reports the width, yet the report is not emptied: the columns that fitted are
    // there to be read below.
    EXPECT_EQ(copy.generateReport(number, report->number, 1), TempLibraryFile::kReportTooWide);
    const auto fields = itemsOnLine(copy, report->number, 3);
    ASSERT_FALSE(fields.empty());
    EXPECT_LT(fields.size(), static_cast<size_t>(kColumns));
    // The right edge of the last column counts, not its left, so no column is cut off at the
    // limit.
    EXPECT_LT(fields.back().left + fields.back().width, ReportGenerator::kWidestReport);

    const auto layout = copy.findClass("#LAYOUT", TempLibraryFile::kEveryClass);
    // Without a class named #LAYOUT the same call has no sections to fill and is refused for that
    // reason.
    ASSERT_EQ(copy.renameClass(layout->number, "Other"), DataFileError::None);
    EXPECT_EQ(copy.generateReport(number, report->number, 1), TempLibraryFile::kNoLayout);
}

TEST(FieldFormats, TheLettersGiveWidthAlignmentDecimalsAndOptions) {
    struct Case {
        std::string_view format;
        int32_t width;
        int alignment;
        int decimals;
        uint32_t options;
    };
    constexpr int none = FieldFormat::kNoAlignment;
    // "45000" is too large for a width and counts as none. "<f-25" is held at 20 decimals. The
    // digits after "P" and after "L:" are not taken as the width, so "P5 9" gives 9 and "L:12"
    // gives 0. "BDT" sets nothing that is checked here, and the 8 behind it still counts.
    const Case cases[] = {
        {"", 0, none, FieldFormat::kNoDecimals, 0},
        {"12", 12, none, FieldFormat::kNoDecimals, 0},
        {"45000", 0, none, FieldFormat::kNoDecimals, 0},
        {">20", 20, 1, FieldFormat::kNoDecimals, 0},
        {"^n3", 0, 2, 3, 0},
        {"<f-25", 0, 0, 20, 0},
        {"BDT8", 8, none, FieldFormat::kNoDecimals, 0},
        {"P5 9", 9, none, FieldFormat::kNoDecimals, 0},
        {"L:12", 0, none, FieldFormat::kNoDecimals, 1u << 10},
        {"zu", 0, none, FieldFormat::kNoDecimals, (1u << 11) | (1u << 12)},
    };
    for (const Case& c : cases) {
        // Alignments are 0 for "<", 1 for ">" and 2 for "^"; without a sign the result is
        // kNoAlignment, which keeps "not given" apart from left.
        const FieldFormat parsed = parseFieldFormat(c.format);
        EXPECT_EQ(parsed.width, c.width) << c.format;
        EXPECT_EQ(parsed.alignment, c.alignment) << c.format;
        EXPECT_EQ(parsed.decimals, c.decimals) << c.format;
        EXPECT_EQ(parsed.options, c.options) << c.format;
    }
}

TEST(FieldFormats, AColumnTakesItsFormatsWidthElseItsTypesWithinSevenAndForty) {
    // Without a format the type decides, held between 7 and 40: a Boolean gets the lower bound, a
    // text of 60 the upper one, and a text of 12 keeps its length.
    EXPECT_EQ(ReportGenerator::columnCharacters({.type = DataType::Boolean}, ""), 7);
    EXPECT_EQ(ReportGenerator::columnCharacters({.type = DataType::Character, .length = 60}, ""), 40);
    EXPECT_EQ(ReportGenerator::columnCharacters({.type = DataType::Character, .length = 12}, ""), 12);
    // A format whose number is no valid width leaves the choice to the type, so the 12 of the
    // field stands.
    EXPECT_EQ(ReportGenerator::columnCharacters({.type = DataType::Character, .length = 12}, "45000"), 12);
    // A width from the format is not held to the upper bound: 50 stays 50.
    EXPECT_EQ(ReportGenerator::columnCharacters({.type = DataType::Boolean}, "50"), 50);
}

}  // namespace
}  // namespace pardo
