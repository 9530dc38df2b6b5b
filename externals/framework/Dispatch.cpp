#include "externals/framework/Framework.h"
#include "kesbase/bridge/DesignHelpers.h"

namespace kes::ext {

namespace {
constexpr const char* kRefusedText = "Invalid function index.";
constexpr const char* kCannotInitialise = "Cannot initialize library.";
constexpr const char* kSessionHandleText = "Invalid session handle '%s'";

RuntimeCallback s_currentCallback = nullptr;
}  // namespace

RuntimeCallback currentCallback() {
    return s_currentCallback;
}

bool dispatchCommand(int16_t command, RuntimeCallback cb) {
    s_currentCallback = cb;
    if (!moduleAttached()) fail(kRefusedCode, kCannotInitialise);
    const auto handlers = kCommandTable.handlers;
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
