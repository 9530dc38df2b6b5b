/*
 * Pins down the byte layout of encoded command lines and how a walk over a code block behaves. A
 * line is a two-byte command, a length in one of three forms and the parameter bytes; a block puts
 * one reserved byte in front of its lines. The helpers encode lines and join them into blocks,
 * which are then read back by offset or with a LineWalker. Damaged blocks must end the walk at the
 * last good line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/methods/code/LineFormat.h"

namespace pardo {
namespace {

std::vector<uint8_t> encoded(CommandNumber command, size_t parameterLength) {
    const std::vector<uint8_t> parameters(parameterLength, 0x5A);
    // The buffer has to have its final size before encodeLine runs, as that call writes into it
    // and cannot enlarge it.
    std::vector<uint8_t> line(encodedLineSize(command, parameterLength));
    encodeLine(line, command, parameters);
    return line;
}

/// A code block: the reserved byte, then the lines.
std::vector<uint8_t> codeOf(std::initializer_list<std::vector<uint8_t>> lines) {
    std::vector<uint8_t> code{0};
    for (const auto& line : lines) code.insert(code.end(), line.begin(), line.end());
    return code;
}

TEST(MethodLineFormat, TakesTheShortestLengthForm) {
    struct Case {
        size_t parameters;
        std::vector<uint8_t> header;  // the length byte and a long form's length
        size_t parameterStart;
    };
    // Lengths up to 253 are their own length byte; 254 and 255 announce a 16-bit or 32-bit length,
    // high byte first. Hence 254 is the first length that needs the longer form: 254, 0x00, 0xFE.
    // The start counts from the beginning of the line, here 2 + 3 = 5.
    const Case cases[] = {
        {0, {0}, 0},
        {2, {0}, 0},  // an empty row is two bytes, stored as none
        {3, {3}, 3},
        {253, {253}, 3},
        {254, {254, 0x00, 0xFE}, 5},
        {65535, {254, 0xFF, 0xFF}, 5},
        {65536, {255, 0x00, 0x01, 0x00, 0x00}, 7},
    };
    for (const auto& [parameters, header, start] : cases) {
        const std::vector<uint8_t> line = encoded(0x0102, parameters);
        const size_t stored = start == 0 ? 0 : parameters;
        EXPECT_EQ(line.size(), 2 + header.size() + stored) << parameters;
        EXPECT_EQ(line[0], 0x01);
        EXPECT_EQ(line[1], 0x02);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), line.begin() + 2)) << parameters;

        const std::vector<uint8_t> code = codeOf({line});
        const std::optional<LineHeader> read = readLineHeader(code, 1);
        ASSERT_TRUE(read) << parameters;
        EXPECT_EQ(read->command, 0x0102);
        EXPECT_EQ(read->parameterLength, stored);
        // Offsets from readLineHeader count from the start of the block, so the reserved byte adds
        // one: three parameter bytes start at 4. A line without parameters reports 0.
        EXPECT_EQ(read->parameterOffset, start == 0 ? 0 : 1 + start);
        EXPECT_EQ(read->size, line.size());
    }
}

TEST(MethodLineFormat, AnEmptyLineIsThreeZeroBytesWhateverItHolds) {
    EXPECT_EQ(encoded(0, 40), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(MethodLineFormat, WalksLinesAndStartsAgainAfterTheLast) {
    const std::vector<uint8_t> code = codeOf({encoded(20, 0), encoded(300, 10), encoded(27, 0)});
    LineWalker walker(code);
    std::vector<CommandNumber> commands;
    while (walker.next()) commands.push_back(walker.line().command);
    EXPECT_EQ(commands, (std::vector<CommandNumber>{20, 300, 27}));
    // Reaching the end resets the walker, which is why the next call delivers the first line
    // again. Callers must stop at the first false.
    EXPECT_EQ(walker.offset(), 0U);
    EXPECT_FALSE(walker.isDamaged());
    ASSERT_TRUE(walker.next());
    EXPECT_EQ(walker.line().command, 20);

    const std::vector<uint8_t> empty{0};
    LineWalker none(empty);
    EXPECT_FALSE(none.next());
    EXPECT_EQ(none.offset(), 0U);
}

TEST(MethodLineFormat, DamagedCodeStopsTheWalkWithoutReadingBeyond) {
    // Each block is exactly as long as the vector, so AddressSanitizer catches any read past it.
    const std::vector<uint8_t> good = encoded(20, 5);
    struct Case {
        const char* what;
        std::vector<uint8_t> damagedLine;
    };
    const Case cases[] = {
        {"short length past the end", {0, 7, 40, 1, 2}},
        {"16-bit length past the end", {0, 7, 254, 0x01, 0x00, 1}},
        {"16-bit length cut off", {0, 7, 254, 0x01}},
        {"32-bit length of 2^31", {0, 7, 255, 0x80, 0x00, 0x00, 0x00, 1, 2}},
        {"32-bit length cut off", {0, 7, 255, 0x00}},
        {"header cut off", {0, 7}},
    };
    for (const auto& [what, damaged] : cases) {
        std::vector<uint8_t> code = codeOf({good, damaged});
        // A vector may own spare capacity behind its last element, where a stray read could go
        // unnoticed. The array ends with the block.
        const auto exact = std::make_unique<uint8_t[]>(code.size());
        std::copy(code.begin(), code.end(), exact.get());
        const Bytes block(exact.get(), code.size());

        LineWalker walker(block);
        ASSERT_TRUE(walker.next()) << what;
        EXPECT_FALSE(walker.next()) << what;
        EXPECT_TRUE(walker.isDamaged()) << what;
        EXPECT_FALSE(isCodeIntact(block)) << what;
        EXPECT_EQ(countLines(block), 1) << what;
        // The intact line takes 2 + 1 + 5 = 8 bytes, so the damaged one starts at offset 9, behind
        // the reserved byte.
        EXPECT_FALSE(readLineHeader(block, good.size() + 1)) << what;
    }
}

}  // namespace
}  // namespace pardo
