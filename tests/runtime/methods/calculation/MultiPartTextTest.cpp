#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CalculationNames.h"
#include "runtime/methods/calculation/MultiPart.h"

namespace pardo::test {
namespace {

constexpr uint8_t kFieldList = kindByte(ParameterKind::FieldList);
constexpr uint8_t kWordFieldList = kindByte(ParameterKind::WordFieldList);
constexpr uint8_t kQueryFieldList = kindByte(ParameterKind::QueryFieldList);
constexpr uint8_t kNamedFieldList = kindByte(ParameterKind::NamedFieldList);
constexpr uint8_t kNamedList = kindByte(ParameterKind::NamedList);
constexpr uint8_t kHead = kindByte(ParameterKind::CalculationHead);
constexpr uint8_t kItemHead = kindByte(ParameterKind::ItemHead);
constexpr uint8_t kOptions = kindByte(ParameterKind::OptionList);
constexpr uint8_t kArguments = kindByte(ParameterKind::CallArguments);
constexpr uint8_t kList = kindByte(ParameterKind::CalculationList);
constexpr uint8_t kPair = kindByte(ParameterKind::ConditionPair);
constexpr uint8_t kBracketed = kindByte(ParameterKind::BracketedList);
constexpr uint8_t kModeList = kindByte(ParameterKind::ModeList);

struct RoundTrip {
    uint8_t kind;
    std::string text;
    std::string shown;  ///< empty when it is the text itself
};

TEST_F(CalculationTest, MultiPartTextIsStoredShownAndStoredAgainAlike) {
    const RoundTrip cases[] = {
        {kFieldList, "a,-b,^names,CUST.NAME..CUST.ZIP/2,b/65535", ""},
        {kFieldList, "a..", ""},
        {kFieldList, "..,b", ""},
        {kNamedFieldList, "a/N,b/nn,CUST.CITY", "a/N,b/NN,CUST.CITY"},
        {kQueryFieldList, "a/q, b", "a/Q,b"},
        {kWordFieldList, "'like',a/Q,' not like'", "'LIKE',a/Q,'NOTLIKE'"},
        {kNamedList, "Customers (a, b+1)", "Customers (a,b+1)"},
        {kNamedList, "Customers", ""},
        {kHead, "a+1(b)", "a+1 (b)"},
        {kItemHead, "a(b,CUST.NAME)", "a (b,CUST.NAME)"},
        {kArguments, "(a,b)", ""},
        {kArguments, "(a)", ""},
        {kList, "a,,b", ""},
        {kList, "a,'x,y',pos(a,b)", ""},
        {kBracketed, "(a, b)", "a,b"},
        {kPair, "a=1,b=2", ""},
        {kModeList, "Report/text (a,b)", "Report/text (a,b)"},
        {kModeList, "Report / calc(a)", "Report/calculation (a)"},
        {kModeList, "Report [a] (b)", "Report [a] (b)"},
        {kOptions, "TITLE 'It''s', WIDTH 100+a, MODAL, BETWEEN a=1 and b=2, IN (1,2), COLOUR Red, RESULT (a)",
         "TITLE 'It''s',WIDTH 100+a,MODAL,BETWEEN a=1 and b=2,IN (1,2),COLOUR Red,RESULT (a)"},
        {kOptions, "title \"say \"\"hi\"\"\",STYLE bold,BETWEEN brand = 1 AND pos('and', b)",
         "TITLE \"say \"\"hi\"\"\",STYLE bold,BETWEEN brand=1 and pos('and',b)"},
    };
    for (const auto& [kind, text, shown] : cases) {
        const std::string stored = tokenize(kind, text);
        const std::string display = show(kind, stored);
        EXPECT_EQ(display, shown.empty() ? text : shown) << text;
        EXPECT_EQ(tokenize(kind, display), stored) << text;
    }
}

TEST_F(CalculationTest, MultiPartTextIsLaidOutInParts) {
    const std::pair<RoundTrip, std::string> cases[] = {
        {{kFieldList, "a-b"}, bytes({2, 12, 3, 2}) + A + bytes({12, 3, 22}) + B},
        {{kFieldList, "a,-b"}, bytes({2, 12, 3, 2}) + A + bytes({12, 3, 22}) + B},
        {{kFieldList, "a/300"}, bytes({1, 12, 7, '$', 26, 1, 44, 2}) + A},
        {{kNamedFieldList, "a/NN"}, bytes({1, 12, 5, '$', 30, 2}) + A},
        {{kFieldList, "a.."}, bytes({1, 12, 5, 24}) + A + bytes({128, 0})},
        {{kList, " "}, bytes({0})},
        {{kList, "a,,b"}, bytes({3, 2, 2}) + A + bytes({16, 0, 2, 2}) + B},
        {{kArguments, "5(a,b)"}, bytes({3, 1, 1, '5', 2, 2}) + A + bytes({2, 2}) + B},
        {{kArguments, "a"}, bytes({2, 16, 0, 2, 2}) + A},
        {{kNamedList, "List  (a)"}, bytes({2, 0, 4, 'L', 'i', 's', 't', 2, 2}) + A},
        {{kModeList, "R/text(a)"}, bytes({2, 0, 1, '(', 'R', 2, 2}) + A},
        {{kModeList, "R(a)"}, bytes({2, 0, 1, '&', 'R', 2, 2}) + A},
        {{kOptions, "MODAL"}, bytes({1, 13, 2, 16, 16})},
        {{kOptions, "WIDTH 5"}, bytes({1, 13, 3, 11, 0, '5'})},
        {{kOptions, "TITLE 'a''b'"}, bytes({1, 13, 5, 10, 17, 'a', '\'', 'b'})},
        {{kOptions, "RESULT a"}, bytes({1, 13, 4, 1, 2}) + A},
        {{kOptions, "RESULT (a)"}, bytes({1, 13, 6, 1, 20, 5}) + A + bytes({6})},
        {{kOptions, "STYLE bold"}, bytes({1, 13, 6, 20, 0, 'b', 'o', 'l', 'd'})},
        {{kOptions, "BETWEEN a and b"}, bytes({1, 13, 11, 26, 11, 2, 2, 2}) + A + bytes({2, 2}) + B},
        {{kFieldList, ""}, ""},
    };
    for (const auto& [input, stored] : cases) EXPECT_EQ(tokenize(input.kind, input.text), stored) << input.text;
}

TEST_F(CalculationTest, PartsOf255And256And65535BytesRoundTrip) {
    for (const size_t partLength : {255U, 256U, 65535U}) {
        const std::string literal = "'" + std::string(partLength - 2, 'x') + "'";  // a part holds the quotes too
        const std::string text = "a," + literal + ",b";
        const std::string stored = tokenize(kList, text);
        const auto part = findParameterPart(2, asBytes(stored));
        ASSERT_TRUE(part) << partLength;
        EXPECT_EQ(part->length, partLength);
        EXPECT_EQ(static_cast<uint8_t>(stored[part->offset - (partLength > 255 ? 3 : 2)]),
                  partLength > 255 ? 0x81 : 0x01);
        EXPECT_EQ(multiPartLength(asBytes(stored), 0), stored.size());
        EXPECT_EQ(show(kList, stored), text) << partLength;
        EXPECT_EQ(tokenize(kList, show(kList, stored)), stored) << partLength;
    }
    const TextError tooLong = errorOf(kList, "a,'" + std::string(65534, 'x') + "'");
    EXPECT_EQ(tooLong.code, text_error::kPartTooLong);
    EXPECT_EQ(tooLong.start, 2U);
}

TEST_F(CalculationTest, EveryMultiPartErrorHasItsNumberAndSpan) {
    const ErrorCase cases[] = {
        {kModeList, "R/text x(a)", 806, 7, 8},
        {kOptions, "TITLE 'abc", 810, 7, 10},
        {kFieldList, "CUST.NAME..ORDERS.LINE", 818, 0, 22},
        {kFieldList, "a/0", 820, 1, 3},
        {kFieldList, "a/70000", 820, 1, 7},
        {kFieldList, "a/", 820, 1, 2},
        {kItemHead, "a(b,1)", 821, 4, 5},
        {kFieldList, "a,,b", 822, 2, 3},
        {kFieldList, "a,1", 822, 2, 3},
        {kFieldList, "a,'type'", 822, 2, 8},
        {kWordFieldList, "'nothing'", 838, 0, 9},
        {kFieldList, "a/Q", 839, 1, 3},
        {kQueryFieldList, "a/N", 839, 1, 3},
        {kOptions, "NOSUCH 1", 22055, 0, 8},
        {kOptions, "STYLE", 22056, 0, 5},
        {kOptions, "MODAL 1", 22057, 6, 7},
        {kOptions, "TITLE 'x' y", 22058, 10, 11},
        {kOptions, "COLOUR 12", 22064, 7, 9},
        {kOptions, "BETWEEN brand", 22068, 8, 13},
        {kOptions, "IN 1", 22068, 3, 4},
        {kOptions, "BETWEEN a and b and a", 22069, 8, 21},
        {kList, "a,(b", 809, 4, 5},
    };
    for (const auto& [kind, text, code, start, end] : cases) {
        const TextError error = errorOf(kind, text);
        EXPECT_EQ(static_cast<int>(error.code), code) << text;
        EXPECT_EQ(error.start, start) << text;
        EXPECT_EQ(error.end, end) << text;
    }
}

TEST_F(CalculationTest, TheKindMapOfAFieldListMarksItsHeadersAndItems) {
    const std::string stored = tokenize(kFieldList, "a,CUST.NAME/3");
    const std::vector<uint8_t> map = kindMap(kFieldList, stored);
    ASSERT_EQ(map.size(), stored.size() + 4);
    std::string kinds;
    uint8_t current = 0;
    for (size_t i = 0; i < stored.size(); ++i) kinds += static_cast<char>(current = map[i] != 0 ? map[i] : current);
    // count; header; type; item; header; modifier lead, code and number; type; item
    EXPECT_EQ(kinds, bytes({13, 5, 10, 5, 2, 2, 5, 10, 5, 5, 5, 5, 5, 2, 2}));
    EXPECT_EQ(map[stored.size()], static_cast<uint8_t>(ByteKind::End));
}

TEST_F(CalculationTest, APartIsShownByItsOwnKind) {
    const std::string stored = tokenize(kNamedList, "List (a, b+1)");
    EXPECT_EQ(show(kFirstPartKind, stored), "List");
    EXPECT_EQ(show(kFirstPartKind + 2, stored), "b+1");
    EXPECT_EQ(show(kFirstPartKind + 3, stored), "");
    const std::vector<uint8_t> map = kindMap(kFirstPartKind + 1, stored);
    EXPECT_EQ(map[findParameterPart(2, asBytes(stored))->offset], static_cast<uint8_t>(ByteKind::Item));
}

}  // namespace
}  // namespace pardo::test

