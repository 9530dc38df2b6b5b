/*
 * Checks the transfer format, a binary file that starts with four fixed characters and goes on as
 * records of a tag, a length and data. Some tests compare bytes or walk the records with a reader
 * of their own, so that a mistake shared by the format's writer and reader would still show;
 * others export and import again, or damage a file first. The files carry column names, which the
 * installed ColumnNames service turns from items into text on writing and back into items on
 * reading.
 */
#include "runtime/exchange/formats/TransferFormat.h"

#include <gmock/gmock.h>

#include "FormatTest.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;

constexpr int kTransfer = 8;

// Knows two items of kOrders. Item 1 is "Name" and any other number gives "Count", while the way
// back accepts just these two names and answers nothing for others.
class ColumnNames : public ItemNames {
public:
    CountedString getItemName(const ItemRef& item) override {
        return CountedString(item.itemNumber() == 1 ? "Name" : "Count");
    }
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        if (name == "Name") return ItemRef(scope, kOrders, 1);
        if (name == "Count") return ItemRef(scope, kOrders, 2);
        return std::nullopt;
    }
};

class Transfer : public FormatTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int) override {
        return std::make_unique<TransferFormat>(destinations, settings);
    }

    ColumnNames names;
    // Must stay below names: it holds on to that object, and members are destroyed in reverse
    // order, so the scope ends first.
    Service<ItemNames>::Scope namesInstalled{names};
};

TEST_F(Transfer, TheRowCountIsWrittenInPlaceAtTheEnd) {
    // Columns count from 1, so the first one is columns[1].
    spec.columns[1] = ItemRef(ItemScope(), kOrders, 2);
    spec.columnCount = 1;
    const std::string file = exportRows(kTransfer, {{Value::ofInt(7)}, {Value::ofInt(-1)}});
    // After the four characters come tag 0xF0, length 8 and the header's data: the version 2 in
    // two bytes, two bytes holding 1, and the row count 2 in four bytes, high byte first.
    EXPECT_EQ(file.substr(0, 14), std::string("ZDT \xF0\x08\x00\x02\x00\x01\x00\x00\x00\x02", 14));
    // The literal is split because C is a hexadecimal digit: written together, \x05C would be read
    // as one escape.
    EXPECT_EQ(file.substr(14, 7), std::string("\xF1\x05"
                                              "Count",
                                              7));
    EXPECT_EQ(file.substr(21, 2), std::string("\xF2\x00", 2));
    EXPECT_EQ(file.substr(23, 2), std::string("\xF3\x00", 2));
    // The row's record takes offsets 23 and 24, so offset 25 is the tag of the value's record and
    // its length follows at 26.
    EXPECT_EQ(static_cast<uint8_t>(file[25]), 4);  // integers travel in four bytes
    EXPECT_EQ(file.substr(file.size() - 2), std::string("\xF4\x00", 2));
}

/// A transfer file read as its format's page describes it, without the format's own code.
struct WalkedRecord {
    // Tags from 240 to 244 frame the file: header, column name, end of the names, start of a row
    // and end of the file. Lower tags belong to values.
    uint8_t tag;
    size_t lengthBytes;  ///< 1, 3 or 5
    std::string data;
};

// Splits a file into its records by following the lengths. A record that runs past the end fails
// the test and stops the walk, and the records found so far are returned.
std::vector<WalkedRecord> walkTransferFile(std::string_view file) {
    std::vector<WalkedRecord> records;
    EXPECT_EQ(file.substr(0, 4), "ZDT ");
    // Widens to size_t before the shifts below, so that a high byte moved up by 24 bits can't
    // overflow an int. The at() throws if a length is cut off.
    const auto byteAt = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(file.at(at))); };
    for (size_t at = 4; at < file.size();) {
        WalkedRecord record{static_cast<uint8_t>(file[at]), 1, {}};
        size_t length = byteAt(at + 1);
        // A first byte of 254 announces a length in two bytes, and 255 one in four. FE 00 FD gives
        // 253, with the data four bytes after the tag.
        if (length == 254) {
            length = byteAt(at + 2) << 8 | byteAt(at + 3);
            record.lengthBytes = 3;
        } else if (length == 255) {
            length = byteAt(at + 2) << 24 | byteAt(at + 3) << 16 | byteAt(at + 4) << 8 | byteAt(at + 5);
            record.lengthBytes = 5;
        }
        const size_t dataAt = at + 1 + record.lengthBytes;
        // Checked before substr, which would quietly shorten the data instead of failing.
        if (dataAt + length > file.size()) {
            ADD_FAILURE() << "a record runs past the end at " << at;
            break;
        }
        record.data = file.substr(dataAt, length);
        records.push_back(record);
        at = dataAt + length;
    }
    return records;
}

