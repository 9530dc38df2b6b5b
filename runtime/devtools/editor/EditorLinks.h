#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// What the method editor asks of the tools above it: the debugger, and the window design view of the class it
/// shows. The defaults answer as a runtime without them: no debugger, and no design view (a beep).
class EditorLinks {
public:
    virtual ~EditorLinks() = default;

    /// The debugger runs and marks lines in the editor's margin.
    virtual bool isDebuggerActive() const { return false; }
    /// A command of 2401 to 2499 for the class's window design view, opened when none is.
    virtual void runDesignCommand(const ClassRef& /*ref*/, int32_t /*command*/) { beep(); }
    /// The open design view of the class selects its item of that number.
    virtual void selectDesignItem(const ClassRef& /*ref*/, int32_t /*item*/) {}
    /// The label that an external command gives a parameter (request 3), empty for none.
    virtual std::string externalParameterLabel(int32_t /*external*/, int /*position*/) { return {}; }
    /// Hands the external a block of settings to edit in place (request 5); false when it cannot be called.
    virtual bool editExternalData(int32_t /*external*/, uint8_t* /*block*/, size_t /*size*/) { return false; }
};

inline EditorLinks& editorLinks() {
    return Service<EditorLinks>::get();
}

}  // namespace pardo