namespace pardo::test {
namespace {

TEST_F(CalculationTest, DamagedStoredBytesAreShownAndMappedWithoutReadingBeyondThem) {
    const std::pair<uint8_t, std::string> sources[] = {
        {kindByte(ParameterKind::Calculation), "pos('a''b',CUST.NAME)+sqlcolumns(a,b/2)*X5(a,b)-\"q\""},
        {kindByte(ParameterKind::NameText), "x[a+1]y[[z"},
        {kindByte(ParameterKind::FieldList), "a,-b,CUST.NAME..CUST.ZIP/3,^names"},
        {kindByte(ParameterKind::OptionList), "TITLE 'x',BETWEEN a=1 and b=2,IN (1,2),RESULT (a)"},
        {kindByte(ParameterKind::ModeList), "R/text (a,b)"},
        {kindByte(ParameterKind::KeyList), "Ctrl-F5 Shift-Tab"},
    };
    for (const auto& [kind, text] : sources) {
        const std::string stored = tokenize(kind, text);
        for (size_t cut = 0; cut <= stored.size(); ++cut) {
            // Each prefix in a block of its own size, so that a read past it is seen.
            const std::vector<uint8_t> prefix(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(cut));
            MemHandle shown;
            detokenizeParameter(scope, kind, prefix, shown);
            EXPECT_EQ(kindMap(kind, asText(prefix)).size(), cut + 4);
        }
    }
    std::mt19937 random(20261228);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> noise(random() % 40);
        for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
        const auto kind = static_cast<uint8_t>(random());
        MemHandle shown;
        detokenizeParameter(scope, kind, noise, shown);
        EXPECT_EQ(kindMap(kind, asText(noise)).size(), noise.size() + 4);
    }
}

}  // namespace
}  // namespace pardo::test

