#pragma once

#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/CountedString.h"

namespace pardo {

/// A text as it is stored in a library, and one as it is given out.

inline CountedString inbound(CountedString text) {
    inboundMap().convertBuffer(text.mutableBytes());
    return text;
}

inline CountedString outbound(CountedString text) {
    outboundMap().convertBuffer(text.mutableBytes());
    return text;
}

}  // namespace pardo
