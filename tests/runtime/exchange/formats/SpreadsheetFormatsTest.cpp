/*
 * Checks the DIF and SYLK formats as text: exports are compared with the complete expected file,
 * exports are read back, and hand-written files probe how tolerant the readers are. `make` picks
 * the format by number, and the installed `OrderNames` service links column labels to fields in
 * both directions. Rows come from `threeRows`, which is chosen to need special treatment in a text
 * format.
 */
#include <gmock/gmock.h>

#include <map>

#include "FormatTest.h"
#include "runtime/exchange/formats/DifFormat.h"
#include "runtime/exchange/formats/SylkFormat.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;

constexpr int kDif = 1;
constexpr int kSylk = 2;

/// The fields of file class 5, by name.
class OrderNames : public ItemNames {
public:
    // An item of another file class or with an unknown number gets an empty name.
    CountedString getItemName(const ItemRef& item) override {
        for (const auto& [name, number] : kFields) {
            if (item.groupCode() == kOrders && item.itemNumber() == number) return CountedString(name);
        }
        return CountedString();
    }
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        const auto found = kFields.find(std::string(name));
        if (found == kFields.end()) return std::nullopt;
        return ItemRef(scope, kOrders, found->second);
    }

private:
    inline static const std::map<std::string, int16_t> kFields = {{"Name", 1}, {"Price", 2}, {"Due", 3}};
};

class SpreadsheetFormats : public FormatTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int number) override {
        if (number == kDif) return std::make_unique<DifFormat>(destinations, settings);
        return std::make_unique<SylkFormat>(destinations, settings);
    }
    // A 0 leaves its column unnamed but counted, so {1, 0} gives two columns of which only the
    // first has a field.
    void nameColumns(std::initializer_list<int16_t> fields) {
        int column = 0;
        for (const int16_t field : fields) {
            ++column;
            if (field != 0) spec.columns[column] = ItemRef(ItemScope(), kOrders, field);
        }
        spec.columnCount = static_cast<int16_t>(column);
    }
    // Covers a line break, a negative number, a null, and quotes with a semicolon, which are the
    // delimiters of the formats themselves. The last row puts text in the column that otherwise
    // holds numbers.
    std::vector<Row> threeRows() {
        return {{Value::ofText("Anna"), Value::ofNumber(12.5, 1)},
                {Value::ofText("line\nfeed"), Value::ofNumber(-3, 0)},
                {null(), Value::ofText("with \"quotes\"; and semicolon")}};
    }

    // Must come before the scope that installs it, so that it is destroyed after it.
    OrderNames names;
    Service<ItemNames>::Scope namesInstalled{names};
};

// The row count is known only at the end, so ten digits are reserved and overwritten without
// moving what follows. Only column 1 has a label, as column 2 has no field. A line break becomes a
// blank, and inner quotes are written as they are.
TEST_F(SpreadsheetFormats, DifWritesTheTupleCountInPlaceAtTheEnd) {
    nameColumns({1, 0});
    EXPECT_EQ(exportRows(kDif, threeRows()),
              "TABLE\r\n0,1\r\n\"Quelvane\"\r\n"
              "VECTORS\r\n0,2\r\n\"\"\r\n"
              "TUPLES\r\n0,0000000003\r\n\"\"\r\n"
              "LABEL\r\n1,1\r\n\"Name\"\r\n"
              "DATA\r\n0,0\r\n\"\"\r\n"
              "-1,0\r\nBOT\r\n1,0\r\n\"Anna\"\r\n0,12.5\r\nV\r\n"
              "-1,0\r\nBOT\r\n1,0\r\n\"line feed\"\r\n0,-3\r\nV\r\n"
              "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n1,0\r\n\"with \"quotes\"; and semicolon\"\r\n"
              "-1,0\r\nEOD\r\n");
}

// Here too the row count has ten fixed digits. The first cell of a row carries Y and X, the later
// ones only X, and the reader relies on that to find where rows start.
TEST_F(SpreadsheetFormats, SylkWritesTheBoundsInPlaceAtTheEnd) {
    nameColumns({1, 2});
    EXPECT_EQ(exportRows(kSylk, threeRows()),
              "ID;P05\r\nB;Y0000000003;X2\r\n"
              "C;Y1;X1;K\"Anna\"\r\nC;X2;K12.5\r\n"
              "C;Y2;X1;K\"line feed\"\r\nC;X2;K-3\r\n"
              "C;Y3;X1;K\"\"\r\nC;X2;K\"with \"quotes\"; and semicolon\"\r\n"
              "E\r\n");
}

// The clipboard version leaves out the TUPLES and B entries altogether instead of giving a count
// that could not be filled in later.
TEST_F(SpreadsheetFormats, WithoutAFileNoCountsAreWritten) {
    exportRows(kDif, threeRows(), DestinationCode::Clipboard);
    ASSERT_EQ(host.clipboard.size(), 1U);
    EXPECT_EQ(host.clipboard[0].find("TUPLES"), std::string::npos);
    EXPECT_NE(host.clipboard[0].find("EOD"), std::string::npos);
    exportRows(kSylk, threeRows(), DestinationCode::Clipboard);
    ASSERT_EQ(host.clipboard.size(), 2U);
    EXPECT_EQ(host.clipboard[1].find("B;"), std::string::npos);
    EXPECT_TRUE(host.clipboard[1].starts_with("ID;P05\r\nC;Y1;X1;"));
}

