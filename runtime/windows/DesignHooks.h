#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// What the built-in windows ask of design mode. The default is a runtime without it, which refuses every design
/// editor.
class DesignHooks {
public:
    virtual ~DesignHooks() = default;
    /// Asked before an editor of a library's design (the placement editor) opens; only true opens it.
    virtual bool mayOpenDesignEditors() { return false; }
};

inline DesignHooks& designHooks() {
    return Service<DesignHooks>::get();
}

}  // namespace pardo
