/*
 * Checks how a text such as C1R2 is read as a column and a line of a list, with the two parts in
 * either order and in either case, and which texts are refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "runtime/notation/ListItems.h"

namespace pardo::paths {
namespace {

TEST(CellReference, NamesAColumnAndALineInEitherOrder) {
    struct Case {
        std::string_view text;
        std::optional<std::pair<int16_t, int32_t>> place;
    };
    // Columns go from 1 to 400 and lines from 1 to 2147483647, the largest int32_t. The table
    // therefore tries each limit and the number just beyond it, and 0 for both parts.
    const Case cases[] = {
        {"C1R2", std::pair<int16_t, int32_t>{1, 2}},
        {"r2c1", std::pair<int16_t, int32_t>{1, 2}},
        {"C400R2147483647", std::pair<int16_t, int32_t>{400, 2147483647}},
        {"C012R07", std::pair<int16_t, int32_t>{12, 7}},
        {"C1", std::nullopt},
        {"R1", std::nullopt},
        {"C0R1", std::nullopt},
        {"C1R0", std::nullopt},
        {"C401R1", std::nullopt},
        {"C1R2147483648", std::nullopt},
        {"C1C2R1", std::nullopt},
        {"1C1R1", std::nullopt},
        {"C1R1x", std::nullopt},
        {"C 1R1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, place] : cases) {
        const std::optional<CellPlace> found = parseCellReference(text);
        ASSERT_EQ(found.has_value(), place.has_value()) << text;
        // A refused text has no place to compare, and the assertion above has already confirmed
        // that a refusal was expected.
        if (!found) continue;
        EXPECT_EQ(found->column, place->first) << text;
        EXPECT_EQ(found->line, place->second) << text;
    }
}

}  // namespace
}  // namespace pardo::paths
