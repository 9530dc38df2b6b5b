/*
 * Runs a module's commands by number and turns refusals into exceptions. dispatchCommand records
 * the callback and advances the serial, then calls the handler from the generated table; code
 * running inside that handler reads both values back through the accessors. Both are plain
 * variables, which works because commands run one at a time.
 */
#include "externals/framework/Framework.h"

#include <exception>

#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/bridge/ExternalCall.h"

namespace kes::ext {

namespace {
constexpr const char* kRefusedText = "Invalid function index.";
constexpr const char* kCannotInitialise = "Cannot initialize library.";
constexpr const char* kSessionHandleText = "Invalid session handle '%s'";

RuntimeCallback s_currentCallback = nullptr;
uint64_t s_commandSerial = 0;

/// Stands in for the runtime's callback in a handed-over call: its first argument is the work to run.
int16_t runHandedWork(int32_t /*op*/, intptr_t work, intptr_t, intptr_t, intptr_t, intptr_t) {
    (*reinterpret_cast<const std::function<void()>*>(work))();
    return 0;
}
}  // namespace

uint64_t commandSerial() {
    return s_commandSerial;
}

void onEnteringThread(const std::function<void()>& work) {
    std::exception_ptr failure;
    // An exception is caught on the thread that runs the work and thrown again on the waiting one,
    // so it does not have to pass through the runtime's call.
    const std::function<void()> guarded = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    kes::ExternalCall::invoke(&runHandedWork, external::Op::TestFlag, reinterpret_cast<intptr_t>(&guarded));
    if (failure) std::rethrow_exception(failure);
}

RuntimeCallback currentCallback() {
    return s_currentCallback;
}

bool dispatchCommand(int16_t command, RuntimeCallback cb) {
    s_currentCallback = cb;
    ++s_commandSerial;
    if (!moduleAttached()) fail(kRefusedCode, kCannotInitialise);
    const auto handlers = kCommandTable.handlers;
    // The index is checked for sign and range before the table is read, and a null handler is
    // refused the same way.
    if (command < 0 || static_cast<size_t>(command) >= handlers.size() || !handlers[static_cast<size_t>(command)])
        fail(kRefusedCode, kRefusedText);
    handlers[static_cast<size_t>(command)](cb);
    return true;
}

KesString commandName(int16_t command) {
    return getCBFuncName(moduleInstance(), static_cast<int16_t>(command - 1), kCommandTable.baseId);
}

void fail(int32_t code, const KesString& text, const CKesVariant& a1, const CKesVariant& a2, const CKesVariant& a3) {
    throw KesException(moduleName(), moduleName(), 0, kUnnamedFunction, eLogType::Error, code, text, a1, a2, a3);
}

void failSessionHandle(int64_t handle) {
    fail(kRefusedCode, kSessionHandleText, std::to_string(handle));
}

}  // namespace kes::ext
