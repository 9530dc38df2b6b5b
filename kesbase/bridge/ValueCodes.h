#pragma once

#include <cstdint>

#include "base/protocol/ExternalProtocol.h"

namespace kes::bridge {

/// A value type as the glue passes it.
constexpr int16_t code(external::ValueType type) {
    return static_cast<int16_t>(type);
}

/// The buffer in which the runtime writes a 32-bit length (value type 4).
constexpr int32_t kLengthBufferSize = 4;

}  // namespace kes::bridge
