#include <gtest/gtest.h>

#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/widgets/attributes/GridLayout.h"

namespace pardo {
namespace {

/// A layout record with the boundaries 100, 300 and 600, and empty split-line tables.
std::vector<uint8_t> layoutRecord() {
    std::vector<uint8_t> record(40, 0);
    const int16_t boundaries[] = {100, 300, 600};
    for (int i = 0; i < 3; ++i) storeBig<uint16_t>(MutableBytes(record), 30 + 2 * i, boundaries[i]);
    return record;
}

std::vector<int16_t> positions(const GridLayout& layout, int table) {
    std::vector<int16_t> found;
    for (int line = 1; line <= layout.lineCount(table).value_or(0); ++line)
        found.push_back(*layout.linePosition(table, line));
    return found;
}

TEST(GridLayout, SplitLinesKeepTheirOrderAndTheCollectionMethodsFollowTheirCodes) {
    GridLayout layout(layoutRecord());
    using M = CollectionMethod;
    const int32_t at50[] = {50};
    const int32_t at20[] = {20};
    ASSERT_EQ(gridSplitLines(layout, 1, M::Add, at50), 1);
    ASSERT_EQ(gridSplitLines(layout, 1, M::Add, at20), 1);
    // A line at the place of another comes after it.
    const int32_t again50[] = {50, 1};
    ASSERT_EQ(gridSplitLines(layout, 1, M::Add, again50), 3);
    EXPECT_EQ(positions(layout, 1), (std::vector<int16_t>{20, 50, 50}));
    // The kinds: 0 for the flagged line, 1 for the others; the second table's entries follow both counts.
    constexpr size_t kEntries = 36 + 2 + 2, kKind = 14;
    EXPECT_EQ(layout.record()[kEntries + 2 * GridLayout::kEntrySize + kKind], 0);
    EXPECT_EQ(layout.record()[kEntries + GridLayout::kEntrySize + kKind], 1);
    // Lines of the first table start at the second boundary.
    ASSERT_EQ(gridSplitLines(layout, 0, M::Add, at20), 1);
    EXPECT_EQ(positions(layout, 0), (std::vector<int16_t>{320}));

    // 47 gives the member after, 49 removes: asking for the next line deletes nothing.
    const int32_t second[] = {2};
    EXPECT_EQ(gridSplitLines(layout, 1, M::MemberAfter, second), 3);
    EXPECT_EQ(layout.lineCount(1), 3);
    EXPECT_EQ(gridSplitLines(layout, 1, M::Remove, second), 1);
    EXPECT_EQ(positions(layout, 1), (std::vector<int16_t>{20, 50}));
    const int32_t beyond[] = {7};
    EXPECT_FALSE(gridSplitLines(layout, 1, M::Remove, beyond).has_value());

    // The only line of a table gone, the table is empty and has no first line.
    const int32_t first[] = {1};
    EXPECT_EQ(gridSplitLines(layout, 0, M::Remove, first), 1);
    EXPECT_FALSE(gridSplitLines(layout, 0, M::First, {}).has_value());
}

TEST(GridLayout, ACountThatDoesNotFitTheRecordMakesItUnusable) {
    std::vector<uint8_t> record = layoutRecord();
    storeBig<uint16_t>(MutableBytes(record), 36, 1000);  // a thousand entries in a 40-byte record
    GridLayout layout(record);
    EXPECT_FALSE(layout.isUsable());
    EXPECT_FALSE(layout.lineCount(0).has_value());
    EXPECT_FALSE(layout.addLine(0, 10, false).has_value());
    EXPECT_FALSE(layout.setPaneSize(0, 50, nullptr));
    EXPECT_EQ(layout.record(), record);
    EXPECT_FALSE(GridLayout({}).lineCount(1).has_value());
}

TEST(GridLayout, MovingABoundaryMovesWhatLiesAtOrBelowIt) {
    GridLayout layout(layoutRecord());
    ASSERT_TRUE(layout.addLine(0, -250, false));  // at 50, above the first boundary
    ASSERT_TRUE(layout.addLine(0, 0, false));     // at 300
    int32_t movedFrom = -1, movedBy = 0;
    ASSERT_TRUE(layout.setPaneSize(0, 200, [&](int32_t from, int32_t by) { movedFrom = from, movedBy = by; }));
    EXPECT_EQ(layout.paneSize(0), 200);
    EXPECT_EQ(layout.paneSize(1), 200);  // the later boundaries moved along
    EXPECT_EQ(layout.paneSize(2), 300);
    EXPECT_EQ(positions(layout, 0), (std::vector<int16_t>{50, 400}));
    EXPECT_EQ(movedFrom, 100);
    EXPECT_EQ(movedBy, 100);
    EXPECT_FALSE(layout.setPaneSize(1, -1, nullptr));

    ASSERT_TRUE(layout.setPattern(2, 16));
    EXPECT_EQ(layout.pattern(2), 16);
    EXPECT_FALSE(layout.setPattern(2, 17));
}

}  // namespace
}  // namespace pardo
