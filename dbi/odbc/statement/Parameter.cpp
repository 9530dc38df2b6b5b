/*
 * Sends the cells of a table column through one ODBC parameter marker, a row at a time. attach()
 * names the cells and settles whether they are converted, convert() then fills m_converted row by
 * row, and load() puts one row's value into m_buffer. For a value, store() fills the buffer first
 * and bindingFor() describes it; the marker is bound again only if that description differs from
 * m_binding or the value is deferred. The driver keeps the addresses of m_buffer and m_indicator,
 * so new contents reach it without another call. A deferred value goes out later through
 * putData().
 */
#include "dbi/odbc/statement/Parameter.h"

#include <algorithm>

#include "dbi/odbc/core/NumericDescriptor.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "dbi/odbc/values/NumericText.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/crypto/Hex.h"

namespace dqodbc {
namespace {

constexpr size_t kFirstCapacity = 256;
// One wide character of zero bytes ends narrow and wide text alike.
constexpr size_t kTerminatorSize = sizeof(SQLWCHAR);
constexpr SQLLEN kSizeWithMinutes = 16;
constexpr SQLLEN kSizeWithMilliseconds = 23;
constexpr SQLSMALLINT kMillisecondDigits = 3;

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Looks at whole units, because a wide character such as 'A' has a zero byte of its own. A cell
// without a terminator comes back whole.
std::string_view beforeTerminator(std::string_view cell, size_t unitSize) {
    size_t length = 0;
    while (cell.substr(length, unitSize).find_first_not_of('\0') != std::string_view::npos) {
        // Held to the size of the cell, as substr() throws for a start beyond the end: 5 bytes in
        // units of 2 give the lengths 2, 4 and 5.
        length = std::min(length + unitSize, cell.size());
    }
    return cell.substr(0, length);
}

}  // namespace

Parameter::Parameter(CODBCStmt& statement, SQLUSMALLINT number)
    : m_statement(statement),
      m_number(number),
      m_announcesLength(statement.hasFeature("NEED_LONG_DATA_LEN")),
      m_longestDirectValue(static_cast<size_t>(statement.getNumberOption("LONG_SIZE"))),
      m_buffer(kFirstCapacity) {}

void Parameter::attach(const _column& description, const CKesTableColumn* cells, const WriteSettings& settings) {
    KES_TRACE(4, "Column %s(%s) has type %s(%s)", m_number - 1, description.name, description.typeName,
              description.sqlType);
    m_sqlType = description.sqlType;
    m_columnSize = std::max<SQLLEN>(description.columnSize, 0);
    m_decimalDigits = std::max<SQLSMALLINT>(description.decimalDigits, 0);
    if (m_sqlType == SQL_TYPE_TIMESTAMP && m_columnSize < kSizeWithMinutes) {
        // No timestamp is that short. SQLite's driver says so all the same, and would then drop the seconds.
        m_columnSize = kSizeWithMilliseconds;
        m_decimalDigits = kMillisecondDigits;
    }
    m_settings = settings;
    // The conversion reads text, so native cells skip it and load() hands them to loadCell().
    m_converts = isConverted(m_sqlType, settings) && (cells == nullptr || !cells->isNative());
    KES_TRACE(4, m_converts ? "Column %d will be converted" : "Column %d will NOT be converted", m_number - 1);
    m_cells = kes::ColumnReader(cells);
    // convert() appends, so the list must start empty for its index to be the row number.
    // m_binding stays, and can serve the next execution too.
    m_converted.clear();
}

void Parameter::convert(size_t row) {
    if (!m_converts) return;
    // load() looks a value up by its row, so rows must come here in order from 0 and without gaps.
    m_converted.push_back(m_cells.isNull(row) ? NullValue()
                                              : int_convertFromString(m_cells.utf8(row), m_sqlType, m_settings));
}

void Parameter::load(size_t row) {
    if (!m_converts) return m_cells.isNull(row) ? loadNull() : loadCell(row);
    std::visit(Overloaded{[&](NullValue) { loadNull(); }, [&](KeptText) { loadCell(row); },
                          [&](const SQL_NUMERIC_STRUCT& number) { loadNumeric(number); },
                          [&](double number) { loadStruct(number, SQL_C_DOUBLE); },
                          [&](const SQL_DATE_STRUCT& date) { loadStruct(date, SQL_C_TYPE_DATE); },
                          [&](const SQL_TIME_STRUCT& time) { loadStruct(time, SQL_C_TYPE_TIME); },
                          [&](const SQL_TIMESTAMP_STRUCT& moment) { loadStruct(moment, SQL_C_TYPE_TIMESTAMP); }},
               m_converted[row]);
}

/// A null goes through whatever binding there is.
void Parameter::loadNull() {
    // Without a binding, or with a deferred one, an empty value is loaded to get a plain binding.
    // Zero bytes never exceed m_longestDirectValue, so the new one is not deferred.
    if (!m_binding || m_binding->deferred) {
        loadBytes({}, isBinaryType(m_sqlType) ? SQL_C_BINARY : SQL_C_CHAR, concreteType(SQL_TYPE_TIMESTAMP));
    }
    // This comes last, because store() sets the indicator to the length of the value.
    m_indicator = SQL_NULL_DATA;
}

void Parameter::loadCell(size_t row) {
    const CKesTableColumn& cells = *m_cells.column();
    if (cells.isNative()) {
        loadNative(cells, row);
    } else if (isBinaryType(m_sqlType)) {
        m_scratch.clear();
        if (!kes::appendFromHex(m_cells.utf8(row), m_scratch)) {
            throw ODBCException(kes::format("The value of binary parameter {} is not hexadecimal", m_number));
        }
        loadBytes(m_scratch, SQL_C_BINARY, m_sqlType);
    } else if (m_sqlType == SQL_DATETIME) {
        const std::string_view text = m_cells.utf8(row);
        const SQLSMALLINT type = dateTimeTypeOf(text);
        // A text whose length fits neither a date, a time nor a timestamp is sent as a timestamp,
        // for the driver to judge.
        loadBytes(text, SQL_C_CHAR, type == SQL_DATETIME ? SQLSMALLINT{SQL_TYPE_TIMESTAMP} : type);
    } else if (m_cells.isUtf16() && isWideTextType(m_sqlType)) {
        loadBytes(cells.getStoredText(row), SQL_C_WCHAR, m_sqlType);
    } else {
        loadBytes(m_cells.utf8(row), SQL_C_CHAR, m_sqlType);
    }
}

void Parameter::loadNative(const CKesTableColumn& cells, size_t row) {
    const std::string_view cell(cells.getDataPtr(row), cells.getWidth());
    const auto type = static_cast<SQLSMALLINT>(cells.getNativeType());
    // The size check keeps a cell narrower than the structure from being read past its end.
    if (isDecimalType(type) && cell.size() >= sizeof(SQL_NUMERIC_STRUCT)) {
        loadNumeric(structOf<SQL_NUMERIC_STRUCT>(cell.data()));
    } else if (isNarrowTextType(type) || isWideTextType(type)) {
        const size_t unitSize = isWideTextType(type) ? sizeof(SQLWCHAR) : sizeof(SQLCHAR);
        // The view spans the full width of the cell, so text has to be cut at its terminator.
        loadBytes(beforeTerminator(cell, unitSize), CODBCBase::int_sqlToC(type), m_sqlType);
    } else {
        loadBytes(cell, type, concreteType(type));  // the codes of the other types are those of their C types
    }
}

// Tries the structure first. Once a binding for it has failed, this value and all later ones go as
// text, also after another attach(), since nothing resets m_numericRefused.
void Parameter::loadNumeric(const SQL_NUMERIC_STRUCT& number) {
    if (!m_numericRefused) {
        store(bytesOf(number));
        Binding binding = bindingFor(SQL_C_NUMERIC, m_sqlType);
        // bind() writes the scale to the descriptor, so a change of scale needs a new binding: 1.5
        // followed by 2.25 takes it from 1 to 2.
        binding.scale = number.scale;
        if (binding == m_binding || succeeded(bind(binding))) return;
        KES_TRACE(3, "The driver refuses a numeric structure for parameter %d. Sending text", m_number);
        m_numericRefused = true;
    }
    m_scratch.clear();
    numericToText(number, m_scratch);
    loadBytes(m_scratch, SQL_C_CHAR, m_sqlType);
}

void Parameter::loadBytes(std::string_view bytes, SQLSMALLINT cType, SQLSMALLINT sqlType) {
    // Must precede bindingFor(), which reads the capacity and the length that are set here.
    store(bytes);
    Binding binding = bindingFor(cType, sqlType);
    // A value of exactly m_longestDirectValue bytes still goes directly.
    binding.deferred = m_settings.deferLongData && isLongType(sqlType) && bytes.size() > m_longestDirectValue;
    if (binding.deferred) {
        KES_TRACE(4, "Found DATA_AT_EXEC data in column %d", m_number - 1);
        // Replaces the plain length that store() left. The macro turns a length into the negative
        // code -length - 100, so 5000 bytes give -5100.
        m_indicator = m_announcesLength ? SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(m_length)) : SQL_DATA_AT_EXEC;
    }
    // Drivers may note at the binding that a value is to come, and forget it once that has been sent.
    if (binding.deferred || binding != m_binding) requireBound(binding);
}

