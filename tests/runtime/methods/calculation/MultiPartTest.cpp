#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/methods/calculation/MultiPart.h"

namespace pardo {
namespace {

constexpr uint8_t kCalculationPart = kindByte(ParameterKind::Calculation);
constexpr uint8_t kNamePart = kindByte(ParameterKind::NameText);

std::vector<uint8_t> partBytes(size_t length, uint8_t fill) {
    return std::vector<uint8_t>(length, fill);
}

MemHandle partsOf(const std::vector<std::vector<uint8_t>>& parts) {
    MemHandle block;
    for (const auto& part : parts) EXPECT_EQ(appendParameterPart(kCalculationPart, part, block), ErrorCode::None);
    return block;
}

TEST(MultiPartLayout, HeadersAreShortUpTo255BytesAndLongAbove) {
    const std::vector<size_t> lengths = {0, 3, 255, 256, 65535};
    std::vector<std::vector<uint8_t>> parts;
    for (size_t i = 0; i < lengths.size(); ++i) parts.push_back(partBytes(lengths[i], static_cast<uint8_t>('a' + i)));
    const MemHandle block = partsOf(parts);

    ASSERT_EQ(parameterPartCount(block.bytes()), 5);
    EXPECT_EQ(block.bytes()[1], kCalculationPart);  // short: kind, length
    EXPECT_EQ(block.bytes()[2], 0);
    size_t expectedLength = 1;
    for (size_t i = 0; i < lengths.size(); ++i) {
        const auto part = findParameterPart(static_cast<int>(i + 1), block.bytes());
        ASSERT_TRUE(part) << i;
        EXPECT_EQ(part->kind, kCalculationPart);
        EXPECT_EQ(part->length, lengths[i]);
        EXPECT_EQ(std::vector<uint8_t>(block.bytes().subspan(part->offset, part->length).begin(),
                                       block.bytes().subspan(part->offset, part->length).end()),
                  parts[i]);
        expectedLength += (lengths[i] > 255 ? 3 : 2) + lengths[i];
    }
    const auto longPart = findParameterPart(4, block.bytes());
    EXPECT_EQ(block.bytes()[longPart->offset - 3], kCalculationPart | 0x80);
    EXPECT_EQ(multiPartLength(block.bytes(), 0), expectedLength);
    EXPECT_EQ(block.size(), expectedLength);
    EXPECT_FALSE(findParameterPart(0, block.bytes()));
    EXPECT_FALSE(findParameterPart(6, block.bytes()));
}

TEST(MultiPartLayout, RefusesAPartOverTheLimitAndChangesNothing) {
    MemHandle block = partsOf({{1, 2}});
    const MemHandle before = block;
    EXPECT_EQ(appendParameterPart(kCalculationPart, partBytes(kLongestPart + 1, 'x'), block), text_error::kPartTooLong);
    EXPECT_FALSE(replaceParameterPart(1, kCalculationPart, partBytes(kLongestPart + 1, 'x'), block));
    EXPECT_EQ(block.text(), before.text());
}

TEST(MultiPartLayout, DamagedLengthsAreClippedAndNeverReadBeyond) {
    const uint8_t damaged[] = {3, kCalculationPart, 200, 'a', 'b'};
    const auto first = findParameterPart(1, damaged);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->offset, 3U);
    EXPECT_EQ(first->length, 2U);
    EXPECT_FALSE(findParameterPart(2, damaged));
    EXPECT_EQ(multiPartLength(damaged, 0), sizeof(damaged));
    const uint8_t cutHeader[] = {1, kCalculationPart | 0x80, 1};
    EXPECT_FALSE(findParameterPart(1, cutHeader));
}

TEST(MultiPartLayout, ReplacingMovesTheRestAndSwitchesTheHeaderForm) {
    MemHandle block = partsOf({{1}, {2, 2}, {3, 3, 3}});
    ASSERT_TRUE(replaceParameterPart(2, kNamePart, partBytes(300, 'n'), block));
    auto second = findParameterPart(2, block.bytes());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, kNamePart);
    EXPECT_EQ(second->length, 300U);
    auto third = findParameterPart(3, block.bytes());
    ASSERT_TRUE(third);
    EXPECT_EQ(block.bytes().subspan(third->offset, 3)[2], 3);

    ASSERT_TRUE(replaceParameterPart(2, kCalculationPart, std::vector<uint8_t>{9}, block));
    EXPECT_EQ(block.size(), 1 + 3 + 3 + 5U);
    EXPECT_FALSE(replaceParameterPart(4, kCalculationPart, std::vector<uint8_t>{9}, block));
}

TEST(MultiPartLayout, TheModeByteOfTheFirstPartIsSteppedOver) {
    const uint8_t stored[] = {2, kNamePart, 1, '(', 'h', kCalculationPart, 1, 'x'};
    const auto head = findParameterPart(1, stored, true);
    ASSERT_TRUE(head);
    EXPECT_EQ(stored[head->offset], 'h');
    const auto list = findParameterPart(2, stored, true);
    ASSERT_TRUE(list);
    EXPECT_EQ(stored[list->offset], 'x');
    EXPECT_EQ(multiPartLength(stored, 0, true), sizeof(stored));
}

TEST(MultiPartLayout, ASingleOptionKeepsAtMost250ValueBytes) {
    MemHandle block;
    makeSinglePartParameter(3, 17, partBytes(300, 'v'), block);
    ASSERT_EQ(block.size(), 5 + kLongestSingleOptionValue);
    EXPECT_EQ(block.bytes()[2], kLongestSingleOptionValue + 2);
    const auto part = findParameterPart(1, block.bytes());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->kind, kindByte(ParameterKind::OptionElement));
    EXPECT_EQ(block.bytes()[part->offset], 3);
}

TEST(MultiPartLayout, OptionsAreReadOneAfterAnotherAndTheCounterStartsAgain) {
    MemHandle block;
    const uint8_t title[] = {10, 17, 'O', 'k'};
    const uint8_t modal[] = {16, 16};
    ASSERT_EQ(appendParameterPart(kindByte(ParameterKind::OptionElement), title, block), ErrorCode::None);
    ASSERT_EQ(appendParameterPart(kCalculationPart, partBytes(3, 'x'), block), ErrorCode::None);
    ASSERT_EQ(appendParameterPart(kindByte(ParameterKind::OptionElement), modal, block), ErrorCode::None);

    int counter = 0;
    const auto first = nextOptionElement(counter, block.bytes());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keyword, 10);
    EXPECT_EQ(first->valueKind, 17);
    EXPECT_EQ(first->value, (std::vector<uint8_t>{'O', 'k'}));
    const auto second = nextOptionElement(counter, block.bytes());  // the calculation is passed over
    ASSERT_TRUE(second);
    EXPECT_EQ(second->keyword, 16);
    EXPECT_TRUE(second->value.empty());
    EXPECT_EQ(counter, 3);
    EXPECT_FALSE(nextOptionElement(counter, block.bytes()));
    EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace pardo
