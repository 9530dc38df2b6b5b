#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/output/destinations/DestinationCode.h"

namespace pardo {

/// What output asks of the design tools above it. The defaults answer as a runtime without them.
class OutputHost {
public:
    /// The answer of a tool that this runtime does not have.
    static constexpr int16_t kNotAvailable = 233;

    virtual ~OutputHost() = default;

    /// Opens the report document file of the name in the default folder and runs its report on `destination`;
    /// `withOption` is the method line's first option. 0 or an error.
    virtual int16_t openReportDocumentFile(std::string_view /*file*/, DestinationCode /*destination*/,
                                           bool /*withOption*/) {
        return kNotAvailable;
    }
};

inline OutputHost& outputHost() {
    return Service<OutputHost>::get();
}

}  // namespace pardo
