/*
 * Checks the worksheet format against records put together by hand: opcode, body length and body,
 * with numbers stored low byte first. The small builders below stack up from hexadecimal bytes to
 * records, to cell bodies and to whole number and label cells, and a sheet is kBeginning, some
 * cells and kEnd. Exports are compared byte for byte with such sheets, and imports are fed with
 * them, including stray, repeated and damaged cells. Labels also pass through the sheet's
 * character table and the runtime's own maps.
 */
#include "runtime/exchange/formats/WorksheetFormat.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "FormatTest.h"
#include "platform/ByteOrder.h"
#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;

constexpr int kWorksheet = 4;

/// Bytes from hexadecimal pairs; spaces are passed over.
std::string bytesOf(std::string_view hex) {
    // Steps over two digits for each byte, one in the body and one in the loop head, so spaces may
    // stand between pairs but not inside one.
    std::string bytes;
    for (size_t at = 0; at < hex.size(); ++at) {
        if (hex[at] == ' ') continue;
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
        ++at;
    }
    return bytes;
}

/// A record of a worksheet file: the opcode, the body's length and the body.
std::string record(uint16_t opcode, std::string_view body) {
    std::string bytes(4, '\0');
    MutableBytes header(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    storeLittle<uint16_t>(header, 0, opcode);
    // The length field has 16 bits, so a body must stay below 65536 bytes.
    storeLittle<uint16_t>(header, 2, static_cast<uint16_t>(body.size()));
    return bytes + std::string(body);
}

/// The body of a cell: its format byte, column from 0, row and content.
std::string cell(int column, int row, std::string_view content) {
    // Five bytes come before the content: the format byte at 0, the column at 1 and the row at 3.
    std::string body(5, '\0');
    body[0] = static_cast<char>(0xFF);
    MutableBytes bytes(reinterpret_cast<uint8_t*>(body.data()), body.size());
    storeLittle<uint16_t>(bytes, 1, static_cast<uint16_t>(column));
    storeLittle<uint16_t>(bytes, 3, static_cast<uint16_t>(row));
    return body + std::string(content);
}

std::string numberCell(int column, int row, double number) {
    std::string content(8, '\0');
    storeLittle<double>(MutableBytes(reinterpret_cast<uint8_t*>(content.data()), 8), 0, number);
    return record(14, cell(column, row, content));
}

// The content of a label is an apostrophe, the text and a closing zero byte.
std::string label(int column, int row, std::string_view text) {
    return record(15, cell(column, row, "'" + std::string(text) + std::string(1, '\0')));
}

const std::string kBeginning = bytesOf("0000 0200 0404");
const std::string kEnd = bytesOf("0100 0000");

class Worksheet : public FormatTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int) override {
        return std::make_unique<WorksheetFormat>(destinations, settings);
    }
};

TEST_F(Worksheet, RowsAreWrittenAsLabelAndNumberCells) {
    // The first label's length 0A is ten: five bytes of cell head, the apostrophe, three letters
    // and the zero. A null becomes an empty label, and the integer 3 a label rather than a number
    // cell.
    EXPECT_EQ(exportRows(kWorksheet, {{Value::ofText("abc"), Value::ofNumber(2.5, 1)}, {null(), Value::ofInt(3)}}),
              kBeginning + bytesOf("0F00 0A00 FF 0000 0000 27616263 00") + numberCell(1, 0, 2.5) + label(0, 1, "") +
                  label(1, 1, "3") + kEnd);
    const std::string longText = exportRows(kWorksheet, {{Value::ofText(std::string(300, 'x'))}});
    // A long text is cut to 241 characters, and its label then has no closing zero, which is why
    // label() isn't used here.
    EXPECT_EQ(longText, kBeginning + record(15, cell(0, 0, "'" + std::string(241, 'x'))) + kEnd);
}

TEST_F(Worksheet, LabelsTakeTheWorksheetsCharacters) {
    EXPECT_EQ(WorksheetFormat::toSheetCharacter(0xC4), 0x8E);
    EXPECT_EQ(WorksheetFormat::fromSheetCharacter(0x80), 0xA5);
    // Going to the sheet and back must give each byte again, so no two characters may share a
    // sheet character.
    for (int character = 0; character < 256; ++character) {
        const auto byte = static_cast<uint8_t>(character);
        EXPECT_EQ(WorksheetFormat::fromSheetCharacter(WorksheetFormat::toSheetCharacter(byte)), byte) << character;
    }
    const std::string sheet = exportRows(kWorksheet, {{Value::ofText("\xC4\xE9")}});
    EXPECT_EQ(sheet, kBeginning + label(0, 0, "\x8E\xCC") + kEnd);
    EXPECT_THAT(importRows(kWorksheet, sheet, {DataType::Character}), ElementsAre("\xC4\xE9"));
}

