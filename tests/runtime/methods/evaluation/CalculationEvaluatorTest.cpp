#include <cmath>
#include <random>

#include "EvaluationFixture.h"
#include "runtime/datafiles/DataFileHost.h"

namespace pardo::test {
namespace {

constexpr double kHuge = 1e100;

struct NumberCase {
    std::string calculation;
    double number;
};

TEST_F(EvaluationTest, OperatorsBindAsTheirPrecedenceSays) {
    const TextCase cases[] = {
        {"2+3*4", DataType::Number, "14"},   {"2+3-4", DataType::Integer, "1"},
        {"(2+3)*4", DataType::Number, "20"}, {"10-4-3", DataType::Integer, "3"},
        {"2*-3", DataType::Number, "-6"},    {"1<2=1", DataType::Integer, "1"},
        {"1=1|0&0", DataType::Integer, "0"}, {"3>2&2>3", DataType::Integer, "0"},
        {"2+3", DataType::Integer, "5"},     {"'12'+1", DataType::Integer, "13"},
        {"''+1", DataType::Integer, "1"},    {"'abc'<'abd'", DataType::Integer, "1"},
        {"'x'", DataType::Character, "x"},   {"'it''s'", DataType::Character, "it's"},
        {"-(-(2))", DataType::Integer, "2"},
    };
    for (const auto& [calculation, type, text] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(outcome.error, ErrorCode::None) << calculation;
        EXPECT_EQ(outcome.type, type) << calculation;
        EXPECT_EQ(outcome.text, text) << calculation;
    }
}

TEST_F(EvaluationTest, ArithmeticKeepsWithinItsBoundsAndLeavesIntegersOnOverflow) {
    const NumberCase cases[] = {
        {"7/0", kHuge},
        {"-7/0", kHuge},
        {"1e99*1e99", kHuge},
        {"-1e99*1e99", -kHuge},
        {"2147483647+1", 2147483648.0},
        {"-2147483647-2", -2147483649.0},
        {"'1.5'+1", 2.5},
        {"1e5", 100000},
        {"0.1+0.2", 0.3},
        {"7/2", 3.5},
    };
    for (const auto& [calculation, number] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_NEAR(outcome.number, number, std::fabs(number) * 1e-12) << calculation;
    }
    EXPECT_EQ(evaluate("2147483647+1").type, DataType::Number);
}

TEST_F(EvaluationTest, ScalarsCompareAndCountAsTrueByTheirNumbers) {
    items[kA].setInt(3);
    items[kB].setNumber(0.1, 1);
    const TextCase cases[] = {
        {"b*3=0.3", DataType::Integer, "0"},
        {"b-0.1", DataType::Number, "0"},
        {"a=3.0", DataType::Integer, "1"},
        {"a<b", DataType::Integer, "0"},
        {"2147483647+a>a", DataType::Integer, "1"},
        {"b-0.1|0", DataType::Integer, "0"},
        {"b&a", DataType::Integer, "1"},
        {"a-a&1", DataType::Integer, "0"},
    };
    for (const auto& [calculation, type, text] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(outcome.type, type) << calculation;
        EXPECT_EQ(outcome.text, text) << calculation;
    }
}

TEST_F(EvaluationTest, NullMakesEveryOperatorNull) {
    items[kA].setNull(DataType::Integer, 0);
    for (const std::string calculation : {"a+1", "1*a", "a=a", "a&1", "-a", "abs(a)", "min(3,a,1)", "max(a,1)"}) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_TRUE(outcome.null) << calculation;
    }
    EXPECT_EQ(evaluate("isnull(a)").text, "1");
    EXPECT_EQ(evaluate("isnull(1)").text, "0");
}

TEST_F(EvaluationTest, TimesWrapAroundTheDayOnlyWhenANumberIsAdded) {
    constexpr uint8_t kTime = date_format::kTime;
    items[kA].setDate(DateTime::ofTime(23, 30), kTime);
    items[kB].setDate(DateTime::ofTime(1, 15), kTime);
    const Outcome wrapped = evaluate("a+60.0");
    EXPECT_EQ(wrapped.type, DataType::Date);
    EXPECT_DOUBLE_EQ(wrapped.number, 30);
    EXPECT_EQ(evaluate("a+60").type, DataType::Date);
    const Outcome difference = evaluate("a-b");
    EXPECT_EQ(difference.type, DataType::Number);
    EXPECT_DOUBLE_EQ(difference.number, 1335);
    // A sum far beyond any day comes back into one at once.
    items[kB].setNumber(1e300);
    const Outcome far = evaluate("a+b");
    EXPECT_EQ(far.type, DataType::Date);
    EXPECT_GE(far.number, 0);
    EXPECT_LE(far.number, 1440);
}

TEST_F(EvaluationTest, DatesMoveByMonthsAndShowTheirParts) {
    items[kA].setDate(DateTime::ofDate(2024, 1, 31), 1);
    items[kB].setDate(DateTime::ofDate(2005, 3, 2), 1);
    const TextCase cases[] = {
        {"day(a)", DataType::Integer, "31st"},
        {"month(a)", DataType::Integer, "January"},
        {"yy(b)", DataType::Integer, "05"},
        {"year(b)", DataType::Integer, "2005"},
        {"day(b)", DataType::Integer, "2nd"},
        {"weekday(a)", DataType::Integer, "Wednesday"},
        {"day(addmonths(a,1))", DataType::Integer, "29th"},
        {"day(addmonths(b,-1))", DataType::Integer, "2nd"},
        {"month(addmonths(a,13))", DataType::Integer, "February"},
        {"year(addmonths(a,-12*2024))", DataType::Integer, "0000"},
    };
    for (const auto& [calculation, type, text] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(outcome.type, type) << calculation;
        EXPECT_EQ(outcome.text, text) << calculation;
    }
    EXPECT_EQ(evaluate("day(addmonths(a,1))").number, 29);
    EXPECT_EQ(evaluate("yy(b)").number, 5);
}

TEST_F(EvaluationTest, TextFunctions) {
    items[kA].setText("hello wORLD");
    const TextCase cases[] = {
        {"len(a)", DataType::Integer, "11"},
        {"pos('l',a)", DataType::Integer, "3"},
        {"pos('',a)", DataType::Integer, "0"},
        {"pos('z',a)", DataType::Integer, "0"},
        {"con('a','b',1)", DataType::Character, "ab1"},
        {"mid(a,2,3)", DataType::Character, "ell"},
        {"upp('abc')", DataType::Character, "ABC"},
        {"low('ABC')", DataType::Character, "abc"},
        {"cap(a)", DataType::Character, "Hello World"},
        {"chk('B7','A0','C9')", DataType::Integer, "1"},
        {"chk('B','A0','C9')", DataType::Integer, "1"},
        {"chk('B77','A0','C9')", DataType::Integer, "0"},
        {"chk('','A0','C9')", DataType::Integer, "0"},
        {"chr(72,300,105)", DataType::Character, "Hi"},
        {"asc('',1)", DataType::Integer, "-1"},
        {"asc('abc',4)", DataType::Integer, "-1"},
        {"asc('abc',2)", DataType::Integer, "98"},
        {"rnd(2.345,2)", DataType::Character, "2.35"},
        {"rnd(2.345,20)", DataType::Character, "2.345000000000000"},
        {"pick(2,'a','b','c')", DataType::Character, "c"},
        {"pick(3,'a','b','c')", DataType::Character, ""},
        {"pick(-1,'a','b')", DataType::Character, ""},
        {"pick(255,'a','b')", DataType::Character, ""},
        {"min(3,1,2)", DataType::Integer, "1"},
        {"max(3,7,2)", DataType::Integer, "7"},
        {"name(a)", DataType::Character, "a"},
        {"indirect('a')", DataType::Character, "hello wORLD"},
        {"eval('1+2')", DataType::Integer, "3"},
        {"eval('')", DataType::Character, ""},
        {"unscramble(scramble('secret'),'')", DataType::Character, ""},
        {"unscramble(scramble('secret','k1'),'k1')", DataType::Character, "secret"},
        {"unscramble(scramble(a))", DataType::Character, "hello wORLD"},
        {"unscramble('abc')", DataType::Character, ""},
        {"scramble('A','B')", DataType::Character, "83"},
        {"jst('ab',-5)", DataType::Character, "   ab"},
        {"jst('ab',1)", DataType::Character, "ab"},
        {"jst('abc','^6')", DataType::Character, " abc  "},
        {"jst('ab','3','cd','>4')", DataType::Character, "ab   cd"},
        {"jst(1234567,',')", DataType::Character, "1,234,567"},
        {"jst(-5,'(')", DataType::Character, "(5)"},
        {"jst(2.5,'N2$')", DataType::Character, "$2.50"},
        {"jst('abcdef','3X')", DataType::Character, "abc"},
        {"jst('x','P*>4')", DataType::Character, "***x"},
        {"jst('hello','U')", DataType::Character, "HELLO"},
    };
    for (const auto& [calculation, type, text] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(outcome.error, ErrorCode::None) << calculation;
        EXPECT_EQ(outcome.type, type) << calculation;
        EXPECT_EQ(outcome.text, text) << calculation;
    }
    EXPECT_EQ(evaluate("pick(1,a,'b')").text, "b");
}

// The expected figures are those of Python's math module for the same arguments.
TEST_F(EvaluationTest, MathsFunctionsAgreeWithAReferenceLibrary) {
    const NumberCase cases[] = {
        {"not(0)", 1},
        {"not(0.5)", 0},
        {"abs(-3)", 3},
        {"abs(-2.5)", 2.5},
        {"int(-2.7)", -2},
        {"power(2,10)", 1024},
        {"power(2.5,3)", 15.625},
        {"power(-8,0.5)", 0},
        {"sqrt(-16)", 4},
        {"sqrt(2)", 1.4142135623730951},
        {"compound(5,2)", 1.1025},
        {"exp(1.5)", 4.4816890703380645},
        {"ln(10)", 2.302585092994046},
        {"ln(0)", -kHuge},
        {"log(2)", 0.3010299956639812},
        {"log(-1)", -kHuge},
        {"sin(30)", 0.49999999999999994},
        {"cos(60)", 0.5000000000000001},
        {"tan(10)", 0.17632698070846498},
        {"asin(0.5)", 30.000000000000004},
        {"asin(2)", 0},
        {"acos(0.3)", 72.54239687627792},
        {"atan(2)", 63.43494882292201},
        {"atan2(-1,-1)", -135.0},
        {"atan2(1,0)", 0},
        {"mod(-7.5,2)", -1.5},
        {"mod(7,0)", 0},
        {"mod(-7,3)", -1},
        {"mod(7,-3)", 1},
        {"mod(1e15+7,10)", 7},
        {"fact(5)", 120},
        {"fact(20)", 2432902008176640000.0},
        {"fact(200)", kHuge},
        {"fact(-3)", 1},
        {"annuity(0,10,-100,'?',0)", 1000},
        {"annuity(0.05,10,-100,0,'?')", 1257.789253554884},
        {"annuity(0.01,12,'?',1000,0)", -88.84878867834166},
        {"annuity('?',12,-88.84878867834166,1000,0)", 0.01},
        {"annuity(0.01,'?',-88.84878867834166,1000,0)", 12},
        {"annuitydue(0.05,10,-100,0,'?')", 1320.6787162326282},
        {"annuity(0.01,12,'?\?',1000,0,1)", -10.0},
        {"annuity(0.01,12,'?\?\?',1000,0,1)", -78.84878867834166},
    };
    for (const auto& [calculation, number] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(outcome.error, ErrorCode::None) << calculation;
        EXPECT_NEAR(outcome.number, number, std::max(std::fabs(number), 1.0) * 1e-9) << calculation;
    }
}

TEST_F(EvaluationTest, ErrorsStopTheCalculation) {
    struct ErrorCase {
        std::string calculation;
        int error;
    };
    const ErrorCase cases[] = {
        {"indirect('nothing here')", 1040},
        {"jst(1,'2000000')", 844},
        {"lookup('x')", 2889},
        {"---------------1", 1026},
        {"1+DB Lookup(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)", 1026},
    };
    for (const auto& [calculation, error] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(static_cast<int>(outcome.error), error) << calculation;
        EXPECT_EQ(outcome.text, "") << calculation;
    }
    // A fault inside an evaluated text stays there.
    const Outcome nested = evaluate("eval('indirect(''nothing'')')");
    EXPECT_EQ(nested.error, ErrorCode::None);
    EXPECT_EQ(nested.text, "");
    // Folding functions hold two levels whatever their argument count.
    EXPECT_EQ(evaluate("1+len(con(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22))").text, "36");
}

TEST_F(EvaluationTest, AFailedAssignmentLeavesEmptyTextAndReportsItsError) {
    items[kB].setText("kept");
    const std::string tokens = tokenize(kindByte(ParameterKind::Calculation), "indirect('nothing here')");
    for (const bool compile : {false, true}) {
        const CompiledParameter parameter(compile, kindByte(ParameterKind::Calculation), asBytes(tokens));
        takeLastEvaluationError();
        const ErrorCode error = evaluateAndAssignOfKind(items, scope, ItemRef(scope, kB.first, kB.second),
                                                        parameter.kind(), parameter.bytes());
        EXPECT_EQ(static_cast<int>(error), 1040);
        EXPECT_EQ(static_cast<int>(takeLastEvaluationError()), 1040);
        EXPECT_EQ(items[kB].type(), DataType::Character);
        EXPECT_TRUE(items[kB].isEmpty());
    }
    const std::string sum = tokenize(kindByte(ParameterKind::Calculation), "2+3*4");
    EXPECT_EQ(evaluateAndAssignOfKind(items, scope, ItemRef(scope, kB.first, kB.second), 1, asBytes(sum)),
              ErrorCode::None);
    EXPECT_EQ(items[kB].getInt(), 14);
    EXPECT_EQ(valueStack().depth(), ValueStack::kNone);
}

/// The key that scrambles and unscrambles texts by default is a setting of the runtime, with the usual key where the
/// setting is not made.
TEST(ScrambleKey, TheDefaultKeyIsASettingWithTheUsualValue) {
    struct Settings : DataFileHost {
        std::string readSetting(std::string_view section, std::string_view key) override {
            return section == "Calculations" && key == "ScrambleKey" ? value : std::string();
        }
        std::string value;
    } settings;
    const Service<DataFileHost>::Scope installed(settings);
    EvaluationHost host;
    EXPECT_EQ(host.defaultScrambleKey(), "KQMD");
    settings.value = "XY7";
    EXPECT_EQ(host.defaultScrambleKey(), "XY7");
}

TEST_F(EvaluationTest, ParametersOfEveryKind) {
    const uint8_t name = kindByte(ParameterKind::NameText);
    struct KindCase {
        uint8_t kind;
        std::string text;
        std::string result;
    };
    const KindCase cases[] = {
        {name, "A[1+2]B", "A3B"},
        {name, "A[[B", "A[B"},
        {name, "plain", "plain"},
        {kindByte(ParameterKind::PlainText), "as is [1]", "as is [1]"},
    };
    for (const auto& [kind, text, result] : cases) {
        const std::string stored = tokenize(kind, text);
        EXPECT_EQ(outcomeOf(kind, asBytes(stored)).text, result) << text;
        const CompiledParameter compiled(true, kind, asBytes(stored));
        EXPECT_EQ(outcomeOf(compiled.kind(), compiled.bytes()).text, result) << text;
    }
    EXPECT_EQ(outcomeOf(kindByte(ParameterKind::Calculation), {}).type, DataType::Character);
    // A list of calculations gives its first part, and the part kinds each part by number.
    const uint8_t list = kindByte(ParameterKind::CalculationList);
    const std::string parts = tokenize(list, "1+1,2*3,'x'");
    EXPECT_EQ(outcomeOf(list, asBytes(parts)).text, "2");
    EXPECT_EQ(outcomeOf(kFirstPartKind + 1, asBytes(parts)).text, "6");
    EXPECT_EQ(outcomeOf(kFirstPartKind + 2, asBytes(parts)).text, "x");
    EXPECT_EQ(outcomeOf(kFirstPartKind + 5, asBytes(parts)).text, "");
    EXPECT_EQ(outcomeOf(127, asBytes(parts)).text, "3");
    const CompiledParameter compiled(true, list, asBytes(parts));
    EXPECT_TRUE(compiled.isCompiled());
    EXPECT_EQ(outcomeOf(kFirstPartKind + 1, compiled.bytes()).text, "6");
}

TEST_F(EvaluationTest, AnExternalFunctionThatEvaluatesAnotherKeepsItsOwnResult) {
    class Externals : public EvaluationHost {
    public:
        explicit Externals(EvaluationTest& test) : m_test(test) {}
        std::optional<std::string> externalEntry(int32_t id) override { return "entry " + std::to_string(id); }
        ErrorCode invokeExternal(const ItemScope& /*scope*/, std::string_view entry) override {
            ExtendedValue count;
            externalParameterAccess(210, count, 0, nullptr);
            ExtendedValue first;
            externalParameterAccess(211, first, 0, nullptr);
            if (entry == "entry 7") {
                // The outer function asks the inner one through a calculation of its own.
                m_inner = m_test.evaluate("OS(5)");
            }
            ExtendedValue result;
            result.setText(std::string(entry) + " of " + std::string(first.textPointer()) + " with " +
                           std::string(count.textPointer()));
            externalParameterAccess(202, result, 0, nullptr);
            return ErrorCode::None;
        }
        Outcome m_inner;

    private:
        EvaluationTest& m_test;
    };
    Externals externals(*this);
    const Service<EvaluationHost>::Scope installed(externals);
    const Outcome outer = evaluate("DB Lookup('x','y')");
    EXPECT_EQ(outer.text, "entry 7 of x with 2");
    EXPECT_EQ(externals.m_inner.text, "entry 8 of 5 with 1");
}

/// Random calculations over numbers, text and the variables, evaluated in both forms.
class RandomCalculation {
public:
    explicit RandomCalculation(uint32_t seed) : m_random(seed) {}

