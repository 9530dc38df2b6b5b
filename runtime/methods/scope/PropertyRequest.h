#pragma once

#include <cstdint>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// What the notation asks of an item of the object model about one of its properties: to read it, to assign it, or
/// to say what it holds. The answer goes into `result`.
struct PropertyRequest {
    enum class Access : int32_t { Read = 0, DataType = 4, Subtype = 5, Length = 6, Assign = 9, CanAssign = 10 };

    int32_t property = 0;
    Access access = Access::Read;
    /// The value to assign; null for the other accesses.
    const Value* argument = nullptr;
    Value* result = nullptr;

    bool asksForType() const { return access >= Access::DataType && access <= Access::Length; }
};

/// The answers that every item of the object model shares (names, descriptions, flags of properties), given by the
/// notation. The stand-in answers nothing, which refuses every assignment.
class CommonRequests {
public:
    virtual ~CommonRequests() = default;
    virtual bool handleCommonRequest(PropertyRequest& /*request*/) { return false; }
};

inline CommonRequests& commonRequests() {
    return Service<CommonRequests>::get();
}

}  // namespace pardo