TEST_F(Transfer, AnIndependentReaderFindsTheLengthsAndTheRowCountThatWereWritten) {
    spec.columns[1] = ItemRef(ItemScope(), kOrders, 1);
    spec.columnCount = 1;
    // What a stored text adds to its characters, measured on a short one.
    const std::vector<WalkedRecord> shortOne = walkTransferFile(exportRows(kTransfer, {{Value::ofText("abc")}}));
    // One row of one value makes six records: header, name, end of names, row, value and end. The
    // value is therefore at index 4.
    ASSERT_GE(shortOne.size(), 6U);
    const size_t overhead = shortOne[4].data.size() - 3;
    std::vector<Row> rows;
    // The lengths lie on both sides of each change of form. They are lengths of the whole stored
    // value, so the text is made shorter by the overhead.
    const std::vector<size_t> lengths = {252, 253, 65534, 65535};
    for (const size_t length : lengths) rows.push_back({Value::ofText(std::string(length - overhead, 'q'))});
    const std::vector<WalkedRecord> records = walkTransferFile(exportRows(kTransfer, std::move(rows)));
    // Three records come before the rows, two belong to each of the four rows and one ends the
    // file: twelve in all.
    ASSERT_EQ(records.size(), 3 + 2 * lengths.size() + 1);
    EXPECT_EQ(records[0].tag, 240);
    EXPECT_EQ(records[0].data, std::string("\x00\x02\x00\x01\x00\x00\x00\x04", 8));  // four rows, counted at the end
    EXPECT_EQ(records[1].tag, 241);
    EXPECT_EQ(records[1].data, "Name");
    EXPECT_EQ(records[2].tag, 242);
    const std::vector<size_t> lengthBytes = {1, 3, 3, 5};
    for (size_t row = 0; row < lengths.size(); ++row) {
        EXPECT_EQ(records[3 + 2 * row].tag, 243);
        const WalkedRecord& value = records[4 + 2 * row];
        EXPECT_EQ(value.data.size(), lengths[row]);
        EXPECT_EQ(value.lengthBytes, lengthBytes[row]) << lengths[row];
    }
    EXPECT_EQ(records.back().tag, 244);
}

TEST_F(Transfer, LengthsTakeOneThreeOrFiveBytes) {
    // 252 is the last length in one byte and 65534 the last in two bytes after the 254 mark; 65535
    // already needs the 255 mark and four bytes.
    EXPECT_EQ(TransferFormat::recordHead(1, 252), std::string("\x01\xFC", 2));
    EXPECT_EQ(TransferFormat::recordHead(1, 253), std::string("\x01\xFE\x00\xFD", 4));
    EXPECT_EQ(TransferFormat::recordHead(1, 65534), std::string("\x01\xFE\xFF\xFE", 4));
    EXPECT_EQ(TransferFormat::recordHead(1, 65535), std::string("\x01\xFF\x00\x00\xFF\xFF", 6));
}

TEST_F(Transfer, ValuesKeepTheirTypes) {
    spec.columns[1] = ItemRef(ItemScope(), kOrders, 1);
    spec.columns[2] = ItemRef(ItemScope(), kOrders, 2);
    // Columns 3 and 4 are written without an item set for them.
    spec.columnCount = 4;
    const std::string longText(70000, 'y');
    const std::string file = exportRows(
        kTransfer, {{Value::ofText("Zoë"), Value::ofInt(12), Value::ofNumber(2.5, 1), Value::ofBoolean(true)},
                    {Value::ofText(longText), null(), Value::ofDate(dayNumberToDate(45000)),
                     Value::ofText(std::string(253, 'z'))}});
    // Starts from an empty spec, so that the columns checked at the end can only come from the
    // names in the file.
    spec = ExchangeSpec();
    const std::vector<DataType> types(4, DataType::Character);
    const std::vector<std::string> rows = importRows(kTransfer, file, types);
    // The expected texts are taken from equal values, so the test does not depend on how dates and
    // booleans are shown.
    Value date = Value::ofDate(dayNumberToDate(45000));
    Value truth = Value::ofBoolean(true);
    EXPECT_THAT(rows,
                ElementsAre("Zoë|12|2.5|" + std::string(truth.textPointer()),
                            longText + "|<null>|" + std::string(date.textPointer()) + "|" + std::string(253, 'z')));
    // The count stops at the second column, the last that had an item, though all four values of
    // each row were read.
    EXPECT_EQ(spec.columnCount, 2);
    EXPECT_EQ(spec.columns[2].itemNumber(), 2);
}

