#include <gtest/gtest.h>

#include <limits>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/methods/execution/ApplicationCommands.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/OutputListingFunctions.h"
#include "runtime/output/listings/TimingProfile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

constexpr uint32_t kSixtySixLinesAPage = 66 | 1u << 10;
/// Listings keep half an inch above and below: three lines of a text destination.
constexpr size_t kMarginLines = 3;
constexpr size_t kPageHeadingLines = 5;

/// A clock that moves only when the test says so.
struct SteppedClock : Host {
    uint64_t milliseconds() const override { return now; }
    uint64_t now = 0;
};

/// Timing through the system function, printed to the print file of the run's output.
class Timing : public test::DataFileTest {
protected:
    void SetUp() override {
        host.breakAfter = std::numeric_limits<int>::max();
        ASSERT_EQ(output.destinations().openReportDestination(DestinationCode::File, path.string()), OutputError::None);
        output.destinations().setPageSettingsWord(DestinationCode::File, kSixtySixLinesAPage);
        output.destinations().resetDestinationSettings(DestinationCode::File);
    }

    /// Runs the system function as a method's calculation does; its result.
    int32_t sysFunction(int32_t function) {
        Value result;
        (void)sys(nullptr, function, result);
        return result.getInt();
    }

    /// Spends `milliseconds` inside a section of the name.
    void spend(std::string_view name, uint8_t level, uint64_t milliseconds) {
        const TimingScope scope(name, level);
        clock.now += milliseconds;
    }

    std::vector<std::vector<std::string>> pages() {
        output.destinations().closeReportDestination(DestinationCode::File);
        return test::printedPages(path);
    }

    SteppedClock clock;
    Service<Host>::Scope clockScope{clock};
    test::RecordingHost host;
    OutputRuntime output{host};
    OutputListingFunctions functions{output};
    Service<ListingFunctions>::Scope functionsScope{functions};
    std::filesystem::path path = folder / "timing.txt";
};

TEST_F(Timing, SectionsCountTheirCallsAndTheOutermostCallsTicks) {
    spend("before", 0, 1000);  // timing is off: nothing counts
    EXPECT_EQ(sysFunction(2001), 1);
    {
        const TimingScope load("Load", 0);
        clock.now += 1000;
        spend("Read", 1, 100);
        {
            const TimingScope again("Load", 0);  // a nested call of the same section is counted, not timed again
            clock.now += 500;
        }
        spend("Read", 1, 100);
    }
    EXPECT_EQ(sysFunction(2002), 1);  // running already: the start stays
    clock.now += 300;
    EXPECT_EQ(sysFunction(2000), 1);
    clock.now += 5000;  // stopped
    EXPECT_EQ(sysFunction(2000), 1);

    const TimingProfile& profile = TimingProfile::instance();
    ASSERT_EQ(profile.records().size(), 2u);
    const auto& load = profile.records()[0];
    const auto& read = profile.records()[1];
    EXPECT_EQ(load.name, "Load");
    EXPECT_EQ(load.calls, 2u);
    EXPECT_EQ(load.ticks, 102u);  // 1.7 seconds
    EXPECT_EQ(read.calls, 2u);
    EXPECT_EQ(read.ticks, 12u);
    EXPECT_EQ(profile.topLevelTicks(), 102u);
    EXPECT_EQ(profile.overallTicks(), 120u);  // two seconds from 2001 to the first 2000

    EXPECT_EQ(sysFunction(2004), 0) << "not a timing function";
    EXPECT_EQ(sysFunction(2001), 1);
    EXPECT_TRUE(profile.records().empty()) << "a restart forgets the sections";
    EXPECT_EQ(profile.overallTicks(), 0u);
}

TEST_F(Timing, TheProfileListsEverySectionUnderTheHeadingOfEachPage) {
    EXPECT_EQ(sysFunction(2001), 1);
    for (int section = 1; section <= 80; ++section) spend("Section " + std::to_string(section), 1, 50);
    spend("Whole", 0, 1000);
    EXPECT_EQ(sysFunction(2000), 1);
    EXPECT_EQ(sysFunction(2003), 1);
    EXPECT_EQ(output.jobs().size(), 0u);
    EXPECT_TRUE(host.shown.empty());

    const auto printed = pages();
    ASSERT_EQ(printed.size(), 2u);
    const std::string rule(78, '-');
    for (const auto& lines : printed) {
        ASSERT_GT(lines.size(), kMarginLines + kPageHeadingLines);
        EXPECT_EQ(lines[kMarginLines], rule);
        EXPECT_EQ(lines[kMarginLines + 1].rfind("Timing profile", 0), 0u) << lines[kMarginLines + 1];
        EXPECT_EQ(lines[kMarginLines + 3],
                  " Section                          Calls       Ticks     Seconds   Microseconds");
        EXPECT_EQ(lines[kMarginLines + 4], rule);
    }
    // A level moves the name three columns in; the numbers end under their headings.
    EXPECT_EQ(printed[0][kMarginLines + kPageHeadingLines],
              "    Section 1                         1           3        0.05       50000.01");
    const auto& last = printed[1];
    EXPECT_EQ(last[last.size() - 4], " Whole                                1          60        1.00     1000000.20");
    EXPECT_EQ(last[last.size() - 2], "At the top level: 60 ticks, 1.00 seconds");
    EXPECT_EQ(last[last.size() - 1], "Timed altogether: 300 ticks, 5.00 seconds");
}

TEST_F(Timing, WithoutTheOutputLayerTheSystemFunctionKnowsNoListing) {
    ListingFunctions* installed = Service<ListingFunctions>::install(nullptr);
    Value result;
    result.setInt(7);
    EXPECT_FALSE(sys(nullptr, 2001, result));
    EXPECT_EQ(result.getInt(), 7);
    Service<ListingFunctions>::install(installed);
}

}  // namespace
}  // namespace pardo