void Parameter::store(std::string_view bytes) {
    const size_t needed = bytes.size() + kTerminatorSize;
    // The buffer at least doubles and never shrinks, so that few values move it: 300 bytes take
    // the first 256 to 512.
    if (needed > m_buffer.size()) m_buffer.resize(std::max(needed, m_buffer.size() * 2));
    std::fill_n(std::ranges::copy(bytes, m_buffer.data()).out, kTerminatorSize, '\0');
    m_length = bytes.size();
    m_indicator = static_cast<SQLLEN>(m_length);
}

// The capacity also tells of a move, since the buffer gets a new address only when it grows.
// binaryLength stays 0 for other C types, so texts of changing length share one binding.
Parameter::Binding Parameter::bindingFor(SQLSMALLINT cType, SQLSMALLINT sqlType) const {
    return {.cType = cType,
            .sqlType = sqlType,
            .columnSize = m_columnSize,
            .decimalDigits = m_decimalDigits,
            .capacity = m_buffer.size(),
            .binaryLength = cType == SQL_C_BINARY ? m_length : 0};
}

SQLRETURN Parameter::bind(const Binding& binding) {
    // Cleared before the call, so that after a failure no binding is taken to be in force and the
    // next value binds anew.
    m_binding.reset();
    SQLRETURN result = SQLBindParameter(m_statement.handle(), m_number, SQL_PARAM_INPUT, binding.cType, binding.sqlType,
                                        static_cast<SQLULEN>(binding.columnSize), binding.decimalDigits,
                                        m_buffer.data(), static_cast<SQLLEN>(binding.capacity), &m_indicator);
    if (succeeded(result) && binding.cType == SQL_C_NUMERIC) {
        KES_TRACE(4, "Setting Precision and scale for NUMERIC");
        // In ODBC, changing such a field of a descriptor record can unbind its data pointer, so
        // the buffer's address goes along.
        result = describeNumeric(m_statement.handle(), SQL_ATTR_APP_PARAM_DESC, m_number,
                                 {kMostNumericDigits, binding.scale, m_buffer.data()});
    }
    if (succeeded(result)) m_binding = binding;
    return result;
}

void Parameter::requireBound(const Binding& binding) {
    const SQLRETURN result = bind(binding);
    if (succeeded(result)) return;
    m_statement.fail(result, binding.deferred ? KesString("Unable to bin DataAtExec parameter")
                                              : kes::format("Unable to bind statement parameter {}", m_number));
}

// Sends the whole value in one piece out of m_buffer, so no other row may be loaded before this.
// The address of that buffer, given to the driver in bind(), is also the token by which
// isAskedFor() knows the marker.
void Parameter::putData() {
    KES_TRACE(4, "Driver requests DATA_AT_EXEC for column %d", m_number - 1);
    m_statement.check(SQLPutData(m_statement.handle(), m_buffer.data(), static_cast<SQLLEN>(m_length)),
                      "Sending DataAtExec data failed");
}

}  // namespace dqodbc
