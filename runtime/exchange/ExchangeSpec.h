#pragma once

#include <array>
#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

/// Which items form the columns of an export or import, and of which data-file class.
struct ExchangeSpec {
    static constexpr int kMaxColumns = 400;

    int32_t format = 1;
    ItemRef fileClass;
    bool askSearch = false;                        ///< an export asks for a search first
    bool secondImportMode = false;                 ///< rows update the records that their indexed values find
    int16_t columnCount = 0;                       ///< the highest column in use
    int16_t sortColumn = 0;                        ///< the column whose item orders an export; 0 for none
    std::array<ItemRef, kMaxColumns + 1> columns;  ///< numbered from 1; an empty reference is an empty column
};

}  // namespace pardo
