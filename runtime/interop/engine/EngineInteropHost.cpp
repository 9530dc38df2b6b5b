#include "runtime/interop/engine/EngineInteropHost.h"

#include "runtime/foundation/core/Host.h"
#include "runtime/interop/CallFrame.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/execution/ExecutionState.h"

namespace pardo::interop {

std::optional<ItemRef> EngineInteropHost::findItem(const ItemScope& scope, std::string_view name) {
    if (std::optional<ItemRef> item = itemNames().findItemByName(scope, name, {})) return item;
    return itemNames().resolveItemName(scope, name);
}

bool EngineInteropHost::flag() {
    return execution().commandFlag;
}

bool EngineInteropHost::evaluate(std::string_view calculation, Value& result) {
    const CallFrame* frame = callFrames().current();
    const ItemScope scope = frame ? frame->scope : ItemScope{};
    MemHandle tokens;
    const TextError error = tokenizeParameter(scope, kindByte(ParameterKind::Calculation), calculation, tokens);
    if (error.code != ErrorCode::None) {
        result.setText("");
        return false;
    }
    const Calculation tokenized{static_cast<CalculationKind>(kindByte(ParameterKind::Calculation)), tokens.bytes()};
    evaluator().evaluateParameter(currentItems(), scope, tokenized, result);
    result.makeOwned();
    return true;
}

bool EngineInteropHost::userBroke() {
    return host().checkUserBreak(true);
}

}  // namespace pardo::interop
