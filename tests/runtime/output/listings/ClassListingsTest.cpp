#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>

#include "../support/ListingLibrary.h"
#include "runtime/output/listings/ClassListings.h"

namespace pardo {
namespace {

/// The margin's three lines, the rule, the title, a blank line, the headings and the second rule.
constexpr size_t kLinesAboveTheBody = 3 + 5;

constexpr const char* kStock = R"(class 2 Stock
    variables
        Class variable count (Long integer) = 5
        Class variable quantityOnTheShelvesOfTheBackRoom (Number) = count*2
        Class variable label (Character 20) = "box"
        Class variable placed (Date)
    method 0 0
class 2 Short
    variables
        Class variable n (Number) = 0
class 1 Orders
    field code (Character 10) indexed unique description The order's code
    field customerNameAndAddress (Character 60) description Who ordered
    field amount (Number 2 dp)
    field placed (Date)
    index (placed,code) descending named byDay
    records 5000
    linked Customers
class 1 Customers
    field number (Long integer)
)";

/// The listings of a class's parts from a library built from its text, printed to the print file.
class ClassListings : public test::ListingLibrary {
protected:
    ClassListings() : ListingLibrary(kStock, "Stock.df1") {}
};

TEST_F(ClassListings, VariablesStandInColumnsThatMakeRoomForTheLongestName) {
    ASSERT_TRUE(listVariables(output, DestinationCode::File, ref("Stock")));
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    const auto& lines = printed[0];
    ASSERT_GE(lines.size(), kLinesAboveTheBody + 4);
    EXPECT_EQ(lines[4].rfind("Variables of Stock", 0), 0u) << lines[4];
    // The names start at column 6; 33 letters and two columns more, and two more still, put the type at 43.
    EXPECT_EQ(lines[6], " No   Name" + std::string(33, ' ') + "Type           Initial value");
    const auto* body = &lines[kLinesAboveTheBody];
    EXPECT_EQ(body[0].substr(0, 11), " 1    count");
    EXPECT_EQ(body[0].substr(43, 12), "Long integer");
    EXPECT_EQ(body[0].substr(58), "5");
    EXPECT_EQ(body[1].substr(0, 39), " 2    quantityOnTheShelvesOfTheBackRoom");
    EXPECT_EQ(body[1].substr(58), "count*2");
    EXPECT_EQ(body[2].substr(58), "\"box\"");
    EXPECT_LT(body[3].size(), 58u) << "no initial value: " << body[3];
}

TEST_F(ClassListings, ShortNamesStillGetTheRoomOfFifteenDigits) {
    ASSERT_TRUE(listVariables(output, DestinationCode::File, ref("Short")));
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    // Fifteen digits and two columns, and two more, after column 6.
    EXPECT_EQ(printed[0][6], " No   Name" + std::string(25 - 10, ' ') + "Type           Initial value");
    EXPECT_EQ(printed[0][kLinesAboveTheBody].substr(0, 7), " 1    n");
}

TEST_F(ClassListings, AFileClassListsItsFieldsIndexesConnectionsAndRecordSizes) {
    ASSERT_TRUE(listFileClass(output, DestinationCode::File, ref("Orders")));
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    const auto& lines = printed[0];
    ASSERT_EQ(lines.size(), kLinesAboveTheBody + 17);
    EXPECT_EQ(lines[4].rfind("File class Orders", 0), 0u) << lines[4];
    // The longest name has 22 letters: the type stands 22 + 2 + 2 columns after the names, at 32.
    EXPECT_EQ(lines[6], " No   Name" + std::string(22, ' ') + "Type                Length  Indexed     Description");
    const std::vector<std::string> expected = {
        " 1    code                      Character           10      Yes/Unique  The order's code",
        " 2    customerNameAndAddress    Character           60      No          Who ordered",
        " 3    amount                    Number              -       No",
        // The second index starts with the date.
        " 4    placed                    Date and time       -       Yes",
        "",
        // The indexes under their own headings, in the place of a line.
        "",
        " No   Index          Field    Unique  Descending  Fields",
        std::string(78, '-'),
        " 1                   1        Yes     No          code",
        " 2    byDay          Several  No      Yes         placed,code",
        "",
        "Connected file classes:",
        "Customers",
        "(end of the connected file classes)",
        "",
    };
    for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[kLinesAboveTheBody + n], expected[n]) << n;
    EXPECT_EQ(lines[lines.size() - 2].rfind("Records are ", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back().rfind("For 5000 records the file takes ", 0), 0u) << lines.back();
}

TEST_F(ClassListings, AFileClassWithoutAReasonableRecordCountIsSizedForAThousand) {
    ASSERT_TRUE(listFileClass(output, DestinationCode::File, ref("Customers")));
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].back().rfind("For 1000 records", 0), 0u) << printed[0].back();
    const std::string& lengths = printed[0][printed[0].size() - 2];
    EXPECT_TRUE(std::regex_match(lengths, std::regex("Records are [0-9]+ bytes long\\."))) << "one length: " << lengths;
}

