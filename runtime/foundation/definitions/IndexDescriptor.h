#pragma once

#include <cstdint>
#include <vector>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// One field of an index. The option and the flags mean something only to the data files.
struct IndexComponent {
    uint16_t field = 0;
    uint8_t keyLength = 0;  ///< 0 for the whole field.
    uint8_t option = 0;
    bool flagA = false;
    bool flagB = false;

    bool operator==(const IndexComponent&) const = default;
};

/// Which fields make up an index of a file class; see docs/formats/definition-lists.md.
struct IndexDescriptor {
    static constexpr size_t kMaxComponents = 9;

    uint8_t option = 0;
    std::vector<IndexComponent> components;

    /// Takes the components that lie within the bytes; anything else reads as an empty descriptor.
    static IndexDescriptor fromBytes(Bytes bytes);
    std::vector<uint8_t> toBytes() const;

    bool operator==(const IndexDescriptor&) const = default;
};

}  // namespace pardo
