#include "runtime/interop/engine/ExternalFunctions.h"

#include "base/protocol/ExternalProtocol.h"
#include "runtime/interop/CallFrame.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/methods/evaluation/BuiltinFunctions.h"

namespace pardo::interop {

namespace {

namespace field = external::field;

/// The arguments of the external function call that the evaluator is running, as the callback reads them.
class CalculationArguments final : public CallParameters {
public:
    int count() const override {
        Value value;
        externalParameterAccess(field::kParameterCount, value, kAsStored, nullptr);
        return static_cast<int>(value.getInt());
    }
    void read(int parameter, Value& value) override {
        externalParameterAccess(field::kParameterCount + parameter, value, kAsStored, nullptr);
    }
    std::optional<ItemRef> item(int parameter) const override {
        Value ignored;
        ItemRef item;
        externalParameterAccess(field::kParameterCount + parameter, ignored, kReferenceType, &item);
        return item.isEmpty() ? std::nullopt : std::optional<ItemRef>(item);
    }

private:
    /// The value type that asks for an argument's item instead of its value.
    static constexpr int kReferenceType = 240;
    /// Any type outside the text types: the value as the calculation holds it.
    static constexpr int kAsStored = 0;
};

}  // namespace

std::optional<std::string> ExternalFunctionsHost::externalEntry(int32_t id) {
    if (id <= 0) return std::nullopt;
    const DllFunction* entry = dllRegistry().findById(static_cast<uint32_t>(id), Numbering::FunctionList);
    if (!entry) return std::nullopt;
    return entry->commandName.empty() ? entry->exportName : entry->commandName;
}

ErrorCode ExternalFunctionsHost::invokeExternal(const ItemScope& scope, std::string_view entry) {
    CalculationArguments arguments;
    Value result;
    result.setText("");
    CallFrame frame;
    frame.scope = scope;
    frame.functionParameters = &arguments;
    frame.functionResult = &result;
    dllRegistry().callByName({entry, external::Message::Execute, &frame, true, CallKind::Plain, nullptr});
    externalParameterAccess(field::kResult, result, 0, nullptr);
    return ErrorCode::None;
}

}  // namespace pardo::interop
