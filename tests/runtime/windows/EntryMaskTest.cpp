#include <gtest/gtest.h>

#include "runtime/fields/EntryMask.h"

namespace pardo {
namespace {

TEST(EntryMask, PutsInLiteralsAndChecksEachPosition) {
    struct Case {
        const char* mask;
        const char* text;
        bool valid;
        const char* made;  // or, for a refusal, the message's number as text
    };
    const Case cases[] = {
        {"(999) 999-9999", "0123456789", true, "(012) 345-6789"},
        {"(999) 999-9999", "(012) 345-6789", true, "(012) 345-6789"},
        {"(999) 999-9999", "012345", false, "16120"},  // too few digits
        {"9999", "12a4", false, "16120"},
        {"AA-99", "ab12", true, "ab-12"},
        {">AA-99", "ab12", true, "AB-12"},
        {"A9A 9A9", "K1A0B1", true, "K1A 0B1"},
        {"99##", "12", true, "12"},  // optional digits may be left out
        // Optional positions before required ones stay empty as far as the rest of the text needs.
        {"##9%", "5", true, "5%"},
        {"##9%", "50%", true, "50%"},
        {"##9%", "100%", true, "100%"},
        {"#######9.99", "5.00", true, "5.00"},
        {"#######9.99", "1234.5", false, "16120"},
        {"?A", "b", true, "b"},
        {"999", "1234", false, "16123"},
        {"A?", "1", false, "16121"},
        {"X*", "", true, ""},           // an empty text always passes
        {"\\9XX", "9ab", true, "9ab"},  // an escaped 9 is a literal
        {"\\9XX", "ab", true, "9ab"},
        {">A<A", "xY", true, "Xy"},
    };
    for (const Case& c : cases) {
        const EntryMask::Outcome outcome = EntryMask(c.mask).check(c.text);
        EXPECT_EQ(outcome.valid, c.valid) << c.mask << " " << c.text;
        if (c.valid)
            EXPECT_EQ(outcome.text, c.made) << c.mask << " " << c.text;
        else
            EXPECT_EQ(std::to_string(static_cast<int>(outcome.message)), c.made) << c.mask << " " << c.text;
    }
}

TEST(EntryMask, TellsWhyAMaskTextCannotBeStored) {
    struct Case {
        std::string mask;
        int problem;  // the message's number; 0 for a mask that can be stored
    };
    const Case cases[] = {
        {"", 0},
        {"(999) 999-9999", 0},
        {"\\\\9", 0},  // an escaped backslash, then a digit
        {"99\\", 16134},
        {"99\\\\\\", 16134},
        {"()-", 16135},
        {">\\9", 16135},  // the 9 is escaped, so nothing is left to type
        {std::string(80, '9'), 0},
        {std::string(81, '9'), 16133},
    };
    for (const Case& c : cases) {
        const std::optional<TextId> problem = EntryMask::problemOf(c.mask);
        EXPECT_EQ(problem ? static_cast<int>(*problem) : 0, c.problem) << c.mask;
        EXPECT_EQ(validateMaskText(c.mask).has_value(), c.problem != 0) << c.mask;
    }
}

}  // namespace
}  // namespace pardo
