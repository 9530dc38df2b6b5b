/*
 * Checks the option keyword table from four sides: spelling by code, the walk over every spelling,
 * matching at the start of a text, and whether a value may or must follow. Codes link the four, so
 * a change to the table can show up in several tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/foundation/text/OptionKeywords.h"

namespace pardo {
namespace {

TEST(OptionKeywords, SpellingsAndShortForms) {
    struct Case {
        int code;
        std::string_view spelling;
        std::string_view shortForm;
    };
    // CENTRED has E as its short form, since C belongs to COLOUR. Codes without a keyword,
    // negative ones included, give empty texts.
    const Case cases[] = {
        {2, "COLOUR", "C"}, {18, "CENTRED", "E"}, {19, "HELP", "?"}, {0, "", ""}, {50, "", ""}, {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(optionKeywordSpelling(c.code), c.spelling) << c.code;
        EXPECT_EQ(optionKeywordSpelling(c.code, true), c.shortForm) << c.code;
    }
}

TEST(OptionKeywords, TheWalkFollowsTheTableAndItsSpellings) {
    OptionKeywordIterator at;
    std::string_view spelling;
    int code = 0;
    std::vector<std::string> walked;
    // The iterator holds the position, so one loop sees a code again for each further spelling.
    while (nextOptionKeywordSpelling(at, spelling, code, true))
        walked.push_back(std::to_string(code) + ":" + std::string(spelling));
    ASSERT_GE(walked.size(), 4u);
    // The table begins with 11 and 13; codes 40 and 41 are no options; 4 comes last with both of its spellings.
    EXPECT_EQ(walked.front(), "11:WIDTH");
    EXPECT_EQ(walked[1], "13:LEFT");
    EXPECT_EQ(walked[walked.size() - 2], "4:TEXTCOLOUR");
    EXPECT_EQ(walked.back(), "4:TEXTCOLOR");
    for (const std::string& entry : walked) EXPECT_TRUE(isOptionKeyword(std::stoi(entry))) << entry;
}

TEST(OptionKeywords, AMatchIsTheFirstSpellingTheTextBeginsWith) {
    struct Case {
        std::string_view text;
        int code;  ///< 0: none
        size_t length;
    };
    // Case is ignored and whatever follows the keyword stays unread: "TextColor kRed" gives code 4
    // and length 9, the length of TEXTCOLOR.
    const Case cases[] = {
        {"title 'Orders'", 10, 5}, {"TextColor kRed", 4, 9}, {"colour kRed", 2, 6},
        {"notin (1,2)", 29, 5},    {"in (1,2)", 28, 2},      {"sideways", 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<OptionKeywordMatch> match = matchOptionKeyword(c.text);
        if (c.code == 0) {
            EXPECT_FALSE(match) << c.text;
            continue;
        }
        // Must stop the test here, because the next lines dereference the match.
        ASSERT_TRUE(match) << c.text;
        EXPECT_EQ(match->code, c.code) << c.text;
        EXPECT_EQ(match->length, c.length) << c.text;
    }
}

TEST(OptionKeywords, WhichTakeAndWhichNeedAValue) {
    EXPECT_TRUE(optionKeywordTakesValue(19));
    EXPECT_FALSE(optionKeywordTakesValue(16));  // MODAL stands alone
    EXPECT_FALSE(optionKeywordTakesValue(22));
    EXPECT_TRUE(optionKeywordNeedsValue(20));
    // HELP, code 19, may take a value yet can stand without one.
    EXPECT_FALSE(optionKeywordNeedsValue(19));
    EXPECT_FALSE(isOptionKeyword(5));
    EXPECT_FALSE(isOptionKeyword(40));
}

}  // namespace
}  // namespace pardo
