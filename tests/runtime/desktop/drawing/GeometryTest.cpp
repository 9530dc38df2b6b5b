/*
 * Checks the integer geometry that drawing builds on: rectangles, point lists and regions. An
 * operation that cannot give a useful shape either empties its object or leaves it alone, and the
 * tests record which of the two happens.
 */
#include <gtest/gtest.h>

#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/desktop/drawing/Region.h"

namespace pardo {
namespace {

TEST(Rect16, EdgesCountForContainsButNotForSize) {
    const Rect16 rect = Rect16::of(10, 10, 20, 30);
    EXPECT_TRUE(rect.contains(packPoint(20, 30)));
    EXPECT_TRUE(rect.contains(packPoint(10, 10)));
    EXPECT_FALSE(rect.contains(packPoint(21, 15)));
    EXPECT_TRUE(Rect16::of(5, 5, 5, 9).isEmpty());

    Rect16 common = rect;
    EXPECT_FALSE(common.intersect(Rect16::of(20, 10, 30, 30)));  // touching is not meeting
    EXPECT_EQ(common, Rect16{});
    Rect16 both = rect;
    both.unite(Rect16::of(0, 0, 5, 5));
    EXPECT_EQ(both, Rect16::of(0, 0, 20, 30));
    Rect16 flipped = Rect16::of(9, 8, 1, 2);
    flipped.normalize();
    EXPECT_EQ(flipped, Rect16::of(1, 2, 9, 8));
}

TEST(Rect16, ClampedOffsetStopsPastTheLimit) {
    Rect16 rect = Rect16::of(0, 0, 10, 10);
    rect.offsetClamped(16000, 0);
    EXPECT_EQ(rect.left, 16000);
    Rect16 beyond = Rect16::of(1, 0, 10, 10);
    // 1 + 16000 = 16001 is one past the limit, and the whole rectangle is emptied rather than held
    // at the edge.
    beyond.offsetClamped(16000, 0);
    EXPECT_EQ(beyond, Rect16{});

    Region region(Rect16::of(0, 0, 10, 10));
    region.offsetClamped(0, -16001);
    EXPECT_TRUE(region.isEmpty());
}

TEST(PolyPoints, PositionsAndTriangles) {
    PolyPoints points;
    // Positions count from 1 to 19: 20 is ignored, while 19 is stored at points[18] and raises
    // count to 19 at once, whatever was put before.
    points.put(20, 1, 1);
    EXPECT_EQ(points.count, 0);
    points.put(19, 3, 4);
    EXPECT_EQ(points.count, 19);
    EXPECT_EQ(points.points[18], packPoint(3, 4));

    EXPECT_EQ(points.makeTriangle(1, packPoint(100, 200)), 0);
    ASSERT_EQ(points.count, 3);
    EXPECT_EQ(points.points[2], packPoint(108, 210));
    // A kind that is not known comes back as the result and empties the list, where success
    // returns 0.
    EXPECT_EQ(points.makeTriangle(4, 0), 4);
    EXPECT_EQ(points.count, 0);
}

TEST(Region, PolygonThatGivesNothingKeepsTheShape) {
    Region region(Rect16::of(0, 0, 10, 10));
    PolyPoints line;
    line.put(1, 0, 0);
    line.put(2, 5, 5);
    region.setPolygon(line);
    EXPECT_EQ(region.box(), Rect16::of(0, 0, 10, 10));

    PolyPoints triangle;
    triangle.makeTriangle(3, 0);
    region.setPolygon(triangle);
    EXPECT_TRUE(region.containsPoint(packPoint(8, 7)));
    EXPECT_FALSE(region.containsPoint(packPoint(1, 1)));
    EXPECT_TRUE(ellipseContains(Rect16::of(0, 0, 20, 20), packPoint(10, 10)));
    // From the centre at 10, 10 the point is 9 away in both directions: 81 + 81 = 162 exceeds 10 x
    // 10, so it lies outside.
    EXPECT_FALSE(ellipseContains(Rect16::of(0, 0, 20, 20), packPoint(1, 1)));
}

}  // namespace
}  // namespace pardo
