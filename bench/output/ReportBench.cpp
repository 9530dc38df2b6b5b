// A report over 100,000 records of a data file with two sort levels, subtotals and totals to the print file, against
// a loop written by hand that walks the same sorted record set and writes the same field texts in the same columns.
#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../../tests/runtime/output/destinations/RecordingHost.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

// Builds a library and a data file in a temporary folder, then times two ways of printing the
// records: a loop over a cursor and the report engine. Bench owns everything both runs need; its
// constructor prepares it in steps, and a failure there or in a run leaves ok false, which main
// reads before it prints any time. The runs write hand.txt and report.txt, which are compared once
// both are closed. kMostRatio is only printed beside the measured ratio; the exit code comes from
// ok and the comparison.
constexpr double kMostRatio = 2.0;
constexpr int kRecords = 100'000;
constexpr int kRegions = 8;
constexpr int kRecordsPerBranch = 25;
// The shift binds tighter than the or, so the word is 66 + 1024 = 1090.
constexpr uint32_t kPagesOf66WithFormFeed = 66 | 1u << 10;
/// The columns of the report's fields: region, branch, name and amount.
constexpr size_t kBranchColumn = 10, kNameColumn = 20, kAmountColumn = 40;
/// Bit values of a stored sort level's options: option 3 prints the level's subtotals.
constexpr size_t kSubtotalsFlag = 3;

// Numbered from 1 in the order of the fields of class Sales in kLibrary. 0 stands for no single
// field, as in sales() without an argument.
enum SaleField : int16_t { kRegion = 1, kBranch, kName, kAmount };

// The record section's data items stand at 0, 1000, 2000 and 4000, which is 100 for each character
// column: 1000 matches kBranchColumn's 10. Moving an item without its constant makes
// sameRecordLines fail.
constexpr std::string_view kLibrary =
    "class 1 Sales\n"
    "    field region (Character 20)\n"
    "    field branch (Character 20)\n"
    "    field name (Character 30)\n"
    "    field amount (Number 2 dp)\n"
    "class 3 Listing\n"
    "    item 32 0 0 -1 30000 section 1 0 0 0 0\n"
    "    item 16 1 0 -1 3000\n"
    "        Sales by region and branch\n"
    "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 3 0 -1 1000 data Sales.region\n"
    "    item 0 3 1000 -1 1000 data Sales.branch\n"
    "    item 0 3 2000 -1 2000 data Sales.name\n"
    "    item 0 3 4000 -1 1500 13 data Sales.amount\n"
    "    item 32 4 0 -1 30000 section 10 0 0 0 0\n"
    "    item 16 5 1000 -1 1000\n"
    "        Branch\n"
    "    item 0 5 4000 -1 1500 data Sales.amount\n"
    "    item 32 6 0 -1 30000 section 11 0 0 0 0\n"
    "    item 16 7 0 -1 1000\n"
    "        Region\n"
    "    item 0 7 4000 -1 1500 data Sales.amount\n"
    "    item 32 8 0 -1 30000 section 12 0 0 0 0\n"
    "    item 16 9 0 -1 1000\n"
    "        Total\n"
    "    item 0 9 4000 -1 1500 data Sales.amount\n"
    "    item 32 10 0 -1 30000 section 14 0 0 0 0\n";

struct Record {
    std::string region, branch, name;
    double amount;
};

