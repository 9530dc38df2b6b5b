#pragma once

#include "runtime/methods/execution/MethodExecution.h"

namespace pardo::interop {

/// The method engine's evaluation host with the externals behind it: a calculation's external function is found by
/// its id in the externals' registry and called there, reading its arguments from the calculation and giving its
/// result back to it.
class ExternalFunctionsHost final : public EngineEvaluationHost {
public:
    std::optional<std::string> externalEntry(int32_t id) override;
    ErrorCode invokeExternal(const ItemScope& scope, std::string_view entry) override;
};

}  // namespace pardo::interop
