/*
 * Turns tables into XML-RPC values and back, and checks the bytes of the compact form, a full
 * round trip and what stands in for absent parts. The tables come from rows of cells, and unwrap()
 * fills a table that is then compared as rows again.
 */
#include "tessnode/grid/wire/CKesXMLRPCValue.h"
#include "tests/support/Tables.h"

namespace {

using XmlRpc::XmlRpcValue;

TEST(TableEncoding, TheCompactFormHoldsTheStorage) {
    CKesMemTable table(1);
    table.resizeColumn(0, 2, false);
    table.setValue(0, 0, "ab");
    table.setValue(0, 2, "c");
    const XmlRpcValue column = CKesXMLRPCValue::toCompactValue(table)["columns"][0];
    EXPECT_EQ(column["width"], 3);
    // Three rows of 3 bytes each, padded with zeros: "ab", the unset row 1, then "c". The length 9
    // is given because a plain literal would end at its first zero byte.
    EXPECT_EQ(column["data"], XmlRpcValue::Binary{std::string("ab\0\0\0\0c\0\0", 9)});
    // One flag per row, 1 for null, and for 1000 rows though only 3 are used.
    EXPECT_EQ(column["nulls"], XmlRpcValue::Binary{std::string("\0\1\0", 3) + std::string(997, '\1')});
}

TEST(TableEncoding, ATableSurvivesTheRoundTrip) {
    const std::string null = test::kNullCell;
    const test::Rows rows = {{"a", "Ω😀", null, "x"}, {"", null, null, null}, {null, "", null, null}};
    CKesMemTable table = test::tableOf(rows);
    table.setLogDataType(0, eColumnDataType::Date);

    // Starts with other content, which unwrap() has to replace.
    CKesMemTable copy = test::tableOf({{"old"}});
    CKesXMLRPCValue::unwrap(CKesXMLRPCValue::toXml(table), copy);
    EXPECT_EQ(test::rowsOf(copy), rows);
    EXPECT_EQ(copy.getLogDataType(0), eColumnDataType::Date);
    EXPECT_EQ(copy.getPhysEncoding(1), table.getPhysEncoding(1));
    EXPECT_EQ(copy.getColumnWidth(1), table.getColumnWidth(1));

    EXPECT_THAT([&] { CKesXMLRPCValue::unwrap(CKesXMLRPCValue::toXmlNew(table), copy); },
                test::failsWith<KesException>("Unwrap: type error (binary)"));
}

TEST(TableEncoding, WhatIsMissingCountsAsEmpty) {
    EXPECT_EQ(CKesXMLRPCValue::toXml(CKesMemTable(2)),
              "<value><struct><member><name>cols</name><value><i4>2</i4></value></member>"
              "<member><name>rows</name><value><i4>0</i4></value></member></struct></value>");

    const auto shapeOf = [](int columns, int rows) {
        const CKesMemTable table = CKesXMLRPCValue::unwrap(XmlRpcValue::Struct{{"cols", columns}, {"rows", rows}});
        return std::pair<int, int>(table.getColumnCount(), table.getRowCount());
    };
    // Columns without rows are dropped, whereas rows without columns keep their count.
    EXPECT_EQ(shapeOf(2, 0), std::pair(0, 0));
    EXPECT_EQ(shapeOf(0, 3), std::pair(0, 3));
    EXPECT_EQ(shapeOf(2, 3), std::pair(2, 3));

    CKesMemTable table = test::tableOf({{"old"}});
    EXPECT_TRUE(CKesXMLRPCValue::unwrap("no value", table));
    EXPECT_EQ(table.getRowCount(), 0U);
}

}  // namespace
