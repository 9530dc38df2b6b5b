#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/split/CKesSplitter.h"
#include "kesbase/parse/split/DelimitedLayout.h"

/// The splitter for delimited text, as kes::DelimitedLayout describes it. It holds little more of its source than the
/// current field, whatever the size of the source.
///
/// Options: "delimiter" (";"); "quote" (the double quote); "usequotes" (off): delimiters between quotes do not split,
/// and fields are written in quotes; "stripquotes" (on): a field loses the quotes that enclose it; "delimappend" (off):
/// the delimiter is written after every field and not between fields.
class KES_API CKesToken final : public CKesSplitter {
public:
    CKesToken();

    using CKesSplitter::getNext;
    bool getNext(std::u16string_view& field) override;
    /// Always false: delimited fields can only be read in order.
    bool getAt(size_t /*index*/, KesString& /*field*/) override { return false; }
    using CKesSplitter::writeNext;
    bool writeNext(std::u16string_view field) override;
    /// Always false: the number of fields is not known ahead.
    static bool EOD() { return false; }

private:
    void optionsChanged() override;
    bool findFieldEnd(kes::DelimitedLayout::Search& search);
    void dropConsumedText(kes::DelimitedLayout::Search& search);

    KesString m_delimiter;
    KesString m_quote;
    bool m_useQuotes = false;
    bool m_stripQuotes = false;
    bool m_appendDelimiter = false;
    kes::DelimitedLayout m_layout;
    std::u16string m_piece;
};
