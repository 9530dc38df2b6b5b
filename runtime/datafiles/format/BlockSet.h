#pragma once

#include <array>
#include <vector>

#include "runtime/datafiles/format/BlockAddress.h"

namespace pardo {

/// Remembers which blocks a walk has reached, one bit each, for walks that must not count any block twice.
class BlockSet {
public:
    /// False when the block is in the set already. The address is one that was unpacked from a file.
    [[nodiscard]] bool insert(BlockAddress address) {
        std::vector<bool>& bits = m_segments.at(address.segment);
        if (address.block >= bits.size()) bits.resize(address.block + 1);
        if (bits[address.block]) return false;
        bits[address.block] = true;
        return true;
    }

private:
    std::array<std::vector<bool>, kMaxSegments + 1> m_segments;
};

}  // namespace pardo
