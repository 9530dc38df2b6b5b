#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// The named constants of the language. Constant n is resource text 27000 + n, "name:value:...", which may have a
/// prefix that ends in "~".
namespace pardo {

/// The constants of one group, such as the colours, both ends included.
struct ConstantRange {
    int first = 0;
    int last = 0;
};

/// The value of a constant that does not exist.
constexpr int32_t kMissingConstant = -999;

std::string_view constantNameOf(int constant);
int32_t constantValueOf(int constant);

/// The lowest match; names are compared without regard to case.
std::optional<int> findConstantByName(ConstantRange range, std::string_view name);
std::optional<int> findConstantByValue(ConstantRange range, int32_t value);

}  // namespace pardo
