// The columns, types and catalogs of a data source, in the layouts of kesbase/db/plugin/Catalog.h.
#include <algorithm>
#include <cstddef>
#include <tuple>
#include <vector>

#include "dbi/odbc/connection/CODBCConn.h"
#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "dbi/odbc/values/NumericText.h"
#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"

using kes::ColumnList;
using kes::TypeList;

namespace dqodbc {
namespace {

/// The result of SQLColumns.
struct DriverColumns {
    // Positions count from 0 where ODBC numbers result columns from 1: IS_NULLABLE, its column 18,
    // is 17 here. The gaps are columns that are not used.
    static constexpr size_t kCatalog = 0;
    static constexpr size_t kSchema = 1;
    static constexpr size_t kTable = 2;
    static constexpr size_t kName = 3;
    static constexpr size_t kTypeName = 5;
    static constexpr size_t kSize = 6;
    static constexpr size_t kBufferLength = 7;
    static constexpr size_t kDecimals = 8;
    static constexpr size_t kNullable = 10;
    static constexpr size_t kDefault = 12;
    static constexpr size_t kSqlType = 13;
    static constexpr size_t kIsNullable = 17;
};

/// The result of SQLGetTypeInfo.
struct DriverTypes {
    // Counted from 0 like DriverColumns: FIXED_PREC_SCALE, column 11 in ODBC, is 10.
    static constexpr size_t kName = 0;
    static constexpr size_t kDataType = 1;
    static constexpr size_t kSize = 2;
    static constexpr size_t kLiteralPrefix = 3;
    static constexpr size_t kLiteralSuffix = 4;
    static constexpr size_t kCreateParameters = 5;
    static constexpr size_t kNullable = 6;
    static constexpr size_t kFixedScale = 10;
    static constexpr size_t kMinimumScale = 13;
    static constexpr size_t kMaximumScale = 14;
};

constexpr int64_t kUnknownSize = -1;

/// One row of a driver's answer, in which null counts as empty.
struct Row {
    // Only a reference, so the table must outlive the Row.
    CKesMemTable& table;
    size_t index;

