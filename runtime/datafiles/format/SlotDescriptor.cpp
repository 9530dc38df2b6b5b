/*
 * Converts the descriptor of a file class to and from its stored bytes. A single list of offsets
 * drives both directions, so reading and writing cannot disagree about a field's place. Two
 * helpers work on the connections and on block counts.
 */
#include "runtime/datafiles/format/SlotDescriptor.h"

#include <algorithm>
#include <limits>

#include "runtime/datafiles/format/StoredFields.h"

namespace pardo {
namespace {

constexpr size_t kChainHeadsOffset = 42;
// Twelve numbers of 4 bytes run from 174 to 222, ending exactly at the stored size.
constexpr size_t kConnectionsOffset = 174;

void descriptorFields(auto& descriptor, const auto& field) {
    field(0, descriptor.recordCount);
    field(4, descriptor.lastSequenceNumber);
    field(8, descriptor.blockCount);
    field(12, descriptor.dataBytes);
    field(16, descriptor.olderLayoutBytes);
    field(20, descriptor.longestRecord);
    field(24, descriptor.hasOlderLayout);
    field(25, descriptor.olderLayoutIsSlotless);
    field(26, descriptor.indexesDamaged);
    field(27, descriptor.recordsDamaged);
    field(32, descriptor.usesLockedRecordList);
    field(34, descriptor.lockBlock);
    field(38, descriptor.indexListStamp);
    for (size_t chain = 0; chain < descriptor.chainHeads.size(); ++chain) {
        field(kChainHeadsOffset + chain * kPackedAddressSize, descriptor.chainHeads[chain]);
    }
    for (size_t index = 0; index < descriptor.connections.size(); ++index) {
        field(kConnectionsOffset + index * sizeof(uint32_t), descriptor.connections[index]);
    }
}

}  // namespace

SlotDescriptor SlotDescriptor::decode(Bytes bytes, AddressLayout layout) {
    SlotDescriptor descriptor;
    descriptorFields(descriptor, FieldReader(bytes, layout));
    return descriptor;
}

SlotDescriptor::Stored SlotDescriptor::encode(AddressLayout layout, Bytes previous) const {
    Stored bytes{};
    // Copied before the fields are written, so that gaps such as bytes 28 to 31 keep their old
    // content.
    std::copy_n(previous.begin(), std::min(previous.size(), bytes.size()), bytes.begin());
    descriptorFields(*this, FieldWriter(bytes, layout));
    return bytes;
}

int SlotDescriptor::highestConnection() const {
    // Searches from the back: with entries 0 and 4 set, `last` is 7 steps in, and 12 - 7 gives 5.
    const auto last = std::find_if(connections.rbegin(), connections.rend(), [](auto number) { return number != 0; });
    return static_cast<int>(connections.rend() - last);
}

void adjustBlockCount(int32_t& count, int change) {
    if (count >= 0) {
        // Summed in 64 bits, so that a large count cannot overflow before it is clamped; 3 with a
        // change of -5 gives 0.
        count =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} + change, 0, std::numeric_limits<int32_t>::max()));
    }
}

}  // namespace pardo
