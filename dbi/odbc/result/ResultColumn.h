#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbi/odbc/core/Column.h"
#include "dbi/odbc/result/ReadSettings.h"
#include "kesbase/table/ColumnWriter.h"

namespace dqodbc {

class CODBCStmt;

/// One column of a result: the buffer that the driver fills with a block of its values, and the way from there to the
/// table cell. A value that is not in the buffer, or not whole, is read from the driver's current row.
class ResultColumn {
public:
    /// `number` counts from 1.
    ResultColumn(CODBCStmt& statement, SQLUSMALLINT number, const _column& description, const ReadSettings& settings);

    /// Whether the values are expected not to fit a buffer.
    bool isLongData() const { return m_description->isLong() && m_settings.lobMode != LobMode::Truncate; }
    /// The bytes that a row takes in the buffer.
    size_t width() const { return m_width; }
    void bindColumn(size_t rows);
    /// For after the statement has been told to drop its bindings.
    void forgetBinding() { m_lengths.clear(); }
    bool isBound() const { return !m_lengths.empty(); }

    /// Names the table column that is filled next, and gives it its types. Null drops the values.
    void attach(CKesTableColumn* target);
    /// Throws KesException when the values are wanted, but the settings allow no way to deliver them.
    void requireDeliverable() const;
    /// Delivers a row of the block. False, with nothing done, when the buffer does not hold the value whole.
    /// `fractionsLost` says that the driver has warned of that for this block.
    [[nodiscard]] bool deliver(size_t blockRow, size_t tableRow, bool fractionsLost);
    /// Delivers the value of the row on which the cursor stands, whatever its length.
    void getData(size_t tableRow);

private:
    enum class Form : uint8_t {
        Text,
        WideText,
        Binary,       ///< delivered in hexadecimal
        DecimalText,  ///< the driver's text, with a point for its comma
        Numeric,
        Float,
        Double,
        Date,
        Time,
        Timestamp,
    };
    struct Transport {
        SQLSMALLINT cType;
        size_t fixedSize;  ///< 0 for values of any length
        size_t terminatorSize;
    };

    bool isReadNatively() const;
    Form chooseForm() const;
    static Transport transportOf(Form form);
    void useForm(Form form);
    SQLRETURN tryToBind(size_t rows);
    void markNative();
    static bool isWholeNumeric(const char* cell, bool fractionsLost);
    std::optional<std::string_view> readPieces(const Transport& transport);
    void write(Form form, std::string_view value, size_t tableRow);
    void writeNative(Form form, std::string_view value, size_t tableRow);
    void writeText(std::string_view utf8, size_t tableRow);
    void int_convertToString(Form form, std::string_view value);

    CODBCStmt* m_statement;
    SQLUSMALLINT m_number;
    const _column* m_description;
    ReadSettings m_settings;
    size_t m_longSize;
    bool m_staysNative = false;
    Form m_form = Form::Text;
    Transport m_transport{};
    size_t m_width = 0;

    std::vector<char> m_cells;
    std::vector<SQLLEN> m_lengths;
    std::vector<char> m_pieces;
    std::string m_text;
    CKesTableColumn* m_target = nullptr;
    kes::ColumnWriter m_writer;
};

}  // namespace dqodbc
