#pragma once

#include <string>
#include <vector>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// The runtime's own transfer format (format 8): the column names, then every value in its stored-field form, so
/// that values of any type travel without becoming text. Only the output file, the port and the import file take
/// it.
class TransferFormat final : public ExchangeFormat {
public:
    using ExchangeFormat::ExchangeFormat;

    ExchangeResult attach(DestinationCode code, FileObject* file, bool owning) override;

    ExchangeResult writeHeader() override;
    ExchangeResult writeValue(int column, Value& value) override;
    ExchangeResult endRow() override;
    ExchangeResult writeEnd() override;

    ExchangeResult readHeader(const ItemScope& scope) override;
    ExchangeResult readValue(int column, Value& value) override;
    ExchangeResult skipToNextRow() override;

    /// The tag, the length in one, three or five bytes.
    static std::string recordHead(uint8_t tag, size_t length);
    static void appendRecordHead(std::string& out, uint8_t tag, size_t length);

private:
    ExchangeResult writeRecord(uint8_t tag, std::string_view data);
    std::string headerInformation() const;
    /// The next record into the tag and `m_data`; false on a failed read.
    bool readRecord(uint8_t& tag);

    int32_t m_rows = -1;
    int64_t m_headerOffset = 0;
    bool m_rowStarted = false;
    bool m_rowEnded = false;
    bool m_dataEnded = false;
    std::vector<uint8_t> m_buffer;
    std::string m_record;
    std::string m_data;
};

}  // namespace pardo
