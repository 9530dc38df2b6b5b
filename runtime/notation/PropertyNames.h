#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pardo::paths {

/// The codes that every item answers, in the order in which name searches try them.
inline constexpr std::array<int16_t, 38> kCommonProperties = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 12, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 42, 47, 40, 41, 44, 45, 46, 49, 50, 51, 53, 52, 830,
};
std::span<const int16_t> commonProperties();

/// A class's property list: the common codes followed by its own.
template <size_t N>
constexpr std::array<int16_t, kCommonProperties.size() + N> withCommonProperties(const std::array<int16_t, N>& own) {
    std::array<int16_t, kCommonProperties.size() + N> list{};
    for (size_t i = 0; i < kCommonProperties.size(); ++i) list[i] = kCommonProperties[i];
    for (size_t i = 0; i < N; ++i) list[kCommonProperties.size() + i] = own[i];
    return list;
}
/// Every property code that has a name, in ascending order.
std::span<const int16_t> allProperties();

/// The name of property n, with its "$"; empty when the code has none.
std::string_view propertyName(int16_t code);
/// The text after the first ":" of the property's text.
std::string_view propertyDescriptionText(int16_t code);
/// The first code of the list whose name equals the text, ignoring case; 0 when none does.
int16_t findPropertyByName(std::span<const int16_t> properties, std::string_view name);
int16_t findCommonPropertyByName(std::string_view name);
bool isRootName(std::string_view name);
bool isProperty13Name(std::string_view name);

}  // namespace pardo::paths
