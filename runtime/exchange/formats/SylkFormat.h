#pragma once

#include <string>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// The symbolic-link spreadsheet format (format 2): one record a line, its parts separated by semicolons. A cell
/// record that carries a row number starts a row.
class SylkFormat final : public ExchangeFormat {
public:
    using ExchangeFormat::ExchangeFormat;

    ExchangeResult writeHeader() override;
    ExchangeResult writeValue(int column, Value& value) override;
    ExchangeResult endRow() override { return writeRow(); }
    ExchangeResult writeEnd() override;

    ExchangeResult readHeader(const ItemScope& scope) override;
    ExchangeResult readValue(int column, Value& value) override;
    ExchangeResult skipToNextRow() override;

private:
    std::string boundsRecord() const;
    /// The next line, left unread; false at the end of the data. `error` says whether the read failed.
    bool peekLine(bool& error);
    void consumeLine();
    void handOverCell(std::string_view text, Value& value);

    int64_t m_boundsOffset = 0;
    int32_t m_rows = 0;
    int m_currentColumn = 0;
    std::string m_line;
    std::string m_consumed;
    bool m_firstCell = true;
    bool m_rowEndReported = false;
};

}  // namespace pardo