namespace pardo::test {
namespace {

TEST_F(CalculationTest, ListsShowTheOverridingSeparatorWhileItLasts) {
    const std::string stored = tokenize(kindByte(ParameterKind::CalculationList), "a,pos(a,b)");
    {
        const ListSeparatorOverride semicolons(';');
        EXPECT_EQ(show(kindByte(ParameterKind::CalculationList), stored), "a;pos(a,b)");
    }
    EXPECT_EQ(show(kindByte(ParameterKind::CalculationList), stored), "a,pos(a,b)");
}

TEST_F(CalculationTest, TheEvaluatorReadsPartsAndKindMapsOfStoredParameters) {
    ParameterReader reader;
    const std::string stored = tokenize(kindByte(ParameterKind::CalculationList), "'x',a");
    const std::optional<Calculation> second = reader.findParameterPart(2, asBytes(stored));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, CalculationKind::ItemReference);
    EXPECT_EQ(asText(second->tokens), A);
    EXPECT_FALSE(reader.findParameterPart(3, asBytes(stored)));
    const std::vector<uint8_t> map = reader.classifyParameterText(stored, kindByte(ParameterKind::CalculationList));
    ASSERT_EQ(map.size(), stored.size() + 4);
    EXPECT_EQ(map[4], static_cast<uint8_t>(ByteKind::Text));  // the x inside the quotes
}

}  // namespace
}  // namespace pardo::test