    std::string make(int depth) {
        const int choice = pick(depth <= 0 ? 4 : 10);
        switch (choice) {
            case 0: return std::to_string(pick(100));
            case 1: return std::to_string(pick(1000)) + "." + std::to_string(pick(100));
            case 2: return pick(2) == 0 ? "a" : "b";
            case 3: return "'" + std::to_string(pick(50)) + "'";
            case 4: return make(depth - 1) + kOperators[pick(std::size(kOperators))] + make(depth - 1);
            case 5: return "(" + make(depth - 1) + ")";
            case 6: return "-" + make(depth - 1);
            case 7: return std::string(kUnary[pick(std::size(kUnary))]) + "(" + make(depth - 1) + ")";
            case 8: return "con(" + make(depth - 1) + "," + make(depth - 1) + ")";
            default: return "mod(" + make(depth - 1) + "," + make(depth - 1) + ")";
        }
    }

private:
    static constexpr const char* kOperators[] = {"+", "-", "*", "/", ">", "<", "<>", "=", ">=", "<=", "&", "|"};
    static constexpr const char* kUnary[] = {"abs", "len", "int", "not", "sqrt", "sin", "upp", "fact"};

    int pick(size_t count) { return static_cast<int>(m_random() % count); }

    std::mt19937 m_random;
};

TEST_F(EvaluationTest, RandomCalculationsAgreeInBothForms) {
    items[kA].setInt(7);
    items[kB].setNumber(-2.25, 2);
    RandomCalculation random(20261228);
    constexpr int kCalculations = 400;
    constexpr int kDepth = 4;
    for (int i = 0; i < kCalculations; ++i) evaluate(random.make(kDepth));
    EXPECT_GT(planned, kCalculations / 2) << "the plans of calculations were hardly tried";
}

TEST_F(EvaluationTest, CalculationsOfOddShapesAgreeInEveryForm) {
    items[kA].setText("12");
    items[kB].setNull(DataType::Number, 0);
    // Missing operands, empty and unbalanced brackets, separators outside functions, deep nesting, too many levels,
    // folding and picking functions, dates and divisions by zero.
    const std::string calculations[] = {
        "((((((((1))))))))",
        "1+(2*(3-(4/(5+(6*7)))))",
        "con(a,b,'x',1.5)",
        "pick(2,'a','b','c')",
        "pick(a,'a','b')",
        "pick(9,1)",
        "max(1,a,3)+min(b,2)",
        "-a*-b",
        "a/0",
        "-a/0",
        "mod(a,5)",
        "mod(a,0)",
        "dat('1 Jan 2020')+31",
        "tim('23:59')+2",
        "a&b|1",
        "b=b",
        "'x'+a",
        "1+DB Lookup(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)",
        "---------------1",
        "2147483647+a",
        "int(a/7)*7",
        "upp(con(a,'abc'))",
    };
    for (const std::string& calculation : calculations) {
        SCOPED_TRACE(calculation);
        evaluate(calculation);
    }
    // All but the two that pass the evaluator's limits, which run as they are to give their error.
    EXPECT_EQ(planned, std::ssize(calculations) - 2);
}

TEST_F(EvaluationTest, CalculationsThatReadTheirTextAgainHaveNoPlan) {
    for (const std::string calculation : {"con('a',b)", "1+2"}) {
        const CompiledParameter compiled(true, kindByte(ParameterKind::Calculation),
                                         asBytes(tokenize(kindByte(ParameterKind::Calculation), calculation)));
        EXPECT_NE(CalculationPlan::make(compiled.bytes()), nullptr) << calculation;
    }
    // A total over list lines evaluates its argument once per line.
    const std::string total = tokenize(kindByte(ParameterKind::Calculation), "totalof(a)");
    const CompiledParameter compiled(true, kindByte(ParameterKind::Calculation), asBytes(total));
    EXPECT_EQ(CalculationPlan::make(compiled.bytes()), nullptr);
}

}  // namespace
}  // namespace pardo::test
