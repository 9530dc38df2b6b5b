#include "tessnode/grid/wire/CKesXMLRPCValue.h"

#include <algorithm>

#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/util/Dump.h"
#include "tessnode/grid/xmlrpc/LogModule.h"

using XmlRpc::XmlRpcException;
using XmlRpc::XmlRpcValue;

namespace {

// Writing

XmlRpcValue describeColumn(const CKesMemTable& table, size_t column) {
    return XmlRpcValue::Struct{
        {"width", static_cast<int32_t>(table.getColumnWidth(column))},
        {"dtype", static_cast<int32_t>(table.getLogDataType(column))},
        {"ptype", static_cast<int32_t>(table.getPhysDataType(column))},
        {"encoding", table.getPhysEncoding(column).toUtf8()},
    };
}

XmlRpcValue compactColumn(const CKesMemTable& table, size_t column) {
    const CKesTableColumn& cells = *table.columnForReading(column);
    std::string nulls(table.getColumnNullLength(column), kes::CellStorage::kNull);
    for (size_t row = 0; row < cells.getRowCount(); ++row) {
        if (!cells.isNull(row)) nulls[row] = kes::CellStorage::kNotNull;
    }
    const size_t length = table.getColumnLength(column);

    XmlRpcValue value = describeColumn(table, column);
    value["data"] = XmlRpcValue::Binary{length == 0 ? std::string() : std::string(cells.getPtr(0), length)};
    value["nulls"] = XmlRpcValue::Binary{std::move(nulls)};
    return value;
}

XmlRpcValue readableColumn(const CKesMemTable& table, size_t column) {
    const CKesTableColumn& cells = *table.columnForReading(column);
    XmlRpcValue value = describeColumn(table, column);
    value["description"] = "";
    auto& data = value["data"].as<XmlRpcValue::Array>();
    auto& nulls = value["nulls"].as<XmlRpcValue::Array>();
    for (size_t row = 0; row < table.getRowCount(); ++row) {
        const bool isNull = cells.isNull(row);
        data.emplace_back(isNull ? "" : cells.getStringValue(row).toUtf8());
        nulls.emplace_back(isNull ? 1 : 0);
    }
    return value;
}

XmlRpcValue tableValue(const CKesMemTable& table, XmlRpcValue (*columnValue)(const CKesMemTable&, size_t)) {
    XmlRpcValue value;
    value["rows"] = static_cast<int32_t>(table.getRowCount());
    value["cols"] = static_cast<int32_t>(table.getColumnCount());
    if (table.getRowCount() == 0) return value;
    auto& columns = value["columns"].as<XmlRpcValue::Array>();
    for (size_t column = 0; column < table.getColumnCount(); ++column) columns.push_back(columnValue(table, column));
    return value;
}

std::string textOf(XmlRpcValue value) {
    KES_TRACE(4, "Convert struct to XML");
    std::string xml = value.toXml();
    KES_TRACE(4, "Delete temporary object.");
    value.clear();
    KES_TRACE(4, "Table Value (%s): %s", xml.size(), kes::kSecretMask);
    return xml;
}

// Reading

void requireWithin(const char* what, int64_t amount, int64_t limit) {
    if (amount < 0 || amount > limit)
        throw XmlRpcException(fmt::format("range error: {} {} is not within 0 and {}", what, amount, limit));
}

const std::string& bytesOf(const XmlRpcValue& column, const char* member) {
    return column[member].as<XmlRpcValue::Binary>().bytes;
}

/// The struct of one table, with its shape checked before any memory is spent on it.
class TableReader {
public:
    explicit TableReader(const XmlRpcValue& value)
        : m_value(value), m_columnCount(value["cols"].as<int32_t>()), m_rowCount(value["rows"].as<int32_t>()) {}

    CKesMemTable read() const {
        KES_TRACE(1, "%s %s %s", m_rowCount, m_columnCount, 0);
        checkSize();
        CKesMemTable table;
        for (int64_t column = 0; column < m_columnCount && m_rowCount > 0; ++column) importColumn(table, column);
        KES_TRACE(1, "%s %s %s", m_rowCount, m_columnCount, columnAt(m_columnCount - 1)["width"].as<int32_t>());
        table.setRowCount(m_rowCount);
        return table;
    }

private:
    const XmlRpcValue& columnAt(int64_t column) const {
        static const XmlRpcValue kEmptyColumn;
        if (m_rowCount == 0 || column < 0) return kEmptyColumn;
        const auto& columns = m_value["columns"].as<XmlRpcValue::Array>();
        return std::cmp_less(column, columns.size()) ? columns[column] : kEmptyColumn;
    }

