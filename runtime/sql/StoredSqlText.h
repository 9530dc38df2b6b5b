#pragma once

#include <string_view>

#include "runtime/foundation/items/SqlTextCheck.h"

namespace pardo::sql {

/// The checks of SQL text in a method line. The line keeps its text as typed, and the constructs that the runtime
/// works out when the statement runs are checked now, so that their faults show where they are written: quoted
/// texts, bind markers "@[name]", calculations in square brackets and calls of the SQL text functions. A marker in
/// angle brackets never fails: what is not one stays text.
class StoredSqlText : public SqlTextCheck {
public:
    Notation::TextError checkStoredText(const ItemScope& scope, std::string_view text) override;
};

}  // namespace pardo::sql
