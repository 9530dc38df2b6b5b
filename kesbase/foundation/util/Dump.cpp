#include "kesbase/foundation/util/Dump.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "kesbase/table/CKesTable.h"

namespace {

constexpr const char* kDataTypeNames[] = {"number",    "float",  "decimal",     "date", "time", "datetime",
                                          "timestamp", "string", "fixedstring", "blob", "clob", "unicode"};

const char* nameOf(eColumnDataType type) {
    const auto number = static_cast<size_t>(type);
    return number < std::size(kDataTypeNames) ? kDataTypeNames[number] : "";
}

KesString dumpFramed(const char* kind, const KesString& data, const KesString& name) {
    return kes::format("Dump for {}: \"{}\" ({} bytes)\n{}\n", kind, name, data.length(), data);
}

void appendSchema(const CKesTable& table, std::string& out) {
    for (size_t column = 0; column < table.getColumnCount(); ++column) {
        out += fmt::format("{} ({}) [{}/{}/{}]:{} | ", table.getColLogName(column), table.getColPhysName(column),
                           nameOf(table.getLogDataType(column)), nameOf(table.getPhysDataType(column)),
                           table.getPhysEncoding(column), table.getColumnWidth(column));
    }
    out += '\n';
}

std::string cellText(const KesString& cell) {
    if (cell.isNull()) return "NULL ";
    if (!cell.isUnicode()) return fmt::format("\"{}\" ", cell);
    std::string utf8;
    const bool wellFormed = static_cast<bool>(cell.encodeTo(utf8, kes::Encoding::utf8()));
    return fmt::format("{}[{}] ", wellFormed ? "" : "E", cell);
}

void appendContent(CKesTable& table, size_t maxRows, std::string& out) {
    if (table.getColumnCount() == 0) {
        out += "table is empty";
        return;
    }
    appendSchema(table, out);
    if (table.getRowCount() == 0) out += "table has no rows";
    const size_t rows = maxRows == 0 ? table.getRowCount() : std::min(maxRows, table.getRowCount());
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < table.getColumnCount(); ++column) {
            out += cellText(table.getKesStringValue(column, row));
        }
        out += '\n';
    }
}

}  // namespace

KesString dumpMemory(const KesString& data, const KesString& name) {
    return dumpFramed("memory", data, name);
}

KesString dumpString(const KesString& data, const KesString& name) {
    return dumpFramed("string", data, name);
}

KesString dumpTable(CKesTable& table, size_t maxRows) {
    std::string dump = fmt::format("Dump for table: \"{}\" ({}) ({}x{})\n", table.getLogName(), table.getPhysName(),
                                   table.getColumnCount(), table.getRowCount());
    appendContent(table, maxRows, dump);
    return KesString::fromUtf8(dump);
}
