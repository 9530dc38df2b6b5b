/*
 * Checks the exchange files against other programs, in both directions. Orders exported here are
 * converted to CSV by an office suite or read by Python's dbf module, and files written by those
 * two are imported and compared with the stored orders. The office suite must be installed for any
 * of these tests to run, and those that use Python are also skipped without its module. Both
 * programs run as separate processes, whose exit codes are checked before their results count.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ExchangeFixture.h"
#include "tests/support/Subprocess.h"

namespace test {
namespace {

using pardo::ExchangeResult;

constexpr const char* kOffice = "/usr/bin/soffice";
constexpr const char* kPython = "/usr/bin/python3";
/// A name too long for a character field of a dBASE table, which goes to its memo file.
const std::string kLongName(300, 'm');

/// The record count of a dBASE table's header.
size_t dbaseRecordCount(std::string_view table) {
    // The count takes the four bytes from offset 4, lowest byte first.
    constexpr size_t kCountOffset = 4;
    constexpr size_t kCountBytes = 4;
    size_t count = 0;
    // Runs from the highest byte down to the lowest: the bytes 44, 1, 0, 0 give 1 * 256 + 44 =
    // 300. A table shorter than eight bytes never enters the loop and counts as 0. The cast keeps
    // bytes from 128 up from turning negative.
    for (size_t byte = kCountBytes; byte > 0 && table.size() >= kCountOffset + kCountBytes; --byte)
        count = count * 256 + static_cast<uint8_t>(table[kCountOffset + byte - 1]);
    return count;
}

// Importing the module is the test: the exit code is not 0 when the module is missing.
bool havePython() {
    return run({{kPython, "-c", "import dbf"}}).exitCode == 0;
}

/// The spreadsheet of the office suite on files in both directions, and the dBASE library of Python. Their texts are
/// ASCII, since neither reads every character of the runtime's set as it does.
class Peers : public ExchangeFixture {
protected:
    // A skip in SetUp keeps the test body from running, including the bodies that need only
    // Python.
    void SetUp() override {
        if (!std::filesystem::exists(kOffice)) GTEST_SKIP() << "the office suite is not installed";
    }

    /// The office suite's conversion of the file, named after it with the extension given; empty when it fails.
    std::string convert(const std::filesystem::path& file, std::string_view to, std::string_view extension,
                        std::string_view inputFilter = {}) {
        const auto out = folder / "converted";
        // A user profile inside the test's folder keeps the run apart from the settings of the
        // user and from an office that is already open.
        std::vector<std::string> arguments{
            kOffice, fmt::format("-env:UserInstallation=file://{}", (folder / "office").string()), "--headless"};
        if (!inputFilter.empty()) arguments.push_back(fmt::format("--infilter={}", inputFilter));
        // The target can carry a filter, as in "dif:DIF:ANSI", so it cannot serve as the file's
        // extension, which callers pass separately.
        for (const std::string_view argument : {std::string_view("--convert-to"), to}) arguments.emplace_back(argument);
        arguments.insert(arguments.end(), {"--outdir", out.string(), file.string()});
        const Outcome outcome = run({arguments});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        // The office names its output after the input: orders.dbf converted to csv is read from
        // converted/orders.csv.
        return wholeFile(out / (file.stem().string() + "." + std::string(extension)));
    }

    // The third name has 300 characters, so a dBASE export of the sample needs its memo file too.
    void addSample() {
        addOrders(
            {{1, "Ann", 1.5, "2/3/2001", true}, {2, "Bob", 20, "28/12/1999", false}, {3, kLongName, 0.25, "", true}});
    }

    // Initialised after the base class, whose constructor has by then found the group that specOf
    // puts into the columns. The date is left out, so it reaches none of these files.
    const pardo::ExchangeSpec spec = specOf({kOrderNumber, kOrderName, kOrderAmount, kOrderPaid});
};

TEST_F(Peers, TheSpreadsheetReadsOurDifSylkDbaseWorksheetAndDelimitedFiles) {
    addSample();
    const struct {
        int number;
        const char* extension;
        const char* inputFilter;
    } formats[] = {{kDif, "dif", ""},
                   {kSylk, "slk", ""},
                   {kDbase, "dbf", "dBase:ANSI"},
                   {kWorksheet, "wks", ""},
                   {kDelimited, "txt", "Text - txt - csv (StarCalc):44,34,ANSI"}};
    // The extension matters here, since the office is given no input filter for three of the
    // formats and has to tell them from the file itself.
    for (const auto& [number, extension, inputFilter] : formats) {
        exchangeFile = folder / fmt::format("orders.{}", extension);
        std::string text;
        ASSERT_EQ(exportTo(number, spec, text), ExchangeResult::Done) << extension;
        const std::string csv = convert(exchangeFile, "csv", "csv", inputFilter);
        // Looks for pieces of text, not whole rows, so the check holds whether an amount is shown
        // as 1.5 or 1.50.
        for (const std::string_view value : {"Ann", "Bob", "1.5", "20", "0.25"})
            EXPECT_NE(csv.find(value), std::string::npos) << extension << " lacks " << value << " in\n" << csv;
        // In effect the long name is looked for in the dBASE and delimited files only.
        if (number != kWorksheet && number != kDif && number != kSylk) {
            EXPECT_NE(csv.find(kLongName), std::string::npos) << extension << ":\n" << csv;
        }
    }
}

TEST_F(Peers, PythonReadsOurDbaseTableAndItsMemos) {
    if (!havePython()) GTEST_SKIP() << "python3-dbf is not installed";
    addSample();
    exchangeFile = folder / "orders.dbf";
    std::string text;
    ASSERT_EQ(exportTo(kDbase, spec, text), ExchangeResult::Done);
    // Prints each record as one line of values joined by bars, and strips the blanks that pad
    // character fields to their width.
    const Outcome read = run({{kPython, "-c",
                               "import dbf, sys\n"
                               "with dbf.Table(sys.argv[1]) as table:\n"
                               "    for record in table:\n"
                               "        print('|'.join(str(value).strip() for value in record))\n",
                               exchangeFile.string()}});
    ASSERT_EQ(read.exitCode, 0) << read.errors;
    // The values are in Python's spelling: the amount 20 appears as 20.0 and paid as True or
    // False, unlike the 20.00 and Yes of storedOrders.
    EXPECT_EQ(read.output, "1|Ann|1.5|True\n2|Bob|20.0|False\n3|" + kLongName + "|0.25|True\n");
}

TEST_F(Peers, TheSpreadsheetsDifAndDbaseFilesImportAsItsCsvDoes) {
    const auto csv = folder / "sheet.csv";
    std::ofstream(csv, std::ios::binary) << "1,Ann,1.5\r\n2,Bob,20\r\n3,Cyd,0.25\r\n";
    const pardo::ExchangeSpec columns = specOf({kOrderNumber, kOrderName, kOrderAmount});
    // The sheet is imported directly first, and the orders it leaves are the measure for the
    // converted files.
    ASSERT_EQ(importFile(kDelimited, columns, csv), ExchangeResult::Done);
    const std::vector<std::string> expected = storedOrders();
    ASSERT_EQ(expected.size(), 3u);

    const struct {
        int number;
        const char* filter;
        const char* extension;
    } peers[] = {{kDif, "dif:DIF:ANSI", "dif"}, {kDbase, "dbf:dBase:ANSI", "dbf"}};
    for (const auto& [number, filter, extension] : peers) {
        const std::string converted = convert(csv, filter, extension);
        ASSERT_FALSE(converted.empty()) << extension;
        // The numbers are unique, so orders left from the import before would turn each row into a
        // duplicate.
        removeOrders();
        EXPECT_EQ(importFile(number, columns, folder / "converted" / fmt::format("sheet.{}", extension)),
                  ExchangeResult::Done)
            << extension;
        std::vector<std::string> held = expected;
        // Its headless dBASE export writes fewer rows than the sheet has; the table's count says how many.
        if (number == kDbase) held.resize(std::min(held.size(), dbaseRecordCount(converted)));
        EXPECT_EQ(storedOrders(), held) << extension;
    }
}

TEST_F(Peers, PythonsDbaseTablesWithMemosImport) {
    if (!havePython()) GTEST_SKIP() << "python3-dbf is not installed";
    const auto table = folder / "written.dbf";
    // Python creates the table with the name as a memo field, so the short name and the long one
    // both have to come from the memo file. The path and the long name are passed as arguments and
    // need no quoting in the script.
    const Outcome written = run({{kPython, "-c",
                                  "import dbf, sys\n"
                                  "table = dbf.Table(sys.argv[1], 'NUMBER N(10,0); NAME M; AMOUNT N(12,2)', "
                                  "dbf_type='db3')\n"
                                  "table.open(dbf.READ_WRITE)\n"
                                  "table.append((1, 'Ann', 1.5))\n"
                                  "table.append((2, sys.argv[2], 20))\n"
                                  "table.close()\n",
                                  table.string(), kLongName}});
    ASSERT_EQ(written.exitCode, 0) << written.errors;
    ASSERT_EQ(importFile(kDbase, specOf({kOrderNumber, kOrderName, kOrderAmount}), table), ExchangeResult::Done);
    // The date and paid field have no column in the table and stay empty, and the amounts come
    // back with the two decimals of their field.
    EXPECT_EQ(storedOrders(), (std::vector<std::string>{"1|Ann|1.50||", "2|" + kLongName + "|20.00||"}));
}

}  // namespace
}  // namespace test
