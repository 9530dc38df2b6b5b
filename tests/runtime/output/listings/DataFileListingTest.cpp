#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>

#include "../support/ReportDataFile.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/output/listings/ClassListings.h"

namespace pardo {
namespace {

constexpr std::string_view kStockLibrary = R"(class 1 Parts
    field number (Long integer) indexed
    field name (Character 30)
class 1 Suppliers
    field code (Character 8)
)";

/// The listing of a real data file whose classes come from a library built with pardolib.
class DataFileListing : public test::ReportDataFile {
protected:
    DataFileListing() {
        EXPECT_EQ(library.open(build(kStockLibrary, "stock").native(), {}, {}), DataFileError::None);
        useFileClasses(library, "Parts");
        writeRecords(40, [&](RecordContext& context, int n) {
            context.setItemValue(records(1), Value::ofText(std::to_string(n)));
            context.setItemValue(records(2), Value::ofText("part " + std::to_string(n)));
        });
        useFileClasses(library, "Suppliers");
        writeRecords(3, [&](RecordContext& context, int n) {
            context.setItemValue(records(1), Value::ofText("S" + std::to_string(n)));
        });
        openPrintFile();
    }
    ~DataFileListing() override { (void)library.close(); }

    /// The slot line of a class: its counts, each ending at its column.
    static std::regex slotLine(std::string_view name, int fields, int records) {
        return std::regex(fmt::format(" {} +{} +{} +[0-9]+ +[0-9]+ +[0-9]+ *", name, fields, records));
    }

    LibraryFile library{dataClient()};
};

TEST_F(DataFileListing, EachClassWithItsCountsThenTheBlocksOfTheFile) {
    ASSERT_TRUE(listDataFile(output, DestinationCode::File, *application.handle));
    std::vector<std::string> lines = printedLines();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();  // the bottom margin
    ASSERT_GE(lines.size(), 8u + 2 + 5);
    EXPECT_EQ(lines[4].rfind("Data file records.df1", 0), 0u) << lines[4];
    // The headings of the data file window, the numbers' ending where theirs do.
    EXPECT_EQ(lines[6].substr(0, 26), " Class" + std::string(15, ' ') + "Field");
    EXPECT_EQ(lines[6].substr(26, 10), "s  Records");
    // The classes in the order of their names, the file's own directories first.
    EXPECT_EQ(lines[8].rfind(" #", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9].rfind(" #", 0), 0u) << lines[9];
    EXPECT_TRUE(std::regex_match(lines[10], slotLine("Parts", 2, 40))) << lines[10];
    EXPECT_TRUE(std::regex_match(lines[11], slotLine("Suppliers", 1, 3))) << lines[11];
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "") << "two blank lines, and no word of uncounted blocks";

    const StorageSizes sizes = dataFileSpaceUsage(*application.handle);
    const size_t last = lines.size() - 1;
    EXPECT_EQ(lines[last - 2], "Blocks in the data file   = " + std::to_string(sizes.total));
    // The blocks of the classes are the sum of their lines' last numbers.
    int classBlocks = 0;
    for (size_t line = 8; line <= 11; ++line) classBlocks += std::stoi(lines[line].substr(lines[line].rfind(' ')));
    EXPECT_EQ(lines[last - 1], "Blocks of its classes     = " + std::to_string(classBlocks));
    EXPECT_EQ(lines[last], "Free blocks               = " + std::to_string(sizes.free));
}

}  // namespace
}  // namespace pardo
