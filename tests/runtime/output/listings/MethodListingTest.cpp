/*
 * Lists the methods of classes in a small library built from text and compares the printed lines
 * with what is expected. The fixture's helper reads the print file, takes the page headings off
 * and hands back the body with the title of the first page. Reading closes the file, so a second
 * listing in the same test must open it again. The tests cover layout, block faults, titles, a
 * choice of methods, a class without any, a break and a closed destination.
 */
#include <gtest/gtest.h>

#include <limits>

#include "../support/ListingLibrary.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/output/listings/MethodListing.h"

namespace pardo {
namespace {

/// The listing keeps three lines above its page heading, and the heading takes three.
constexpr size_t kHeadingLines = 3 + 3;

// Methods 4 and 5 each hold one block fault on purpose, an end without its start and a start
// without its end. Method 0 has neither name nor lines and does not appear in the listing. The
// numbers skip 3, so a number is not a position. Class 5 has no methods at all.
constexpr const char* kTools = R"(class 2 Tools
    variables
        Class variable total (Number) = 0
    method 0 0
    method 1 1 Count
        Local variable step (Number) = 1
        If step=1
            Calculate step as 2
        End If
    method 2 2
        Calculate total as 3
    method 4 4 Broken
        End If
    method 5 5 Open
        Repeat
class 5 Empty
)";

/// Method listings of a library built from its text, printed to the print file.
class MethodListings : public test::ListingLibrary {
protected:
    MethodListings() : ListingLibrary(kTools, "Tools.df1") {}

    /// The lines below the page heading of each page, and the title line of the first.
    std::vector<std::string> printed(std::string* title = nullptr) {
        std::vector<std::string> lines;
        for (const auto& page : pages()) {
            // A page with nothing below its heading is skipped, which also keeps the start of the
            // copied range inside the page.
            if (page.size() <= kHeadingLines) continue;
            if (title && title->empty()) *title = page[4];
            lines.insert(lines.end(), page.begin() + kHeadingLines, page.end());
        }
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
};

TEST_F(MethodListings, EveryMethodUnderItsHeadingThenTheFaultsOfItsBlocks) {
    ASSERT_TRUE(listMethods(output, DestinationCode::File, ref("Tools")));
    std::string title;
    // The rule under a method is as long as its heading: nine dashes for "4  Broken", one for "2".
    // Lines inside a block move in by two spaces, and a fault follows the lines of its own method.
    // The total counts both faults.
    const std::vector<std::string> expected = {
        "",
        "1  Count",
        "--------",
        "Local variable step (Number) = 1",
        "If step=1",
        "  Calculate step as 2",
        "End if",
        "",
        "2",
        "-",
        "Calculate total as 3",
        "",
        "4  Broken",
        "---------",
        "End if",
        "Error:   End if without If",
        "",
        "5  Open",
        "-------",
        "Repeat",
        "Error:   Repeat without Until",
        "",
        "Errors found: 2",
    };
    EXPECT_EQ(printed(&title), expected);
    EXPECT_EQ(title.rfind("Methods of Tools   ", 0), 0u) << title;
    EXPECT_EQ(output.jobs().size(), 0u);
}

TEST_F(MethodListings, TheTitleNamesTheClassWithItsLibraryButInABatchWithout) {
    // Gives the same name for whatever library is asked about, so the title's prefix is known
    // beforehand.
    struct NamedLibrary : ApplicationLayer {
        std::string libraryName(const Library* /*library*/) override { return "WORKSHOP"; }
    } named;
    const Service<ApplicationLayer>::Scope scope(named);
    ASSERT_TRUE(listMethods(output, DestinationCode::File, ref("Empty")));
    std::string title;
    (void)printed(&title);
    const std::string withLibrary = "Methods of WORKSHOP" + std::string(1, settings().pathSeparator) + "Empty   ";
    EXPECT_EQ(title.rfind(withLibrary, 0), 0u) << title;

    // Reading the first title closed the file, so it is opened again before the batch can begin.
    ASSERT_EQ(output.destinations().openReportDestination(DestinationCode::File, path.string()), OutputError::None);
    ASSERT_EQ(output.openListingBatch(DestinationCode::File, TextId{0}), OutputError::None);
    ASSERT_TRUE(listMethods(output, DestinationCode::File, ref("Empty")));
    output.closeListingBatch();
    title.clear();
    (void)printed(&title);
    EXPECT_EQ(title.rfind("Methods of Empty   ", 0), 0u) << title;
}

TEST_F(MethodListings, OnlyTheChosenMethods) {
    // The faults of methods 4 and 5 are left out of the total along with the methods, so the
    // listing ends without errors.
    const std::vector<int> chosen = {2};
    ASSERT_TRUE(listMethods(output, DestinationCode::File, ref("Tools"), chosen));
    std::string title;
    const std::vector<std::string> expected = {"", "2", "-", "Calculate total as 3", "", "No errors found."};
    EXPECT_EQ(printed(&title), expected);
    EXPECT_EQ(title.rfind("Chosen methods of Tools", 0), 0u) << title;
}

TEST_F(MethodListings, AClassWithoutMethodsPrintsOnlyTheTotal) {
    ASSERT_TRUE(listMethods(output, DestinationCode::File, ref("Empty")));
    EXPECT_EQ(printed(), (std::vector<std::string>{"", "No errors found."}));
}

TEST_F(MethodListings, ABreakCancelsTheListing) {
    // A limit this low brings the break while the class is still being listed; the job must be
    // gone afterwards, not left half printed.
    host.breakAfter = 3;
    EXPECT_FALSE(listMethods(output, DestinationCode::File, ref("Tools")));
    EXPECT_EQ(output.jobs().size(), 0u);
}

TEST_F(MethodListings, ADestinationThatCannotTakeOutputIsRefused) {
    // With the file closed the listing is refused, and the host is told the reason once.
    output.destinations().closeReportDestination(DestinationCode::File);
    EXPECT_FALSE(listMethods(output, DestinationCode::File, ref("Tools")));
    EXPECT_EQ(host.shown, (std::vector<OutputError>{OutputError::FileNotOpen}));
}

}  // namespace
}  // namespace pardo
