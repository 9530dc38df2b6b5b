#pragma once

#include <string>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// Rows as lines of values between separators: the configured delimiter (format 5) or a tab (format 6). No header
/// is written or read; an import's columns come from the description of its columns.
class DelimitedFormat final : public ExchangeFormat {
public:
    DelimitedFormat(OutputDestinations& destinations, ExchangeSettings settings, bool tabs);

    ExchangeResult writeHeader() override;
    ExchangeResult writeValue(int column, Value& value) override;
    ExchangeResult endRow() override { return ExchangeResult::Done; }
    ExchangeResult writeEnd() override;

    ExchangeResult readHeader(const ItemScope& scope) override;
    ExchangeResult readValue(int column, Value& value) override;
    ExchangeResult skipToNextRow() override;

private:
    /// Where the field at the read position ends, and whether it is quoted.
    struct FieldSpan {
        size_t begin, end, next;
        bool quoted;
    };
    FieldSpan nextField() const;
    void noteRowEnd();

    char m_separator;
    int m_columnCount = 0;
    int m_currentColumn = 0;
    std::string m_line;
    std::string m_peeked;
    size_t m_position = 0;
    bool m_rowEnded = false;
    bool m_dataEnded = false;
};

/// One value per line (format 7): a row of n columns is n lines.
class LineFormat final : public ExchangeFormat {
public:
    using ExchangeFormat::ExchangeFormat;

    ExchangeResult writeHeader() override { return ExchangeResult::Done; }
    ExchangeResult writeValue(int column, Value& value) override;
    ExchangeResult endRow() override { return writeRow(); }
    ExchangeResult writeEnd() override;

    ExchangeResult readHeader(const ItemScope&) override { return ExchangeResult::Done; }
    ExchangeResult readValue(int column, Value& value) override;
    ExchangeResult skipToNextRow() override;

private:
    std::string m_line;
    bool m_dataEnded = false;
};

}  // namespace pardo
