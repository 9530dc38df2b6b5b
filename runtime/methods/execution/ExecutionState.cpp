#include "runtime/methods/execution/ExecutionState.h"

#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

RuntimeError lastError;

}  // namespace

ExecutionState& execution() {
    static ExecutionState state;
    return state;
}

void setRuntimeError(int32_t number, std::string_view text) {
    lastError.number = number;
    if (text.empty() && number >= kStandardErrorBase) {
        lastError.text = resourceText(TextId{number - kStandardErrorBase});
    } else {
        lastError.text = text;
    }
    execution().raisedError = number;
    execution().commandsSinceError = 0;
}

const RuntimeError& currentRuntimeError() {
    return lastError;
}

bool errorItemsExpired() {
    return execution().commandsSinceError > 0;
}

void keepErrorItems() {
    execution().commandsSinceError = 0;
}

}  // namespace pardo
