#include "kesbase/foundation/text/Numbers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

TEST(Numbers, ParsesWholeTextsOnly) {
    EXPECT_EQ(kes::parseInteger<int>("+12"), 12);
    EXPECT_EQ(kes::parseDouble("-1.5e2"), -150.0);
    for (const char* text : {"", "+", "+-1", " 1", "1 ", "1,5", "nan", "inf", "1e999"}) {
        EXPECT_FALSE(kes::parseInteger<int>(text) || kes::parseDouble(text)) << text;
    }
    EXPECT_FALSE(kes::parseInteger<uint8_t>("256"));
}

TEST(Numbers, ReadsLeadingNumbers) {
    EXPECT_EQ(kes::leadingInteger(" \t-12.7kg"), -12);
    EXPECT_EQ(kes::leadingInteger("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(kes::leadingDouble(" +.5e1x"), 5.0);
    EXPECT_EQ(kes::leadingDouble("Nancy"), 0.0);
    EXPECT_EQ(kes::leadingDouble("1e-999"), 0.0);
    EXPECT_EQ(kes::leadingDouble("-1e999"), std::numeric_limits<double>::lowest());
}

TEST(Numbers, RecognisesNumericTexts) {
    for (const char* text : {"12", "-3.5", "+.5", "1.", "007", ".5.5"}) EXPECT_TRUE(kes::isNumericText(text)) << text;
    for (const char* text : {"", "+", "-.", "1e5", "1,5", " 1", "1.2.3"})
        EXPECT_FALSE(kes::isNumericText(text)) << text;
}

TEST(Numbers, FormatsAsPrintfDoes) {
    for (const double value : {0.0, 0.5, -1234567.891, 1e-7, 9.9e19, -1.7e308}) {
        std::string text;
        kes::appendGeneral(value, kes::kDefaultPrecision, text);
        kes::appendFixed(value, 2, text);
        EXPECT_EQ(text, fmt::format("{:g}{:.2f}", value, value));
    }
    std::string text;
    kes::appendInteger(INT64_MIN, text);
    kes::appendDouble(0.1, text);
    EXPECT_EQ(text, "-92233720368547758080.1");
}

}  // namespace
