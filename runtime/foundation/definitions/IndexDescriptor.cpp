/*
 * Converts an index descriptor to and from its stored bytes, a 4-byte header followed by 6 bytes
 * for each component, with both directions sharing the offsets below.
 */
#include "runtime/foundation/definitions/IndexDescriptor.h"

#include <algorithm>

namespace pardo {
namespace {

enum HeaderOffset { Version = 0, IndexOption = 1, Count = 2, HeaderSize = 4 };
enum ComponentOffset { Field = 0, KeyLength = 2, Option, FlagA, FlagB, ComponentSize };

}  // namespace

IndexDescriptor IndexDescriptor::fromBytes(Bytes bytes) {
    // Checking the size first also keeps the subtraction below from wrapping around.
    if (bytes.size() < HeaderSize || bytes[Version] != 0) return {};
    IndexDescriptor index{bytes[IndexOption]};
    // The stored count is only an upper limit: 20 bytes that claim 5 components give (20 - 4) / 6
    // = 2.
    const size_t count = std::min({size_t{bytes[Count]}, kMaxComponents, (bytes.size() - HeaderSize) / ComponentSize});
    for (size_t k = 0; k < count; ++k) {
        const Bytes entry = bytes.subspan(HeaderSize + k * ComponentSize, ComponentSize);
        index.components.push_back(
            {loadBig<uint16_t>(entry, Field), entry[KeyLength], entry[Option], entry[FlagA] != 0, entry[FlagB] != 0});
    }
    return index;
}

std::vector<uint8_t> IndexDescriptor::toBytes() const {
    const size_t count = std::min(components.size(), kMaxComponents);
    // The vector starts zeroed, which supplies the version 0 that fromBytes() expects and the
    // unused fourth header byte.
    std::vector<uint8_t> bytes(HeaderSize + count * ComponentSize);
    bytes[IndexOption] = option;
    bytes[Count] = static_cast<uint8_t>(count);
    for (size_t k = 0; k < count; ++k) {
        const MutableBytes entry = MutableBytes(bytes).subspan(HeaderSize + k * ComponentSize, ComponentSize);
        storeBig<uint16_t>(entry, Field, components[k].field);
        entry[KeyLength] = components[k].keyLength;
        entry[Option] = components[k].option;
        entry[FlagA] = components[k].flagA;
        entry[FlagB] = components[k].flagB;
    }
    return bytes;
}

}  // namespace pardo
