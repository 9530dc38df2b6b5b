/*
 * Checks the conversions between runtime values and the bytes of a DDE conversation, with no link
 * or socket involved. valueToDdeData is tried for sending and ddeDataToValue for receiving, the
 * latter with a target type and a value to fill. Expected bytes are s-suffixed literals, since a
 * string built from a plain literal would stop at the NUL that has to be compared.
 */
#include <gtest/gtest.h>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/interop/dde/DdeData.h"
#include "runtime/interop/dde/DdeLink.h"

namespace pardo::interop::dde {
namespace {

using namespace std::string_literals;

/// A list of a character and an integer column with the rows given.
Value listOf(const std::vector<std::pair<std::string, int>>& rows) {
    auto list = std::make_unique<ListValue>();
    (void)list->defineColumn(1, {}, {DataType::Character, 0, 0});
    (void)list->defineColumn(2, {}, {DataType::Integer, 0, 0});
    for (const auto& [text, number] : rows) {
        EXPECT_EQ(list->appendRow(), ErrorCode::None);
        // After appendRow, rowCount() is the number of the new row, as rows and columns count from
        // 1.
        list->setCellAt(list->rowCount(), 1, Value::ofText(text));
        list->setCellAt(list->rowCount(), 2, Value::ofInt(number));
    }
    Value value;
    value.setList(std::move(list));
    return value;
}

TEST(DdeData, TextSentHasEveryReturnFollowedByALineFeedAndOneNul) {
    // The lone returns after a and c gain a line feed; the pair after b is not doubled.
    EXPECT_EQ(valueToDdeData(Value::ofText("a\rb\r\nc\r"), format::kText), "a\r\nb\r\nc\r\n\0"s);
    EXPECT_EQ(valueToDdeData(Value::ofInt(42), format::kText), "42\0"s);
    // A format the value cannot be sent in gives no bytes, not even the NUL.
    EXPECT_EQ(valueToDdeData(Value::ofText("a"), format::kDib), "");
}

TEST(DdeData, AListIsSentAsLinesOfTabbedCells) {
    // Line ends stand between rows only, so the last row is followed directly by the NUL.
    EXPECT_EQ(valueToDdeData(listOf({{"one", 1}, {"two", 2}}), format::kText), "one\t1\r\ntwo\t2\0"s);
}

TEST(DdeData, TextReceivedKeepsItsLineEndsUnlessTheTargetIsAList) {
    Value text = Value::ofText("old");
    // Reading stops at the first NUL, so "rest" is dropped.
    ASSERT_TRUE(ddeDataToValue("a\r\nb\0rest"s, format::kText, {DataType::Character, 0, 0}, text));
    EXPECT_EQ(text.toText().view(), "a\r\nb");

    Value list = listOf({{"old", 9}});
    // The three rows end in CR LF, LF and CR; the last CR opens no fourth row, and the old row is
    // replaced.
    ASSERT_TRUE(ddeDataToValue("x\t1\r\ny\t2\nz\t3\r\0"s, format::kText, {DataType::List, 0, 0}, list));
    ListValue& rows = *list.heldList();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.copyOfCell(2, 1).toText().view(), "y");
    EXPECT_EQ(rows.copyOfCell(3, 2).type(), DataType::Integer);
    EXPECT_EQ(rows.copyOfCell(3, 2).getInt(), 3);
}

TEST(DdeData, OnlyTextConvertsAndEmptyDataGivesAnEmptyText) {
    Value value = Value::ofInt(5);
    EXPECT_FALSE(ddeDataToValue("7", format::kDib, {DataType::Integer, 0, 0}, value));
    EXPECT_EQ(value.getInt(), 5);
    ASSERT_TRUE(ddeDataToValue("7", format::kText, {DataType::Integer, 0, 0}, value));
    EXPECT_EQ(value.type(), DataType::Integer);
    EXPECT_EQ(value.getInt(), 7);
    // Empty data succeeds, but the value turns Character although Integer was asked for.
    ASSERT_TRUE(ddeDataToValue("", format::kText, {DataType::Integer, 0, 0}, value));
    EXPECT_EQ(value.type(), DataType::Character);
    EXPECT_TRUE(value.isEmpty());
}

TEST(DdeData, FormatsFollowTheItemsType) {
    EXPECT_EQ(formatsOfType(DataType::Picture), (std::vector<uint16_t>{format::kMetafilePicture, format::kDib}));
    EXPECT_EQ(formatsOfType(DataType::Binary),
              (std::vector<uint16_t>{format::kMetafilePicture, format::kDib, format::kText}));
    EXPECT_EQ(formatsOfType(DataType::Number), (std::vector<uint16_t>{format::kText}));
}

TEST(DdeData, NamesAndTopics) {
    EXPECT_EQ(tabbedNames({"SysItems", "Topics"}), "SysItems\tTopics\0"s);
    EXPECT_EQ(topicOfFile("/data/apps/DEMO.LBS"), "DEMO");
    // Just the last extension is cut off.
    EXPECT_EQ(topicOfFile("orders.v2.lbs"), "ORDERS.V2");
    EXPECT_EQ(topicOfFile("plain"), "PLAIN");
}

}  // namespace
}  // namespace pardo::interop::dde
