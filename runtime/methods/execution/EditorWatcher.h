#pragma once

#include "runtime/foundation/core/Service.h"

namespace pardo {

class MethodInstance;

/// What the method engine tells the method editor, which holds an instance for the method it shows (the running one
/// while the debugger stops in it). Told as an instance is destroyed, never from the line loop.
class EditorWatcher {
public:
    virtual ~EditorWatcher() = default;
    /// The instance is being destroyed; whoever holds it lets go of it and may make another.
    virtual void methodInstanceGone(MethodInstance& /*instance*/) {}
};

inline EditorWatcher& editorWatcher() {
    return Service<EditorWatcher>::get();
}

}  // namespace pardo
