#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/split/FieldLayout.h"

namespace kes {

/// A run of UTF-16 units in a text.
struct TextRange {
    size_t start = 0;
    size_t width = 0;
};

/// Appends `text`, padded with blanks or cut to `width` units. A surrogate pair that does not fit is left out whole.
KES_API void appendAtWidth(std::u16string_view text, size_t width, std::u16string& out);

/// Fields at fixed positions. A field is shortened to the record, and the first that lies beyond it ends the fields.
class KES_API FixedLayout final : public FieldLayout {
public:
    explicit FixedLayout(std::vector<TextRange> ranges) : m_ranges(std::move(ranges)) {}

    void split(std::u16string_view record, std::vector<std::u16string_view>& fields) const override;
    /// Only the widths count here: the fields follow one another, also where the ranges leave gaps.
    bool join(std::span<const std::u16string_view> fields, std::u16string& record) const override;

private:
    std::vector<TextRange> m_ranges;
};

}  // namespace kes
