/*
 * Cuts records at fixed positions and builds them from fields of fixed widths.
 */
#include "kesbase/parse/split/FixedLayout.h"

#include "kesbase/foundation/text/Utf.h"

namespace kes {

void appendAtWidth(std::u16string_view text, size_t width, std::u16string& out) {
    // A lead surrogate as the last unit kept would lose its partner, so it goes too, and a blank
    // fills its place below. Width 0 has no last unit to look at.
    if (text.size() > width) text = text.substr(0, width != 0 && isLeadSurrogate(text[width - 1]) ? width - 1 : width);
    out.append(text).append(width - text.size(), u' ');
}

void FixedLayout::split(std::u16string_view record, std::vector<std::u16string_view>& fields) const {
    fields.clear();
    for (const TextRange& range : m_ranges) {
        // This check also keeps substr from throwing for a start beyond the record.
        if (range.start >= record.size()) break;
        fields.push_back(record.substr(range.start, range.width));
    }
}

bool FixedLayout::join(std::span<const std::u16string_view> fields, std::u16string& record) const {
    if (fields.size() > m_ranges.size()) return false;
    record.clear();
    for (size_t i = 0; i < fields.size(); ++i) appendAtWidth(fields[i], m_ranges[i].width, record);
    return true;
}

}  // namespace kes
