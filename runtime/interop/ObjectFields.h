#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/KeyDesc.h"

namespace pardo::interop {

/// The object fields that are alive, as the externals reach them again through the records that their calls hand
/// out (`external::object_record`). The layer that makes the fields implements it; without it no record is live.
class ObjectFieldRecords {
public:
    virtual ~ObjectFieldRecords() = default;
    /// Whether the address is the record of a field that is still alive.
    virtual bool isLiveRecord(const unsigned char* /*record*/) const { return false; }
    /// The attribute word (`external::area_attribute`) of the record's field; nothing when there is none.
    virtual std::optional<int32_t> attributeWord(const unsigned char* /*record*/) const { return std::nullopt; }
};

inline const ObjectFieldRecords& objectFieldRecords() {
    return ::pardo::Service<ObjectFieldRecords>::get();
}

/// The last key that an object field recorded for its external before telling it of the key. Taking it clears it.
void recordExternalKey(KeyDesc key);
std::optional<KeyDesc> takeExternalKey();

}  // namespace pardo::interop
