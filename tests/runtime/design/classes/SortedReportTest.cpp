#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/support/ReportDataFile.h"
#include "../../support/UserHand.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/design/classes/ClassEditorOpening.h"
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using Sort = ReportSortEditor;

constexpr int kKeys = Sort::kLevels;
/// Each key is one letter of three, so that every level has ties for the next to break.
constexpr std::string_view kLetters = "cab";
/// The report prints the keys five characters apart, at ten characters an inch.
constexpr int kColumnWidth = 5;

/// A file class of nine one-letter keys and a report that prints them on one line per record.
std::string libraryText() {
    std::string text = "class 1 Rows\n";
    for (int key = 1; key <= kKeys; ++key) text += fmt::format("    field k{} (Character 1)\n", key);
    text += "class 3 Listing\n    item 32 0 0 -1 30000 section 2 0 0 0 0\n";
    for (int key = 1; key <= kKeys; ++key)
        text += fmt::format("    item 0 1 {} -1 500 data Rows.k{}\n", (key - 1) * kColumnWidth * 100, key);
    return text + "    item 32 2 0 -1 30000 section 14 0 0 0 0\n";
}

/// Record n's keys as the report prints them, from a sequence that repeats only after every combination it needs.
std::string keysOf(int n) {
    std::string line;
    for (int key = 0; key < kKeys; ++key) {
        if (key > 0) line.append(kColumnWidth - 1, ' ');
        line += kLetters[static_cast<size_t>((n * (key + 3) + n / (key + 1)) % 3)];
    }
    return line;
}

/// The sort editor of a report over a real data file, on the offscreen desk, and the report run's output.
class SortedReport : public test::ReportDataFile {
protected:
    SortedReport() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerClassEditorOpening();
        EXPECT_EQ(library.open(build(libraryText(), "rows").native(), {}, {}), DataFileError::None);
        useFileClasses(library, "Rows");
        if (const auto listing = library.findClass("Listing", {.includeOrdinary = true, .includeAll = true}))
            report = {&library, listing->number};
    }
    ~SortedReport() override {
        std::vector<NativeWindow*> open;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(false);
        desk.run();
        (void)library.close();
    }

    ItemRef rows(int16_t field = 0) const { return records(field); }

    void addRows(int count) {
        writeRecords(count, [this](RecordContext& context, int n) {
            const std::string keys = keysOf(n);
            for (int key = 1; key <= kKeys; ++key)
                context.setItemValue(
                    rows(static_cast<int16_t>(key)),
                    Value::ofText(std::string(1, keys[static_cast<size_t>((key - 1) * kColumnWidth)])));
        });
    }

    /// Level n sorts by key `key`, chosen as a user does: the level's line, then the field's name typed.
    void chooseLevel(Sort& sort, int level, int key) {
        hand.clickLine(dynamic_cast<ListField&>(*sort.findChild(Sort::kLevelList, true)), level);
        hand.enter(sort, Sort::kLevelItem, fmt::format("k{}", key));
    }

    kit::Desk desk{1000, 800, kit::Desk::Road::Desktop};
    kit::UserHand hand{desk};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
    LibraryFile library{dataClient()};
    ClassRef report;
};

TEST_F(SortedReport, TheReportPrintsTheDataFileInTheNineLevelsTheSortEditorStored) {
    constexpr int kRecords = 200;
    addRows(kRecords);
    // The levels take the keys from the last to the first, so that no order of the fields gives the report's.
    ASSERT_TRUE(openClassByCode(report, Sort::kOpenCode, -1));
    desk.run();
    auto* sort = dynamic_cast<Sort*>(ReportClassWindow::findFor(Sort::kOpenCode, library, report.number));
    ASSERT_NE(sort, nullptr);
    for (int level = 1; level <= kKeys; ++level) chooseLevel(*sort, level, kKeys + 1 - level);
    EXPECT_EQ(sort->levelLine(9), "9 k1");
    hand.accept(*sort);
    ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);

    openPrintFile();
    output.destinations().resetDestinationSettings(DestinationCode::File);
    ASSERT_EQ(report_run::printWholeReport(output, report, {}, rows()), 0);

    std::vector<std::string> expected;
    for (int n = 0; n < kRecords; ++n) expected.push_back(keysOf(n));
    std::ranges::sort(expected, [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    });
    EXPECT_EQ(printedLines(), expected);
}

}  // namespace
}  // namespace pardo