/// Records in no order of their own: the sort puts each region's branches together.
Record recordOf(int n) {
    // 7919 shares no factor with 100,000, so over all n spread takes each value from 0 to 99,999
    // once, and each branch gets exactly 25 records.
    const int spread = static_cast<int>((static_cast<int64_t>(n) * 7919) % kRecords);
    const int branch = spread / kRecordsPerBranch;
    // For n = 7, spread is 55,433 and the branch 2217, which gives region 2217 * 8 / 4000 = 4,
    // name 05433 and amount 1.75. Zero padding makes the order of the texts that of the numbers.
    // The name's product is an int and fits up to n = 271,181.
    return {fmt::format("region{}", branch * kRegions / (kRecords / kRecordsPerBranch)), fmt::format("b{:05}", branch),
            fmt::format("name {:05}", (n * 7919) % 10'000), static_cast<double>(n % 1000) / 4};
}

/// The application whose current data file is the benchmark's.
class CurrentDataFile : public ApplicationLayer {
public:
    DataFileHandle* currentDataFile() override { return handle; }
    DataFileHandle* handle = nullptr;
};

struct Bench {
    Bench() {
        host.breakAfter = std::numeric_limits<int>::max();
        // The order matters: buildLibrary sets group and report, which the later steps use, and
        // records can be written only once the data file is open. The first failure skips the
        // rest.
        ok = buildLibrary() && openDataFile() && fillDataFile() && sortByRegionAndBranch();
    }
    ~Bench() {
        (void)library.close();
        stopRecordContexts();
    }

    bool buildLibrary() {
        library_text::LibraryEntry entry;
        // parse and build give a true result on failure, the reverse of the bool methods of this
        // struct.
        if (library_text::parse(kLibrary, entry)) return false;
        if (library.open((folder / "sales.lbs").string(), {}, {.create = true}) != DataFileError::None) return false;
        if (library_text::build(library, entry) || library.saveChangedClasses() != DataFileError::None) return false;
        const auto sales = library.findClass("Sales", {.includeOrdinary = true, .includeAll = true});
        const auto listing = library.findClass("Listing", {.includeOrdinary = true, .includeAll = true});
        if (!sales || !listing) return false;
        group = static_cast<int32_t>(library.fileClassRecord(sales->number));
        report = {&library, listing->number};
        return true;
    }

    bool openDataFile() {
        const std::string path = (folder / "sales.df1").string();
        if (createDataFile(path) != DataFileError::None) return false;
        // The qualifier is needed: inside this method the plain name finds the member, which takes
        // no arguments.
        if (pardo::openDataFile(application.handle, path) != DataFileError::None) return false;
        registerFileClasses(library);
        return true;
    }

    ItemRef sales(int16_t field = 0) { return {{&library, 0, 0}, group, field}; }

    bool fillDataFile() {
        RecordContext& context = currentRecordContext();
        for (int n = 0; n < kRecords; ++n) {
            const Record record = recordOf(n);
            // Each record starts from a cleared one, so no value carries over from the record
            // before. The inserts are ended together, by the single endOperation after the loop.
            context.clearRecord(sales());
            context.setItemValue(sales(kRegion), Value::ofText(record.region));
            context.setItemValue(sales(kBranch), Value::ofText(record.branch));
            context.setItemValue(sales(kName), Value::ofText(record.name));
            context.setItemValue(sales(kAmount), Value::ofNumber(record.amount, 2));
            if (context.writeRecord(Write::Insert, sales(), Wait::Yes) != DataFileError::None) return false;
        }
        return context.endOperation(true) == DataFileError::None;
    }

    /// The report's stored sort: by region, then branch, with the subtotals of both.
    bool sortByRegionAndBranch() {
        ItemList items(library, report.number, true);
        // The settings are read, changed and written back, so those not touched here keep their
        // values. Level 0 is the outer sort, region, and level 1 the branch within it.
        ReportSettings settings = items.readClassSettings();
        for (const auto& [level, field] : {std::pair{0, kRegion}, {1, kBranch}}) {
            settings.sortFields[static_cast<size_t>(level)].field = sales(field);
            settings.sortFields[static_cast<size_t>(level)].flags[kSubtotalsFlag] = true;
        }
        settings.mainFile = sales();
        items.writeClassSettings(settings);
        return library.saveChangedClasses() == DataFileError::None;
    }

    /// Whether the hand-written lines stand, in their order, among the report's: the same texts in the same columns.
    bool sameRecordLines() {
        const auto linesOf = [&](std::string_view name) {
            std::ifstream in(folder / name, std::ios::binary);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) {
                while (!line.empty() && (line.back() == '\r' || line.back() == '\f')) line.pop_back();
                // A form feed that starts a page may stand before the page's first text, where it
                // would spoil the comparison.
                if (!line.empty() && line.front() == '\f') line.erase(0, 1);
                lines.push_back(line);
            }
            return lines;
        };
        const std::vector<std::string> hand = linesOf("hand.txt");
        const std::vector<std::string> printed = linesOf("report.txt");
        // One pass over the report: found advances only when a line equals the next hand-written
        // one, so headings and subtotals are passed over. The 25 records of a branch tie in the
        // sort, so both runs must also give ties in the same order.
        size_t found = 0;
        for (const std::string& line : printed)
            if (found < hand.size() && line == hand[found]) ++found;
        // The count is checked too, because two empty or unreadable files would otherwise agree.
        return hand.size() == kRecords && found == hand.size();
    }

    // Gives wall time in seconds, even when the work failed, so callers must look at ok before
    // using it.
    static double timed(const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void openPrintFile(OutputRuntime& output, std::string_view name) {
        OutputDestinations& destinations = output.destinations();
        // Testing ok first keeps an earlier failure from being overwritten. Both runs open their
        // file here, before the clock starts, with the same page settings.
        ok = ok &&
             destinations.openReportDestination(DestinationCode::File, (folder / name).string()) == OutputError::None;
        destinations.setPageSettingsWord(DestinationCode::File, kPagesOf66WithFormFeed);
        destinations.resetDestinationSettings(DestinationCode::File);
    }

    double reportRun() {
        OutputRuntime output(host, nullptr, false);
        openPrintFile(output, "report.txt");
        return timed([&] {
            ok = ok && report_run::printWholeReport(output, report, {}, {}) == 0;
            // Closing is inside the timed work, as it is in handWritten, so both times include it.
            output.destinations().closeReportDestination(DestinationCode::File);
        });
    }

    /// The same record set, sorted the same way, its field texts written as lines of columns to the same print file.
    double handWritten() {
        OutputRuntime output(host, nullptr, false);
        openPrintFile(output, "hand.txt");
        return timed([&] {
            // Declared before the cursor, so the cursor is destroyed first, while this scope still
            // stands.
            const SpareContextScope spare;
            // Must name the same fields in the same order as sortByRegionAndBranch stores them, or
            // the lines will not match.
            const std::vector<SortField> sortFields = {{.item = sales(kRegion)}, {.item = sales(kBranch)}};
            RecordSetOptions options;
            options.sortFields = sortFields;
            std::unique_ptr<RecordCursor> cursor;
            if (openRecordSet(false, sales(), std::move(options), cursor) != DataFileError::None) {
                ok = false;
                return;
            }
            std::string line;
            Value value;
            static constexpr int16_t kFields[] = {kRegion, kBranch, kName, kAmount};
            static constexpr size_t kColumns[] = {0, kBranchColumn, kNameColumn, kAmountColumn};
            // Any result but None ends the loop, an error as well as the end of the set. An early
            // stop shows up later as fewer than kRecords lines.
            for (DataFileError step = cursor->navigate(FindOperation::First); step == DataFileError::None;
                 step = cursor->navigate(FindOperation::Next)) {
                line.clear();
                for (size_t field = 0; field < std::size(kFields); ++field) {
                    currentItems().getItemValue(sales(kFields[field]), DataType::AsStored, 0, value);
                    // Pads to the field's column: "region4" grows from 7 characters to 10 before
                    // the branch is added. resize would also cut a longer text, so each text must
                    // fit before the next column.
                    line.resize(kColumns[field], ' ');
                    line += value.toText().view();
                }
                output.destinations().writeDestination(DestinationCode::File, line, true);
            }
            output.destinations().closeReportDestination(DestinationCode::File);
        });
    }

    // Members are destroyed in reverse order, so the folder goes last, after the library whose
    // file lies in it.
    test::TempDir folder;
    // A member rather than a call in the constructor's body, so that the record contexts start
    // before the services and the library below are constructed.
    struct Started {
        Started() { startRecordContexts(); }
    } started;
    MethodEngineServices services{dataClient()};
    CurrentDataFile application;
    Service<ApplicationLayer>::Scope currentScope{application};
    LibraryFile library{dataClient()};
    ClassRef report;
    int32_t group = 0;
    test::RecordingHost host;
    bool ok = false;
};

}  // namespace

int main() {
    Bench bench;
    if (!bench.ok) {
        fmt::print("report: the library or the data file could not be made\n");
        return 1;
    }
    // Both runs use the same bench, one after the other. If the loop fails, ok stays false and
    // reportRun skips its printing.
    const double hand = bench.handWritten();
    const double report = bench.reportRun();
    if (!bench.ok || !bench.sameRecordLines()) {
        fmt::print("report: a run failed, or the report's lines are not the loop's\n");
        return 1;
    }
    fmt::print(
        "report of {} records of a data file, two sort levels, to the print file: {:.3f} s, hand-written loop over "
        "the same record set {:.3f} s, ratio {:.2f} (at most {:.1f})\n",
        kRecords, report, hand, hand > 0 ? report / hand : 0, kMostRatio);
    return 0;
}
