/*
 * Carries the values of one result column from the driver into a table column. The form chosen at
 * construction decides which C type is asked for, how wide a cell is and how the value is turned
 * into text. After bindColumn() and attach(), deliver() takes a value from the bound buffer, or
 * answers false when the caller has to fetch it through getData(), which collects it in pieces.
 * Both ways end in write(), where a value either becomes text or, as native data, is copied in its
 * ODBC structure.
 */
#include "dbi/odbc/result/ResultColumn.h"

#include <algorithm>
#include <cstring>

#include "dbi/odbc/core/NumericDescriptor.h"
#include "dbi/odbc/core/ODBCException.h"
#include "dbi/odbc/statement/CODBCStmt.h"
#include "dbi/odbc/values/DateTimeText.h"
#include "dbi/odbc/values/NumericText.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/crypto/Hex.h"

namespace dqodbc {
namespace {

// A character takes up to four bytes, in UTF-8 as well as in UTF-16 with surrogates.
constexpr size_t kMostBytesPerCharacter = 4;
/// Columns that are declared wider are bound like long ones, since their values seldom are that wide.
constexpr SQLLEN kWidestBoundColumn = 8000;
constexpr int kFloatDecimals = 7;
constexpr int kDoubleDecimals = 15;

// The structure needs a precision and a scale that are known beforehand. A column that declares no
// size, or a scale below 0 or above its precision, is read as text instead.
bool fitsNumericStruct(const _column& column) {
    return column.columnSize > 0 && column.columnSize <= kMostNumericDigits && column.decimalDigits >= 0 &&
           column.decimalDigits <= column.columnSize;
}

eColumnDataType tableTypeOf(int sqlType) {
    switch (sqlType) {
        case SQL_NUMERIC:
        case SQL_DECIMAL: return eColumnDataType::Decimal;
        case SQL_FLOAT:
        case SQL_DOUBLE: return eColumnDataType::Float;
        case SQL_DATETIME:
        case SQL_TYPE_TIMESTAMP: return eColumnDataType::Timestamp;
        case SQL_TYPE_DATE: return eColumnDataType::Date;
        case SQL_TYPE_TIME: return eColumnDataType::Time;
        default: return eColumnDataType::String;
    }
}

/// The types whose native values are numbers, dates or times of a fixed size.
bool hasStructure(int sqlType) {
    // SQL_DATETIME is left out because chooseForm() has no structure for it and reads it as text.
    return sqlType != SQL_DATETIME && tableTypeOf(sqlType) != eColumnDataType::String;
}

}  // namespace

ResultColumn::ResultColumn(CODBCStmt& statement, SQLUSMALLINT number, const _column& description,
                           const ReadSettings& settings)
    : m_statement(&statement),
      m_number(number),
      m_description(&description),
      m_settings(settings),
      m_longSize(static_cast<size_t>(statement.getNumberOption("LONG_SIZE"))) {
    // Must be set before chooseForm(), which consults it for times.
    m_staysNative = isReadNatively() && !settings.convert;
    if (isReadNatively()) KES_TRACE(3, "Binding column in native data type");
    useForm(chooseForm());
}

/// Long data, and wide text on a Unicode connection, are text whatever the settings say.
bool ResultColumn::isReadNatively() const {
    return m_settings.nativeData && !isLongData() && !(m_settings.unicode && isWideTextType(m_description->sqlType));
}

ResultColumn::Form ResultColumn::chooseForm() const {
    const int type = m_description->sqlType;
    const bool native = isReadNatively();
    // The order of these tests matters: binary and wide forms are settled before CONVERT is looked
    // at, so they apply without it too.
    if (isBinaryType(type)) return Form::Binary;
    if (isNarrowTextType(type) && m_settings.forceUnicode && !native) {
        KES_TRACE(3, "Binding column as Unicode because of FORCE_UNICODE");
        return Form::WideText;
    }
    if (isWideTextType(type) && (m_settings.unicode || m_settings.forceUnicode || native)) return Form::WideText;
    // Without conversion the driver writes numbers and dates in its own way, and they are passed
    // on like that.
    if (!m_settings.convert && !native) return Form::Text;
    switch (type) {
        case SQL_FLOAT: return Form::Float;
        case SQL_DOUBLE: return Form::Double;
        case SQL_TYPE_DATE: return Form::Date;
        case SQL_TYPE_TIME:  // its structure has no fraction
            return m_description->decimalDigits > 0 && !m_staysNative ? Form::Text : Form::Time;
        case SQL_TYPE_TIMESTAMP: return Form::Timestamp;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            if (m_settings.forceNumericChar && !native) return Form::Text;
            // Both forms give the same kind of text in the end. DecimalText lets the driver write
            // the digits, and a comma among them becomes a point later.
            return m_settings.numericsAsText || !fitsNumericStruct(*m_description) ? Form::DecimalText : Form::Numeric;
        default: return Form::Text;
    }
}

// Gives the C type, the fixed size and the size of the terminator. A fixed size of 0 means that
// the length comes with each value. The default serves Text and DecimalText.
ResultColumn::Transport ResultColumn::transportOf(Form form) {
    switch (form) {
        case Form::WideText: return {SQL_C_WCHAR, 0, sizeof(SQLWCHAR)};
        case Form::Binary: return {SQL_C_BINARY, 0, 0};
        case Form::Numeric: return {SQL_C_NUMERIC, sizeof(SQL_NUMERIC_STRUCT), 0};
        case Form::Float:
        case Form::Double: return {SQL_C_DOUBLE, sizeof(double), 0};
        case Form::Date: return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT), 0};
        case Form::Time: return {SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT), 0};
        case Form::Timestamp: return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT), 0};
        default: return {SQL_C_CHAR, 0, sizeof(SQLCHAR)};
    }
}

