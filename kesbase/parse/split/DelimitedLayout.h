#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/split/FieldLayout.h"

namespace kes {

/// Fields with a delimiter between them. A delimiter that follows an odd number of quotes in its field does not count.
/// Quotes are neither doubled nor undoubled, and a delimiter at the very end is not followed by an empty field.
class KES_API DelimitedLayout final : public FieldLayout {
public:
    /// How far the search for the end of a field has come, so that it can go on when there is more text.
    struct Search {
        size_t position = 0;
        size_t quotes = 0;
    };

    DelimitedLayout() = default;
    /// An empty delimiter never matches; an empty quote switches quoting off.
    DelimitedLayout(std::u16string delimiter, std::u16string quote, bool stripQuotes);

    /// The first position from `from` on that holds `unit`, or the text's size. It looks at many units at once.
    static size_t findUnit(std::u16string_view text, size_t from, char16_t unit);

    const std::u16string& delimiter() const { return m_delimiter; }
    const std::u16string& quote() const { return m_quote; }

    /// Advances `search` to the delimiter that ends its field; false when `text` has none. Unless the text is
    /// `complete`, the search stops short of a delimiter or quote that the end of the text may have cut in two.
    bool findEnd(std::u16string_view text, Search& search, bool complete) const;
    /// The value of a field that holds `quotes` quotes: without the pair that encloses it, if those are stripped.
    std::u16string_view valueOf(std::u16string_view field, size_t quotes) const;

    void split(std::u16string_view record, std::vector<std::u16string_view>& fields) const override;
    /// Quotes every field, if there is a quote.
    bool join(std::span<const std::u16string_view> fields, std::u16string& record) const override;

private:
    /// split() for a delimiter and a quote of one unit each, as most are: one pass over the record.
    void splitAtUnits(std::u16string_view record, std::vector<std::u16string_view>& fields) const;

    std::u16string m_delimiter;
    std::u16string m_quote;
    bool m_stripQuotes = false;
};

}  // namespace kes
