#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"

/// Small records that embed item references. They copy and release themselves.
namespace pardo {

/// The fields by which the records of a file class are to be sorted.
struct SortFieldSet {
    static constexpr size_t kMaxFields = 10;

    ItemRef fileClass;
    uint8_t direction = 0;
    int16_t count = 0;
    std::array<ItemRef, kMaxFields> fields;

    void init() { *this = SortFieldSet(); }
};

/// An item with the options and the number that a command keeps for it.
struct ItemRefEntry {
    ItemRef reference;
    std::array<uint8_t, 4> flags{};
    int32_t word = 0;
};

using ItemRefTable = std::vector<ItemRefEntry>;

}  // namespace pardo
