#include <gtest/gtest.h>

#include "runtime/devtools/editor/DataLiteral.h"

namespace pardo {
namespace {

DataBlock blockOf(std::initializer_list<uint8_t> bytes) {
    DataBlock block;
    size_t n = 0;
    for (const uint8_t byte : bytes) block.bytes[n++] = byte;
    return block;
}

TEST(DataLiteral, DecodesTheCountAndBytesBetweenTheMarkers) {
    struct Case {
        std::string_view text;
        std::vector<uint8_t> expected;  // count first
    };
    const Case cases[] = {
        {R"~((a,"DATA(0301020F)"))~", {3, 1, 2, 15}},
        {R"~((a,"DATA(05AB)"))~", {1, 0xAB}},                   // the count is capped by the bytes decoded
        {R"~((a,"DATA(0201x2)"))~", {1, 1}},                    // decoding stops at a character that is no digit
        {R"~((a,"DATA(02ab12)"))~", {0}},                       // lower-case letters are no digits
        {R"~(a,"DATA(0101)")~", {0}},                           // no "(" in front: not decoded
        {R"~((a,b))~", {0}},                                    // no opening marker: the block starts empty
        {R"~(("DATA(0201FF)"x)"DATA(0111)"))~", {2, 1, 0xFF}},  // the closing marker after the opening one
    };
    for (const auto& [text, expected] : cases) {
        const DataBlock block = decodeDataLiteral(text);
        for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(block.bytes[n], expected[n]) << text << " " << n;
    }
}

TEST(DataLiteral, ReadsAtMostSixtyFourPairs) {
    std::string text = "(\"DATA(FF";
    for (int n = 0; n < 100; ++n) text += "11";
    text += ")\")";
    const DataBlock block = decodeDataLiteral(text);
    EXPECT_EQ(block.count(), 63);
    EXPECT_EQ(block.bytes[63], 0x11);
    EXPECT_EQ(block.bytes[64], 0);
}

TEST(DataLiteral, EncodesTheCountAndThatManyBytes) {
    EXPECT_EQ(encodeDataLiteral(blockOf({3, 1, 2, 0xFF})), "\"DATA(030102FF)\"");
    EXPECT_EQ(encodeDataLiteral(blockOf({0, 7})), "");
    DataBlock large;
    large.bytes[0] = 200;
    EXPECT_EQ(encodeDataLiteral(large).size(), 6 + 2 * 64 + 2u) << "at most 64 pairs";
}

TEST(DataLiteral, TheNewLiteralBecomesTheLastArgument) {
    struct Case {
        std::string_view text;
        std::string_view literal;
        std::string_view expected;
    };
    const Case cases[] = {
        {"(a,b)", R"~("DATA(0101)")~", R"~((a,b,"DATA(0101)"))~"},
        {"()", R"~("DATA(0101)")~", R"~(("DATA(0101)"))~"},
        {R"~((a,"DATA(0102)"))~", R"~("DATA(0103)")~", R"~((a,"DATA(0103)"))~"},
        // A count of 0 takes the old literal away and puts nothing in its place.
        {R"~((a,"DATA(0102)"))~", "", "(a,)"},
        {"(a)", "", "(a)"},
        // Without its closing marker the old literal ends with its digits; the rest of the text stays.
        {R"~((a,"DATA(0102),b))~", R"~("DATA(0103)")~", R"~((a,),b,"DATA(0103)"))~"},
        {R"~((a,"DATA(0102))~", "", "(a,)"},
    };
    for (const auto& [text, literal, expected] : cases) EXPECT_EQ(replaceDataLiteral(text, literal), expected) << text;
}

}  // namespace
}  // namespace pardo