TEST_F(SpreadsheetFormats, BothReadBackWhatTheyWrote) {
    for (const int number : {kDif, kSylk}) {
        nameColumns({1, 2});
        const std::string text = exportRows(number, threeRows());
        // Drops the exported columns, so the import cannot lean on them.
        spec = ExchangeSpec();
        // The null comes back as empty, the line break as a blank, and the text in the number
        // column stays text.
        EXPECT_THAT(importRows(number, text, {DataType::Character, DataType::Number}),
                    ElementsAre("Anna|12.5", "line feed|-3", "<empty>|with \"quotes\"; and semicolon"))
            << text;
    }
}

TEST_F(SpreadsheetFormats, DifLabelsNameTheColumnsOfTheImport) {
    const std::string header = "TABLE\n0,1\n\"\"\n";
    // The reader takes plain newlines, a lower-case "bot" and single quotes; the unclosed quote in
    // the second cell is kept as part of its text.
    const std::string data = "DATA\n0,0\n\"\"\n-1,0\nbot\n1,0\n'a'\n1,0\n\"b\n-1,0\nEOD\n";
    EXPECT_THAT(importRows(kDif,
                           header + "LABEL\n0,1\n\"Name\"\nLABEL\n401,1\n\"Due\"\nLABEL\n3,1\n\"Nothing\"\n" +
                               "LABEL\n2,1\n\"Price\"\n" + data,
                           {DataType::Character, DataType::Character}),
                ElementsAre("a|\"b"));
    // The count comes from the two requested types, not from the labels. The label at column 0
    // does not name column 1, and "Price" names column 2 although it comes last.
    EXPECT_EQ(spec.columnCount, 2);
    EXPECT_TRUE(spec.columns[1].isEmpty());
    EXPECT_EQ(spec.columns[2].itemNumber(), 2);
    EXPECT_EQ(spec.fileClass.groupCode(), kOrders);
    // Data that starts with a cell instead of a BOT entry fails in the header already, as does a
    // file that does not begin with TABLE.
    EXPECT_THAT(importRows(kDif, header + "DATA\n0,0\n\"\"\n1,0\n\"a\"\n", {DataType::Character}),
                ElementsAre("header gave 10103"));
    EXPECT_THAT(importRows(kDif, "VECTORS\n0,1\n\"\"\n", {DataType::Character}), ElementsAre("header gave 10103"));
}

// A line before the ID entry is skipped, and "id" may be lower case. Row 1 ends early because the
// next cell has a Y; the fourth cell of row 2 is passed over by `skipToNextRow`. A semicolon
// belongs to the value both inside quotes and in the bare 12;5.
TEST_F(SpreadsheetFormats, SylkRowsStartAtCellsWithARowNumber) {
    const std::vector<DataType> types = {DataType::Character, DataType::Character, DataType::Character};
    EXPECT_THAT(importRows(kSylk,
                           "junk\nid;PWXL\nP;PGeneral\nC;Y1;X1;K\"a;b\"\nC;X2;K12;5\n"  // a short row
                           "C;Y2;X1;K1\nC;X2;K2\nC;X3;K3\nC;X4;K4\n"                    // a long one
                           "C;Y3;X1;K\"x\"\nE\n",
                           types),
                ElementsAre("a;b|12;5", "1|2|3", "x"));
    // Without an ID entry there is no header to accept.
    EXPECT_THAT(importRows(kSylk, "C;Y1;X1;K1\nE\n", types), ElementsAre("header gave 10203"));
}

TEST_F(SpreadsheetFormats, SylkDatesAreDayNumbersOrText) {
    nameColumns({3});
    const std::string text = exportRows(kSylk, {{Value::ofDate(dayNumberToDate(45000))}});
    // The export writes a date as quoted text, not as a day number.
    EXPECT_NE(text.find(";K\""), std::string::npos) << text;
    Value written = Value::ofDate(dayNumberToDate(45000));
    EXPECT_THAT(importRows(kSylk, text, {DataType::Date}), ElementsAre(std::string(written.textPointer())));
    // A bare number in a date column is a day number that runs 366 ahead of the runtime's own: 367
    // - 366 = 1.
    Value fromDay = Value::ofDate(dayNumberToDate(1));
    EXPECT_THAT(importRows(kSylk, "ID;P\nC;Y1;X1;K367\nE\n", {DataType::Date}),
                ElementsAre(std::string(fromDay.textPointer())));
    // The lowest day number there is lies before any day: it gives none rather than wrapping round to the last.
    EXPECT_THAT(importRows(kSylk, "ID;P\nC;Y1;X1;K-2147483648\nE\n", {DataType::Date}), ElementsAre("<empty>"));
}

}  // namespace
}  // namespace pardo
