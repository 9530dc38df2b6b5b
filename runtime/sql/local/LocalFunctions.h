#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::sql {

/// A call of one of the runtime's functions in a local SQL value, such as UPP(Name): translated once, with a
/// placeholder for each argument, and then run for each row over the values that the arguments have there.
class LocalFunction {
public:
    /// Translates the call; false when the runtime has no function of that name that takes so many arguments.
    bool translate(std::string_view name, size_t argumentCount);
    /// The function's result for these argument values. Requires translate().
    Value call(std::span<const Value> arguments) const;
    /// What the function gives, as the resource texts of date, number and text functions list it.
    TypeDesc resultType() const { return m_type; }

private:
    MemHandle m_tokens;
    TypeDesc m_type;
};

}  // namespace pardo::sql
