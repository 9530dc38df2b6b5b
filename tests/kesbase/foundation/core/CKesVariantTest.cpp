/*
 * Checks that a variant keeps its value as text, whatever type it was made from, and derives
 * numbers and the null state from there.
 */
#include "kesbase/foundation/core/CKesVariant.h"

#include <gtest/gtest.h>

namespace {

TEST(CKesVariant, HoldsEverythingAsText) {
    struct Case {
        CKesVariant value;
        const char* utf8;
        bool null = false;
    };
    // The largest 32-bit value is written as -1, yet the next test reads it back unchanged. A lone
    // byte E4 is no valid UTF-8 and is read as a single-byte character.
    const Case cases[] = {
        {{}, "", true},
        {0, "0"},
        {4294967295U, "-1"},
        {uint64_t{5'000'000'000}, "5000000000"},
        {1234567.0, "1.23457e+06"},
        {static_cast<const char*>(nullptr), "", true},
        {static_cast<const void*>(nullptr), "0x0", true},
        {KesString::null(), "", true},
        {"\xE4", "ä"},
        {std::string("ä"), "ä"},
        {std::string("\xE4"), "ä"},
    };
    for (const auto& [value, utf8, null] : cases) {
        EXPECT_EQ(value.getLogStr().toUtf8(), utf8);
        EXPECT_EQ(value.isNull(), null) << utf8;
    }
}

TEST(CKesVariant, ConvertsToNumbers) {
    EXPECT_EQ(static_cast<int>(CKesVariant(" -12 apples")), -12);
    EXPECT_EQ(static_cast<uint32_t>(CKesVariant(4294967295U)), 4294967295U);

    CKesVariant value = "007";
    EXPECT_TRUE(value.isNumber());
    // The set type overrules what the text looks like, but a copy does not take it over. Setting
    // null keeps the text.
    value.setType(EVARIANTTYPE::Text);
    EXPECT_FALSE(value.isNumber());
    CKesVariant copy = value;
    EXPECT_TRUE(copy.isNumber());
    copy.setNull();
    EXPECT_FALSE(copy.isNumber());
    EXPECT_EQ(copy.getLogStr(), "007");
}

}  // namespace
