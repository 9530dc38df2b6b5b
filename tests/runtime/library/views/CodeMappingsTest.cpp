/*
 * Checks the code mappings with fixed pairs of input and expected result, one call at a time and
 * with no library or other shared state. The choice pairs also cover the values 4 and -1, which
 * give 0 just as 1 does.
 */
#include "runtime/library/views/CodeMappings.h"

#include <gtest/gtest.h>

namespace pardo::code_mapping {
namespace {

TEST(CodeMappings, FormatCodes) {
    const std::pair<uint8_t, int> dates[] = {{0, 1}, {17, 2}, {2, 3}, {6, 4}, {7, 5}, {12, 6}, {27, 8}};
    for (const auto& [subtype, code] : dates) EXPECT_EQ(dateFormatCode(subtype), code) << int(subtype);
    const std::pair<uint8_t, int> numbers[] = {{254, 0}, {0x22, 4}, {0x25, 3}, {3, 9}, {0, 6},
                                               {9, 5},   {8, 13},   {14, 16},  {31, 5}};
    for (const auto& [subtype, code] : numbers) EXPECT_EQ(numberFormatCode(subtype), code) << int(subtype);
    const std::pair<int32_t, int> choices[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& [value, code] : choices) EXPECT_EQ(choiceCode(value), code) << value;
}

TEST(CodeMappings, PropertiesAndRectangles) {
    for (const int16_t property : {443, 500, 724, 725}) {
        EXPECT_TRUE(isTextValuedProperty(property));
        EXPECT_EQ(propertyValueType(property), DataType::Character);
    }
    EXPECT_FALSE(isTextValuedProperty(444));
    EXPECT_EQ(propertyValueType(444), DataType::Untyped);

    // Top 1, left 2, bottom 3, right 4 as stored big-endian.
    const uint8_t stored[] = {0, 1, 0, 2, 0, 3, 0, 4};
    // The bytes go in unconverted, so the call has to fix the byte order and also swap each pair:
    // 1, 2, 3, 4 in storage come out as 2, 1, 4, 3, with left ahead of top.
    std::array<uint16_t, 4> values{};
    std::memcpy(values.data(), stored, sizeof stored);
    rectFromBigEndian(values);
    EXPECT_EQ(values, (std::array<uint16_t, 4>{2, 1, 4, 3}));
}

}  // namespace
}  // namespace pardo::code_mapping
