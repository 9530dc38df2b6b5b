#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// The table file of dBASE III (format 3): a header of field descriptors, then records of fixed-length fields.
/// Text too long for a field goes to a companion memo file of 512-byte blocks. Only the output file, the port and
/// the import file take it.
class DbaseFormat final : public ExchangeFormat {
public:
    using ExchangeFormat::ExchangeFormat;
    ~DbaseFormat() override;

    ExchangeResult attach(DestinationCode code, FileObject* file, bool owning) override;

    ExchangeResult writeHeader() override;
    ExchangeResult writeValue(int column, Value& value) override;
    ExchangeResult endRow() override;
    ExchangeResult writeEnd() override;

    ExchangeResult readHeader(const ItemScope& scope) override;
    ExchangeResult readValue(int column, Value& value) override;
    ExchangeResult skipToNextRow() override;

    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kBlockSize = 512;
    /// The memo file beside a table file: its extension replaced by ".dbt", in the case of the table's.
    static std::string memoFileName(std::string_view tableName);

private:
    struct Field {
        char letter = 0;  ///< 0 for a column without a field
        uint8_t length = 0;
        uint8_t decimals = 0;
        size_t offset = 0;  ///< in a record, after its deletion flag
    };
    using HeaderBlock = std::array<uint8_t, kHeaderSize>;

    Field fieldFor(const ItemRef& item) const;
    ExchangeResult writeBytes(std::string_view bytes);
    ExchangeResult createMemoFile();
    ExchangeResult writeMemo(std::string_view text, int32_t& block);
    void putFieldText(Value& value, const Field& field, std::string& text);
    HeaderBlock mainHeader() const;

    /// Exactly `count` bytes; false at the end of the data or on a short read.
    bool readBytes(size_t count, std::string& out);
    ExchangeResult readDescriptors(const ItemScope& scope, size_t& headerRead);
    ExchangeResult startRecord();
    ExchangeResult openMemoFile();
    bool readMemo(int32_t block, std::string& text);
    void handOverField(const Field& field, std::string_view text, Value& value);

    std::vector<Field> m_fields;  ///< by column, from 1
    uint8_t m_version = 0;
    int32_t m_records = 0;
    uint16_t m_headerLength = 0;
    uint16_t m_recordLength = 1;
    int32_t m_nextBlock = 1;
    FileObject m_memo;
    bool m_hasMemos = false;
    std::string m_record;
    std::string m_text;
    bool m_rowStarted = false;
    int m_nextColumn = 1;
    bool m_dataEnded = false;
};

}  // namespace pardo
