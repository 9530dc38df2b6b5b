#pragma once

/// What every command or function external is built on. A module gives three things:
///
/// 1. A rows file (cmake/Externals.cmake, `quelvane_external(... FRAMEWORK)`): the kind tag, the base row id and its
///    rows verbatim. A row may end with a tab and the qualified name of its handler, `void handler(RuntimeCallback)`;
///    the build turns those names into the module's command table, and a row without one is refused with
///    "Invalid function index.". Row base id + n - 1 is command n; the base row names the entry, "*extmain".
/// 2. Its handlers. A handler reads its parameters with the bridge's views (fields 211 on, or the function's
///    parameters), writes its results, and reports a failure only by throwing. Throw kes::ext::fail() for the
///    module's own failures; any exception is turned into the runtime's error variables by the entry.
/// 3. Optionally, `KES_EXTERNAL_HOOKS(attach, detach)`: functions run when the module is loaded and when the process
///    ends (modules are never unloaded). An attach that answers false leaves every command failing.
///
/// The framework exports the entry `extmain` (unless the module links only externals_framework and has an entry of
/// its own) and `getVersionInfo` through KES_MODULE_INFO in the module. The runtime calls one command at a time, so no
/// module state is locked.

#include <cstdint>
#include <functional>
#include <span>

#include "base/protocol/HostServices.h"
#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/core/KesException.h"

namespace kes::ext {

using CommandHandler = void (*)(RuntimeCallback);

/// The code of a refused command and of most of the modules' own failures.
inline constexpr int32_t kRefusedCode = 15;
/// The code of a call with too few parameters.
inline constexpr int32_t kParameterCountCode = 1011;

/// Generated from the rows file: the handler of command n at index n (null where the row has none), the module's
/// name (its file name without ".so", which its own log entries and exceptions carry) and its base row id.
struct CommandTable {
    std::span<const CommandHandler> handlers;
    const char* moduleName;
    int16_t baseId;
};
extern const CommandTable kCommandTable;

inline const char* moduleName() {
    return kCommandTable.moduleName;
}

/// Runs command n with the handler of its row; anything else throws code 15 "Invalid function index.".
bool dispatchCommand(int16_t command, RuntimeCallback cb);

/// The callback of the command that runs, or that ran last: what objects that outlive a command, such as those of
/// scripts, reach the runtime through.
RuntimeCallback currentCallback();

/// Counts the commands run so far: what a value read during one command stays valid for.
uint64_t commandSerial();

/// Runs `work` on the thread that entered the module, where the callback answers directly, and waits for it: one
/// hand-over for many calls of the callback. On that thread itself it runs at once.
void onEnteringThread(const std::function<void()>& work);

/// The module's loader handle, through which the bridge reads its own rows.
intptr_t moduleInstance();

/// The name of command n (the text of its row before the first "("), empty when there is none.
KesString commandName(int16_t command);

/// A KesException of this module, logged at ERROR with function "?": the module's own failures.
[[noreturn]] void fail(int32_t code, const KesString& text, const CKesVariant& a1 = {}, const CKesVariant& a2 = {},
                       const CKesVariant& a3 = {});

/// Code 15 "Invalid session handle '%s'" for a handle that names no session.
[[noreturn]] void failSessionHandle(int64_t handle);

/// The functions that the library entry runs at load and at process exit; each answers whether it succeeded.
struct LibraryHooks {
    bool (*processAttach)() = nullptr;
    bool (*processDetach)() = nullptr;
};
/// Defined by the module with KES_EXTERNAL_HOOKS, else empty.
const LibraryHooks& libraryHooks();

/// Whether the library entry's attach succeeded; commands of a module that failed to attach are refused.
bool moduleAttached();

/// The services that the runtime lent the module when it loaded it; null when it lent none.
external::HostServices* hostServices();

/// For a test module's own export: drops the profile records, and the profile switch is read again on the next
/// command. Part of the framework's command entry, so not in a module with an entry of its own.
void forgetProfile();

}  // namespace kes::ext

/// Names the module's attach and detach functions (either may be nullptr). At most once per module.
#define KES_EXTERNAL_HOOKS(attach, detach)                           \
    const ::kes::ext::LibraryHooks& ::kes::ext::libraryHooks() {     \
        static const ::kes::ext::LibraryHooks hooks{attach, detach}; \
        return hooks;                                                \
    }                                                                \
    static_assert(true)
