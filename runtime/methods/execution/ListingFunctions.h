#pragma once

#include <cstdint>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

/// The built-in listings that the system function runs by number, 2000 to 2999, which the output layer gives. The
/// default answers as a runtime without output: it knows no number.
class ListingFunctions {
public:
    static constexpr int32_t kFirst = 2000;
    static constexpr int32_t kLast = 2999;

    virtual ~ListingFunctions() = default;

    /// False when the number is not known; the result is then left as it is.
    virtual bool runListingFunction(int32_t /*function*/, Value& /*result*/) { return false; }
};

inline ListingFunctions& listingFunctions() {
    return Service<ListingFunctions>::get();
}

}  // namespace pardo
