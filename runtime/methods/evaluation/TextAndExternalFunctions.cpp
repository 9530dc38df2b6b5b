/*
 * Evaluates a text as a calculation, and calls external functions while serving their requests for
 * arguments. callExternalFunction notes in s_externalCall which stack levels hold the arguments
 * and the result; while it runs, externalParameterAccess reads and writes those levels by field
 * number. Both functions take their first argument at the call's level and leave the result there.
 */
#include <string>

#include "runtime/foundation/text/CharMap.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/evaluation/EvaluationHost.h"
#include "runtime/methods/evaluation/FunctionSupport.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"

namespace pardo {
namespace {

constexpr uint8_t kTokenFormMark = 1;
constexpr uint8_t kEvaluateAndKeep = 83;

/// The external function call under way, which its engine callback serves.
struct ExternalCall {
    int firstArgument = 0;
    int lastArgument = 0;
    int resultLevel = 0;
    bool running = false;
};
ExternalCall s_externalCall;

constexpr int kResultField = 202;
constexpr int kZeroField = 201;
constexpr int kCountField = 210;
constexpr int kFirstArgumentField = 211;
constexpr int kReferenceType = 240;
constexpr int kFirstTextType = 1;
constexpr int kLastTextType = 2;

}  // namespace

ErrorCode evaluateText(FunctionCall& call) {
    Value& result = call.result();
    // The item is copied before the source is cleared, since the pointer leads into the stack's
    // own storage, which the nested evaluation shares.
    const ItemRef* source = call.stack.source(call.level);
    const std::optional<ItemRef> origin = source ? std::optional<ItemRef>(*source) : std::nullopt;
    call.stack.clearSource(call.level);
    std::string text(result.textPointer());
    if (text.empty()) {
        result.setText("");
        return ErrorCode::None;
    }
    // The calculation only views bytes held by text or tokens, so both must live until the
    // evaluation is over.
    MemHandle tokens;
    Bytes calculation;
    if (static_cast<uint8_t>(text.front()) == kTokenFormMark) {
        calculation = asBytes(std::string_view(text).substr(1));
    } else {
        const TextError error =
            tokenizeParameter(call.evaluator.scope(), kindByte(ParameterKind::Calculation), text, tokens);
        if (error.code != ErrorCode::None) return evaluation_error::kBadCalculation;
        calculation = tokens.bytes();
        if (call.entry.code == kEvaluateAndKeep && origin) {
            // The mark goes in front of the stored tokens, so the next evaluation of this item
            // takes the branch above and skips the tokenizing.
            std::string kept(1, static_cast<char>(kTokenFormMark));
            kept += std::string_view(reinterpret_cast<const char*>(calculation.data()), calculation.size());
            call.evaluator.items().setItemValue(*origin, Value::ofText(kept));
        }
    }
    ExtendedValue nested;
    evaluateParameterOfKind(call.evaluator.items(), call.evaluator.scope(), kindByte(ParameterKind::Calculation),
                            calculation, DataType::AsStored, 0, nested);
    result = nested;
    return ErrorCode::None;
}

ErrorCode callExternalFunction(FunctionCall& call) {
    Value& result = call.result();
    const int32_t id = result.getInt();
    result.setText("");
    if (id <= 0) return ErrorCode::None;
    const std::optional<std::string> entry = evaluationHost().externalEntry(id);
    if (!entry) return ErrorCode::None;
    // The outer call is put back afterwards, as an external function may lead to another one
    // before it returns. With level 2 and depth 4, the arguments are levels 3 and 4, and the
    // result goes to level 2.
    const ExternalCall outer = s_externalCall;
    s_externalCall = {call.level + 1, call.stack.depth(), call.level, true};
    const ErrorCode error = evaluationHost().invokeExternal(call.evaluator.scope(), *entry);
    s_externalCall = outer;
    return error;
}

void externalParameterAccess(int field, Value& value, int type, ItemRef* item) {
    ValueStack& stack = valueStack();
    const ExternalCall& running = s_externalCall;
    if (!running.running) return value.setText("");
    if (field == kResultField) {
        stack.value(running.resultLevel) = value;
        stack.value(running.resultLevel).makeOwned();
        return;
    }
    if (field == kZeroField) return value.setInt(0);
    if (field == kCountField) return value.setInt(running.lastArgument - running.firstArgument + 1);
    // With arguments at levels 3 and 4, field 211 gives level 3, 212 gives level 4, and 213 lies
    // beyond the last and gives an empty text.
    const int level = running.firstArgument + field - kFirstArgumentField;
    if (field < kFirstArgumentField || level > running.lastArgument) return value.setText("");
    if (type == kReferenceType) {
        if (item) *item = stack.source(level) ? *stack.source(level) : ItemRef();
        return;
    }
    value = stack.value(level);
    if (type >= kFirstTextType && type <= kLastTextType && outboundMap().isActive()) outboundMap().convertValue(value);
}

}  // namespace pardo
