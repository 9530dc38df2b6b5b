#include <algorithm>
#include <cstdint>
#include <limits>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/parse/script/natives/Natives.h"

namespace kes::natives {
namespace {

constexpr int32_t kScriptLogCode = 437;

void writeEntry(ScriptCall& call, const char* function, eLogType type) {
    const KesString message = call.text(0);
    if (type == eLogType::Error) call.engine().setError(message);
    call.setResult(CKesObject::write("Script", __FILE__, __LINE__, function, type, kScriptLogCode, "%s", message));
}

NativeBody logAs(const char* function, eLogType type) {
    return [=](ScriptCall& call) { writeEntry(call, function, type); };
}

void tracelevel(ScriptCall& call) {
    constexpr double kLimit = std::numeric_limits<int16_t>::max();
    const double level = call.requireNumber(0);
    CKesInstance::setTraceLevel(level > 0 ? static_cast<int>(std::min(level, kLimit)) : 0);
    call.setResult(nullptr);
}

/// A script that has asked for the error has dealt with it.
void errortext(ScriptCall& call) {
    call.setResult(call.engine().getLastErrorText());
    call.engine().clearError();
}

}  // namespace

Table logFunctions() {
    return {
        {"uError", logAs("error", eLogType::Error), {1}},
        {"uWarning", logAs("warning", eLogType::Warn), {1}},
        {"uInfo", logAs("info", eLogType::Info), {1}},
        {"uTrace", logAs("trace", eLogType::Trace1), {1}},
        {"uTracelevel", tracelevel, {1}},
        {"uErrortext", errortext},
    };
}

}  // namespace kes::natives
