#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "ExchangeFixture.h"
#include "runtime/foundation/core/Settings.h"
#include "tests/support/Subprocess.h"

namespace test {
namespace {

using pardo::ExchangeResult;

constexpr int kFirstFormat = kDif;
constexpr int kLastFormat = kTransfer;
constexpr int kManyRecords = 10'000;
/// Spreadsheet labels and lines hold fewer characters than this; the other formats carry the whole text.
constexpr size_t kLongestName = 240;

/// What the second process is told through its environment.
constexpr const char* kFileVariable = "EXCHANGE_IMPORT_FILE";
constexpr const char* kFormatVariable = "EXCHANGE_IMPORT_FORMAT";
constexpr const char* kModeVariable = "EXCHANGE_IMPORT_MODE";
constexpr const char* kResultVariable = "EXCHANGE_IMPORT_RESULT";

std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

/// Both processes read dates day first, as dBASE's dates are handed over: day, month and year.
class RoundTrip : public ExchangeFixture {
protected:
    RoundTrip() : m_dateFormat(std::exchange(pardo::settings().dateFormat, pardo::DateFormat("D m Y"))) {}
    ~RoundTrip() override { pardo::settings().dateFormat = m_dateFormat; }

    void addOrdersUpTo(int count) {
        std::vector<Order> orders;
        for (int n = storedCount() + 1; n <= count; ++n) {
            const std::string name(static_cast<size_t>(n * 7) % kLongestName + 1, static_cast<char>('a' + n % 26));
            orders.push_back(
                {n, name, n * 1.25, fmt::format("{}/{}/{}", 1 + n % 28, 1 + n % 12, 1990 + n % 30), n % 3 == 0});
        }
        addOrders(orders);
    }

    /// What the second process stored after importing the file into its empty class.
    std::string importElsewhere(int number, const std::filesystem::path& file, bool secondMode) {
        const auto result = folder / "imported.txt";
        const Outcome outcome = run({{"/proc/self/exe", "--gtest_filter=RoundTrip.SecondProcessImports"},
                                     {{kFileVariable, file.string()},
                                      {kFormatVariable, std::to_string(number)},
                                      {kModeVariable, secondMode ? "2" : "1"},
                                      {kResultVariable, result.string()}}});
        EXPECT_EQ(outcome.exitCode, 0) << file.filename().string() << (secondMode ? " in mode 2" : " in mode 1");
        return wholeFile(result);
    }

private:
    pardo::DateFormat m_dateFormat;
};

TEST_F(RoundTrip, EachFormatCarriesTheRecordsToASecondProcessInBothModes) {
    const pardo::ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPlaced, kOrderPaid});
    for (const int count : {0, 1, kManyRecords}) {
        addOrdersUpTo(count);
        const std::string expected = joined(storedOrders());
        for (int number = kFirstFormat; number <= kLastFormat; ++number) {
            // A dBASE table keeps its memos in a file beside it, named after it.
            const auto file = folder / fmt::format("orders{}-{}.{}", number, count, number == kDbase ? "dbf" : "txt");
            exchangeFile = file;
            std::string text;
            ASSERT_EQ(exportTo(number, spec, text), ExchangeResult::Done) << number;
            for (const bool secondMode : {false, true})
                EXPECT_EQ(importElsewhere(number, file, secondMode), expected)
                    << "format " << number << ", " << count << " records, mode " << (secondMode ? 2 : 1);
        }
    }
}

/// The second process of the test above: it imports the file that it is given into its own empty data file.
TEST_F(RoundTrip, SecondProcessImports) {
    const char* file = std::getenv(kFileVariable);
    if (file == nullptr) GTEST_SKIP() << "only as the second process of a round trip";
    const int number = std::atoi(std::getenv(kFormatVariable));
    const bool secondMode = std::string(std::getenv(kModeVariable)) == "2";
    const pardo::ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPlaced, kOrderPaid});
    ASSERT_EQ(importFile(number, spec, file, secondMode), ExchangeResult::Done);
    std::ofstream(std::getenv(kResultVariable), std::ios::binary) << joined(storedOrders());
}

}  // namespace
}  // namespace test
