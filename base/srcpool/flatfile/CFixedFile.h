#pragma once

#include "base/srcpool/flatfile/CFlatfile.h"

/// A flat file whose fields have the widths of their columns. Fields are taken in sequence: a column's number chooses
/// width and format, not a position in the record.
class CFixedFile final : public CFlatfile {
public:
    Piece getField(size_t column) override { return takeField(column, definitionOf(column).width); }
    Piece getNext() override { return getField(++m_columnIndex); }
    Piece nextField(size_t width) { return takeField(++m_columnIndex, width); }
    /// True one field after the last column, because the stand-in column 0 counts.
    bool endOfRecord() const override { return m_fields && m_columnIndex >= m_columns.size(); }
    /// Cuts or pads the value to the column's width.
    bool putField(size_t column, std::string_view value) override;

private:
    Piece takeField(size_t column, size_t width);

    std::optional<CSplitter> m_fields;
};
