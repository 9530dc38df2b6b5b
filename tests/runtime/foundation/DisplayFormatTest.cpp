/*
 * Applies format patterns to numbers, texts and booleans and compares the resulting text, colour
 * or error. A pattern is parsed when the format object is built; one with an error still yields an
 * object, which reports the error and does not apply itself. The last test goes through Value,
 * which converts to the kind the format needs and otherwise falls back on plain text.
 */
#include "Support.h"
#include "runtime/foundation/formats/BooleanFormat.h"
#include "runtime/foundation/formats/NumberFormat.h"
#include "runtime/foundation/formats/TextFormat.h"

namespace pardo {
namespace {

using DisplayFormats = RuntimeTest;

TEST_F(DisplayFormats, ShapeNumbers) {
    // Each comma at the end divides by a thousand, so 1250000 under "0.0,," is 1.25 and rounds to
    // 1.3. P makes the next character the filler for unused places. The second section shows a
    // negative number without its sign, the third shows zero, and a semicolon in quotes does not
    // begin a section. After sixteen significant digits only zeros follow.
    const std::tuple<std::string_view, double, std::string_view> cases[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 12, "12.00"},
        {"#,##0,", 1234567, "1,235"},
        {"0.0,,", 1250000, "1.3"},
        {"0%", 0.256, "26%"},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"?,??0.??", 5.5, "    5.5 "},
        {"$P*#,##0.0#", 5, "$*****5.0"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0e-0", 0.000000000125, "1.3e-10"},
        {"0E-0", 500, "5E2"},
        {"0", -5, "-5"},
        {"0;(0)", -5, "(5)"},
        {"0;;'nil'", 0, "nil"},
        {"0 \"a;b\"\\!", 1, "1 a;b!"},
        {"0.000000", 123456789012.34567, "123456789012.345700"},
    };
    for (const auto& [format, number, text] : cases)
        EXPECT_EQ(NumberFormat(format).formatNumber(number).text, text) << format;
    // Integers are cut where doubles are rounded: 1234.567 gives 1,234 here and 1,235 in the table
    // above.
    EXPECT_EQ(NumberFormat("#,##0,").formatInt(1234567).text, "1,234");
    // The percent step multiplies by 100, which takes this number far past 32 bits.
    EXPECT_EQ(NumberFormat("0%").formatInt(INT32_MIN).text, "-214748364800%");
    EXPECT_EQ(NumberFormat("0;0;0;'none'").formatNull().text, "none");
    EXPECT_FALSE(NumberFormat("0").formatNumber(1e100).applied);

    // The pattern keeps its own comma and point; the settings change only the characters in the
    // result.
    std::swap(settings().decimalSeparator, settings().thousandsSeparator);
    EXPECT_EQ(NumberFormat("#,##0.0").formatNumber(1234.5).text, "1.234,5");
}

TEST_F(DisplayFormats, ReportTheirFirstError) {
    // The limit is 80 characters: 81 zeros are refused here, and 80 spaces are valid below.
    const std::pair<std::string, int> cases[] = {
        {"0Ex", 5087},    {"0E+", 5088},       {"00.0E+0", 5089},
        {"#,#0;x", 5090}, {"0;[Puce]0", 5091}, {std::string(81, '0'), 5097},
    };
    for (const auto& [text, error] : cases) {
        const NumberFormat format(text);
        EXPECT_EQ(format.formatError(), resourceText(TextId{error})) << text;
        EXPECT_FALSE(format.formatNumber(1).applied);
    }
    EXPECT_EQ(TextFormat("&#").formatError(), "The character # cannot be used in this kind of format.");
    EXPECT_TRUE(NumberFormat(std::string(80, ' ')).isValid());
}

TEST_F(DisplayFormats, GiveTheColourOfTheSectionUsed) {
    const NumberFormat format("0;[kRed]0;[blue]0");
    // A section without a colour gives 0. The others show that a colour name may be written with
    // or without the k.
    EXPECT_EQ(format.formatInt(1).colour, 0);
    EXPECT_EQ(format.formatInt(-1).colour, 2011);
    EXPECT_EQ(format.formatInt(0).colour, 2008);
}

TEST_F(DisplayFormats, ShapeText) {
    // Places are filled from the right, so "abcde" under "&&\-&&" becomes "abc-de". Text that is
    // too long stays whole unless X cuts it, which keeps the end, or with < the beginning. An
    // empty text is not padded.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"&&&", "abcde", "abcde"}, {"X&&&", "abcde", "cde"}, {"X<&&&", "abcde", "abc"},
        {"@@@@", "ab", "  ab"},    {"<@@@@", "ab", "ab  "},  {"&&\\-&&", "abcde", "abc-de"},
        {"P.&&&&", "ab", "..ab"},  {"U", "\xE9z", "\xC9Z"},  {"L&", "AB", "ab"},
        {"&;'none'", "", "none"},  {"@@", "", ""},
    };
    for (const auto& [format, text, shaped] : cases)
        EXPECT_EQ(TextFormat(format).formatText(text).text, shaped) << format;
}

TEST_F(DisplayFormats, ShapeBooleans) {
    EXPECT_EQ(BooleanFormat("1 t y Y T O").formatState(BooleanState::True).text, "1 T Y Yes True On");
    EXPECT_EQ(BooleanFormat("1 t y Y T O").formatState(BooleanState::False).text, "0 F N No False Off");
    EXPECT_EQ(BooleanFormat("y").formatState(BooleanState::NotSet).text, "");
    EXPECT_EQ(BooleanFormat("'+';'-';'?'").formatState(BooleanState::NotSet).text, "?");
}

TEST_F(DisplayFormats, ValuesAreConvertedForThemOrFallBackOnPlainText) {
    EXPECT_EQ(Value::ofText("1234.5").toFormattedText("#,##0.00", FormatKind::Number).text, "1,234.50");
    EXPECT_EQ(Value::ofText("15 Jun 2001").toFormattedText("Y-M-D", FormatKind::Date).text, "2001-06-15");
    EXPECT_EQ(Value::ofText(std::string(300, 'a')).toFormattedText("U", FormatKind::Character).text,
              std::string(300, 'A'));
    EXPECT_EQ(Value::ofInt(0).toFormattedText("0.0", FormatKind::Number, true).text, "");
    // Two ways to fail: a text that is not a number, and a format that is not valid. Both must
    // give the same text as toText.
    for (const auto& [value, format] : {std::pair(Value::ofText("abc"), "0"), {Value::ofInt(7), "0x"}}) {
        const FormattedText plain = value.toFormattedText(format, FormatKind::Number);
        EXPECT_FALSE(plain.applied);
        EXPECT_EQ(value.toText(), plain.text);
    }
}

}  // namespace
}  // namespace pardo
