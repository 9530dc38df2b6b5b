#include <gtest/gtest.h>

#include <charconv>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {
namespace {

constexpr uint8_t kCalculation = kindByte(ParameterKind::Calculation);

/// Reads the tokens of a calculation as a decimal literal, which is all these tests evaluate.
class LiteralEvaluator : public Evaluator {
public:
    void evaluateParameter(ItemAccess&, const ItemScope&, Calculation parameter, Value& result) override {
        const std::string_view text = asText(parameter.tokens);
        double number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        if (number == static_cast<int32_t>(number))
            result.setInt(static_cast<int32_t>(number));
        else
            result.setNumber(number);
    }
};

Parameter calculation(std::string_view literal) {
    return {kCalculation, asBytes(literal)};
}

MemHandle codeOf(std::initializer_list<const CommandLine*> lines) {
    MemHandle code(std::vector<uint8_t>{0});
    for (const CommandLine* line : lines) {
        const size_t offset = code.size();
        code.setSize(offset + line->encodedSize());
        line->encode(code.mutableBytes().subspan(offset));
    }
    return code;
}

class CommandLineTest : public ::testing::Test {
protected:
    LiteralEvaluator m_evaluator;
    Service<Evaluator>::Scope m_installed{m_evaluator};
    ItemScope m_scope{nullptr, 0x1000, 0x40000005};
};

TEST_F(CommandLineTest, PlainLinesReadAlternatelyGiveEachItsOwnParameters) {
    EditableCommandLine first(5);
    first.setParameterBytes(0, {kCalculation, asBytes(std::string_view("first"))});
    first.setOption(3);
    EditableCommandLine second(6);
    second.setParameterBytes(0, {kCalculation, asBytes(std::string_view("second one"))});
    second.setOption(32);
    const MemHandle code = codeOf({&first, &second});

    const CommandLine a(code, 1);
    const CommandLine b(code, 1 + first.encodedSize());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(asText(a.getParameter(0).bytes), "first");
        EXPECT_TRUE(a.testOption(3));
        EXPECT_FALSE(a.testOption(32));
        EXPECT_EQ(asText(b.getParameter(0).bytes), "second one");
        EXPECT_TRUE(b.testOption(32));
        EXPECT_FALSE(b.testOption(3));
    }
    EXPECT_EQ(a.command(), 5);
    EXPECT_EQ(b.command(), 6);
}

TEST_F(CommandLineTest, ALineDestroyedWhileCurrentLeavesNoStaleOptions) {
    EditableCommandLine withOption(5);
    withOption.setOption(1);
    EditableCommandLine without(5);
    without.setOption(2);
    const MemHandle code = codeOf({&withOption, &without});
    {
        const CommandLine current(code, 1);
        EXPECT_TRUE(current.testOption(1));
    }
    const CommandLine other(code, 1 + withOption.encodedSize());
    EXPECT_FALSE(other.testOption(1));
    EXPECT_TRUE(other.testOption(2));
}

TEST_F(CommandLineTest, AValueAndItsNumberStandInForEachOther) {
    const ItemRef local(m_scope, item_group::kLocalVariables, 4);

    EditableCommandLine referenceThenNumber(1);
    referenceThenNumber.setValue(local);
    referenceThenNumber.setNumber(7);
    EXPECT_TRUE(referenceThenNumber.getValue(m_scope).isEmpty());
    EXPECT_EQ(referenceThenNumber.evaluateNumberParameter(m_scope), 7);

    EditableCommandLine numberThenReference(1);
    numberThenReference.setNumber(7);
    numberThenReference.setValue(local);
    EXPECT_EQ(numberThenReference.getValue(m_scope).itemNumber(), 4);
    EXPECT_EQ(numberThenReference.evaluateNumberParameter(m_scope), 0);

    EditableCommandLine referenceThenCalculation(1);
    referenceThenCalculation.setValue(local);
    referenceThenCalculation.setCalculation(calculation("5"));
    EXPECT_EQ(referenceThenCalculation.getValue(m_scope).groupCode(), item_group::kLocalVariables);
    EXPECT_EQ(referenceThenCalculation.evaluateNumberParameter(m_scope), 5);

    // The same survives encoding, read back through a plain line.
    const MemHandle code = codeOf({&referenceThenCalculation});
    const CommandLine plain(code, 1);
    EXPECT_EQ(plain.getValue(m_scope).itemNumber(), 4);
    ASSERT_TRUE(plain.getCalculationParameter());
    EXPECT_EQ(plain.evaluateNumberParameter(m_scope), 5);
}

