// Files of every exchange format, written by an export and then damaged at random, one seeded mutation after another,
// read back as an import reads them: each read ends with its rows or an error, never with a crash or a hang. Run
// under AddressSanitizer, every read out of bounds shows too.
#include <gtest/gtest.h>

#include <string>

#include "../../exchange/formats/FormatTest.h"
#include "SeededDamage.h"
#include "runtime/exchange/ExchangeFormats.h"

namespace pardo {
namespace {

constexpr uint32_t kMutations = 400;
constexpr int kRows = 12;

class MutatedImport : public test::FormatTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int number) override {
        std::unique_ptr<ExchangeFormat> format;
        EXPECT_EQ(makeExchangeFormat(format, number, destinations, settings), ExchangeResult::Done);
        return format;
    }

    /// What an export of a few rows of a number and a text writes in the format.
    std::string exported(int number) {
        std::vector<test::Row> rows;
        for (int row = 1; row <= kRows; ++row) {
            rows.push_back({Value::ofInt(row * 1000 - 7), Value::ofText(row % 3 == 0 ? "with \"quotes\", and a comma"
                                                                                     : "item " + std::to_string(row))});
        }
        spec = {};
        spec.columnCount = 2;
        return exportRows(number, rows);
    }
};

TEST_F(MutatedImport, ADamagedFileOfEachFormatReadsToItsEndOrStopsAtAnError) {
    const std::vector<uint32_t> seeds = test::drillSeeds(kMutations);
    for (int number = static_cast<int>(ExchangeFormatNumber::Dif);
         number <= static_cast<int>(ExchangeFormatNumber::Transfer); ++number) {
        SCOPED_TRACE(exchangeFormatName(number));
        const std::string whole = exported(number);
        ASSERT_EQ(importRows(number, whole, {DataType::Integer, DataType::Character}).size(),
                  static_cast<size_t>(kRows))
            << whole;
        for (const uint32_t seed : seeds) {
            SCOPED_TRACE(seed);
            // Half the damage is to bytes anywhere, half to the lines and the marks that text formats give meaning.
            const std::string damaged =
                seed % 2 == 0 ? test::damagedBySeed(whole, seed) : test::damagedTextBySeed(whole, seed);
            spec = {};
            (void)importRows(number, damaged, {DataType::Integer, DataType::Character});
        }
    }
}

}  // namespace
}  // namespace pardo
