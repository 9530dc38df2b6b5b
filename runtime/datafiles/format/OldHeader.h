#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/datafiles/format/FileHeader.h"

namespace pardo {

/// The header of the older file format, which held the table of slots itself. It is only ever read, to convert it.
struct OldHeader {
    static constexpr size_t kUsedBytes = 472;
    static constexpr size_t kSlotCount = 60;

    FileHeader fields;  ///< what the current header takes over
    BlockAddress slotNames;
    std::array<BlockAddress, kSlotCount> slotData;  ///< slot n is entry n - 1; null when unused

    /// Nothing when the block does not carry one of the older marks.
    static std::optional<OldHeader> decode(const Block& block);

    /// The names of the slots from the two blocks of the slot-name table.
    static std::array<std::string, kSlotCount> decodeSlotNames(const Block& first, const Block& second);

    /// Whether a block has the type bytes that the older format gave to its user table.
    static bool isUserTableBlock(const Block& block);
};

}  // namespace pardo