TEST_F(ClassListings, ListLinesPrintUnderTheCallersTitle) {
    const std::vector<std::string> lines = {"first", "", "third"};
    ASSERT_TRUE(listListLines(output, DestinationCode::File, TextId{0}, "Lines of the list", lines));
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0][4].rfind("Lines of the list", 0), 0u);
    // Without headings the page heading is the rule, the title and the rule.
    ASSERT_EQ(printed[0].size(), 3u + 3 + 3);
    EXPECT_EQ(printed[0][6], "first");
    EXPECT_EQ(printed[0][7], "");
    EXPECT_EQ(printed[0][8], "third");
}

/// A library of more classes than a page holds: a file class, menus and windows, written out of their listed order.
std::string manyClasses() {
    std::string text = "class 2 Window00\n";
    for (int n = 1; n < 70; ++n) text += "class 2 Window" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\n";
    return text + "class 5 Menu\nclass 1 Files\n    field code (Character 10)\n";
}

class LibraryListing : public test::ListingLibrary {
protected:
    LibraryListing() : ListingLibrary(manyClasses(), "Many.df1") {}
};

TEST_F(LibraryListing, EveryPageRepeatsTheHeadingsAndTheKindsComeInTheirOrder) {
    ASSERT_TRUE(listLibrary(output, DestinationCode::File, library));
    const auto printed = pages();
    ASSERT_EQ(printed.size(), 2u);
    std::vector<std::string> names;
    for (size_t page = 0; page < printed.size(); ++page) {
        const auto& lines = printed[page];
        ASSERT_GT(lines.size(), kLinesAboveTheBody);
        EXPECT_EQ(lines[4].rfind("Classes of the library Many.df1", 0), 0u) << lines[4];
        EXPECT_NE(lines[4].find("Page " + std::to_string(page + 1)), std::string::npos) << lines[4];
        // Each heading at its tab, counted from 1, the size's ending at its tab.
        EXPECT_EQ(lines[6], "   Class" + std::string(27, ' ') + "Kind" + std::string(12, ' ') + "Modified" +
                                std::string(12, ' ') + "Created" + std::string(10, ' ') + "Size");
        for (size_t n = kLinesAboveTheBody; n < lines.size() && !lines[n].empty(); ++n)
            names.push_back(lines[n].substr(3, lines[n].find(' ', 3) - 3));
    }
    // File classes first, then menus, then windows.
    ASSERT_EQ(names.size(), 72u);
    EXPECT_EQ(names[0], "Files");
    EXPECT_EQ(names[1], "Menu");
    EXPECT_EQ(names[2], "Window00");
    EXPECT_EQ(names.back(), "Window69");
    const auto& last = printed.back();
    const auto sizes = std::find(last.begin(), last.end(), "The sizes are counted in blocks of 512 bytes.");
    ASSERT_NE(sizes, last.end());
    EXPECT_EQ(sizes[3].rfind("Blocks in the library = ", 0), 0u) << sizes[3];
    EXPECT_EQ(sizes[5].rfind("Free blocks           = ", 0), 0u) << sizes[5];
}

}  // namespace
}  // namespace pardo
