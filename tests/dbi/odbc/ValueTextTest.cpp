#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "dbi/odbc/values/DateTimeText.h"
#include "dbi/odbc/values/NumericText.h"

namespace dqodbc {
namespace {

const std::string kRefused = "refused";

TEST(NumericText, ReadsDecimalsExactly) {
    const std::tuple<std::string, std::string, int> cases[] = {
        {"  -0012.500 ", "-12.5", 3},
        {"1,500", "1.5", 2},
        {"100", "100", 3},
        {"+.05", "0.05", 2},
        {"1e5", "100000", 6},
        {"-12.5E-3", "-0.0125", 4},
        {"", "0", 1},
        {"0e999", "0", 1},
        {"664613997892457936451903530140172287", "664613997892457936451903530140172287", 36},
        {"664613997892457936451903530140172288", kRefused, 0},  // 2 to the power of 119
        {"1e-39", kRefused, 0},
        {"1e40", kRefused, 0},
        {"abc", kRefused, 0},
        {"1.2.3", kRefused, 0},
        {"1e", kRefused, 0},
        {"-.", kRefused, 0},
    };
    for (const auto& [text, expected, precision] : cases) {
        SQL_NUMERIC_STRUCT number{};
        std::string written;
        textToNumeric(text, number) ? numericToText(number, written) : void(written = kRefused);
        EXPECT_EQ(written, expected) << text;
        EXPECT_EQ(number.precision, precision) << text;
    }
}

TEST(NumericText, WritesEveryStructure) {
    const std::pair<SQL_NUMERIC_STRUCT, std::string> cases[] = {
        {{5, 2, 0, {0x39, 0x30}}, "-123.45"},
        {{2, 1, 1, {15, 0xFF}}, "1.5"},  // a byte that two digits cannot reach
        {{3, 2, 1, {0}}, "0.00"},
        {{0, 2, 1, {7}}, "0"},
        {{3, -2, 1, {7}}, "700"},
        {{38, 2, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}}, "1701411834604692317316873037158841057.28"},
    };
    for (const auto& [number, expected] : cases) {
        std::string text;
        numericToText(number, text);
        EXPECT_EQ(text, expected);
    }
}

TEST(NumericText, KeepsFixedDecimalsOnlyWhereTheyHoldTheValue) {
    const std::tuple<double, int, std::string> cases[] = {
        {1.5, 15, "1.500000000000000"}, {0.1, 7, "0.1000000"}, {0.123456789, 7, "0.123456789"},
        {1e-20, 15, "1e-20"},           {1e300, 15, "1e+300"},
    };
    for (const auto& [value, decimals, expected] : cases) {
        std::string text;
        doubleToText(value, decimals, text);
        EXPECT_EQ(text, expected);
    }
}

TEST(DateTimeText, ReadsWholeTimestampsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"2005-01-31 10:20:30.250", "2005-01-31 10:20:30.250"},
        {"2005/01/31T10:20:30.5", "2005-01-31 10:20:30.500"},
        {"2005-01-31 10:20:30.0001", "2005-01-31 10:20:30.000100"},
        {"2005-01-31 10:20:30.123456789", "2005-01-31 10:20:30.123456789"},
        {"0987-01-31 10:20", "0987-01-31 10:20:00.000"},
        {"2005-01-31", "2005-01-31 00:00:00.000"},
        {"2005-01-31 10:20:30+02", kRefused},
        {"2005-01-31 10:20:30.1234567891", kRefused},
        {"2005-01-31 10:61:00", kRefused},
        {"31.01.2005", kRefused},
        {"2005-01", kRefused},
    };
    for (const auto& [text, expected] : cases) {
        std::string written;
        const auto timestamp = textToTimestamp(text);
        if (timestamp) timestampToText(*timestamp, written);
        EXPECT_EQ(timestamp ? written : kRefused, expected) << text;
    }
}

}  // namespace
}  // namespace dqodbc
