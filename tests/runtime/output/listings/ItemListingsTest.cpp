#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "../support/ListingLibrary.h"
#include "runtime/output/listings/ClassListings.h"
#include "runtime/output/listings/ItemListings.h"

namespace pardo {
namespace item_listings {
namespace {

/// The margin's three lines, the rule, the title, a blank line, the headings and the second rule.
constexpr size_t kLinesAboveTheBody = 3 + 5;

/// A window of two fields with a method each and a method of its own, and a report of two sections.
constexpr const char* kParts = R"(class 2 Entry
    variables
        Class variable total (Number) = 0
        Class variable customerNameOfTheOrder (Character 30)
    method 0 0
        Calculate total as 0
    item 0 10 10 20 100 data customerNameOfTheOrder
    item 0 40 10 20 100 18 calculation data total
        total+total+total+total+total+total+total+total+total+total+total+total+total+total+total+total+total
    method 1 1 customerNameOfTheOrder
        Calculate total as 1
    method 2 2 total
    method 4 4 Late
        End If
class 1 Sales
    field region (Character 10)
    field amount (Number 2 dp)
class 3 Regions
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 1000 -1 1000 data Sales.region
    item 0 1 3000 -1 1000 13 21 data Sales.amount
    item 32 2 0 -1 30000 section 14 0 0 0 0
class 3 Exported
    export DELIMITED
    item 32 0 0 -1 30000 section 2 0 0 0 0
    item 0 1 1000 -1 1000 data Sales.region
)";

class ItemListings : public test::ListingLibrary {
protected:
    ItemListings() : ListingLibrary(kParts, "Parts.df1") {}

    /// The lines of the only page below its heading.
    std::vector<std::string> body() {
        const auto printed = pages();
        EXPECT_EQ(printed.size(), 1u);
        if (printed.empty() || printed[0].size() < kLinesAboveTheBody) return {};
        m_title = printed[0][4];
        m_headings = printed[0][6];
        return {printed[0].begin() + kLinesAboveTheBody, printed[0].end()};
    }

    std::string m_title;
    std::string m_headings;
};

/// Where the window listing's columns stand, a character in from the margin: the kind at 6 and the name at 32; the
/// longest name has 22 letters, so the top's column stands 22 + 2 characters after the names, and the top itself one
/// further in.
constexpr size_t kWindowName = 32;
constexpr size_t kWindowTop = kWindowName + 22 + 2;

TEST_F(ItemListings, AWindowsFieldsStandInColumnsWithTheirDataCutIntoPiecesAndTheirMethods) {
    ASSERT_TRUE(listClassFields(output, DestinationCode::File, ref("Entry"), true));
    const std::vector<std::string> lines = body();
    EXPECT_EQ(m_title.rfind("Fields of Entry", 0), 0u) << m_title;
    EXPECT_EQ(m_headings.substr(kWindowName, 4), "Name");
    EXPECT_EQ(m_headings.substr(kWindowTop, 3), "Top");
    const std::string calculation = "total+total+total+total+total+";
    // The data's kind at the top's column and the data after it, in pieces of the width of 30 "0"s: the text has
    // nothing to cut it after.
    const std::string dataColumn(kWindowTop, ' ');
    const std::vector<std::string> expected = {
        "",
        "0",
        "-",
        "Calculate total as 0",
        fmt::format("{:<6}{:<26}{:<24} {:<6} {:<6}{}", " 1", "Entry field", "customerNameOfTheOrder", "10", "10",
                    "No border"),
        "    Calculate total as 1",
        fmt::format("{:<6}{:<26}{:<24} {:<6} {:<6}{}", " 2", "Calculated field", "total", "40", "10", "5 No border"),
        dataColumn + "Field " + calculation,
        dataColumn + "      " + calculation,
        dataColumn + "      " + calculation,
        dataColumn + "      total+total",
        // A method row beyond the fields follows them under its heading.
        "",
        "4  Late",
        "-------",
        "End if",
        "Error:   End if without If",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[n], expected[n]) << n;
    // The legend under its own headings, two codes to a line, then the count of the methods' faults.
    const auto legend = std::find(lines.begin(), lines.end(), " Code  Meaning                           Code  Meaning");
    ASSERT_NE(legend, lines.end());
    EXPECT_EQ(legend[2], " A     Option 17                         C     Option 30");
    EXPECT_EQ(legend[16], " 5     Option 18                         []    Details of the letter before");
    EXPECT_EQ(lines.back(), "Errors found: 1");
}

TEST_F(ItemListings, WithoutMethodsAWindowListsItsFieldsAndTheLegend) {
    ASSERT_TRUE(listClassFields(output, DestinationCode::File, ref("Entry"), false));
    const std::vector<std::string> lines = body();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 16), " 1    Entry fiel");
    for (const std::string& line : lines) EXPECT_EQ(line.find("Calculate total"), std::string::npos) << line;
    EXPECT_EQ(lines.back(), " 5     Option 18                         []    Details of the letter before");
}

TEST_F(ItemListings, AReportsSectionsHeadTheirFieldsAndItsModeIsSaid) {
    ASSERT_TRUE(listReportFields(output, DestinationCode::File, ref("Regions")));
    const std::vector<std::string> lines = body();
    EXPECT_EQ(m_title.rfind("Report fields of Regions", 0), 0u) << m_title;
    // Names of 15 digits and two columns after the names' column put the line's column at 23, the line itself one
    // further in.
    EXPECT_EQ(m_headings, " No   Name             Line       Left       Options");
    const std::vector<std::string> expected = {
        "",
        "Record",
        "------",
        // The details of the section, a line for each of their parts.
        "0.00 ins before",
        "0.00 ins after",
        " 2    region            1          1.00 ins  T No border",
        // Thousands separated, and stretched to the edge as a line of its own.
        " 3    amount            1          3.00 ins  IT No border",
        "",
        "End of layout",
        "-------------",
        "",
        "The report prints as a report.",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[n], expected[n]) << n;
    EXPECT_EQ(lines.back(), " 1     Format of kind 2                  []    Details of the letter before");
}

TEST_F(ItemListings, AnExportingReportNamesItsFormat) {
    ASSERT_TRUE(listReportFields(output, DestinationCode::File, ref("Exported")));
    const std::vector<std::string> lines = body();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "The report exports its records as DELIMITED."), lines.end());
}

}  // namespace
}  // namespace item_listings
}  // namespace pardo
