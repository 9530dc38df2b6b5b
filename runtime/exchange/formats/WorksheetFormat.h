#pragma once

#include <array>
#include <string>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// A binary worksheet of typed records, one for each cell (format 4). Only the output file, the port and the import
/// file take it.
class WorksheetFormat final : public ExchangeFormat {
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

    /// The worksheet's characters: the file's byte for each of the runtime's, and the inverse.
    static uint8_t toSheetCharacter(uint8_t character);
    static uint8_t fromSheetCharacter(uint8_t character);

private:
    /// The record read and not yet consumed.
    struct Pending {
        uint16_t opcode = 0;
        std::string body;
        int column = 0;  ///< from 1, for cells
        int row = 0;
        bool held = false;
    };

    ExchangeResult writeRecord(uint16_t opcode);
    /// The next cell record, held until it is consumed. False with `result` at the end or on an error.
    bool nextCell(ExchangeResult& result);
    void takeCell(Value& value);

    uint16_t m_row = 0;
    std::string m_body;
    std::string m_record;
    Pending m_pending;
    int m_currentRow = 0;
    bool m_rowEnded = false;
    bool m_dataEnded = false;
    bool m_cellSeen = false;
};

}  // namespace pardo
