/*
 * Runs a format through a whole export or import, so that the tests of each format need only
 * supply rows or text and compare the outcome. Both directions use the same `file` and `spec`: an
 * export returns the file's text, and an import first overwrites the file with the text given and
 * afterwards leaves the format's view of the columns in `spec`.
 */
#include "FormatTest.h"

#include <gtest/gtest.h>

namespace test {

std::string FormatTest::fileText() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FormatTest::exportRows(int number, std::vector<Row> rows, DestinationCode code) {
    // A count set by the test is kept; otherwise the first row decides it.
    if (spec.columnCount == 0 && !rows.empty()) spec.columnCount = static_cast<int16_t>(rows[0].size());
    EXPECT_EQ(destinations.openReportDestination(code, file.string()), pardo::OutputError::None);
    {
        auto format = make(number);
        format->setSpec(ExchangeFormat::Direction::Write, &spec);
        format->attach(code, &destinations.destinationFile(code), false);
        EXPECT_EQ(format->writeHeader(), ExchangeResult::Done);
        for (Row& row : rows) {
            for (size_t column = 0; column < row.size(); ++column) {
                EXPECT_EQ(format->writeValue(static_cast<int>(column + 1), row[column]), ExchangeResult::Done);
            }
            EXPECT_EQ(format->endRow(), ExchangeResult::Done);
        }
        EXPECT_EQ(format->writeEnd(), ExchangeResult::Done);
    }
    // Closed before the file is read, and after the format is gone. For another destination such
    // as the clipboard, the returned text is just whatever `file` holds.
    destinations.closeReportDestination(code);
    return fileText();
}

std::vector<std::string> FormatTest::importRows(int number, std::string_view text, const std::vector<DataType>& types) {
    writeFileText(text);
    EXPECT_EQ(destinations.openReportDestination(DestinationCode::ImportFile, file.string()), pardo::OutputError::None);
    std::vector<std::string> rows;
    {
        auto format = make(number);
        // Only the count is replaced. Fields left from an export remain in the columns unless the
        // test clears `spec` first.
        spec.columnCount = static_cast<int16_t>(types.size());
        format->setSpec(ExchangeFormat::Direction::ReadFirstMode, &spec);
        format->attach(DestinationCode::ImportFile, &destinations.destinationFile(DestinationCode::ImportFile), false);
        const ExchangeResult header = format->readHeader(pardo::ItemScope());
        if (header != ExchangeResult::Done) {
            rows.push_back("header gave " + std::to_string(static_cast<int>(header)));
            destinations.closeReportDestination(DestinationCode::ImportFile);
            return rows;
        }
        // Copied back so that tests can check which fields the header's names resolved to.
        spec = format->spec();
        // Every row reads at least one byte, so the text's length bounds them.
        for (size_t guard = 0; guard < text.size() + 2; ++guard) {
            std::string row;
            ExchangeResult result = ExchangeResult::Done;
            for (size_t column = 0; column < types.size() && result == ExchangeResult::Done; ++column) {
                Value value;
                // The empty value carries the wanted type into `readValue`.
                value.setEmptyOfType(types[column], pardo::kNoSubtype);
                result = format->readValue(static_cast<int>(column + 1), value);
                if (result == ExchangeResult::Done) row += (column == 0 ? "" : "|") + shown(value);
            }
            // An ended row or ended data is normal and leaves a short row; other results are shown
            // as the row so far, "!" and the number.
            if (result != ExchangeResult::Done && result != ExchangeResult::RowEnded &&
                result != ExchangeResult::DataEnded) {
                rows.push_back(row + "!" + std::to_string(static_cast<int>(result)));
                break;
            }
            // Data that ends before any value is no row, whereas an empty row that was ended
            // counts as one.
            if (!row.empty() || result != ExchangeResult::DataEnded) rows.push_back(row);
            if (result == ExchangeResult::DataEnded) break;
            // Passes over cells beyond the requested types, so the next round starts on a new row.
            const ExchangeResult skipped = format->skipToNextRow();
            if (skipped == ExchangeResult::DataEnded) break;
            if (skipped != ExchangeResult::Done) {
                rows.push_back("skip gave " + std::to_string(static_cast<int>(skipped)));
                break;
            }
        }
    }
    destinations.closeReportDestination(DestinationCode::ImportFile);
    return rows;
}

}  // namespace test
