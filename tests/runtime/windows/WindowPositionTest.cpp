/*
 * Checks, row by row, how the text of an Open window command splits into a class name, up to four
 * optional numbers and a keyword.
 */
#include <gtest/gtest.h>

#include "runtime/windows/WindowCommands.h"

namespace pardo {
namespace {

TEST(OpenWindowText, PartsAreReadFromTheEndUntilOneIsNeitherNumberNorKeyword) {
    using K = OpenWindowText::Keyword;
    struct Case {
        const char* text;
        const char* name;
        std::optional<int> left, top, right, bottom;
        K keyword;
    };
    // Numbers are taken from the end but fill left, top, right and bottom in reading order.
    // "Orders/1/2/3/4/5" gives up 5, 4, 3 and 2, so left is 2 and the 1 stays in the name. An
    // empty part keeps its place: "Orders//20" sets top, not left.
    const Case cases[] = {
        {"Orders", "Orders", {}, {}, {}, {}, K::None},
        {"Orders/10/20", "Orders", 10, 20, {}, {}, K::None},
        {"Orders//20", "Orders", {}, 20, {}, {}, K::None},
        {"Orders/10/20/300/200", "Orders", 10, 20, 300, 200, K::None},
        {"Orders/1/2/3/4/5", "Orders/1", 2, 3, 4, 5, K::None},  // at most four numbers
        {"Orders/ centre ", "Orders", {}, {}, {}, {}, K::Centre},
        {"Orders/5/6/workarea", "Orders", 5, 6, {}, {}, K::WorkArea},
        {"Lib.Orders/x/10", "Lib.Orders/x", 10, {}, {}, {}, K::None},
        {"Orders/40000", "Orders/40000", {}, {}, {}, {}, K::None},  // beyond the range: part of the name
        {"Orders/-32766", "Orders", -32766, {}, {}, {}, K::None},
    };
    for (const Case& c : cases) {
        const OpenWindowText p = parseOpenWindowText(c.text);
        EXPECT_EQ(p.className, c.name) << c.text;
        EXPECT_EQ(p.left, c.left) << c.text;
        EXPECT_EQ(p.top, c.top) << c.text;
        EXPECT_EQ(p.right, c.right) << c.text;
        EXPECT_EQ(p.bottom, c.bottom) << c.text;
        EXPECT_EQ(p.keyword, c.keyword) << c.text;
    }
}

}  // namespace
}  // namespace pardo