    void checkSize() const {
        requireWithin("column count", m_columnCount, CKesXMLRPCValue::kMaxColumns);
        int64_t rowWidth = 0;
        int64_t dataSize = 0;
        for (int64_t column = 0; column < m_columnCount; ++column) {
            dataSize += std::ssize(bytesOf(columnAt(column), "data"));
            const int64_t width = columnAt(column)["width"].as<int32_t>();
            requireWithin("width", width, CKesXMLRPCValue::kMaxCellBytes);
            rowWidth += width;
        }
        const int64_t maxCells = dataSize + CKesXMLRPCValue::kMaxCellsWithoutData;
        requireWithin("row count", m_rowCount,
                      std::min(maxCells / std::max<int64_t>(m_columnCount, 1),
                               CKesXMLRPCValue::kMaxCellBytes / std::max<int64_t>(rowWidth, 1)));
    }

    void importColumn(CKesMemTable& table, int64_t column) const {
        const XmlRpcValue& value = columnAt(column);
        const int64_t width = value["width"].as<int32_t>();
        const auto physicalType = static_cast<eColumnDataType>(value["ptype"].as<int32_t>());
        KesString encoding = KesString::fromUtf8(value["encoding"].as<std::string>());
        if (encoding.isEmpty() && physicalType == eColumnDataType::Unicode) encoding = "UTF-16";

        // What lies beyond the last row is cut off, as it would grow the column.
        const CKesBuffer data(bytesOf(value, "data").substr(0, m_rowCount * width));
        const CKesBuffer nulls(bytesOf(value, "nulls").substr(0, m_rowCount));
        table.importColumn(column, data, nulls, width, static_cast<eColumnDataType>(value["dtype"].as<int32_t>()),
                           physicalType, encoding);
    }

    const XmlRpcValue& m_value;
    int64_t m_columnCount;
    int64_t m_rowCount;
};

/// The first cell of a row counts as the name of the others, as it does in a table of options. Nothing tells whether
/// a lone cell is a secret, so it is masked.
KesString maskedDump(CKesMemTable table) {
    const bool hasNames = table.getColumnCount() > 1;
    CKesMemTable shown;
    for (size_t row = 0; row < table.getRowCount() && table.getColumnCount() > 0; ++row) {
        const KesString name = table.getKesStringValue(0, row);
        shown.addRow().addCol(hasNames ? kes::maskSecrets(name) : KesString(kes::kSecretMask));
        for (size_t column = 1; column < table.getColumnCount(); ++column)
            shown.addCol(kes::maskValue(name, table.getKesStringValue(column, row)));
    }
    return dumpTable(shown);
}

}  // namespace

XmlRpcValue CKesXMLRPCValue::toCompactValue(const CKesMemTable& table) {
    return tableValue(table, compactColumn);
}

XmlRpcValue CKesXMLRPCValue::toReadableValue(const CKesMemTable& table) {
    return tableValue(table, readableColumn);
}

CKesMemTable CKesXMLRPCValue::unwrap(const XmlRpcValue& value) {
    try {
        CKesMemTable table = TableReader(value).read();
        KES_TRACE(3, "%s", maskedDump(table));
        return table;
    } catch (const XmlRpcException& failure) {
        KES_THROW("Unwrap: %s", failure.what());
    }
}

std::string CKesXMLRPCValue::toXml(const CKesMemTable& table) {
    return textOf(toCompactValue(table));
}

std::string CKesXMLRPCValue::toXmlNew(const CKesMemTable& table) {
    return textOf(toReadableValue(table));
}

bool CKesXMLRPCValue::unwrap(std::string_view xml, CKesMemTable& table) {
    XmlRpcValue value;
    size_t offset = 0;
    value.fromXml(xml, offset);
    table = unwrap(value);
    return true;
}