TEST_F(Worksheet, TheRuntimesOwnMapsComeBeforeTheTableOnWritingAndAfterItOnReading) {
    CharTable outbound = identityTable();
    outbound['a'] = 0xC4;  // then the sheet's 0x8E
    CharTable inbound = identityTable();
    // On reading, the sheet's 0x8E first becomes 0xC4 through the table and only then z through
    // this map.
    inbound[0xC4] = 'z';
    outboundMap().setTable(1, outbound);
    inboundMap().setTable(2, inbound);
    const std::string sheet = exportRows(kWorksheet, {{Value::ofText("ab")}});
    const std::vector<std::string> rows = importRows(kWorksheet, sheet, {DataType::Character});
    // Both maps are reset before the checks, so that the changed tables don't reach later tests.
    outboundMap().reset();
    inboundMap().reset();
    // Split because b is a hexadecimal digit and would otherwise join the escape.
    EXPECT_EQ(sheet, kBeginning +
                         label(0, 0,
                               "\x8E"
                               "b") +
                         kEnd);
    EXPECT_THAT(rows, ElementsAre("zb"));
}

TEST_F(Worksheet, EveryCellKindReadsAndStrayCellsArePassedOver) {
    std::string integer(2, '\0');
    storeLittle<int16_t>(MutableBytes(reinterpret_cast<uint8_t*>(integer.data()), 2), 0, -42);
    // Three rows come back, for sheet rows 1 to 3. The label "late" is for column 0 after a cell
    // of column 1 in the same row and is dropped, and "again" does not replace the "x" already
    // read for its cell.
    const std::string sheet = kBeginning + record(0x96, "other record") +                          //
                              record(13, cell(0, 1, integer)) + numberCell(2, 1, 1.25) +           // column 2 missing
                              record(51, cell(3, 1, "str" + std::string(1, '\0') + "junk")) +      // beyond the columns
                              record(16, cell(1, 2, "formula")) + label(0, 2, "late") +            // out of order
                              label(0, 3, "x") + label(0, 3, "again") + numberCell(1, 0, 36891) +  // row 0 is any row
                              kEnd;
    EXPECT_THAT(importRows(kWorksheet, sheet, {DataType::Character, DataType::Character, DataType::Number}),
                ElementsAre("-42|<empty>|1.25", "<empty>|<empty>|<empty>", "x|<empty>|<empty>"));
    // The sheet's day count runs 366 ahead of the runtime's day number, so 36891 stands for day
    // 36525.
    Value day = Value::ofDate(dayNumberToDate(36891 - 366));
    EXPECT_THAT(importRows(kWorksheet, kBeginning + numberCell(0, 0, 36891) + kEnd, {DataType::Date}),
                ElementsAre(std::string(day.textPointer())));
    // Damaged numbers give no day, or the last one, rather than a count that wraps around.
    Value last = Value::ofDate(dayNumberToDate(std::numeric_limits<int32_t>::max()));
    EXPECT_THAT(importRows(kWorksheet,
                           kBeginning + numberCell(0, 0, std::nan("")) + numberCell(0, 1, 1e300) +
                               numberCell(0, 2, -1e300) + kEnd,
                           {DataType::Date}),
                ElementsAre("<empty>", std::string(last.textPointer()), "<empty>"));
}

TEST_F(Worksheet, NumbersAndTextReadBackAsWritten) {
    const std::string sheet = exportRows(
        kWorksheet, {{Value::ofText("one"), Value::ofNumber(-1.5, 1)}, {Value::ofText("two"), Value::ofNumber(3, 0)}});
    EXPECT_THAT(importRows(kWorksheet, sheet, {DataType::Character, DataType::Number}),
                ElementsAre("one|-1.5", "two|3"));
}

TEST_F(Worksheet, OnlyFilesPortsAndTheImportFileTakeIt) {
    WorksheetFormat format(destinations, settings);
    EXPECT_EQ(format.attach(DestinationCode::Clipboard, nullptr, false), ExchangeResult::WrongDestination);
    // A file that opens with the end record instead of the beginning is refused while the header
    // is read.
    EXPECT_THAT(importRows(kWorksheet, kEnd, {DataType::Character}), ElementsAre("header gave 10400"));
}

}  // namespace
}  // namespace pardo