namespace pardo::test {
namespace {

TEST_F(CalculationTest, NotationPathsAreStoredAsTheirBinaryForm) {
    const std::string stored = tokenize(kindByte(ParameterKind::Calculation), "$obj + 1");
    EXPECT_EQ(stored, bytes({126, 'o', 1, '1'}));
    EXPECT_EQ(show(kindByte(ParameterKind::Calculation), stored), "$obj+1");
    const std::vector<uint8_t> map = kindMap(kindByte(ParameterKind::Calculation), stored);
    EXPECT_EQ(map[0], static_cast<uint8_t>(ByteKind::Item));
    EXPECT_EQ(map[2], static_cast<uint8_t>(ByteKind::Punctuation));
    EXPECT_EQ(errorOf(kindByte(ParameterKind::Calculation), "nothing").code, ErrorCode::UnexpectedText);
}

TEST_F(CalculationTest, AFieldListNamesAGroupByItsTextAndRefusesARangeOfObjects) {
    const uint8_t kind = kindByte(ParameterKind::FieldList);
    EXPECT_EQ(tokenize(kind, "$grp,a"), bytes({2, 12, 6, 25, 4, '$', 'g', 'r', 'p', 12, 3, 2}) + A);
    EXPECT_EQ(show(kind, tokenize(kind, "$grp,a")), "$grp,a");
    const TextError error = errorOf(kind, "$obj..$obj");
    EXPECT_EQ(error.code, text_error::kBadRange);
    EXPECT_EQ(error.start, 0U);
    EXPECT_EQ(error.end, 10U);
}

}  // namespace
}  // namespace pardo::test
