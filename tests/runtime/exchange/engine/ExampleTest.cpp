/*
 * Builds the example library, runs it with the runtime in a process of its own and inspects the
 * files left in the folder. The delimited file is compared in full, and two others are searched
 * for a telling piece.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ExchangeFixture.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace test {
namespace {

constexpr int kOrders = 12;

/// The delimited row of order n as the example's start-up makes it.
std::string orderRow(int n) {
    // Order 3 gives the amount 37.50, the date Mar 3 2024 and No, since 3 is odd.
    return fmt::format(
        "{0},Customer {0},Order {0} of the year and delivered on day {0} of March,{1:.2f},Mar {0} 2024,{2}\r\n", n,
        n * 12.5, n % 2 == 0 ? "Yes" : "No");
}

TEST(ExchangeExample, TheRuntimeExportsTheOrdersBesideTheLibraryInEveryFormatAndEndsWithZero) {
    const TempDir folder;
    const auto library = folder / "shop.lbs";
    ASSERT_TRUE(buildLibraryFile(sourcePath("examples/exchange/shop.txt"), library));
    const Outcome ran = run(pardorunCommand(folder.path(), library));
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    // Existence is asked first because file_size throws for a missing file; a missing file counts
    // as 0 bytes and fails with its name.
    for (const char* name : {"orders.dif", "orders.slk", "orders.dbf", "orders.dbt", "orders.wks", "orders.csv",
                             "orders.tab", "orders.txt", "orders.zdt"})
        EXPECT_GT(std::filesystem::exists(folder / name) ? std::filesystem::file_size(folder / name) : 0u, 0u) << name;
    std::string rows;
    for (int n = 1; n <= kOrders; ++n) rows += orderRow(n);
    EXPECT_EQ(wholeFile(folder / "orders.csv"), rows);
    // The count is padded to ten digits, so 12 orders appear as 0000000012.
    EXPECT_NE(wholeFile(folder / "orders.dif").find(fmt::format("TUPLES\r\n0,{:010}\r\n", kOrders)), std::string::npos);
    EXPECT_NE(wholeFile(folder / "orders.dbt").find("Order 12 of the year and delivered on day 12 of March"),
              std::string::npos);
}

}  // namespace
}  // namespace test
