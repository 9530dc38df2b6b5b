#include "runtime/exchange/formats/TextFormats.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "../../output/destinations/RecordingHost.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using Code = DestinationCode;
using Row = std::vector<Value>;

constexpr int kDelimited = 5;
constexpr int kTabs = 6;
constexpr int kLines = 7;

Value null() {
    Value value;
    value.setNull(DataType::Character, 0);
    return value;
}

/// How a value read shows in the expectations: its text, or <null> and <empty>.
std::string shown(Value& value) {
    if (value.isNull()) return "<null>";
    if (value.isEmpty()) return "<empty>";
    return std::string(value.textPointer());
}

class TextFormats : public test::DataFileTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int number) {
        if (number == kLines) return std::make_unique<LineFormat>(destinations, settings);
        return std::make_unique<DelimitedFormat>(destinations, settings, number == kTabs);
    }

    ExchangeSpec specOf(int columns) const {
        ExchangeSpec spec;
        spec.columnCount = static_cast<int16_t>(columns);
        return spec;
    }

    std::string exportRows(int number, std::vector<Row> rows) {
        EXPECT_EQ(destinations.openReportDestination(Code::File, file.string()), OutputError::None);
        {
            auto format = make(number);
            const ExchangeSpec spec = specOf(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
            format->setSpec(ExchangeFormat::Direction::Write, &spec);
            format->attach(Code::File, &destinations.destinationFile(Code::File), false);
            EXPECT_EQ(format->writeHeader(), ExchangeResult::Done);
            for (Row& row : rows) {
                for (size_t column = 0; column < row.size(); ++column) {
                    EXPECT_EQ(format->writeValue(static_cast<int>(column + 1), row[column]), ExchangeResult::Done);
                }
                EXPECT_EQ(format->endRow(), ExchangeResult::Done);
            }
            EXPECT_EQ(format->writeEnd(), ExchangeResult::Done);
        }
        destinations.closeReportDestination(Code::File);
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// The rows read from the text, each value shown as its text joined by "|", into values of `types`.
    std::vector<std::string> importRows(int number, std::string_view text, std::vector<DataType> types) {
        std::ofstream(file, std::ios::binary) << text;
        EXPECT_EQ(destinations.openReportDestination(Code::ImportFile, file.string()), OutputError::None);
        std::vector<std::string> rows;
        {
            auto format = make(number);
            const ExchangeSpec spec = specOf(static_cast<int>(types.size()));
            format->setSpec(ExchangeFormat::Direction::ReadFirstMode, &spec);
            format->attach(Code::ImportFile, &destinations.destinationFile(Code::ImportFile), false);
            EXPECT_EQ(format->readHeader(ItemScope()), ExchangeResult::Done);
            for (size_t guard = 0; guard < text.size() + 2; ++guard) {
                std::string row;
                ExchangeResult result = ExchangeResult::Done;
                for (size_t column = 0; column < types.size() && result == ExchangeResult::Done; ++column) {
                    Value value;
                    value.setEmptyOfType(types[column], kNoSubtype);
                    result = format->readValue(static_cast<int>(column + 1), value);
                    if (result == ExchangeResult::Done) row += (column == 0 ? "" : "|") + shown(value);
                }
                if (result != ExchangeResult::Done && result != ExchangeResult::RowEnded &&
                    result != ExchangeResult::DataEnded) {
                    ADD_FAILURE() << "read gave " << static_cast<int>(result);
                }
                if (!row.empty() || result != ExchangeResult::DataEnded) rows.push_back(row);
                if (result == ExchangeResult::DataEnded || format->skipToNextRow() == ExchangeResult::DataEnded) break;
            }
        }
        destinations.closeReportDestination(Code::ImportFile);
        return rows;
    }

    test::RecordingHost host;
    OutputDestinations destinations{host};
    ExchangeSettings settings;
    std::filesystem::path file = folder / "rows.txt";
};

TEST_F(TextFormats, DelimitedTextQuotesTextButNotNumbersOrTheNullMarker) {
    settings.quoteText = true;
    EXPECT_EQ(exportRows(kTabs, {{Value::ofInt(7), Value::ofText("abc"), null()}}), "7\t\"abc\"\tNULL\r\n");
    EXPECT_EQ(exportRows(kDelimited, {{Value::ofText("say \"hi\""), Value::ofNumber(1.5, 1)}}),
              "\"say \"hi\"\",1.5\r\n");
    settings.quoteText = false;
    settings.nullsAsEmpty = true;
    EXPECT_EQ(exportRows(kDelimited, {{null(), Value::ofText("a\tb\rc")}, {Value::ofText("x"), null()}}),
              ",a b c\r\nx,\r\n");
    EXPECT_EQ(exportRows(kTabs, {{Value::ofText("a\tb\rc")}}), "a\tb c\r\n");
    EXPECT_EQ(exportRows(kLines, {{Value::ofText("one\rtwo"), null()}}), "one two\r\n\r\n");
}

TEST_F(TextFormats, EachTextFormatReadsBackWhatItWrote) {
    for (const int number : {kDelimited, kTabs, kLines}) {
        for (const bool nullsAsEmpty : {false, true}) {
            settings.nullsAsEmpty = nullsAsEmpty;
            const std::string text =
                exportRows(number, {{Value::ofText("first"), Value::ofInt(-12), null()},
                                    {Value::ofText("Zoë"), Value::ofNumber(2.25, 2), Value::ofText("last")}});
            const std::string nullShown = nullsAsEmpty ? "<empty>" : "<null>";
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
    EXPECT_THAT(importRows(kLines, "\"a\"\r\n'b'\r\n\"c'\r\n\"NULL\"\r\nNULL\r\n\r\n", {DataType::Character}),
                testing::ElementsAre("a", "b", "\"c'", "NULL", "<null>", "<empty>"));
}

TEST_F(TextFormats, NumbersReadWithTheExchangeSeparatorGetTheDisplayOne) {
    settings.exchangeSeparator = ',';
    settings.delimiter = ';';
    EXPECT_THAT(importRows(kDelimited, "1,5;1,5\r\n", {DataType::Number, DataType::Character}),
                testing::ElementsAre("1.5|1,5"));
}

TEST_F(TextFormats, TheOemSetIsUsedOnlyWhereTheDestinationKeepsIt) {
    settings.oem = true;
    EXPECT_EQ(exportRows(kLines, {{Value::ofText("\xE9")}}), "\x82\r\n");  // é in code page 850
    EXPECT_THAT(importRows(kDelimited, "\x82\r\n", {DataType::Character}), testing::ElementsAre("\xE9"));
    LineFormat format(destinations, settings);
    format.attach(Code::Dde, nullptr, false);
    EXPECT_FALSE(format.settings().oem);
}

}  // namespace
}  // namespace pardo
