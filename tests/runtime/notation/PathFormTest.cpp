/*
 * Writes path segments, compares them with bytes spelled out by hand and reads the headers back. A
 * segment is a kind byte, then length bytes where the length needs them, then the data; numbers
 * and lengths of more than one byte are stored high byte first. PathWriter joins such segments
 * behind a count.
 */
#include <gtest/gtest.h>

#include <string>

#include "PathBytes.h"

#include "runtime/notation/PathForm.h"

namespace pardo::paths {
namespace {

using test::bytesOf;

std::string written(int32_t number, SegmentKind kind = SegmentKind::Number, SegmentFlags flags = {}) {
    MemHandle out;
    writeNumberSegment(out, kind, number, flags);
    return std::string(out.text());
}

TEST(PathForm, NumbersTakeTheFewestBytesAndReadBackUnchanged) {
    struct Case {
        int32_t number;
        std::string bytes;
    };
    // Number is kind 3 and the data length is added in steps of 8, so one byte gives 0x0B, two
    // 0x13 and four 0x23. The short forms are unsigned: 255 fits one byte, while -1 takes all
    // four.
    const Case cases[] = {
        {0, bytesOf({0x0B, 0})},
        {255, bytesOf({0x0B, 255})},
        {256, bytesOf({0x13, 1, 0})},
        {65535, bytesOf({0x13, 255, 255})},
        {65536, bytesOf({0x23, 0, 1, 0, 0})},
        {-1, bytesOf({0x23, 255, 255, 255, 255})},
    };
    for (const auto& [number, bytes] : cases) {
        EXPECT_EQ(written(number), bytes) << number;
        size_t position = 0;
        const auto header = readPathSegmentHeader(asBytes(bytes), position, bytes.size());
        ASSERT_TRUE(header) << number;
        EXPECT_EQ(header->kind, SegmentKind::Number);
        EXPECT_EQ(position, bytes.size());
        EXPECT_EQ(readSegmentNumber(asBytes(bytes).subspan(header->dataStart, header->dataLength)), number);
    }
}

TEST(PathForm, FlagsAndLengthFormsSitInTheKindByte) {
    // The flags are the top two bits, implicit 0x40 and byNumber 0x80. With both set, 0x0B becomes
    // 0xCB.
    EXPECT_EQ(written(60, SegmentKind::Property, {.implicit = true}), bytesOf({0x48, 60}));
    EXPECT_EQ(written(3, SegmentKind::ByNumber, {.byNumber = true}), bytesOf({0x8F, 3}));
    EXPECT_EQ(written(3, SegmentKind::Number, {true, true}), bytesOf({0xCB, 3}));

    // Bits 3 to 5 hold the length form: 0 and 4 are the length itself, 5 announces one length byte
    // and 6 two. Five bytes of Literal, kind 4, thus start with 4 + 5 * 8 = 0x2C, then 5.
    const struct {
        size_t length;
        std::string head;
    } lengths[] = {
        {0, bytesOf({0x04})},        {4, bytesOf({0x24})},         {5, bytesOf({0x2C, 5})},
        {255, bytesOf({0x2C, 255})}, {256, bytesOf({0x34, 1, 0})}, {65534, bytesOf({0x34, 255, 254})},
    };
    for (const auto& [length, head] : lengths) {
        MemHandle out;
        const std::string data(length, 'n');
        ASSERT_TRUE(writePathSegment(out, SegmentKind::Literal, asBytes(data), {})) << length;
        EXPECT_EQ(out.text().substr(0, head.size()), head) << length;
        EXPECT_EQ(out.size(), head.size() + length);
        size_t position = 0;
        const auto header = readPathSegmentHeader(out.bytes(), position, out.size());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->dataLength, length);
        EXPECT_EQ(header->kind, SegmentKind::Literal);
    }
}

TEST(PathForm, RefusesWhatCannotBeWrittenOrRead) {
    MemHandle out;
    const std::string tooLong(kMaxSegmentData + 1, 'x');
    EXPECT_FALSE(writePathSegment(out, SegmentKind::Literal, asBytes(tooLong), {}));
    EXPECT_TRUE(out.empty());

    const std::string broken[] = {
        bytesOf({0x3C}),          // length form 7
        bytesOf({0x2C}),          // the length byte is missing
        bytesOf({0x2C, 3, 'a'}),  // data past the end
        bytesOf({0x34, 0}),       // a 16-bit length cut short
        "",
    };
    for (const std::string& bytes : broken) {
        size_t position = 0;
        EXPECT_FALSE(readPathSegmentHeader(asBytes(bytes), position, bytes.size())) << bytes.size();
        // A refused header must not move the position.
        EXPECT_EQ(position, 0u);
    }
    // Numbers are one, two or four bytes wide, so three bytes hold none.
    EXPECT_FALSE(readSegmentNumber(asBytes(std::string("abc"))));
}

TEST(PathForm, WriterCountsItsSegments) {
    PathWriter writer;
    writer.addNumber(SegmentKind::Property, 60, {});
    ASSERT_TRUE(writer.add(SegmentKind::Literal, asBytes(std::string_view("ab")), {}));
    // The count takes the first two bytes; the segments follow in the order they were added.
    EXPECT_EQ(std::string(writer.finish().text()), bytesOf({0, 2, 0x08, 60, 0x14, 'a', 'b'}));
}

}  // namespace
}  // namespace pardo::paths
