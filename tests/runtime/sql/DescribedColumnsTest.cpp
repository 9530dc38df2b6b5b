/*
 * Feeds the described properties of one column to a DescribedColumns and checks what it derives
 * from them: the width for display and the type for storage. Properties arrive one at a time under
 * a number: 1 is the name, 2 the type name, 3 the length, 4 the scale and 6 the text that may hold
 * a width. Each case works on a new object, so nothing carries over from the case before.
 */
#include "runtime/sql/DescribedColumns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pardo::sql {
namespace {

// One column as a server might describe it; an empty expected value means that no width is taken
// from the text.
struct WidthCase {
    const char* typeName;
    const char* length;
    const char* width;
    std::optional<int> expected;
};

TEST(DescribedColumnsTest, ADisplayWidthFollowsItsWordAndKeepsWideTextColumnsNarrow) {
    const WidthCase cases[] = {
        {"INTEGER", "", "WIDTH 12", 12},
        {"INTEGER", "", "display 1 2", 12},   // without case, and blanks among the digits
        {"INTEGER", "", "WIDTH 99999", 999},  // digits that would pass 1000 are not read
        {"CHAR", "200", "WIDTH 120", 75},     // a long text column shows in at most 75 characters
        {"CHAR", "100", "WIDTH 120", 120},    // a column narrower than its width keeps the width
        {"CHAR", "50", "WIDTH 60", 60},
        {"SERIAL", "", "WIDTH 12", std::nullopt},  // sequence columns take no width
        {"INTEGER", "", "12", std::nullopt},
        {"INTEGER", "", "WIDTH", std::nullopt},
        {"INTEGER", "", "WIDTH 1x", std::nullopt},
    };
    for (const WidthCase& test : cases) {
        DescribedColumns columns(ItemScope{}, DescribeOptions{});
        columns.describeColumnProperty(1, 1, "c");
        columns.describeColumnProperty(1, 2, test.typeName);
        columns.describeColumnProperty(1, 3, test.length);
        columns.describeColumnProperty(1, 6, test.width);
        EXPECT_EQ(columns.displayWidth(1), test.expected) << test.typeName << " " << test.length << " " << test.width;
    }
}

TEST(DescribedColumnsTest, AFloatingNumberKeepsItsDecimalsUnlessItsScaleNamesSomeAndIsStoredInFullSize) {
    // A FLOAT with scale 3 gets exactly 3 decimals, while an empty scale or one of 44 leaves it
    // floating. Only the DECIMAL case carries the storage flag beside its decimals: 32 | 2 makes
    // 34.
    struct TypeCase {
        const char* typeName;
        const char* scale;
        TypeDesc expected;
    };
    constexpr uint8_t kFloating = 24;
    constexpr uint8_t kShortStorage = 32;
    const TypeCase cases[] = {
        {"DOUBLE PRECISION", "", {DataType::Number, kFloating, 0}},
        {"FLOAT", "", {DataType::Number, kFloating, 0}},
        {"FLOAT", "3", {DataType::Number, 3, 0}},
        {"FLOAT", "44", {DataType::Number, kFloating, 0}},
        {"DECIMAL", "2", {DataType::Number, kShortStorage | 2, 0}},
    };
    for (const TypeCase& test : cases) {
        DescribedColumns columns(ItemScope{}, DescribeOptions{});
        columns.describeColumnProperty(1, 1, "c");
        columns.describeColumnProperty(1, 2, test.typeName);
        columns.describeColumnProperty(1, 4, test.scale);
        EXPECT_EQ(columns.definitions().getType(1), test.expected) << test.typeName << " " << test.scale;
    }
}

}  // namespace
}  // namespace pardo::sql
