/*
 * Checks the text exchange formats by writing rows to a string and by reading strings back,
 * through the exportRows and importRows helpers of FormatTest. The format under test comes from
 * make(), which picks the class from a format number, so one test can send the same rows through
 * several formats. A format is built from the fixture's settings, so a test changes these before
 * it calls a helper. Imported rows come back as strings with | between the values, a null shown as
 * <null> and an empty value as <empty>.
 */
#include "runtime/exchange/formats/TextFormats.h"

#include <gmock/gmock.h>

#include "FormatTest.h"

namespace pardo {
namespace {

using namespace test;
using Code = DestinationCode;

constexpr int kDelimited = 5;
constexpr int kTabs = 6;
constexpr int kLines = 7;

class TextFormats : public FormatTest {
protected:
    // Both separated formats are one class, told apart by the last argument; with false the
    // separator is settings.delimiter, which a test below sets to a semicolon.
    std::unique_ptr<ExchangeFormat> make(int number) override {
        if (number == kLines) return std::make_unique<LineFormat>(destinations, settings);
        return std::make_unique<DelimitedFormat>(destinations, settings, number == kTabs);
    }
    // Hides the base's function to clear the column count first, so that a count left in the
    // shared spec does not shape the next export.
    std::string exportRows(int number, std::vector<Row> rows) {
        spec.columnCount = 0;
        return FormatTest::exportRows(number, std::move(rows));
    }
};

TEST_F(TextFormats, DelimitedTextQuotesTextButNotNumbersOrTheNullMarker) {
    settings.quoteText = true;
    EXPECT_EQ(exportRows(kTabs, {{Value::ofInt(7), Value::ofText("abc"), null()}}), "7\t\"abc\"\tNULL\r\n");
    // Quotes inside a text are not doubled; they go out as they are within the enclosing pair.
    EXPECT_EQ(exportRows(kDelimited, {{Value::ofText("say \"hi\""), Value::ofNumber(1.5, 1)}}),
              "\"say \"hi\"\",1.5\r\n");
    settings.quoteText = false;
    settings.nullsAsEmpty = true;
    EXPECT_EQ(exportRows(kDelimited, {{null(), Value::ofText("a\tb\rc")}, {Value::ofText("x"), null()}}),
              ",a b c\r\nx,\r\n");
    EXPECT_EQ(exportRows(kTabs, {{Value::ofText("a\tb\rc")}}), "a\tb c\r\n");
    // Each value gets a line of its own here, so the null, written as nothing, still leaves an
    // empty line.
    EXPECT_EQ(exportRows(kLines, {{Value::ofText("one\rtwo"), null()}}), "one two\r\n\r\n");
    // Long texts are looked at eight bytes at a time: characters from 128 on and 127 stay.
    EXPECT_EQ(exportRows(kLines, {{Value::ofText("\xE9\xFF\x80 eight and\x1f more\x7f\x01")}}),
              "\xE9\xFF\x80 eight and  more\x7f \r\n");
    EXPECT_EQ(exportRows(kLines, {{Value::ofText("\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0 and nothing else")}}),
              "\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0 and nothing else\r\n");
}

TEST_F(TextFormats, EachTextFormatReadsBackWhatItWrote) {
    for (const int number : {kDelimited, kTabs, kLines}) {
        for (const bool nullsAsEmpty : {false, true}) {
            settings.nullsAsEmpty = nullsAsEmpty;
            const std::string text =
                exportRows(number, {{Value::ofText("first"), Value::ofInt(-12), null()},
                                    {Value::ofText("Zoë"), Value::ofNumber(2.25, 2), Value::ofText("last")}});
            // A null written as nothing can't be told from an empty text any more, so it reads
            // back as empty.
            const std::string nullShown = nullsAsEmpty ? "<empty>" : "<null>";
            // For kLines the text is six lines with no mark between rows; the three types are what
            // groups them into two rows of three.
            EXPECT_THAT(importRows(number, text, {DataType::Character, DataType::Number, DataType::Character}),
                        testing::ElementsAre("first|-12|" + nullShown, "Zoë|2.25|last"))
                << number << " " << text;
        }
    }
}

TEST_F(TextFormats, DelimitedFieldsSplitAtSeparatorsOutsideQuotes) {
    const std::vector<DataType> three(3, DataType::Character);
    const struct {
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"a,b,c\r\n", {"a|b|c"}},
        {"a,b\r\nd,e,f\r\n", {"a|b", "d|e|f"}},    // a short line ends its row early
        {"a,b,c,d,e\nf,g,h", {"a|b|c", "f|g|h"}},  // extra fields are passed over; LF alone ends a line
        {"\"a,b\",c\r\n", {"a,b|c"}},              // the separator inside quotes belongs to the value
        {"\"a,b,c\r\n", {"\"a|b|c"}},              // no closing quote: the quote is part of the value
        {"\"x\"y\",z\r\n", {"x\"y|z"}},            // the closing quote is the one before a separator
        {"a,,\r\n\r\nb\r\n", {"a|<empty>|<empty>", "<empty>", "b"}},
        {"NULL,\"NULL\",null\r\n", {"<null>|NULL|<null>"}},
        {"", {}},
    };
    for (const auto& [text, rows] : cases) {
        EXPECT_THAT(importRows(kDelimited, text, three), testing::ElementsAreArray(rows)) << text;
    }
}

TEST_F(TextFormats, LinesLoseTheirEnclosingQuotes) {
    // Quotes go only when both ends match, so the third line keeps its unlike pair. A quoted NULL
    // is text, a bare one is a null.
    EXPECT_THAT(importRows(kLines, "\"a\"\r\n'b'\r\n\"c'\r\n\"NULL\"\r\nNULL\r\n\r\n", {DataType::Character}),
                testing::ElementsAre("a", "b", "\"c'", "NULL", "<null>", "<empty>"));
}

TEST_F(TextFormats, NumbersReadWithTheExchangeSeparatorGetTheDisplayOne) {
    settings.exchangeSeparator = ',';
    // The delimiter must move away from the comma, or 1,5 would split into two fields.
    settings.delimiter = ';';
    EXPECT_THAT(importRows(kDelimited, "1,5;1,5\r\n", {DataType::Number, DataType::Character}),
                testing::ElementsAre("1.5|1,5"));
}

TEST_F(TextFormats, TheOemSetIsUsedOnlyWhereTheDestinationKeepsIt) {
    settings.oem = true;
    EXPECT_EQ(exportRows(kLines, {{Value::ofText("\xE9")}}), "\x82\r\n");  // é in code page 850
    EXPECT_THAT(importRows(kDelimited, "\x82\r\n", {DataType::Character}), testing::ElementsAre("\xE9"));
    LineFormat format(destinations, settings);
    // Attaching to Dde turns the setting off inside the format, although it was on when the format
    // was built.
    format.attach(Code::Dde, nullptr, false);
    EXPECT_FALSE(format.settings().oem);
}

}  // namespace
}  // namespace pardo
