/*
 * Splits a record into views of its fields and joins fields into a record. Both ways of splitting
 * jump with findEither to the next unit that may begin a delimiter or quote, count the quotes of
 * the current field, and accept a delimiter only while that count is even. The count then goes to
 * valueOf, which decides whether an enclosing pair comes off. The layout itself does not change;
 * the progress of findEnd lives in the caller's Search.
 */
#include "kesbase/parse/split/DelimitedLayout.h"

#include <algorithm>
#include <bit>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kes {
namespace {

/// The first position from `from` up to `end` that holds one of two units, or `end`.
inline size_t findEither(const char16_t* text, size_t from, size_t end, char16_t first, char16_t second) {
#ifdef __SSE2__
    constexpr size_t kUnitsAtOnce = sizeof(__m128i) / sizeof(char16_t);
    const __m128i firsts = _mm_set1_epi16(static_cast<short>(first));
    const __m128i seconds = _mm_set1_epi16(static_cast<short>(second));
    // Only whole blocks of eight units are loaded, so no load reads past `end`; the plain loop
    // below takes the rest.
    for (; from + kUnitsAtOnce <= end; from += kUnitsAtOnce) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i matches = _mm_or_si128(_mm_cmpeq_epi16(units, firsts), _mm_cmpeq_epi16(units, seconds));
        // The mask has two bits for each unit: a first match at unit 3 sets bits 6 and 7, so six
        // zeros come before it, and 6 / 2 gives 3.
        if (const auto bytes = static_cast<unsigned>(_mm_movemask_epi8(matches)); bytes != 0) {
            return from + static_cast<size_t>(std::countr_zero(bytes)) / sizeof(char16_t);
        }
    }
#endif
    while (from < end && text[from] != first && text[from] != second) ++from;
    // A `from` already beyond `end` comes back unchanged, which findEnd also takes for not found.
    return from;
}

inline bool standsAt(std::u16string_view text, size_t position, std::u16string_view mark) {
    if (mark.size() == 1) return text[position] == mark.front();
    return !mark.empty() && text.substr(position).starts_with(mark);
}

/// Most marks are one unit, which is not worth a call.
inline char16_t* put(std::u16string_view text, char16_t* out) {
    if (text.size() != 1) return std::copy(text.begin(), text.end(), out);
    *out = text.front();
    return out + 1;
}

}  // namespace

DelimitedLayout::DelimitedLayout(std::u16string delimiter, std::u16string quote, bool stripQuotes)
    : m_delimiter(std::move(delimiter)), m_quote(std::move(quote)), m_stripQuotes(stripQuotes) {}

size_t DelimitedLayout::findUnit(std::u16string_view text, size_t from, char16_t unit) {
    return findEither(text.data(), std::min(from, text.size()), text.size(), unit, unit);
}

bool DelimitedLayout::findEnd(std::u16string_view text, Search& search, bool complete) const {
    const size_t longestMark = std::max({m_delimiter.size(), m_quote.size(), size_t{1}});
    // The last longestMark - 1 units of unfinished text are held back. With a delimiter of two
    // units and ten units of text, `end` is 9, so a first half at 9 waits for more.
    const size_t end = complete ? text.size() : text.size() - std::min(text.size(), longestMark - 1);
    const char16_t delimiterStart = m_delimiter[0];
    const char16_t quoteStart = m_quote.empty() ? delimiterStart : m_quote[0];

    size_t position = search.position;
    while ((position = findEither(text.data(), position, end, delimiterStart, quoteStart)) < end) {
        if (search.quotes % 2 == 0 && standsAt(text, position, m_delimiter)) break;
        if (standsAt(text, position, m_quote)) {
            ++search.quotes;
            position += m_quote.size();
        } else {
            ++position;
        }
    }
    // Kept on failure too, so that the next call can go on from here with a longer text that
    // begins with the same units.
    search.position = position;
    return position < end;
}

std::u16string_view DelimitedLayout::valueOf(std::u16string_view field, size_t quotes) const {
    const bool paired = quotes != 0 && quotes % 2 == 0;
    // Quotes are counted without overlap, so an even count above zero leaves room to remove one at
    // each end: "a"b"c" counts four and becomes a"b"c.
    if (paired && m_stripQuotes && field.starts_with(m_quote) && field.ends_with(m_quote)) {
        field.remove_prefix(m_quote.size());
        field.remove_suffix(m_quote.size());
    }
    return field;
}

void DelimitedLayout::split(std::u16string_view record, std::vector<std::u16string_view>& fields) const {
    fields.clear();
    if (m_delimiter.size() == 1 && m_quote.size() <= 1) return splitAtUnits(record, fields);
    for (size_t start = 0; start < record.size();) {
        Search search{start};
        findEnd(record, search, true);
        const std::u16string_view value = valueOf({record.data() + start, search.position - start}, search.quotes);
        fields.emplace_back(value.data(), value.size());
        start = search.position + m_delimiter.size();
    }
}

void DelimitedLayout::splitAtUnits(std::u16string_view record, std::vector<std::u16string_view>& fields) const {
    const char16_t delimiter = m_delimiter.front();
    const bool quotes = !m_quote.empty();
    const char16_t quote = quotes ? m_quote.front() : delimiter;
    const auto addField = [&](size_t start, size_t end, size_t quoteCount) {
        const std::u16string_view value = valueOf(record.substr(start, end - start), quoteCount);
        fields.emplace_back(value.data(), value.size());
    };
    size_t start = 0;
    size_t quoteCount = 0;
    for (size_t position = 0;
         (position = findEither(record.data(), position, record.size(), delimiter, quote)) < record.size();
         ++position) {
        if (quoteCount % 2 == 0 && record[position] == delimiter) {
            addField(start, position, quoteCount);
            start = position + 1;
            quoteCount = 0;
        } else if (quotes && record[position] == quote) {
            ++quoteCount;
        }
    }
    // The record a,b, leaves `start` at 4, its size, so no empty field follows; a,,b does give an
    // empty field in the middle.
    if (start < record.size()) addField(start, record.size(), quoteCount);
}

bool DelimitedLayout::join(std::span<const std::u16string_view> fields, std::u16string& record) const {
    size_t length = 0;
    for (const auto field : fields) length += field.size() + 2 * m_quote.size() + m_delimiter.size();
    // Sized once, so that `out` can run on without checks. `fields` must not be views into
    // `record`, whose text is overwritten here.
    record.resize(length);

    char16_t* out = record.data();
    for (const auto field : fields) {
        out = put(m_quote, out);
        out = std::copy(field.begin(), field.end(), out);
        out = put(m_quote, out);
        out = put(m_delimiter, out);
    }
    // Fields a and bc with marks of one unit take (1+2+1) + (2+2+1) = 9 units; without the last
    // delimiter 8 remain.
    if (!fields.empty()) record.resize(length - m_delimiter.size());
    return true;
}

}  // namespace kes