void ResultColumn::useForm(Form form) {
    m_form = form;
    m_transport = transportOf(form);
    const SQLLEN characters = m_description->displaySize;
    if (m_transport.fixedSize != 0) {
        m_width = m_transport.fixedSize;
    } else if (m_description->isLong() || characters <= 0 || characters > kWidestBoundColumn) {
        // Also taken when the driver names no display size. A value that does not fit is noticed
        // by deliver() and read again.
        m_width = m_longSize;
    } else {
        // Room for the terminator is included: 10 characters give 11 * 4 = 44 bytes.
        m_width = static_cast<size_t>(characters + 1) * kMostBytesPerCharacter;
    }
}

void ResultColumn::bindColumn(size_t rows) {
    SQLRETURN result = tryToBind(rows);
    if (!succeeded(result) && m_form == Form::Numeric) {
        KES_TRACE(3, "Numeric column %d forced to char", m_number - 1);
        // The new form changes the cell width, so tryToBind() has to size the buffers again. The
        // column stays text from then on.
        useForm(Form::DecimalText);
        result = tryToBind(rows);
    }
    m_statement->check(result, "Column binding failed");
}

SQLRETURN ResultColumn::tryToBind(size_t rows) {
    // Cells lie one behind the other, row r at r * m_width, which is the layout that binding by
    // column expects. Resizing may move them, so a binding must follow at once.
    m_cells.resize(rows * m_width);
    m_lengths.resize(rows);
    const SQLRETURN result = SQLBindCol(m_statement->handle(), m_number, m_transport.cType, m_cells.data(),
                                        static_cast<SQLLEN>(m_width), m_lengths.data());
    if (!succeeded(result) || m_form != Form::Numeric) return result;
    // SQLBindCol gives a numeric structure a default scale of 0, which would cut off fractions.
    // Precision and scale are therefore set in the row descriptor, and the data pointer is passed
    // along because changing those fields undoes the binding.
    return describeNumeric(m_statement->handle(), SQL_ATTR_APP_ROW_DESC, m_number,
                           {m_description->columnSize, m_description->decimalDigits, m_cells.data()});
}

void ResultColumn::attach(CKesTableColumn* target) {
    m_target = target;
    m_writer = kes::ColumnWriter(target);
    if (target == nullptr) return;
    // The table may have been used before, so marks of an earlier fetch are reset before
    // markNative() sets its own.
    target->setNative(false);
    // Text written by the driver keeps the logical type of its column, such as Decimal. Text made
    // here counts as a plain string.
    target->setLogDataType(m_form == Form::Text ? tableTypeOf(m_description->sqlType) : eColumnDataType::String);
    if (m_form != Form::WideText) target->setPhysEncoding("");
    target->setPhysDataType(m_form == Form::WideText ? eColumnDataType::Unicode : eColumnDataType::String);
    if (m_staysNative) markNative();
}

