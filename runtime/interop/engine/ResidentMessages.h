#pragma once

#include "runtime/desktop/app/WindowProcedures.h"

namespace pardo::interop {

/// A resident routine that command 52 loaded makes the runtime hand its window messages to resident routines first.
/// Set by a load that called its routine, cleared when a message reaches no resident routine and when the externals
/// are unloaded.
bool& externalsLoaded();

/// Calls every loaded resident routine with the message and its block, in the current library's scope. True when
/// one was called; when none was, the externals no longer count as loaded.
bool broadcastToResident(int16_t message, void* block);

/// While resident routines are loaded, each window message that they know goes to them before the runtime's own
/// handling; one that sets the status word takes it.
class ResidentMessageHook final : public WindowMessageHook {
public:
    bool takeMessage(const Message& message) override;
};

}  // namespace pardo::interop