TEST_F(CommandLineTest, OptionsAreBitsOfColumnTwo) {
    EditableCommandLine line(9);
    line.setOption(32);
    line.setOption(1);
    line.clearOption(5);  // was not set
    EXPECT_TRUE(line.testOption(32));
    EXPECT_TRUE(line.testOption(1));
    EXPECT_FALSE(line.testOption(5));
    line.clearOption(32);
    EXPECT_FALSE(line.testOption(32));
    EXPECT_TRUE(line.testOption(1));
    EXPECT_FALSE(line.testOption(0));
    EXPECT_FALSE(line.testOption(33));
}

TEST_F(CommandLineTest, ParametersOfTwoBytesOrFewerAreNone) {
    for (const std::vector<uint8_t>& parameters : {std::vector<uint8_t>{}, {0x00}, {0x00, 0xE0}}) {
        std::vector<uint8_t> code{0, 0, 40, static_cast<uint8_t>(parameters.size())};
        code.insert(code.end(), parameters.begin(), parameters.end());
        EditableCommandLine line(code, 1);
        EXPECT_EQ(line.command(), 40);
        EXPECT_FALSE(line.testOption(1));
        EXPECT_EQ(line.encodedSize(), 3U);
        std::vector<uint8_t> again(line.encodedSize());
        line.encode(again);
        EXPECT_EQ(again, (std::vector<uint8_t>{0, 40, 0}));
    }
}

TEST_F(CommandLineTest, ALineWithoutACommandStillReadsItsParameters) {
    EditableCommandLine holder;
    holder.setParameterBytes(0, calculation("12"));
    EXPECT_EQ(asText(holder.getParameter(0).bytes), "12");
    EXPECT_EQ(holder.encodedSize(), 3U);
}

TEST_F(CommandLineTest, MissingParametersGiveNeutralAnswers) {
    const CommandLine empty;
    ItemRef item;
    EXPECT_FALSE(empty.getReferenceParameter(m_scope, item));
    EXPECT_EQ(item.scope(), m_scope);
    EXPECT_EQ(empty.evaluateNumberParameter(m_scope), 0);
    EXPECT_EQ(empty.getParameter(0).kind, kindByte(ParameterKind::PlainText));
    EXPECT_TRUE(empty.getParameter(4).empty());
    EXPECT_FALSE(empty.evaluateCondition(m_scope));
    EXPECT_TRUE(empty.getRawText().empty());
}

TEST_F(CommandLineTest, ConditionsAreTrueForAnyNumberButZero) {
    EditableCommandLine line(20);
    for (const auto& [literal, truth] : {std::pair{"0.5", true}, {"0", false}, {"-3", true}}) {
        line.setParameterBytes(0, calculation(literal));
        EXPECT_EQ(line.evaluateCondition(m_scope), truth) << literal;
    }
}

TEST_F(CommandLineTest, MethodLinesKeepTheirValueForOneInstance) {
    EditableCommandLine stored(1);
    stored.setValue(ItemRef(m_scope, item_group::kLocalVariables, 2));
    const MemHandle code = codeOf({&stored});
    MethodLine line(code, 1);

    EXPECT_EQ(line.getValue(m_scope).scope(), m_scope);
    ItemScope other = m_scope;
    other.methodWord = 0x2000;
    EXPECT_EQ(line.getValue(other).scope(), other);  // read again for another instance
    EXPECT_EQ(line.getValue(other).itemNumber(), 2);
}

TEST_F(CommandLineTest, MethodLinesCacheTheCompiledMainParameter) {
    class Compiler : public ParameterCompiler {
    public:
        uint8_t buildCompiledParameter(const Parameter&, bool, MemHandle& compiled) override {
            compiled.assign(asBytes(std::string_view("compiled")));
            return kCompiledParameterKind;
        }
    } compiler;
    Service<ParameterCompiler>::Scope installed(compiler);

    EditableCommandLine stored(20);
    stored.setParameterBytes(0, calculation("1"));
    const MemHandle code = codeOf({&stored});
    MethodLine line(code, 1);
    EXPECT_EQ(line.getParameter(0, true).kind, kCompiledParameterKind);
    EXPECT_EQ(asText(line.getParameter(0, true).bytes), "compiled");
    // Without the flag the stored form comes back.
    EXPECT_EQ(line.getParameter(0, false).kind, kCalculation);
    EXPECT_EQ(asText(line.getParameter(0, false).bytes), "1");
}

}  // namespace
}  // namespace pardo
