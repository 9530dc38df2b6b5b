#pragma once

#include <cstdint>

#include "base/protocol/ExternalProtocol.h"
#include "base/srcpool/flatfile/CFlatfile.h"
#include "kesbase/bridge/CallbackGlue.h"

namespace flatlink {

inline constexpr int16_t kParameter = external::field::kFirstParameter;

/// The codes of the module's failures.
enum ErrorCode : int32_t {
    Failed = 123,
    NoMemory = 1000,
    BadSession = 1015,
    BadParameters = 10000,
};

/// The session that parameter 1 names; throws BadSession for a number that names none.
CFlatfile& sessionOf(RuntimeCallback cb);

/// Throws BadParameters when fewer than `count` parameters were passed.
void requireParameters(unsigned count, RuntimeCallback cb);

}  // namespace flatlink