void ResultColumn::markNative() {
    const int type = m_description->sqlType;
    m_target->setNative(true);
    // SQL_FLOAT is fetched as a C double, and the type noted has to match the bytes.
    m_target->setNativeType(type == SQL_FLOAT ? SQL_DOUBLE : type);
    if (!hasStructure(type)) return;
    m_target->setLogDataType(tableTypeOf(type));
    m_target->setPhysDataType(tableTypeOf(type));
    // A decimal fetched as text has no fixed size in its transport, but writeNative() stores it as
    // a structure, so the width is that of the structure.
    m_target->setWidth(isDecimalType(type) ? sizeof(SQL_NUMERIC_STRUCT) : m_transport.fixedSize, false);
}

void ResultColumn::requireDeliverable() const {
    if (m_target == nullptr) return;
    if (isLongData() && m_settings.lobMode == LobMode::Handle) KES_THROW("LOB mode '%s' not supported", "HANDLE");
    const int type = m_description->sqlType;
    // Native reading covers structures and text. Other types, such as SQL_INTEGER, are refused
    // below, and so is native text together with CONVERT.
    if (!isReadNatively() || hasStructure(type)) return;
    if (!isNarrowTextType(type) && !isWideTextType(type)) {
        throw ODBCException("Unknown SQL data type while binding for reading");
    }
    if (m_settings.convert) throw ODBCException("Unsupported data type for read conversion");
}

// False means that the buffer does not hold the whole value and that nothing was written. A column
// without a target answers true, so it is never read again.
bool ResultColumn::deliver(size_t blockRow, size_t tableRow, bool fractionsLost) {
    if (m_target == nullptr) return true;
    if (!isBound()) return false;
    const SQLLEN length = m_lengths[blockRow];
    if (length == SQL_NULL_DATA) {
        m_writer.setNull(tableRow);
        return true;
    }
    const char* cell = m_cells.data() + blockRow * m_width;
    const size_t size = m_transport.fixedSize != 0 ? m_transport.fixedSize : static_cast<size_t>(length);
    // The terminator takes part of the cell: of 44 bytes, narrow text can use 43, and a value of
    // 44 has been cut.
    if (size > m_width - m_transport.terminatorSize) return false;  // SQL_NO_TOTAL too
    if (m_form == Form::Numeric && !isWholeNumeric(cell, fractionsLost)) return false;
    write(m_form, {cell, size}, tableRow);
    return true;
}

/// A column without a declared size may hold numbers that overflow the structure, and NaN, which has no digits.
bool ResultColumn::isWholeNumeric(const char* cell, bool fractionsLost) {
    const SQLCHAR precision = structOf<SQL_NUMERIC_STRUCT>(cell).precision;
    return !fractionsLost && precision > 0 && precision <= kMostNumericDigits;
}

void ResultColumn::getData(size_t tableRow) {
    // A structure that lost digits is asked for as text, which has room for them. m_form stays
    // Numeric, so later rows are still taken from the buffer.
    const Form form = m_form == Form::Numeric ? Form::DecimalText : m_form;
    if (const auto value = readPieces(transportOf(form))) {
        write(form, *value, tableRow);
    } else {
        m_writer.setNull(tableRow);
    }
}

/// Nothing for a null. The buffer grows to what the driver says is left, or doubles where it does not know.
std::optional<std::string_view> ResultColumn::readPieces(const Transport& transport) {
    // The buffer is kept and stays at its largest size for later values. The view returned points
    // into it and holds until the next call.
    if (m_pieces.empty()) m_pieces.resize(m_longSize);
    for (size_t received = 0;;) {
        char* piece = m_pieces.data() + received;
        // The next piece starts where the terminator of the last one stood, so none is left inside
        // the value.
        const size_t room = m_pieces.size() - received - transport.terminatorSize;
        SQLLEN left = 0;
        const SQLRETURN result = SQLGetData(m_statement->handle(), m_number, transport.cType, piece,
                                            static_cast<SQLLEN>(room + transport.terminatorSize), &left);
        if (result != SQL_NO_DATA) {
            m_statement->check(result, received == 0 ? "GetData failed" : "Error while fetching multi-part LOB");
        }
        // Tested before the end of data: `left` starts at 0, so an end without a length is not
        // taken for a null.
        if (left == SQL_NULL_DATA) return std::nullopt;
        if (result == SQL_NO_DATA) return std::string_view(m_pieces.data(), received);

        // With 1000 bytes for 2500 characters of narrow text, the first call has room for 999, and
        // the buffer grows to 2501. The second call finds 1501 left and as much room, which
        // completes the value. An unknown rest turns into a huge size and so never seems to fit.
        const size_t size = transport.fixedSize != 0 ? transport.fixedSize : static_cast<size_t>(left);
        if (size <= room) return std::string_view(m_pieces.data(), received + size);
        KES_TRACE(4, "LOB partly received");
        const size_t needed = left == SQL_NO_TOTAL ? m_pieces.size() * 2 : received + size + transport.terminatorSize;
        // A driver may end a piece of UTF-8 early, between two characters.
        received += transport.cType == SQL_C_CHAR ? ::strnlen(piece, room) : room;
        m_pieces.resize(needed);
    }
}

