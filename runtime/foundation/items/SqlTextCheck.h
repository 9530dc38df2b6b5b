#pragma once

#include <string_view>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/items/NotationObject.h"

namespace pardo {

/// Checks the SQL text of a method line when the line is stored. The SQL layer answers; a runtime without it stores
/// any text.
class SqlTextCheck {
public:
    virtual ~SqlTextCheck() = default;

    /// The first fault of the text and the stretch of it that the fault concerns; none when the text may be stored.
    virtual Notation::TextError checkStoredText(const ItemScope& /*scope*/, std::string_view /*text*/) { return {}; }
};

}  // namespace pardo
