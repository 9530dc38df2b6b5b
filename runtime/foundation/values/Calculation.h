#pragma once

#include <cstdint>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// What the tokens of a stored calculation or parameter are. The method engine knows further kinds.
enum class CalculationKind : uint8_t { Tokens = 1, ItemReference = 2, None = 16 };

/// A view of a tokenised calculation or parameter. It is stored as the kind byte followed by the tokens.
struct Calculation {
    CalculationKind kind = CalculationKind::None;
    Bytes tokens;

    static Calculation fromStored(Bytes stored) {
        if (stored.size() <= 1) return {};
        return {static_cast<CalculationKind>(stored.front()), stored.subspan(1)};
    }
};

/// A calculation that only names one item, whose group and number fit a byte each.
struct ShortReference {
    uint8_t group;
    uint8_t item;
};

}  // namespace pardo
