#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/statement/ParameterValue.h"
#include "kesbase/table/ColumnReader.h"

namespace dqodbc {

class CODBCStmt;

/// One parameter marker of a statement. It is bound to a buffer of its own, into which each row's value is copied, so
/// the driver hears of it again only when the form of the value changes or the buffer moves.
class Parameter {
public:
    /// `number` counts from 1.
    Parameter(CODBCStmt& statement, SQLUSMALLINT number);
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    /// Names the cells of the next execution, which are only read. Null stands for a column of null cells.
    void attach(const _column& description, const CKesTableColumn* cells, const WriteSettings& settings);
    /// Converts the next row, if the marker's type calls for that. All rows are converted before the first is loaded.
    void convert(size_t row);
    /// Makes this row's value the one that the next SQLExecute sends.
    void load(size_t row);

    /// Whether SQLParamData asks for this marker's value.
    bool isAskedFor(SQLPOINTER token) const { return token == m_buffer.data(); }
    void putData();

private:
    /// What the driver knows of the marker.
    struct Binding {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLLEN columnSize = 0;
        SQLSMALLINT decimalDigits = 0;
        SQLSMALLINT scale = 0;  ///< of an SQL_NUMERIC_STRUCT
        bool deferred = false;
        size_t capacity = 0;
        size_t binaryLength = 0;  ///< SQLite's driver reads it only once for each binding

        bool operator==(const Binding&) const = default;
    };

    void loadNull();
    void loadCell(size_t row);
    void loadNative(const CKesTableColumn& cells, size_t row);
    void loadNumeric(const SQL_NUMERIC_STRUCT& number);
    template <typename Value>
    void loadStruct(const Value& value, SQLSMALLINT cType) {
        loadBytes(bytesOf(value), cType, concreteType(cType));
    }
    void loadBytes(std::string_view bytes, SQLSMALLINT cType, SQLSMALLINT sqlType);
    /// The marker's type, or `dateTimeType` where that is only SQL_DATETIME.
    SQLSMALLINT concreteType(SQLSMALLINT dateTimeType) const {
        return m_sqlType == SQL_DATETIME ? dateTimeType : m_sqlType;
    }

    void store(std::string_view bytes);
    Binding bindingFor(SQLSMALLINT cType, SQLSMALLINT sqlType) const;
    SQLRETURN bind(const Binding& binding);
    void requireBound(const Binding& binding);

    CODBCStmt& m_statement;
    SQLUSMALLINT m_number;
    bool m_announcesLength;
    size_t m_longestDirectValue;
    bool m_numericRefused = false;

    SQLSMALLINT m_sqlType = SQL_UNKNOWN_TYPE;
    SQLLEN m_columnSize = 0;
    SQLSMALLINT m_decimalDigits = 0;
    WriteSettings m_settings;
    bool m_converts = false;
    kes::ColumnReader m_cells;
    std::vector<ParameterValue> m_converted;

    std::optional<Binding> m_binding;
    std::vector<char> m_buffer;
    size_t m_length = 0;
    SQLLEN m_indicator = SQL_NULL_DATA;
    std::string m_scratch;
};

}  // namespace dqodbc
