/*
 * Exports records to a file, has a second run of this same test binary import that file into its
 * own empty class, and compares the rows that each side has stored. The exporting test calls
 * `importElsewhere`, which names the importing test and passes file, format, mode and result path
 * through the environment; the importing test writes its rows to the result path, where the first
 * process reads them. Without those variables the importing tests skip, so an ordinary run of the
 * whole binary passes over them. Within one exporting test the records accumulate from 0 to 1 to
 * `kManyRecords`.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "ExchangeFixture.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/lists/ListValue.h"
#include "tests/support/Subprocess.h"

namespace test {
namespace {

using pardo::ExchangeResult;

// The test below counts from the first number to the last, so each number between them must be a
// format that both exports and imports.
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

// Each row ends with a newline, so no rows give an empty text while one empty row gives "\n", and
// the two cannot be confused.
std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

/// What a second process, run as the named test, stored after importing the file into its empty class; it writes
/// its rows into `result`.
std::string importElsewhere(const std::string& test, const std::filesystem::path& result, int number,
                            const std::filesystem::path& file, bool secondMode) {
    // On Linux `/proc/self/exe` is the running binary itself, so both sides come from the same
    // build. The filter leaves only the importing test to run there.
    const Outcome outcome = run({{"/proc/self/exe", "--gtest_filter=" + test},
                                 {{kFileVariable, file.string()},
                                  {kFormatVariable, std::to_string(number)},
                                  {kModeVariable, secondMode ? "2" : "1"},
                                  {kResultVariable, result.string()}}});
    // Exit code 0 does not prove that anything was imported, since a skipped test also ends with
    // 0; the caller's comparison of the returned rows settles that. A failed assertion in the
    // second process makes the code nonzero.
    EXPECT_EQ(outcome.exitCode, 0) << file.filename().string() << (secondMode ? " in mode 2" : " in mode 1");
    return wholeFile(result);
}

/// The second process's side: the file, format and mode that it is given, and where its stored rows go.
struct SecondProcess {
    static std::optional<SecondProcess> ofEnvironment() {
        // Only this variable decides whether the process is the second one. The format, mode and
        // result variables are read without a check, so whoever sets this one must set all four,
        // as `importElsewhere` does.
        const char* file = std::getenv(kFileVariable);
        if (file == nullptr) return std::nullopt;
        return SecondProcess{file, std::atoi(std::getenv(kFormatVariable)),
                             std::string(std::getenv(kModeVariable)) == "2"};
    }
    void report(const std::vector<std::string>& rows) const {
        // The stream is a temporary: it is closed at the end of this statement, so the rows are in
        // the file before the process exits.
        std::ofstream(std::getenv(kResultVariable), std::ios::binary) << joined(rows);
    }
    std::filesystem::path file;
    int format = 0;
    bool secondMode = false;
};

/// Both processes read dates day first, as dBASE's dates are handed over: day, month and year.
class RoundTrip : public ExchangeFixture {
protected:
    // The date format is a process-wide setting. The exchange installs the new one and keeps the
    // old one for the destructor, so later tests in this process find it as it was.
    RoundTrip() : m_dateFormat(std::exchange(pardo::settings().dateFormat, pardo::DateFormat("D m Y"))) {}
    ~RoundTrip() override { pardo::settings().dateFormat = m_dateFormat; }

    // Adds only the orders still missing, numbered on from the stored count. Order 1 gets the name
    // "bbbbbbbb" (7 % 240 + 1 = 8 letters), the amount 1.25, the date 2/2/1991 and is unpaid. Days
    // stay within 1 to 28, so they exist in every month, and multiples of 1.25 are exact in
    // binary, so no rounding can blur the comparison.
    void addOrdersUpTo(int count) {
        std::vector<Order> orders;
        for (int n = storedCount() + 1; n <= count; ++n) {
            const std::string name(static_cast<size_t>(n * 7) % kLongestName + 1, static_cast<char>('a' + n % 26));
            orders.push_back(
                {n, name, n * 1.25, fmt::format("{}/{}/{}", 1 + n % 28, 1 + n % 12, 1990 + n % 30), n % 3 == 0});
        }
        addOrders(orders);
    }

    // This member hides the function of the same name, hence the `test::` in the call. Every
    // import of this fixture reuses the one result file.
    std::string importElsewhere(int number, const std::filesystem::path& file, bool secondMode) {
        return test::importElsewhere("RoundTrip.SecondProcessImports", folder / "imported.txt", number, file,
                                     secondMode);
    }

private:
    pardo::DateFormat m_dateFormat;
};

TEST_F(RoundTrip, EachFormatCarriesTheRecordsToASecondProcessInBothModes) {
    const pardo::ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPlaced, kOrderPaid});
    for (const int count : {0, 1, kManyRecords}) {
        addOrdersUpTo(count);
        // The expectation is read back from this process's own data file rather than from the
        // generated orders, so both sides pass through the same storage and formatting.
        const std::string expected = joined(storedOrders());
        for (int number = kFirstFormat; number <= kLastFormat; ++number) {
            // A dBASE table keeps its memos in a file beside it, named after it.
            const auto file = folder / fmt::format("orders{}-{}.{}", number, count, number == kDbase ? "dbf" : "txt");
            // `exportTo` is given no path, so the file has to be set here first; the same path
            // then goes to the second process.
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
    const std::optional<SecondProcess> second = SecondProcess::ofEnvironment();
    if (!second) GTEST_SKIP() << "only as the second process of a round trip";
    const pardo::ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPlaced, kOrderPaid});
    // Columns are matched by position, so this specification must list the same fields in the same
    // order as the export. A failure here reaches the first process as a nonzero exit code.
    ASSERT_EQ(importFile(second->format, spec, second->file, second->secondMode), ExchangeResult::Done);
    second->report(storedOrders());
}

/// Pictures and lists, which the transfer format alone carries whole, in a class of their own.
constexpr std::string_view kAlbumsLibrary =
    "class 1 Orders\n"
    "    field number (Long integer) indexed unique\n"
    "    field cover (Picture)\n"
    "    field tracks (List)\n";
// The numbers follow the order of the fields in the class text above, starting at 1; a change to
// one needs the same change to the other.
enum AlbumField : int16_t { kAlbumNumber = 1, kAlbumCover, kAlbumTracks };

class AlbumRoundTrip : public ExchangeFixture {
protected:
    AlbumRoundTrip() : ExchangeFixture(kAlbumsLibrary) {}

    pardo::ExchangeSpec albumSpec() { return specOf({kAlbumNumber, kAlbumCover, kAlbumTracks}); }

    /// Album n has a cover of n % 300 bytes, every byte value among them, and n % 3 + 1 tracks.
    void addAlbumsUpTo(int count) {
        pardo::RecordContext& context = pardo::currentRecordContext();
        pardo::Value value;
        // Numbering goes on after the albums already stored, so calls with growing counts only add
        // the difference.
        for (int n = static_cast<int>(storedAlbums().size()) + 1; n <= count; ++n) {
            context.clearRecord(fileClass());
            value.setInt(n);
            context.setItemValue(order(kAlbumNumber), value);
            std::string cover;
            // 7 is odd, so 256 successive bytes take all 256 values; covers of 256 bytes or more
            // therefore hold each one. Album 2 has the bytes 02 and 09, and album 300 has an empty
            // cover.
            for (int byte = 0; byte < n % 300; ++byte) cover += static_cast<char>((byte * 7 + n) & 0xFF);
            value.setText(pardo::DataType::Picture, pardo::asBytes(cover));
            context.setItemValue(order(kAlbumCover), value);
            value.setList(std::make_unique<pardo::ListValue>(pardo::ListKind::Text));
            for (int track = 1; track <= n % 3 + 1; ++track) {
                // The row must exist before its cell is set; rows and columns count from 1.
                ASSERT_EQ(value.getList().appendRow(), pardo::ErrorCode::None);
                value.getList().setCellAt(track, 1, pardo::Value::ofText(fmt::format("track {} of {}", track, n)));
            }
            context.setItemValue(order(kAlbumTracks), value);
            ASSERT_EQ(context.writeRecord(pardo::Write::Insert, fileClass(), pardo::Wait::Yes),
                      pardo::DataFileError::None);
        }
        // One call ends the operation for all the inserts together, before anything is read back.
        ASSERT_EQ(context.endOperation(true), pardo::DataFileError::None);
    }

    /// The albums in the order of their numbers, each "number|cover in hexadecimal|track/track/...".
    std::vector<std::string> storedAlbums() {
        pardo::RecordContext& context = pardo::currentRecordContext();
        std::unique_ptr<pardo::RecordCursor> cursor;
        pardo::RecordSetOptions options;
        options.indexField = order(kAlbumNumber);
        EXPECT_EQ(pardo::openRecordSet(false, fileClass(), std::move(options), cursor), pardo::DataFileError::None);
        std::vector<std::string> rows;
        pardo::Value value;
        // If the set did not open there is no cursor; the starting value then ends the loop before
        // `navigate` can be called on null.
        for (auto step = cursor ? cursor->navigate(pardo::FindOperation::First) : pardo::DataFileError::RecordNotFound;
             step == pardo::DataFileError::None; step = cursor->navigate(pardo::FindOperation::Next)) {
            context.getItemValue(order(kAlbumNumber), pardo::DataType::AsStored, pardo::kNoSubtype, value);
            std::string row = std::string(value.textPointer()) + "|";
            context.getItemValue(order(kAlbumCover), pardo::DataType::AsStored, pardo::kNoSubtype, value);
            // Hexadecimal keeps a cover byte such as 0x0a from breaking the row into two lines.
            for (const auto byte : value.bytes()) row += fmt::format("{:02x}", static_cast<unsigned>(byte));
            context.getItemValue(order(kAlbumTracks), pardo::DataType::AsStored, pardo::kNoSubtype, value);
            if (value.type() == pardo::DataType::List) {
                // Each track brings its own leading bar, so album 1 reads "1|01|track 1 of 1|track
                // 2 of 1".
                for (int32_t track = 1; track <= value.getList().rowCount(); ++track)
                    row += "|" + std::string(value.getList().getRowText(track).view());
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(AlbumRoundTrip, TheTransferFormatCarriesPicturesAndListsToASecondProcessInBothModes) {
    for (const int count : {0, 1, kManyRecords}) {
        addAlbumsUpTo(count);
        const std::vector<std::string> albums = storedAlbums();
        ASSERT_EQ(albums.size(), static_cast<size_t>(count));
        if (count > 0) {
            // Without this check, lists lost before the export would be missing on both sides and
            // the comparison would still pass.
            ASSERT_NE(albums.back().find("|track 1 of"), std::string::npos) << "the fixture's lists are stored";
        }
        const auto file = folder / fmt::format("albums-{}.zdt", count);
        exchangeFile = file;
        std::string text;
        ASSERT_EQ(exportTo(kTransfer, albumSpec(), text), ExchangeResult::Done);
        for (const bool secondMode : {false, true})
            EXPECT_EQ(test::importElsewhere("AlbumRoundTrip.SecondProcessImports", folder / "imported.txt", kTransfer,
                                            file, secondMode),
                      joined(albums))
                << count << " albums, mode " << (secondMode ? 2 : 1);
    }
}

/// The second process of the test above.
TEST_F(AlbumRoundTrip, SecondProcessImports) {
    const std::optional<SecondProcess> second = SecondProcess::ofEnvironment();
    if (!second) GTEST_SKIP() << "only as the second process of a round trip";
    ASSERT_EQ(importFile(second->format, albumSpec(), second->file, second->secondMode), ExchangeResult::Done);
    second->report(storedAlbums());
}

}  // namespace
}  // namespace test