TEST_F(Transfer, PicturesAndListsTravelWhole) {
    std::string pictureBytes;
    // Every byte value appears once, zero included, so a character mapping or an end at a zero
    // byte would show.
    for (int byte = 0; byte < 256; ++byte) pictureBytes += static_cast<char>(byte);
    Value picture;
    picture.setText(DataType::Picture, asBytes(pictureBytes));
    Value list;
    list.setList(std::make_unique<ListValue>(ListKind::Text));
    for (const char* line : {"first", "second"}) {
        ASSERT_EQ(list.getList().appendRow(), ErrorCode::None);
        list.getList().setCellAt(list.getList().rowCount(), 1, Value::ofText(line));
    }
    writeFileText(exportRows(kTransfer, {{picture, list}}));

    // Reads by hand because importRows returns texts, while this test needs the values' types and
    // the list itself. The destination is opened first and the header read before the values.
    ASSERT_EQ(destinations.openReportDestination(DestinationCode::ImportFile, file.string()), OutputError::None);
    TransferFormat format(destinations, settings);
    format.setSpec(ExchangeFormat::Direction::ReadFirstMode, &spec);
    format.attach(DestinationCode::ImportFile, &destinations.destinationFile(DestinationCode::ImportFile), false);
    ASSERT_EQ(format.readHeader(ItemScope()), ExchangeResult::Done);
    // Both start as texts, so the types found afterwards were set by the reading.
    Value pictureRead = Value::ofText("");
    Value listRead = Value::ofText("");
    ASSERT_EQ(format.readValue(1, pictureRead), ExchangeResult::Done);
    ASSERT_EQ(format.readValue(2, listRead), ExchangeResult::Done);
    destinations.closeReportDestination(DestinationCode::ImportFile);
    EXPECT_EQ(pictureRead.type(), DataType::Picture);
    EXPECT_EQ(asText(pictureRead.bytes()), pictureBytes);
    ASSERT_EQ(listRead.getList().rowCount(), 2);
    EXPECT_EQ(listRead.getList().getRowText(2).view(), "second");
}

TEST_F(Transfer, DamagedFilesAreRefused) {
    spec.columnCount = 1;
    const std::string file = exportRows(kTransfer, {{Value::ofInt(1)}});
    // Without the end record the row still reads; the error comes when the next row is looked for.
    EXPECT_THAT(importRows(kTransfer, file.substr(0, file.size() - 2), {DataType::Integer}),
                ElementsAre("1", "skip gave 10107"));
    std::string versionOne = file;
    // Offset 7 is the low byte of the version: four characters, tag and length, then the version's
    // high byte.
    versionOne[7] = 1;
    EXPECT_THAT(importRows(kTransfer, versionOne, {DataType::Integer}), ElementsAre("header gave 10107"));
    EXPECT_THAT(importRows(kTransfer, "ZDT!", {DataType::Integer}), ElementsAre("header gave 10107"));
    TransferFormat format(destinations, settings);
    EXPECT_EQ(format.attach(DestinationCode::Dde, nullptr, false), ExchangeResult::WrongDestination);
}

/// Every storage code with bytes that no writer made: the values read as whatever they hold, and nothing breaks.
TEST_F(Transfer, DamagedValuesOfEveryStorageCodeRead) {
    spec.columnCount = 1;
    const std::string file = exportRows(kTransfer, {});
    // An export without rows ends its names and then the file; cutting the last two bytes removes
    // the end record, so rows can be added.
    const std::string header = file.substr(0, file.size() - 2);
    // A fixed start gives the same bytes on every run, and unsigned arithmetic wraps by
    // definition.
    uint32_t noise = 12345;
    for (int tag = 0; tag <= 239; ++tag) {
        for (const size_t length : {0U, 1U, 3U, 9U, 40U}) {
            // The zero length is added as a string of its own, since a zero byte inside the
            // literal would end it.
            std::string damaged = header + "\xF3" + std::string(1, '\0');
            damaged += static_cast<char>(tag);
            // One byte is enough because the lengths stay below the 254 and 255 marks.
            damaged += static_cast<char>(length);
            for (size_t at = 0; at < length; ++at) {
                noise = noise * 1103515245U + 12345U;
                damaged += static_cast<char>(noise >> 16);
            }
            damaged += std::string("\xF4\x00", 2);
            SCOPED_TRACE(testing::Message() << "tag " << tag << ", " << length << " bytes");
            // A failure after the row would add an element of its own, as "skip gave 10107" does
            // above, so a size of one rules that out.
            EXPECT_EQ(importRows(kTransfer, damaged, {DataType::Character}).size(), 1U);
        }
    }
}

}  // namespace
}  // namespace pardo
