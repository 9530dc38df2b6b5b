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

/// The fields of constant n's text "name:value:display text:description"; a missing field is empty.
std::string_view constantNameOf(int constant);
int32_t constantValueOf(int constant);
/// How a value of the constant shows as text.
std::string_view constantDisplayText(int constant);
std::string_view constantDescription(int constant);
/// Whether constant n has a text.
bool isConstant(int constant);
/// The next constant after n that has a text.
std::optional<int> nextConstant(int constant);

/// The lowest match; names are compared without regard to case.
std::optional<int> findConstantByName(ConstantRange range, std::string_view name);
std::optional<int> findConstantByValue(ConstantRange range, int32_t value);
/// The lowest constant of the range whose display text is the text, ignoring case.
std::optional<int> findConstantByDisplayText(ConstantRange range, std::string_view text);
/// The next constant after n whose name is the text or, unless `exact`, begins with it; ignoring case.
std::optional<int> findNextConstantByName(std::string_view name, int after, bool exact);

}  // namespace pardo
