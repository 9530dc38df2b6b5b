/*
 * Compares MethodEditBuffer with a deliberately simple model while both go through the same edits.
 * The model keeps one encoded line per slot and rebuilds the code block from them, so the bytes,
 * used slots and indentation of the buffer can be checked after each step. The remaining tests fix
 * the limits: a full buffer, numbers outside the slots, damaged code, and edits that keep or
 * change a line's size. The last one reads description and help texts from the first lines of a
 * method.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <vector>

#include "runtime/methods/code/BlockStructure.h"
#include "runtime/methods/code/MethodCode.h"

namespace pardo {
namespace {

constexpr int kSlots = MethodEditBuffer::kSlots;
using Line = std::vector<uint8_t>;

EditableCommandLine makeLine(CommandNumber command, size_t parameterLength, uint8_t fill) {
    EditableCommandLine line(command);
    if (parameterLength > 0)
        line.setParameterBytes(0, {kindByte(ParameterKind::PlainText), Line(parameterLength, fill)});
    return line;
}

Line encodedOf(const CommandLine& line) {
    Line bytes(line.encodedSize());
    line.encode(bytes);
    return bytes;
}

/// What an edit buffer should hold: the encoded line of each slot, or nothing for a free slot.
class PlainModel {
public:
    void store(int n, Line line) { m_slots[n] = std::move(line); }
    bool insert(int n) {
        // A used last slot would be pushed out by the shift, so the insertion is refused before
        // anything moves.
        if (m_slots[kSlots]) return false;
        // Runs from the end downwards so that each slot is copied before it is overwritten. For n
        // = 3, the old slot 3 ends up in 4 and slot 3 becomes free.
        for (int slot = kSlots; slot > n; --slot) m_slots[slot] = m_slots[slot - 1];
        m_slots[n].reset();
        return true;
    }
    void remove(int n) {
        // Runs upwards for the same reason: slot n + 1 moves into n before n + 2 moves into n + 1.
        // The last slot would otherwise remain twice, so it is freed.
        for (int slot = n; slot < kSlots; ++slot) m_slots[slot] = m_slots[slot + 1];
        m_slots[kSlots].reset();
    }
    void normalize() {
        int last = kSlots;
        // Passes over free slots and frees empty lines from the end until it meets a line with a
        // command. If there is none, last reaches 0 and the loop below has nothing to fill.
        for (; last >= 1; --last) {
            if (!m_slots[last]) continue;
            if (commandOf(*m_slots[last]) != 0) break;
            m_slots[last].reset();
        }
        // Gaps in front of the last command become real empty lines of three zero bytes. With a
        // single command in slot 3, slots 1 and 2 are filled and everything behind stays free.
        for (int slot = 1; slot < last; ++slot)
            if (!m_slots[slot]) m_slots[slot] = Line{0, 0, 0};
    }
    Line code() const {
        Line code{0};
        for (int slot = 1; slot <= kSlots; ++slot)
            if (m_slots[slot]) code.insert(code.end(), m_slots[slot]->begin(), m_slots[slot]->end());
        return code;
    }
    const std::optional<Line>& slot(int n) const { return m_slots[n]; }
    // The high byte comes first: 0x01, 0x2C gives 300.
    static CommandNumber commandOf(const Line& line) { return static_cast<CommandNumber>(line[0] << 8 | line[1]); }

private:
    // One element more than there are slots, so that slot numbers from 1 to kSlots serve as
    // indexes directly; element 0 stays unused.
    std::array<std::optional<Line>, kSlots + 1> m_slots;
};

void expectSame(const MethodEditBuffer& buffer, const PlainModel& model, int step) {
    const Line expected = model.code();
    const Bytes actual = buffer.codeBytes();
    // A buffer without lines may hold no bytes or just the reserved one. Both count as equal, so
    // bytes are compared once either side has more than that.
    if (actual.size() > 1 || expected.size() > 1) {
        ASSERT_TRUE(std::equal(actual.begin(), actual.end(), expected.begin(), expected.end())) << "step " << step;
    }
    IndentationState state;
    for (int slot = 1; slot <= kSlots; ++slot) {
        ASSERT_EQ(buffer.isSlotUsed(slot), model.slot(slot).has_value()) << "step " << step << " slot " << slot;
        EditableCommandLine line;
        buffer.loadLine(slot, line);
        // The state carries open blocks from one line to the next, so the used slots must be
        // visited in order and each exactly once. A free slot has no command and must not advance
        // it.
        const int level = model.slot(slot) ? lineIndentation(line.command(), state) : state.level;
        if (!model.slot(slot)) continue;
        ASSERT_EQ(encodedOf(line), *model.slot(slot)) << "step " << step << " slot " << slot;
        ASSERT_EQ(buffer.indentation(slot), level) << "step " << step << " slot " << slot;
    }
}

TEST(MethodEditBuffer, SeededRandomEditsAgreeWithAPlainModel) {
    constexpr CommandNumber kCommands[] = {0, 5, 20, 23, 27, 28, 29, 174, 175, 177, 300, 1801};
    // A fixed seed repeats the same edits on each run of a build, so the step number in a failure
    // message leads back to the same edit.
    std::mt19937 random(20261228);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto parameterLength = [&]() -> size_t {
        switch (pick(0, 9)) {
            case 0: return 0;
            case 1: return static_cast<size_t>(pick(248, 262));  // around the short form's end
            // 70000 is above 65535 and needs the 32-bit length. It is drawn rarely, in one of 61
            // picks of this case, which keeps the 4000 steps quick.
            case 2: return pick(0, 60) == 0 ? 70000 : 300;       // now and then the 32-bit form
            default: return static_cast<size_t>(pick(1, 40));
        }
    };

    MethodEditBuffer buffer;
    buffer.recomputeIndentation();
    PlainModel model;
    for (int step = 0; step < 4000; ++step) {
        const int n = pick(1, kSlots);
        switch (pick(0, 9)) {
            case 0: {
                const bool opened = model.insert(n);
                // Both sides must refuse the same insertions, as a difference here would shift all
                // later slots against each other.
                ASSERT_EQ(buffer.insertSlot(n), opened ? MethodError::None : MethodError::TooManyLines) << step;
                break;
            }
            case 1:
                model.remove(n);
                buffer.removeSlot(n);
                break;
            case 2:
                model.normalize();
                buffer.normalize();
                // expectSame derives its levels from the first slot on, so the buffer's levels are
                // brought up to date before the comparison.
                buffer.recomputeIndentation();
                break;
            default: {
                const EditableCommandLine line = makeLine(kCommands[pick(0, std::size(kCommands) - 1)],
                                                          parameterLength(), static_cast<uint8_t>(step));
                model.store(n, encodedOf(line));
                buffer.storeLine(n, line);
                if (line.command() == 0) buffer.recomputeIndentation();
            }
        }
        // A failed ASSERT leaves just the function it stands in. This wrapper ends the test as
        // well, so that one difference does not cause thousands of messages.
        ASSERT_NO_FATAL_FAILURE(expectSame(buffer, model, step));
    }
}

TEST(MethodEditBuffer, RefusesToOpenASlotWhileTheLastIsUsed) {
    MethodEditBuffer buffer;
    for (int slot = 1; slot <= kSlots; ++slot) buffer.storeLine(slot, makeLine(5, 4, static_cast<uint8_t>(slot)));
    // A copy is needed because codeBytes() is a view of the buffer; the refused insertion must
    // leave each byte as it was.
    const Line before(buffer.codeBytes().begin(), buffer.codeBytes().end());
    EXPECT_EQ(buffer.insertSlot(3), MethodError::TooManyLines);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), buffer.codeBytes().begin(), buffer.codeBytes().end()));
    EXPECT_TRUE(buffer.isSlotUsed(kSlots));
}

TEST(MethodEditBuffer, NumbersOutsideTheSlotsNameNothing) {
    MethodEditBuffer buffer;
    for (const int n : {-1, 0, kSlots + 1}) {
        buffer.storeLine(n, makeLine(5, 4, 1));
        EXPECT_EQ(buffer.insertSlot(n), MethodError::NothingToDo);
        buffer.removeSlot(n);
        buffer.setMark(n, 3);
        EXPECT_FALSE(buffer.isSlotUsed(n));
        EXPECT_EQ(buffer.mark(n), 0);
    }
    EXPECT_EQ(buffer.lastLine(), 0);
    EXPECT_LE(buffer.codeLength(), 1U);
}

TEST(MethodEditBuffer, LoadingRefusesTooManyLinesAndDamagedCode) {
    Line code{0};
    // Counts from 0 to kSlots inclusive, which makes one line more than fits, each of three bytes.
    for (int line = 0; line <= kSlots; ++line) code.insert(code.end(), {0, 5, 0});
    MethodEditBuffer buffer;
    EXPECT_EQ(buffer.load(code), MethodError::TooManyLines);
    EXPECT_EQ(buffer.lastLine(), 0);

    // Cuts off exactly the surplus line: the reserved byte and three bytes for each slot remain.
    code.resize(1 + 3 * kSlots);
    EXPECT_EQ(buffer.load(code), MethodError::None);
    EXPECT_EQ(buffer.lastLine(), kSlots);

    const Line damaged{0, 0, 5, 0, 0, 6, 255, 0x80, 0, 0, 0, 1};
    EXPECT_EQ(buffer.load(damaged), MethodError::DamagedMethod);
    EXPECT_EQ(buffer.lastLine(), 0);
}

TEST(MethodEditBuffer, ReplacingALineOfTheSameSizeMovesNothing) {
    MethodEditBuffer buffer;
    buffer.storeLine(1, makeLine(5, 10, 1));
    buffer.storeLine(2, makeLine(6, 10, 2));
    buffer.clearChanged();
    const size_t second = buffer.lineOffset(2);
    buffer.storeLine(1, makeLine(7, 10, 3));
    // Command and parameter bytes did change, so isChanged() does not report a changed content. It
    // is set below, where the new size moves the following line.
    EXPECT_FALSE(buffer.isChanged());
    EXPECT_EQ(buffer.lineOffset(2), second);

    buffer.storeLine(1, makeLine(7, 30, 3));
    EXPECT_TRUE(buffer.isChanged());
    // Lengths of about 10 and 30 both fit in one length byte, so the line grows by the 20
    // parameter bytes alone.
    EXPECT_EQ(buffer.lineOffset(2), second + 20);
}

TEST(MethodEditBuffer, FindsTheSlotOfAnOffset) {
    MethodEditBuffer buffer;
    for (int slot = 1; slot <= 3; ++slot) buffer.storeLine(slot, makeLine(5, 0, 0));
    EXPECT_EQ(buffer.lineAtOffset(buffer.codeLength()), 4);
    EXPECT_EQ(buffer.lineAtOffset(buffer.lineOffset(2)), 2);
    // An offset inside a line belongs to the next slot: the result is the first slot that starts
    // at or behind it. The end of the code therefore gave 4, one past the three lines.
    EXPECT_EQ(buffer.lineAtOffset(buffer.lineOffset(2) - 1), 2);
}

TEST(MethodEditBuffer, NormalisingAMethodOfEmptyLinesLeavesTheReservedByte) {
    MethodEditBuffer buffer;
    // Slots 1, 3 and 4 are free. With no command behind them they must not be filled with empty
    // lines, and the two stored ones are freed.
    buffer.storeLine(2, makeLine(0, 0, 0));
    buffer.storeLine(5, makeLine(0, 0, 0));
    buffer.normalize();
    EXPECT_EQ(buffer.codeLength(), 1U);
    EXPECT_EQ(buffer.lastLine(), 0);
}

TEST(MethodCode, DescriptionAndHelpComeFromTheHeadingLines) {
    MethodEditBuffer buffer;
    auto heading = [](CommandNumber command, std::string_view text, std::initializer_list<int> options) {
        EditableCommandLine line(command);
        line.setParameterBytes(0, {kindByte(ParameterKind::PlainText), asBytes(text)});
        for (const int option : options) line.setOption(option);
        return line;
    };
    buffer.storeLine(1, heading(145, "a comment", {}));
    buffer.storeLine(2, heading(79, "what it does", {}));
    buffer.storeLine(3, heading(147, "second", {2}));
    buffer.storeLine(4, heading(147, "first", {1}));
    buffer.storeLine(5, heading(147, "both", {1, 2}));
    // Options 1 and 2 together answer to help number 3, while the lines with a single option
    // answer to 1 and 2, whatever their order in the method.
    buffer.storeLine(6, heading(5, "", {}));
    // An ordinary command ends the heading lines, which the comment in slot 1 did not. The
    // matching line behind it must therefore not replace "both".
    buffer.storeLine(7, heading(147, "too late", {1, 2}));

    ASSERT_TRUE(buffer.descriptionText());
    EXPECT_EQ(buffer.descriptionText()->view(), "what it does");
    EXPECT_EQ(buffer.helpText(3)->view(), "both");
    EXPECT_EQ(buffer.helpText(1)->view(), "first");
    EXPECT_EQ(buffer.helpText(0), std::nullopt);
    EXPECT_EQ(buffer.helpText(2)->view(), "second");
}

}  // namespace
}  // namespace pardo
