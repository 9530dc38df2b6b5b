#pragma once

#include <string_view>

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// Where the engine's own lines of the trace log go, which the development tools keep. The default answers as a
/// runtime without them: the lines go nowhere.
class EngineTrace {
public:
    virtual ~EngineTrace() = default;
    virtual void addTraceLine(std::string_view /*text*/) {}
};

inline EngineTrace& engineTrace() {
    return Service<EngineTrace>::get();
}

}  // namespace pardo
