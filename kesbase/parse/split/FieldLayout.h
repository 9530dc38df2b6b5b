#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

/// How the fields of one record lie in its text. A layout has no state, so threads may share it.
class FieldLayout {
public:
    virtual ~FieldLayout() = default;

    /// Replaces `fields` by views into `record`.
    virtual void split(std::u16string_view record, std::vector<std::u16string_view>& fields) const = 0;
    /// Replaces `record` by the text of these fields. False when the layout has no room for that many.
    [[nodiscard]] virtual bool join(std::span<const std::u16string_view> fields, std::u16string& record) const = 0;
};

}  // namespace kes
