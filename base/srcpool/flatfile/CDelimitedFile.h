#pragma once

#include "base/srcpool/flatfile/CFlatfile.h"

/// A flat file whose fields are separated by the column delimiter. Quotes are removed on reading, and none are written.
class CDelimitedFile final : public CFlatfile {
public:
    Piece getNext() override;
    /// Speaks of the record whose field was taken last.
    bool endOfRecord() const override { return m_fields && m_fields->eos(); }
    bool putField(size_t column, std::string_view value) override;

private:
    std::optional<CTokenizer> m_fields;
};
