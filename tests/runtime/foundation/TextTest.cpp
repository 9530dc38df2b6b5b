/*
 * Checks the bounded string type, conversion between code pages, the reading and writing of
 * numbers and measurements, headings turned into tab codes, and character maps. Most tests run a
 * table of inputs with their expected results through one call. Those whose results depend on
 * settings or on the host use the fixture, which starts each of them with default settings. The
 * map tests load a built-in map or a file from a temporary folder and then follow single
 * characters through it.
 */
#include "Support.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Headings.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Windows1252.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using RuntimeText = RuntimeTest;

TEST(CountedString, EditsWithinItsCapacity) {
    struct Case {
        void (*edit)(CountedString&);
        std::string_view expected;
    };
    // Positions count from 1. Inserted or appended text is cut to the room left, so inserting ten
    // digits at 2 keeps five of them and the whole tail. Position 6, just past the end, still
    // appends, but 0 and 7 do nothing. Some edits are refused outright when the result would not
    // fit: "xy" at column 10 needs 11 characters, and so does "a$b" with nine characters for its
    // dollar.
    const Case cases[] = {
        {[](CountedString& s) { s = "0123456789abcde"; }, "0123456789"},
        {[](CountedString& s) { s = CountedString("0123456789abcde"); }, "0123456789"},
        {[](CountedString& s) { s.append("0123456789"); }, "ABCDE01234"},
        {[](CountedString& s) { s.insert("0123456789", 2); }, "A01234BCDE"},
        {[](CountedString& s) { s.insert(s, 3); }, "ABABCDECDE"},
        {[](CountedString& s) { s.insert("x", 6); }, "ABCDEx"},
        {[](CountedString& s) { s.insert("x", 7); }, "ABCDE"},
        {[](CountedString& s) { s.insertChar('x', 0); }, "ABCDE"},
        {[](CountedString& s) { s.remove(3, 100); }, "AB"},
        {[](CountedString& s) { s.remove(2, 2); }, "ADE"},
        {[](CountedString& s) { s.assignMid(s, 4, 9); }, "DE"},
        {[](CountedString& s) { s.assignMid(s, 6, 1); }, ""},
        {[](CountedString& s) { s.putAtColumn("xy", 8, false, false); }, "ABCDE  xy"},
        {[](CountedString& s) { s.putAtColumn("xy", 5, true, false); }, "ABxyE"},
        {[](CountedString& s) { s.putAtColumn("xy", 10, false, false); }, "ABCDE"},
        {[](CountedString& s) { s.putAtColumn("x", 'c', true, true); }, "ABCDE\tc\1x"},
        {[](CountedString& s) { (s = "a\tc\1b\tdz").tabsToSpaces(); }, "a   b  z"},
        {[](CountedString& s) { (s = "  a b  ").trimSpaces(true, true); }, "a b"},
        {[](CountedString& s) { (s = "a$b$").substituteDollar("12"); }, "a12b$"},
        {[](CountedString& s) { (s = "a$b").substituteDollar(""); }, "ab"},
        {[](CountedString& s) { (s = "a$b").substituteDollar("123456789"); }, "a$b"},
        {[](CountedString& s) { (s = "&Op&en\tO").plainMenuText(); }, "Op&en"},
        {[](CountedString& s) { (s = "\xE9\xFF\xDF\xF7z").toUpper(); }, "\xC9\x9F\xDF\xF7Z"},
        {[](CountedString& s) { appendHexDigits(s, 255, 4); }, "ABCDE00FF"},
        {[](CountedString& s) { appendHexDigits(s, -2, 5); }, "ABCDEFFFFE"},
    };
    for (const Case& test : cases) {
        // Five characters in a capacity of ten, so each edit has room for five more.
        CountedString text("ABCDE", 10);
        test.edit(text);
        EXPECT_EQ(text, test.expected);
    }
}

TEST(CountedString, FillsSlotsWhoseFillingsHoldDollars) {
    CountedString message("$ of $");
    // Turning the dollars into NULs first keeps the slots apart from dollars in the fillings.
    // Filling dollars directly would put the second text into the first one and give "$21 of $".
    message.dollarsToNul();
    message.substituteNul("$1");
    message.substituteNul("$2");
    EXPECT_STREQ(message.cStr(), "$1 of $2");
}

TEST(CountedString, ComparesAndSearches) {
    EXPECT_EQ(CountedString("AB").compare("ABC"), -1);
    // Characters compare as unsigned bytes; as signed ones E9 would come before "z".
    EXPECT_EQ(CountedString("\xE9").compare("z"), 1);
    EXPECT_EQ(CountedString("\xE9t\xE9").compareNoCase("\xC9T\xC9"), 0);
    // Results count from 1, and 0 means not found, which is also the answer for an empty search
    // text.
    EXPECT_EQ(pascalFind("CD", "ABCDE"), 3);
    EXPECT_EQ(pascalFind("", "ABCDE"), 0);
    EXPECT_EQ(listSeparatorPosition("a/b,c"), 4);

    CountedString name("Copy  12");
    // The blanks before the number go with it.
    EXPECT_EQ(name.takeTrailingNumber(), 12);
    EXPECT_EQ(name, "Copy");
    // At least one character stays behind, so "12" gives up only its 2.
    EXPECT_EQ((name = "12").takeTrailingNumber(), 2);
    EXPECT_EQ(name, "1");

    std::array<uint8_t, 4> bytes{};
    // Reading stops at the first character that is no hexadecimal digit; the bytes after the two
    // that were read keep their zeros.
    EXPECT_EQ(hexToBytes(bytes, "0AFFzz"), 2U);
    EXPECT_EQ(hexOf(bytes), "0A FF 00 00");
}

