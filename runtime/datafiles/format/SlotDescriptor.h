#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/datafiles/format/RecordBlock.h"

namespace pardo {

/// The counters, flags and chain heads of one file class, as kept in its record of the slot directory.
struct SlotDescriptor {
    static constexpr size_t kStoredSize = 222;
    static constexpr size_t kMaxConnections = 12;
    static constexpr uint32_t kUnresolvedConnection = 0xFFFFFFFF;
    using Stored = std::array<uint8_t, kStoredSize>;

    uint32_t recordCount = 0;
    int32_t lastSequenceNumber = 0;
    int32_t blockCount = 0;  ///< negative: the blocks are not counted
    uint32_t dataBytes = 0;
    uint32_t olderLayoutBytes = 0;
    uint32_t longestRecord = 0;
    bool hasOlderLayout = false;
    bool olderLayoutIsSlotless = false;  ///< else fixed-length records
    bool indexesDamaged = false;
    bool recordsDamaged = false;
    bool usesLockedRecordList = false;  ///< else hashed byte locks in the lock block
    BlockAddress lockBlock;
    uint32_t indexListStamp = 0;  ///< rises whenever the header of one of the class's indexes changes
    std::array<BlockAddress, RecordBlock::kChainCount> chainHeads{};
    std::array<uint32_t, kMaxConnections> connections{};  ///< class numbers; 0 is none

    /// A short value reads as if padded with zeros.
    static SlotDescriptor decode(Bytes bytes, AddressLayout layout);

    /// The stored form. Bytes that no field covers are taken over from `previous`.
    Stored encode(AddressLayout layout, Bytes previous = {}) const;

    /// The number of the last connection in use, 0 when there is none.
    int highestConnection() const;

    bool operator==(const SlotDescriptor&) const = default;
};

/// Adds to a count of blocks or pages. A negative count is not kept up, and a count never falls below 0.
void adjustBlockCount(int32_t& count, int change);

}  // namespace pardo
