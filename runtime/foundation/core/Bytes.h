#pragma once

#include <cstring>

#include "platform/ByteOrder.h"

namespace pardo {

using platform::asBytes;
using platform::asText;
using platform::Bytes;
using platform::fitsWithin;
using platform::loadBig;
using platform::loadLittle;
using platform::MutableBytes;
using platform::storeBig;
using platform::storeLittle;

/// Copies as much of the source as the destination holds and answers the count. The two may overlap.
inline size_t copyBytes(Bytes source, MutableBytes destination) {
    const size_t count = source.size() < destination.size() ? source.size() : destination.size();
    if (count != 0) std::memmove(destination.data(), source.data(), count);
    return count;
}

inline void zeroBytes(MutableBytes bytes) {
    if (!bytes.empty()) std::memset(bytes.data(), 0, bytes.size());
}

}  // namespace pardo
