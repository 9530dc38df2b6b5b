/*
 * Checks how regions combine, move and report their bounds, and which pixels ellipses, polygons
 * and rounded rectangles cover. Combining changes the region it is called on, so the tests work on
 * copies where the first operand is needed again.
 */
#include <gtest/gtest.h>

#include "platform/desktop/Region.h"

namespace platform::desktop {
namespace {

TEST(Region, CombinesAndMeasures) {
    Region a(Rect{0, 0, 10, 10});
    const Region b(Rect{5, 5, 15, 15});
    EXPECT_TRUE(a.intersects(b));
    EXPECT_TRUE(a.contains({9, 9}));
    EXPECT_FALSE(a.contains({10, 10}));  // right and bottom lie outside

    Region both = a;
    both.intersect(b);
    EXPECT_EQ(both.bounds(), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(a.bounds(), (Rect{0, 0, 10, 10}));  // the copy changed alone

    Region either = a;
    either.exclusiveOr(b);
    // (7, 7) lies in both squares and drops out, while (12, 12) lies only in the second and stays.
    // The bounds still span both.
    EXPECT_FALSE(either.contains({7, 7}));
    EXPECT_TRUE(either.contains({12, 12}));
    EXPECT_EQ(either.bounds(), (Rect{0, 0, 15, 15}));

    a.subtract(Region(Rect{0, 0, 10, 5}));
    EXPECT_EQ(a.bounds(), (Rect{0, 5, 10, 10}));
    // Positive values move right and down, so the region goes 3 to the right and 5 up.
    a.translate(3, -5);
    EXPECT_EQ(a.bounds(), (Rect{3, 0, 13, 5}));
    EXPECT_TRUE(Region().isEmpty());
    // Left equals right, so the rectangle holds no pixel in spite of its height.
    EXPECT_TRUE(Region(Rect{4, 4, 4, 9}).isEmpty());
}

TEST(Region, ShapesHoldTheirPixels) {
    const Region ellipse = Region::ellipse({0, 0, 20, 10});
    EXPECT_TRUE(ellipse.contains({10, 5}));
    EXPECT_FALSE(ellipse.contains({0, 0}));
    EXPECT_EQ(ellipse.bounds(), (Rect{0, 0, 20, 10}));

    const Point triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    const Region polygon = Region::polygon(triangle);
    EXPECT_TRUE(polygon.contains({1, 1}));
    // The slanted edge runs where x + y is 10, which puts (9, 9) far outside.
    EXPECT_FALSE(polygon.contains({9, 9}));
    // Two points enclose no area.
    EXPECT_TRUE(Region::polygon(std::span(triangle, 2)).isEmpty());

    const Region round = Region::roundRect({0, 0, 30, 30}, 10, 10);
    // The top edge is straight in the middle and belongs to the shape; only the corners are cut
    // away.
    EXPECT_TRUE(round.contains({15, 0}));
    EXPECT_FALSE(round.contains({0, 0}));
}

}  // namespace
}  // namespace platform::desktop
