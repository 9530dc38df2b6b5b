// The reports example as a user runs it: pardolib builds the library, and the runtime program runs its start-up,
// which prints its sales on the print file and on the current printer.
#include <gtest/gtest.h>

#include <string>

#include "../support/PrintedPages.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace {

TEST(ReportsExample, PrintsOnThePrintFileAndOnThePrinter) {
    const test::TempDir folder;
    const auto library = folder / "reports.lbs";
    ASSERT_TRUE(test::buildLibraryFile(test::sourcePath("examples/reports/reports.txt"), library));

    // Without a screen the message goes to the standard error; without a print queue the own "PDF" printer is the
    // current one.
    const auto home = folder / "home";
    const test::Outcome ran = test::run(test::pardorunCommand(folder.path(), library));
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    EXPECT_NE(ran.errors.find("Reports example: both reports printed"), std::string::npos) << ran.errors;

    const auto pages = test::printedPages(folder / "sales.txt");
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0][0], "Sales by region");
    EXPECT_EQ(pages[1][0].rfind("Region", 0), 0u) << "the page header repeats";
    EXPECT_NE(pages.back().back().find("End of page"), std::string::npos);
    EXPECT_EQ(test::printedPdfs(home).size(), 1u);
}

}  // namespace
