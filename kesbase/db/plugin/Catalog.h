#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// The layouts of the tables in which databases are described. Each struct names the column numbers of one table.
namespace kes {

/// getColumns(): one row for each column.
struct ColumnList {
    static constexpr size_t kSchema = 0;
    static constexpr size_t kTable = 1;
    static constexpr size_t kName = 2;
    static constexpr size_t kTypeName = 3;
    static constexpr size_t kSize = 4;
    static constexpr size_t kDecimals = 5;
    static constexpr size_t kDisplaySize = 6;
    static constexpr size_t kNullable = 7;
    static constexpr size_t kNullableAgain = 8;
    static constexpr size_t kPrimaryKey = 10;
    static constexpr size_t kLiteralPrefix = 12;
    static constexpr size_t kSqlType = 13;  ///< the type code of ODBC
    static constexpr size_t kDefault = 14;
    static constexpr size_t kLogicalType = 15;
    static constexpr size_t kColumnCount = 16;

    /// This size, like the text "LONG", marks a long object.
    static constexpr const char* kLongObjectSize = "10000000";
};

/// getTypes(): one row for each data type.
struct TypeList {
    static constexpr size_t kName = 0;
    static constexpr size_t kLogicalType = 1;
    static constexpr size_t kSize = 2;
    static constexpr size_t kMinimumScale = 3;
    static constexpr size_t kMaximumScale = 4;
    static constexpr size_t kCreateParameters = 5;  ///< empty, one name, or two joined by a comma
    static constexpr size_t kNullable = 6;
    static constexpr size_t kFixedScale = 7;
    static constexpr size_t kLiteralPrefix = 8;
    static constexpr size_t kLiteralSuffix = 9;
    static constexpr size_t kColumnCount = 10;

    static constexpr size_t parameterCount(std::string_view createParameters) {
        if (createParameters.empty()) return 0;
        return createParameters.find(',') == std::string_view::npos ? 1 : 2;
    }
};

/// getSchemas(): one row for each table or view.
struct TableList {
    static constexpr size_t kCatalog = 0;
    static constexpr size_t kSchema = 1;
    static constexpr size_t kName = 2;
    static constexpr size_t kKind = 3;  ///< "TABLE", "VIEW" or "SYSTEM TABLE"
    static constexpr size_t kRemarks = 4;
    static constexpr size_t kColumnCount = 5;
};

/// proposeTable() and createTable(): one row for each column of a new table.
struct TableLayout {
    static constexpr size_t kName = 0;
    static constexpr size_t kLogicalType = 1;
    static constexpr size_t kTypeName = 2;
    static constexpr size_t kSize = 3;
    static constexpr size_t kDecimals = 4;
    static constexpr size_t kNullable = 5;  ///< "true" or "1"
    static constexpr size_t kDefault = 6;
    static constexpr size_t kPrimaryKey = 7;  ///< "true"
    static constexpr size_t kKey = 8;         ///< "true"
    static constexpr size_t kMatchState = 9;

    static constexpr const char* kMatched = "0";
    static constexpr const char* kUnmatched = "2";
};

/// getInterfaces(): one row for each database interface.
struct InterfaceList {
    static constexpr size_t kName = 0;  ///< for attachInterface()
    static constexpr size_t kModule = 1;
    static constexpr size_t kDescription = 2;
    static constexpr size_t kLoadable = 3;
    static constexpr size_t kPresent = 4;  ///< always 1
    static constexpr size_t kHidden = 5;
};

/// The bits that tell getSchemas() what to list.
struct TableKinds {
    static constexpr int32_t kAll = 1;
    static constexpr int32_t kTables = 2;
    static constexpr int32_t kViews = 4;
    static constexpr int32_t kSystemTables = 8;
};

/// The logical data types of ColumnList, TypeList and TableLayout.
struct LogicalType {
    static constexpr const char* kString = "string";
    static constexpr const char* kUnicode = "unicode";
    static constexpr const char* kInteger = "integer";
    static constexpr const char* kFloat = "float";
    static constexpr const char* kDateTime = "datetime";
    static constexpr const char* kBinary = "binary";
    static constexpr const char* kUnknown = "unknown";
};

}  // namespace kes
