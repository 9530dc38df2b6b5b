#pragma once

#include <string>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

/// The data interchange format of spreadsheets (format 1): header chunks naming the table, its size and the column
/// labels, then a tuple of value chunks per row. A chunk is a topic line (header only), a numbers line "n,m" and a
/// string line.
class DifFormat final : public ExchangeFormat {
public:
    using ExchangeFormat::ExchangeFormat;

    ExchangeResult writeHeader() override;
    ExchangeResult writeValue(int column, Value& value) override;
    ExchangeResult endRow() override;
    ExchangeResult writeEnd() override;

    ExchangeResult readHeader(const ItemScope& scope) override;
    ExchangeResult readValue(int column, Value& value) override;
    ExchangeResult skipToNextRow() override;

private:
    /// A chunk as read: the first number is negative for the markers of rows and of the end.
    struct Chunk {
        std::string topic;
        int32_t first = 0;
        std::string second;
        std::string text;
    };

    /// A chunk's lines go after those that wait; writing sends them all to the destination in one piece, so that a
    /// row is written at its end.
    ExchangeResult writeChunk(std::string_view topic, std::string_view numbers, std::string_view text, bool quoted);
    void addChunk(std::string_view topic, std::string_view numbers, std::string_view text, bool quoted);
    ExchangeResult writePending();
    /// Adds a line of at most kMaxLineLength characters after those before it; a quoted one has those below a space
    /// made spaces.
    void appendLine(std::string_view text, bool quoted);
    std::string tuplesNumbers(int32_t rows) const;
    /// False at the end of the data or on a failed read.
    bool readChunk(bool withTopic, Chunk& chunk);

    int64_t m_tuplesOffset = 0;
    int32_t m_rows = 0;
    bool m_rowStarted = false;
    std::string m_line;  ///< the lines that wait to be written
    Chunk m_last;
    bool m_ended = false;
};

}  // namespace pardo
