/*
 * Pins down the byte buffer: null against empty, growth, editing in place, memory attached from
 * outside, and the error for each misuse. A buffer with its own memory may move when it grows,
 * while an attached one writes into the caller's memory and must keep its length.
 */
#include "kesbase/foundation/core/CKesBuffer.h"

#include <gtest/gtest.h>

#include "kesbase/foundation/core/KesException.h"
#include "tests/support/Thrown.h"

using namespace std::string_view_literals;

namespace {

CKesBuffer bufferOf(std::string_view bytes) {
    return {bytes.data(), bytes.size()};
}

TEST(CKesBuffer, TellsNullFromEmpty) {
    EXPECT_TRUE(CKesBuffer().isNull());
    EXPECT_FALSE(CKesBuffer(0).isNull());
    EXPECT_TRUE(CKesBuffer() == CKesBuffer(0));

    CKesBuffer buffer = bufferOf("ab");
    // Null is a mark beside the bytes: appending a null pointer sets it but keeps "ab", and
    // appending an empty text clears it again.
    buffer.append(nullptr, 1);
    EXPECT_TRUE(buffer.isNull() && buffer.view() == "ab");
    buffer.append("", 0);
    EXPECT_FALSE(buffer.isNull());
    buffer.resize(0);
    // Shrinking to nothing gives null, whereas assigning an empty text below gives an empty buffer
    // that is not null.
    EXPECT_TRUE(buffer.isNull());
    buffer.resize(2);
    EXPECT_EQ(CKesBuffer(buffer).length(), 2U);
    buffer.assign("", 0);
    EXPECT_TRUE(buffer.isEmpty() && !buffer.isNull());
}

TEST(CKesBuffer, GrowsFromItsOwnBytes) {
    CKesBuffer buffer = bufferOf("0123456789abcdef");
    // The source lies in the buffer itself, so its bytes must survive a move of the memory. The
    // lengths run 16 + 3 = 19, then 19 + 9 = 28, and doubled 56.
    buffer.append(buffer.getPtr() + 2, 3);
    buffer.prepend(buffer.getPtr() + 10, 9);
    // This operator changes its left operand, so the unused result is intended.
    buffer + buffer;
    EXPECT_EQ(buffer.view(), "abcdef2340123456789abcdef234abcdef2340123456789abcdef234");
}

TEST(CKesBuffer, GrowsGeometrically) {
    CKesBuffer buffer;
    int moves = 0;
    for (int i = 0; i < 100'000; ++i) {
        const char* before = buffer.getPtr();
        buffer << "x";
        moves += before != buffer.getPtr();
    }
    // Doubling from one byte passes 100,000 after 17 steps; growing by a fixed small amount would
    // need far more moves.
    EXPECT_LT(moves, 30);
}

TEST(CKesBuffer, EditsInPlace) {
    CKesBuffer buffer = bufferOf("aaab");
    EXPECT_TRUE(buffer.replace("aa", "xa", 2));
    // The texts differ in length, so nothing is replaced.
    EXPECT_FALSE(buffer.replace(bufferOf("a"), bufferOf("bc")));
    // Only one byte is left from position 3, so one of the ten is written: "xaab" becomes "xaa-".
    // The copy after it may extend the buffer, to "xaa12".
    EXPECT_EQ(buffer.set(3, '-', 10), 1U);
    buffer.copy(bufferOf("12"), 0, 3, 2);
    EXPECT_EQ(buffer.view(), "xaa12");
    // Resizing from the right keeps the last bytes, "a12", and then fills up with a zero byte in
    // front.
    buffer.rresize(3);
    buffer.rresize(4);
    EXPECT_EQ(buffer.view(), "\0a12"sv);
    EXPECT_EQ(buffer.right(2).getString(), "12");
    EXPECT_EQ(buffer.left(9), buffer);
    EXPECT_FALSE(buffer.mid(4, 0).isNull());
}

TEST(CKesBuffer, WritesThroughToAttachedMemory) {
    char memory[] = "abcd";
    CKesBuffer buffer;
    buffer.attach(memory, 4);
    const CKesBuffer copy = buffer;
    // Assigning to an attached buffer overwrites the first three bytes and keeps the length, so
    // the memory holds "xyzd". The copy made before has its own bytes and does not change.
    buffer = bufferOf("xyz");
    EXPECT_EQ(buffer.length(), 4U);
    buffer.init(1, '!');
    EXPECT_STREQ(memory, "!yzd");
    EXPECT_EQ(copy.view(), "abcd");
    buffer.reinit();
    EXPECT_TRUE(buffer.isNull() && !buffer.isAttached());
}

TEST(CKesBuffer, ThrowsOnMisuse) {
    // Most cases work on four attached bytes. Copying two bytes to position 3 would need a fifth,
    // while position 4 is already outside. In mid(1, SIZE_MAX) the sum of start and length wraps
    // to 0, so a check that simply adds them would let it pass.
    const std::pair<void (*)(CKesBuffer&), const char*> cases[] = {
        {[](CKesBuffer& b) { b.assign("12345", 5); }, "10001: buffer to assign longer than attached buffer!"},
        {[](CKesBuffer& b) { b << "x"; }, "10001: Cannot append to attached buffer!"},
        {[](CKesBuffer& b) { b.prepend("x", 1); }, "10001: Cannot prepend to attached buffer!"},
        {[](CKesBuffer& b) { b.resize(5); }, "10001: Cannot resize attached buffer!"},
        {[](CKesBuffer& b) { b.copy(bufferOf("12"), 0, 3, 2); }, "10001: Cannot resize attached buffer!"},
        {[](CKesBuffer& b) { b.copy(bufferOf("12"), 0, 4, 2); },
         "10001: copy(CKesBuffer&, long, long, long) destination outside of buffer"},
        {[](CKesBuffer& b) { b.copy("123", 2, 3); }, "10001: Assertion failed: p_ulTarget + p_ulCount <= length()"},
        {[](CKesBuffer& b) { b.copy("123", b.getPtr() + 2, 3); },
         "10001: copy(void*, void*, long) would copy over end of buffer"},
        {[](CKesBuffer& b) { b.mid(1, SIZE_MAX); }, "10001: mid(long, long): Index out of bounds"},
        {[](CKesBuffer& b) { b[4] = 0; }, "10001: operator[]: Index out of bounds"},
        {[](CKesBuffer&) { CKesBuffer(nullptr, 1); }, "123: constructor called with void buffer"},
        {[](CKesBuffer&) { CKesBuffer().resize(SIZE_MAX); }, "1000: Could not get memory"},
    };
    for (const auto& misuse : cases) {
        char memory[] = "abcd";
        CKesBuffer buffer;
        buffer.attach(memory, 4);
        EXPECT_EQ(test::thrown<KesSystemException>([&] { misuse.first(buffer); }), misuse.second);
        // A refused call must leave the bytes as they were.
        EXPECT_EQ(buffer.view(), "abcd");
    }
}

}  // namespace