    KesString text(size_t column) const {
        return table.isFieldNull(column, index) ? KesString() : table.getKesStringValue(column, index);
    }
    int64_t number(size_t column) const { return table.getLongValue(column, index); }
};

// SQL_NULLABLE in the numeric column decides first. Otherwise only the text NO gives "0": a driver
// that answers SQL_NO_NULLS but leaves the text empty gets "unknown".
const char* nullabilityOf(const Row& column) {
    if (column.number(DriverColumns::kNullable) == SQL_NULLABLE) return "1";
    if (column.text(DriverColumns::kIsNullable) == "NO") return "0";
    KES_TRACE(3, "Column's Nullability is unknown");
    return "unknown";
}

// Writes to the same row number in list that the driver's row has, so the driver's column order is
// kept.
void describeColumn(const Row& column, CKesMemTable& types, CKesMemTable& list) {
    const auto set = [&](size_t target, const auto& value) { list.setValue(target, column.index, value); };
    const bool hasSize = !column.text(DriverColumns::kSize).isEmpty();
    // Without a column size the buffer length takes its place: an empty size with a buffer length
    // of 20 gives 20 as both size and display size. A size of 0 is not empty, so it is kept and
    // the display size becomes -1.
    const size_t size = hasSize ? DriverColumns::kSize : DriverColumns::kBufferLength;
    const char* nullability = nullabilityOf(column);

    set(ColumnList::kSchema, column.text(DriverColumns::kSchema));
    set(ColumnList::kTable, column.text(DriverColumns::kTable));
    set(ColumnList::kName, column.text(DriverColumns::kName));
    set(ColumnList::kTypeName, column.text(DriverColumns::kTypeName));
    set(ColumnList::kSize, column.text(size));
    set(ColumnList::kDecimals, column.text(DriverColumns::kDecimals));
    set(ColumnList::kDisplaySize, column.number(size) > 0 ? column.number(size) : kUnknownSize);
    set(ColumnList::kNullable, nullability);
    set(ColumnList::kNullableAgain, nullability);
    set(ColumnList::kSqlType, column.text(DriverColumns::kSqlType));
    set(ColumnList::kDefault, column.text(DriverColumns::kDefault));
    set(ColumnList::kLogicalType, logicalTypeOf(static_cast<int>(column.number(DriverColumns::kSqlType))));

    // rowByName answers with the row count when nothing matches. That is also the outcome when the
    // types could not be fetched and the table is empty; the prefix then stays unset.
    const size_t type = types.rowByName(TypeList::kName, column.text(DriverColumns::kTypeName));
    if (type < types.getRowCount()) set(ColumnList::kLiteralPrefix, Row{types, type}.text(TypeList::kLiteralPrefix));
}

/// Some of Oracle's drivers report the sizes of numbers in bits.
void limitNumericSizes(CKesMemTable& list) {
    const auto limit = [&](size_t column, size_t row, const char* trace) {
        const int64_t size = list.getLongValue(column, row);
        if (size <= kMostNumericDigits) return;
        KES_TRACE(3, trace, row, size);
        list.setValue(column, row, kMostNumericDigits);
    };
    for (size_t row = 0; row < list.getRowCount(); ++row) {
        // The type is read back from the finished list, so the columns must have been described
        // before. Text columns keep their sizes, which may well exceed 38, while a numeric size of
        // 126 becomes 38.
        const int type = list.getIntValue(ColumnList::kSqlType, row);
        if (!isDecimalType(type) && !isFloatingType(type)) continue;
        limit(ColumnList::kSize, row, "Truncating CO_SIZE of column %d to 38 (previously %d)");
        limit(ColumnList::kDecimals, row, "Truncating CO_SCALE of column %d to 38 (previously %d)");
    }
}

void describeType(const Row& type, CKesMemTable& list) {
    const auto set = [&](size_t target, const auto& value) { list.setValue(target, type.index, value); };
    // The removals come before the trimming because they leave blanks behind: CHAR() FOR_BIT_DATA
    // turns into CHAR with a trailing blank, then into CHAR.
    KesString name = type.text(DriverTypes::kName);
    name.replace("FOR_BIT_DATA", "");
    name.replace("()", "");
    name.ltrim();
    name.rtrim();
    KesString parameters = type.text(DriverTypes::kCreateParameters);
    // Takes off the brackets and then the blanks inside them: ( precision,scale ) becomes
    // precision,scale.
    parameters.ltrim('(');
    parameters.ltrim();
    parameters.rtrim(')');
    parameters.rtrim();
    const auto dataType = static_cast<int>(type.number(DriverTypes::kDataType));
    // These are the ODBC 2 codes for time and timestamp, which ODBC 3 replaced by SQL_TYPE_TIME
    // and SQL_TYPE_TIMESTAMP. Such a type stays in the list, but with an unknown logical type.
    const bool isOutdated = dataType == SQL_TIME || dataType == SQL_TIMESTAMP;
    KES_TRACE(4, "Received data type: %s(%s)", name, dataType);

    set(TypeList::kName, name);
    set(TypeList::kLogicalType, isOutdated ? kes::LogicalType::kUnknown : logicalTypeOf(dataType));
    set(TypeList::kSize, type.number(DriverTypes::kSize));
    set(TypeList::kMinimumScale, type.number(DriverTypes::kMinimumScale));
    set(TypeList::kMaximumScale, type.number(DriverTypes::kMaximumScale));
    set(TypeList::kCreateParameters, parameters);
    set(TypeList::kNullable, type.number(DriverTypes::kNullable) != SQL_NO_NULLS ? "1" : "0");
    set(TypeList::kFixedScale, type.number(DriverTypes::kFixedScale) == SQL_TRUE ? "1" : "0");
    set(TypeList::kLiteralPrefix, type.text(DriverTypes::kLiteralPrefix));
    set(TypeList::kLiteralSuffix, type.text(DriverTypes::kLiteralSuffix));
}

// Expects a query that has been run, and replaces the contents of names. Names keep the order of
// their first appearance: A, B, A gives A, B. Null counts as an empty name and gets a row like
// other names.
template <typename Trace>
void listDistinctNames(CODBCStmt& query, size_t column, CKesMemTable& names, Trace trace) {
    CKesMemTable found;
    query.fetchTable(found);
    names.resizeTable(0, 0);
    for (size_t row = 0; row < found.getRowCount(); ++row) {
        const KesString name = Row{found, row}.text(column);
        if (names.rowByName(0, name) < names.getRowCount()) continue;
        trace(row, name);
        names.addRow().addCol(name);
    }
}

/// The names under which a table is looked for, in that order.
std::vector<KesString> spellingsOf(const KesString& table, const KesString& schema) {
    std::vector<KesString> names;
    const auto addInEachCase = [&](const KesString& name) {
        names.push_back(name);
        names.emplace_back(name).toUpperCase();
        names.emplace_back(name).toLowerCase();
    };
    // With the schema hr, the table Emp gives hr.Emp, HR.EMP, hr.emp, Emp, EMP and emp. A name
    // with a dot counts as qualified already, so the schema is not put before it.
    if (!schema.isEmpty() && table.pos(".") == KesString::kNotFound) addInEachCase(kes::concat(schema, '.', table));
    addInEachCase(table);
    return names;
}

// Tells tables apart by catalog, schema and name together. Parts that the driver leaves null are
// empty here and so compare equal.
auto tableOf(const Row& column) {
    return std::tuple(column.text(DriverColumns::kCatalog), column.text(DriverColumns::kSchema),
                      column.text(DriverColumns::kTable));
}

}  // namespace

void CODBCConn::getColumns(const KesString& table, CKesMemTable& columns) {
    KES_TRACE_CALL("'%s'", table);
    CKesMemTable types;
    try {
        // The types serve only to find literal prefixes, so the columns can still be described
        // without them.
        getTypes(types);
    } catch (const ODBCException&) {
        KES_TRACE(3, "Unable to fetch type information. Quote character unavailable");
    }

    CKesMemTable found;
    for (const KesString& name : spellingsOf(table, getOption("USE_SCHEMA"))) {
        // Once a spelling has brought rows, the remaining ones are skipped, so results of
        // different spellings do not mix.
        if (found.getRowCount() == 0) findColumns(name, found);
    }
    KES_TRACE(3, "getColumns table: %s", dumpTable(found, 0));

    // Emptied before the check, so that after the exception the caller's table holds no rows of an
    // earlier call.
    columns.resizeTable(0, 0);
    if (found.getRowCount() == 0) {
        throw ODBCException(kes::concat("Could not retrieve the definition for table '", table, '\''));
    }
    for (size_t row = 0; row < found.getRowCount(); ++row) describeColumn({found, row}, types, columns);
    if (hasFeature("WA_ORA_NUMERIC_SIZE")) limitNumericSizes(columns);
}

std::vector<_column> CODBCConn::describeTable(const KesString& table) {
    CKesMemTable list;
    getColumns(table, list);
    std::vector<_column> columns;
    for (size_t row = 0; row < list.getRowCount(); ++row) columns.push_back(_column::fromRow(list, row));
    return columns;
}

/// Of namesakes in several schemas it keeps the user's own, else the first.
void CODBCConn::findColumns(const KesString& table, CKesMemTable& found) {
    const auto query = statement();
    const KesString bareName = query->describe(table);
    CKesMemTable all;
    query->fetchTable(all);

    std::vector<size_t> rows;
    for (size_t row = 0; row < all.getRowCount(); ++row) {
        // SQLColumns reads a table name as a pattern in which _ stands for one arbitrary
        // character, so asking for A_B can also bring the columns of AXB. Case is ignored here and
        // weighed below.
        if (Row{all, row}.text(DriverColumns::kTable).equalsIgnoreCase(bareName)) rows.push_back(row);
    }
    // std::ranges::max needs at least one element. Leaving found untouched makes getColumns try
    // the next spelling.
    if (rows.empty()) return;

    const KesString user = askText(SQL_USER_NAME).value_or("");
    // Tuples compare from the left, so exact case outweighs ownership: when the user hr asks for
    // Emp, sales.Emp with (true, false) beats hr.EMP with (false, true). If the driver names no
    // user, an empty owner counts as the user's own.
    const auto preference = [&](size_t row) {
        const auto [catalog, owner, name] = tableOf({all, row});
        return std::tuple(name == bareName, owner.equalsIgnoreCase(user));
    };
    const auto chosen = tableOf({all, std::ranges::max(rows, {}, preference)});
    std::erase_if(rows, [&](size_t row) { return tableOf({all, row}) != chosen; });
    found.appendRows(all, rows);
}

void CODBCConn::getTypes(CKesMemTable& types) {
    KES_TRACE_CALL();
    const auto query = statement();
    query->types(SQL_ALL_TYPES);
    CKesMemTable found;
    query->fetchTable(found);
    KES_TRACE(3, "ODBC data type call successful. Resulted in %s data types", found.getRowCount());

    // types is first touched here, after the query has been run and fetched, so a failure there
    // leaves it as it was.
    types.resizeTable(TypeList::kColumnCount, found.getRowCount());
    KES_TRACE(3, "%d data types to return", found.getRowCount());
    for (size_t row = 0; row < found.getRowCount(); ++row) describeType({found, row}, types);
    KES_TRACE(3, "All data types copied to DBI type table format");
}

void CODBCConn::getCatalogs(CKesMemTable& catalogs) {
    KES_TRACE_CALL();
    const auto query = statement();
    query->catalogs();
    // The query must have run before this fetches from it; a catalog that occurs in several rows
    // is listed once.
    listDistinctNames(*query, kes::TableList::kCatalog, catalogs, [](size_t row, const KesString& name) {
        KES_TRACE(3, "Received catalog [%s]: '%s'", row, name);
    });
    KES_TRACE(3, "%s Catalogs retrieved", catalogs.getRowCount());
}

void CODBCConn::getSchemas(CKesMemTable& schemas) {
    KES_TRACE_CALL();
    const auto query = statement();
    query->schemas();
    listDistinctNames(*query, kes::TableList::kSchema, schemas,
                      [](size_t /*row*/, const KesString& name) { KES_TRACE(3, "Retrieved schema: %s", name); });
    KES_TRACE(3, "Retrieved %d schemas", schemas.getRowCount());
}

}  // namespace dqodbc
