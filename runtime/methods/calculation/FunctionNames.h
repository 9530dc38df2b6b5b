#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pardo {

/// The codes of the built-in functions that calculations store, and the names that the resource texts give them.
namespace function_code {
inline constexpr uint8_t kExternal = 84;
inline constexpr uint8_t kFirstFieldList = 87;  ///< 87 to 91 take a field list as their one argument
inline constexpr uint8_t kFieldListForSort = 90;
inline constexpr uint8_t kLastFieldList = 91;
inline constexpr uint8_t kStoredAs91 = 100;  ///< 91 reads as "[", so it is stored as this
}  // namespace function_code

/// A function's place in the token stream: what it allows between its brackets.
struct FunctionRules {
    int separators = 0;  ///< argument separators allowed
    bool unlimited = false;
};

/// The code of the function with exactly this name, in any case; 91 is given as 100.
std::optional<uint8_t> exactFunctionCode(std::string_view name);
/// The first function, in list order, whose name contains this one.
std::optional<uint8_t> partialFunctionCode(std::string_view name);
/// The list entry of a stored code (100 for 91), in upper case; empty for a code without a function.
std::string_view functionName(uint8_t code);
FunctionRules functionRules(uint8_t code);

}  // namespace pardo