TEST(Windows1252, EveryCodeMakesTheRoundTripThroughUtf8) {
    const CharTable codes = identityTable();
    EXPECT_EQ(fromUtf8(toUtf8(asText(codes))), asText(codes));
    EXPECT_EQ(toUtf8("\x80\x9C\xE9"), "€œé");
    // A character without a code and a sequence that breaks off each become one question mark. The
    // exact variant returns nothing instead.
    EXPECT_EQ(fromUtf8("aЖ\xC3"), "a??");
    EXPECT_EQ(fromUtf8Exactly("Ж"), std::nullopt);
}

TEST_F(RuntimeText, ReadsIntegers) {
    // Empty text reads as 0 and a minus sign may follow the digits. A number one above INT32_MAX
    // is refused, not clamped.
    const std::pair<std::string_view, std::optional<int32_t>> cases[] = {
        {"", 0},     {" 1,234", 1234}, {"12-", -12}, {"2147483647", INT32_MAX}, {"2147483648", {}},
        {"--1", {}}, {"12a", {}},      {"1.0", {}},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(textToInt(text), number) << text;
}

TEST_F(RuntimeText, ReadsNumbers) {
    // The third value is the count of decimals found in the text. An exponent makes it 24,
    // whatever the digits before it show: "1.50" gives 2 but "1.5E3" gives 24.
    const std::tuple<std::string_view, double, int> cases[] = {
        {"", 0, 0}, {"5", 5, 0}, {"1.50", 1.5, 2}, {"1.5E3", 1500, 24}, {"-1,000.1", -1000.1, 1}, {"25e-1", 2.5, 24},
    };
    for (const auto& [text, value, decimals] : cases) {
        const ParsedNumber number = textToNumber(text).value();
        EXPECT_EQ(std::pair(number.value, number.decimals), std::pair(value, decimals)) << text;
    }
    for (const char* text : {"x", "-", "1E", "1.2.3", "1e101", "1e1x"}) EXPECT_FALSE(textToNumber(text)) << text;
}

TEST_F(RuntimeText, WritesNumbers) {
    // With 24 decimals the number floats and the third value limits its length: 12346 in four
    // digits is 1.235e4. With fixed decimals halves round away from zero, even 1.005, whose binary
    // value lies just below the half. A result that rounds to zero loses its minus sign.
    const std::tuple<double, int, int, std::string_view> cases[] = {
        {1200, 24, 6, "1200"},    {0.000123, 24, 10, ".000123"}, {12346, 24, 4, "1.235e4"},
        {100, 24, 2, "1e2"},      {-0.5, 24, 12, "-.5"},         {0, 24, 12, "0"},
        {1e-20, 24, 12, "1e-20"}, {1234.5, 24, -3, "1.23e+03"},  {1.005, 2, 12, "1.01"},
        {-2.5, 0, 12, "-3"},      {-0.001, 2, 12, "0.00"},       {-1e100, 2, 12, "?"},
    };
    for (const auto& [number, decimals, budget, text] : cases) EXPECT_EQ(numberToText(number, decimals, budget), text);
}

TEST_F(RuntimeText, NumbersFollowTheSeparatorsOfTheSettings) {
    settings().decimalSeparator = ',';
    settings().thousandsSeparator = '.';
    EXPECT_EQ(numberToText(1.5, 2, 12), "1,50");
    EXPECT_EQ(textToNumber("1.234,5").value().value, 1234.5);
}

TEST_F(RuntimeText, RoundsHalvesAwayFromZeroAndClamps) {
    // A value just short of a half still rounds up. Clamping is symmetric, so -3e9 gives
    // -INT32_MAX and not INT32_MIN.
    const std::pair<double, int32_t> cases[] = {
        {2.5, 3}, {-2.5, -3}, {2.4999999999999, 3}, {3e9, INT32_MAX}, {-3e9, -INT32_MAX}};
    for (const auto& [number, rounded] : cases) EXPECT_EQ(roundToInt32(number), rounded) << number;
    EXPECT_EQ(signWithTolerance(1e-13, 9), 0);
    EXPECT_EQ(signWithTolerance(1e-13, 10), 1);
}

TEST_F(RuntimeText, Measurements) {
    // Measurements are kept in thousandths of an inch, so 2540 is 2.54 inches, or 2.54 * 2.54 =
    // 6.45 centimetres. 30 inches is the largest accepted.
    EXPECT_EQ(measurementToText(2540, true), "2.54 ins");
    EXPECT_EQ(textToMeasurement("30"), 30000);
    EXPECT_EQ(textToMeasurement("1.001"), 1001);
    EXPECT_EQ(textToMeasurement("30.001"), std::nullopt);
    settings().metric = true;
    EXPECT_EQ(measurementToText(2540, true), "6.45 cms");
    EXPECT_EQ(textToMeasurement("2.54"), 1000);
}

TEST(Headings, BecomeTabCodes) {
    const uint8_t columns[] = {'a', 'b', 'c'};
    // The dollars stand at 1, 7 and 13. Nothing is written at 7, so column b gets no code.
    EXPECT_EQ(buildColumnHeadings("Name        Size", "$     $     $", columns), "\taName\tcSize");

    const std::vector<uint8_t> marks = markPositions("       $        $", 3);
    EXPECT_EQ(marks, (std::vector<uint8_t>{8, 17, kMissingMark}));
    // Type starts at mark 8. Size ends at mark 17, so it is aligned to the right: its code holds
    // 18, one past the end, followed by a 1.
    EXPECT_EQ(tabifyByMarkers("Name   Type  Size", marks, true), "Name\t\x08Type\t\x12\x01Size");
    // Type still starts at 8, but a single blank does not separate columns, so it stays with the
    // word before it.
    EXPECT_EQ(tabifyByMarkers("Longer Type  Size", marks, true), "Longer Type\t\x12\x01Size");
}

TEST_F(RuntimeText, CarriedMapsAreEachOthersInverse) {
    CharMap in;
    CharMap out;
    EXPECT_EQ(in.mapChar('\x80'), '\x80');
    ASSERT_TRUE(in.loadResource(CharMap::kFromForeignSet) && out.loadResource(CharMap::kToForeignSet));
    EXPECT_EQ(in.mapChar('\x80'), '\xC4');
    out.suspend();
    EXPECT_EQ(out.mapChar('\xC4'), '\xC4');
    out.resume();
    // Applying the outgoing table after the incoming one must lead every code back to itself.
    in.composeWith(out.table());
    EXPECT_EQ(in.table(), identityTable());
    EXPECT_FALSE(in.loadResource(2));
}

TEST_F(RuntimeText, MapLeavesBorrowedTextAlone) {
    CharMap map;
    map.loadResource(CharMap::kFromForeignSet);
    const CountedString original("a\x80");
    Value value;
    value.setBorrowedText(original);
    // The value only borrows the characters, so the map has to work on a copy.
    map.convertValue(value);
    EXPECT_EQ(value.toText(), "a\xC4");
    EXPECT_EQ(original, "a\x80");
}

TEST_F(RuntimeText, MapTranslatesOnlyTheLiteralsOfACalculation) {
    struct Classifier : Evaluator {
        // One class per byte. A 0 continues the class before it: after 2 the byte stays 80, after
        // 1 it is translated to C4. Classes 1 and 3 are translated, 2 and 4 are not.
        std::vector<uint8_t> classifyParameterText(std::string_view, int) override { return {2, 0, 1, 0, 4, 3}; }
    } classifier;
    const Service<Evaluator>::Scope scope(classifier);
    CharMap map;
    map.loadResource(CharMap::kFromForeignSet);
    std::vector<uint8_t> text(6, 0x80);
    map.convertCalculationText(text, 0);
    EXPECT_EQ(hexOf(text), "80 80 C4 C4 80 C4");
}

TEST_F(RuntimeText, LoadsMapFilesFromTheMapFolderOnly) {
    const test::TempDir folder;
    m_host.folder = folder.path();
    // A length byte and three header characters, then the first mapped code, C8, and one entry for
    // each code from there to FF: 256 - 200 = 56. Codes below C8 map to themselves.
    const std::string file = "\x03hdr\xC8" + std::string(56, '!');
    test::writeFile(folder / "charmaps/Good.map", file);
    // One entry too few.
    test::writeFile(folder / "charmaps/short.map", file.substr(0, file.size() - 1));
    test::writeFile(folder / "outside.map", file);

    CharMap map;
    ASSERT_EQ(map.loadFile("GOOD.MAP"), ErrorCode::None);
    EXPECT_EQ(map.mapChar('\xC7'), '\xC7');
    EXPECT_EQ(map.mapChar('\xC8'), '!');
    map.invert();
    // The codes C8 to FF and "!" itself all map to "!"; the highest of them wins in the inverse.
    EXPECT_EQ(map.mapChar('!'), '\xFF');
    EXPECT_EQ(map.loadFile("short.map"), ErrorCode::ShortRead);
    // A failed load leaves no map in force, not even the earlier one.
    EXPECT_FALSE(map.isActive());
    EXPECT_EQ(map.loadFile("none.map"), ErrorCode::FileNotFound);
    // The file exists, but a path that leads out of the map folder counts as not found.
    EXPECT_EQ(map.loadFile("../outside.map"), ErrorCode::FileNotFound);
}

}  // namespace
}  // namespace pardo
