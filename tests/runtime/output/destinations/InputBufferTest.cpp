/*
 * Checks how InputBuffer cuts arriving bytes into lines or counted pieces. The line cases run
 * through linesOf, which drains the finished lines after each piece, so a line split between
 * pieces is met as it arrives. The second test keeps one buffer throughout, so each expectation
 * depends on the takes before it.
 */
#include "runtime/output/destinations/InputBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pardo {
namespace {

/// Every line the buffer gives for input arriving in the given pieces, then the rest at the end of the input.
std::vector<std::string> linesOf(const std::vector<std::string>& pieces, bool importFile) {
    InputBuffer buffer;
    std::vector<std::string> lines;
    std::string line;
    for (const auto& piece : pieces) {
        buffer.append(piece);
        while (!buffer.endReached() && buffer.take(0, false, importFile, line) == InputBuffer::Take::Taken) {
            lines.push_back(line);
        }
    }
    // A last line without its end, such as "d" in the first case, comes out only here.
    if (!buffer.endReached() && buffer.takeRest(false, line)) lines.push_back(line);
    return lines;
}

TEST(InputBuffer, LinesEndAtCarriageReturnLineFeedOrBoth) {
    using Lines = std::vector<std::string>;
    // Literals are split after \x1a because a following b or c would count as another hex digit of
    // the escape.
    const struct {
        std::vector<std::string> pieces;
        Lines lines;
    } cases[] = {
        {{"a\r\nb\rc\nd"}, {"a", "b", "c", "d"}},
        {{"a\r", "\nb\r\n"}, {"a", "b"}},  // a pair split between arrivals ends one line
        {{"a\n\nb\n"}, {"a", "", "b"}},
        {{"a\r\r\nb"}, {"a", "", "b"}},
        {{"ab", "c\r\n"}, {"abc"}},
        {{"a\r\nb\x1a"
          "c\r\n"},
         {"a", "b"}},  // byte 26 ends the import file's data
        {{"a\r\n\x1a"
          "b"},
         {"a"}},
    };
    for (const auto& [pieces, lines] : cases) EXPECT_EQ(linesOf(pieces, true), lines) << pieces.front();
}

TEST(InputBuffer, CountsTakeBytesAndKeepingLeavesThemUnread) {
    InputBuffer buffer;
    buffer.append("ab\r\ncd");
    std::string out;
    // A counted take treats the carriage return as data; keeping makes the next take start at "a"
    // again.
    EXPECT_EQ(buffer.take(3, true, false, out), InputBuffer::Take::Taken);
    EXPECT_EQ(out, "ab\r");
    EXPECT_EQ(buffer.take(0, true, false, out), InputBuffer::Take::Taken);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(buffer.take(0, false, false, out), InputBuffer::Take::Taken);
    // Only "cd" is left, and a take that falls short consumes nothing.
    EXPECT_EQ(buffer.take(3, false, false, out), InputBuffer::Take::NeedMore);
    EXPECT_EQ(buffer.take(2, false, false, out), InputBuffer::Take::Taken);
    EXPECT_EQ(out, "cd");
    EXPECT_FALSE(buffer.takeRest(false, out));
}

}  // namespace
}  // namespace pardo
