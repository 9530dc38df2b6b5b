// A report over 100,000 records with two sort levels, subtotals and totals to the print file, against a loop written
// by hand that walks the same records and writes the same field texts in the same columns.
#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <limits>
#include <string>

#include "../../tests/runtime/output/destinations/RecordingHost.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportInstance.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

constexpr double kMostRatio = 2.0;
constexpr int kRecords = 100'000;
constexpr int kRegions = 8;
constexpr int kRecordsPerBranch = 25;
constexpr uint32_t kPagesOf66WithFormFeed = 66 | 1u << 10;
/// The columns of the report's fields: region, branch, name and amount.
constexpr size_t kBranchColumn = 10, kNameColumn = 20, kAmountColumn = 40;

constexpr std::string_view kLibrary =
    "library variables\n"
    "    Library variable region (Character 20) = \"\"\n"
    "    Library variable branch (Character 20) = \"\"\n"
    "    Library variable name (Character 30) = \"\"\n"
    "    Library variable amount (Number 2 dp) = 0\n"
    "class 3 Sales\n"
    "    item 32 0 0 -1 30000 section 1 0 0 0 0\n"
    "    item 16 1 0 -1 3000\n"
    "        Sales by region and branch\n"
    "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 3 0 -1 1000 data region\n"
    "    item 0 3 1000 -1 1000 data branch\n"
    "    item 0 3 2000 -1 2000 data name\n"
    "    item 0 3 4000 -1 1500 13 data amount\n"
    "    item 32 4 0 -1 30000 section 10 0 0 0 0\n"
    "    item 16 5 1000 -1 1000\n"
    "        Branch\n"
    "    item 0 5 4000 -1 1500 data amount\n"
    "    item 32 6 0 -1 30000 section 11 0 0 0 0\n"
    "    item 16 7 0 -1 1000\n"
    "        Region\n"
    "    item 0 7 4000 -1 1500 data amount\n"
    "    item 32 8 0 -1 30000 section 12 0 0 0 0\n"
    "    item 16 9 0 -1 1000\n"
    "        Total\n"
    "    item 0 9 4000 -1 1500 data amount\n"
    "    item 32 10 0 -1 30000 section 14 0 0 0 0\n";

struct Record {
    std::string region, branch, name;
    double amount;
};

Record recordOf(int n) {
    const int branch = n / kRecordsPerBranch;
    return {fmt::format("region{}", branch * kRegions / (kRecords / kRecordsPerBranch)), fmt::format("b{:05}", branch),
            fmt::format("name {:05}", (n * 7919) % 10'000), static_cast<double>(n % 1000) / 4};
}

struct Bench {
    Bench() {
        host.breakAfter = std::numeric_limits<int>::max();
        client.createContext();
        library_text::LibraryEntry entry;
        const std::string path = (folder / "sales.lbs").string();
        ok = !library_text::parse(kLibrary, entry) && library.open(path, {}, {.create = true}) == DataFileError::None &&
             !library_text::build(library, entry) && library.saveChangedClasses() == DataFileError::None;
        const auto sales = library.findClass("Sales", {.includeOrdinary = true, .includeAll = true});
        ok = ok && sales;
        if (!ok) return;
        report = std::make_unique<ItemList>(library, sales->number, true);
        for (const char* name : {"region", "branch", "name", "amount"})
            fields.push_back(itemNames().resolveItemName(report->getScope(), name).value_or(ItemRef()));
        for (int n = 0; n < kRecords; ++n) records.push_back(recordOf(n));
    }

    void load(const Record& record) {
        currentItems().setItemValue(fields[0], Value::ofText(record.region));
        currentItems().setItemValue(fields[1], Value::ofText(record.branch));
        currentItems().setItemValue(fields[2], Value::ofText(record.name));
        currentItems().setItemValue(fields[3], Value::ofNumber(record.amount, 2));
    }

    double timed(const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double reportRun() {
        OutputRuntime output(host, nullptr, false);
        output.destinations().openReportDestination(DestinationCode::File, (folder / "report.txt").string());
        ReportRunSettings settings;
        settings.sortLevels.push_back({.field = fields[0], .printSubtotals = true});
        settings.sortLevels.push_back({.field = fields[1], .printSubtotals = true});
        return timed([&] {
            auto& job = static_cast<ReportInstance&>(output.jobs().add(std::make_unique<ReportInstance>(
                DestinationCode::File, output.destinations(), nullptr, *report, std::move(settings))));
            if (job.start(output.jobs(), TextPageSettings::fromWord(kPagesOf66WithFormFeed)) != OutputError::None) {
                ok = false;
                return;
            }
            for (const Record& record : records) {
                load(record);
                job.printRecordUnlessCancelled();
            }
            job.endReport();
            output.jobs().closePrintJob(job, true);
            output.destinations().closeReportDestination(DestinationCode::File);
        });
    }

    /// The same values read back and written as lines of columns through the same print file.
    double handWritten() {
        OutputRuntime output(host, nullptr, false);
        output.destinations().openReportDestination(DestinationCode::File, (folder / "hand.txt").string());
        return timed([&] {
            std::string line;
            Value value;
            for (const Record& record : records) {
                load(record);
                line.clear();
                for (size_t field = 0; field < fields.size(); ++field) {
                    static constexpr size_t kColumns[] = {0, kBranchColumn, kNameColumn, kAmountColumn};
                    currentItems().getItemValue(fields[field], DataType::AsStored, 0, value);
                    line.resize(kColumns[field], ' ');
                    line += value.toText().view();
                }
                output.destinations().writeDestination(DestinationCode::File, line, true);
            }
            output.destinations().closeReportDestination(DestinationCode::File);
        });
    }

    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    std::unique_ptr<ItemList> report;
    std::vector<ItemRef> fields;
    std::vector<Record> records;
    test::RecordingHost host;
    bool ok = false;
};

}  // namespace

int main() {
    Bench bench;
    if (!bench.ok) {
        fmt::print("report: the library could not be built\n");
        return 1;
    }
    const double hand = bench.handWritten();
    const double report = bench.reportRun();
    fmt::print(
        "report of {} records, two sort levels, to the print file: {:.3f} s, hand-written loop {:.3f} s, "
        "ratio {:.2f} (at most {:.1f})\n",
        kRecords, report, hand, hand > 0 ? report / hand : 0, kMostRatio);
    return bench.ok ? 0 : 1;
}