void ResultColumn::write(Form form, std::string_view value, size_t tableRow) {
    // Wide text is the same for native data, so it takes the common way below.
    if (m_staysNative && form != Form::WideText) return writeNative(form, value, tableRow);
    if (form == Form::Text) return writeText(value, tableRow);
    if (form == Form::WideText) {
        const std::u16string_view text(reinterpret_cast<const char16_t*>(value.data()),
                                       value.size() / sizeof(char16_t));
        // The database cannot tell an empty text from one blank, so a single blank is read as
        // empty. Longer runs of blanks stay.
        return m_writer.setUtf16(tableRow, m_settings.blankIsEmpty && text == u" " ? u"" : text);
    }
    int_convertToString(form, value);
    m_writer.setText(tableRow, m_text);
}

/// Narrow text stays the driver's UTF-8. A decimal that had to be read as text is put into its structure here.
void ResultColumn::writeNative(Form form, std::string_view value, size_t tableRow) {
    if (form == Form::Text) return m_writer.setText(tableRow, value);
    SQL_NUMERIC_STRUCT number{};
    if (form == Form::DecimalText) {
        if (!textToNumeric(value, number)) {
            throw ODBCException(kes::format("Could not convert numeric value '{}'", value));
        }
        // The view now points to the local structure, which lasts until the copy below.
        value = bytesOf(number);
    }
    // The bytes are copied past the writer, so the mark for null must be cleared by hand.
    m_target->setNull(tableRow, false);
    std::ranges::copy(value, m_target->getDataPtr(tableRow));
}

/// Characters outside the process encoding turn the column into UTF-16 where that is allowed, else into references.
void ResultColumn::writeText(std::string_view utf8, size_t tableRow) {
    if (m_settings.blankIsEmpty && utf8 == " ") utf8 = "";
    if (m_writer.setTextFromUtf8(tableRow, utf8)) return;
    if (m_settings.unicode || m_settings.forceUnicode) {
        m_writer.setUtf8(tableRow, utf8);
    } else {
        m_writer.setText(tableRow, KesString::fromUtf8(utf8).bytes());
    }
}

// Fills m_text, which is reused from value to value. Text and WideText never get here, since
// write() handles them first.
void ResultColumn::int_convertToString(Form form, std::string_view value) {
    m_text.clear();
    switch (form) {
        // Two digits per byte: the bytes 10 and 255 become "0aff".
        case Form::Binary: m_text = kes::toHex(value, kes::HexCase::Lower); break;
        case Form::Numeric: numericToText(structOf<SQL_NUMERIC_STRUCT>(value.data()), m_text); break;
        case Form::Float: doubleToText(structOf<double>(value.data()), kFloatDecimals, m_text); break;
        case Form::Double: doubleToText(structOf<double>(value.data()), kDoubleDecimals, m_text); break;
        case Form::Date: dateToText(structOf<SQL_DATE_STRUCT>(value.data()), m_text); break;
        case Form::Time: timeToText(structOf<SQL_TIME_STRUCT>(value.data()), m_text); break;
        case Form::Timestamp: timestampToText(structOf<SQL_TIMESTAMP_STRUCT>(value.data()), m_text); break;
        // Decimals read as text: "12,5" becomes "12.5", whatever decimal sign the driver uses of
        // the two.
        default: std::ranges::replace(m_text.assign(value), ',', '.');
    }
}

}  // namespace dqodbc
