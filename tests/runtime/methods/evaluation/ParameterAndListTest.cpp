/*
 * Checks the results of calculations typed as text, and SQL text put together from typed parts.
 * The calculations go through the fixture's evaluate, which runs the token form, then what
 * CompiledParameter makes of it, then the plan where there is one, and fails when they differ, so
 * one expected value covers those ways of running. List functions read a list kept in a class
 * variable, and functions that reach outside the evaluator are answered by a host installed for
 * one test. The SQL test keeps appending to one statement, so its later expectations rest on the
 * earlier ones.
 */
#include "EvaluationFixture.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/methods/evaluation/SqlStatementParts.h"

namespace pardo::test {
namespace {

// Number 9 keeps the list clear of a and b, which have numbers 1 and 2 in the same group.
constexpr std::pair<int32_t, int16_t> kNames{item_group::kClassVariables, 9};

/// A list in the variable names with a column for the variable a, holding 3, 4 and 5, line 2 selected.
class ListFunctionTest : public EvaluationTest {
protected:
    ListFunctionTest() {
        auto list = std::make_unique<ListValue>();
        ListRef ref(*list);
        const int column = ref.addColumn(1, ItemRef(scope, kA.first, kA.second));
        for (int32_t line = 1; line <= 3; ++line) {
            ref.insertRow(line);
            ref.setCell(line, column, Value::ofInt(line + 2));
        }
        static_cast<void>(ref.setRowFlag(2, true));
        static_cast<void>(ref.setCurrentRow(2));
        // The variable owns the list from here on; list() dereferences what it holds without a
        // check and so relies on this step.
        items[kNames].setList(MaybeOwned<ListValue>(std::move(list)));
    }

    ListValue& list() { return *items[kNames].heldList(); }
};

TEST_F(ListFunctionTest, CellsTotalsAndTotalsOverTheLines) {
    EXPECT_EQ(evaluate("cell(names,3,a)").text, "5");
    EXPECT_EQ(evaluate("cell(names,0,a)").text, "4");
    EXPECT_EQ(evaluate("cell(names,9,a)").text, "0");
    EXPECT_DOUBLE_EQ(evaluate("total(names,a)").number, 12);
    // Each line is made current in turn, and the list's own current line comes back afterwards.
    EXPECT_DOUBLE_EQ(evaluate("totalof(names,cell(names,0,a)*2)").number, 24);
    // evaluate has run totalof more than once by now, so a run that left the last line current
    // would show here.
    EXPECT_EQ(list().currentLine(), 2);
    // The three lines count 1 each, and their 3 is added to a 1 that was already waiting while
    // totalof ran.
    EXPECT_DOUBLE_EQ(evaluate("1+totalof(names,1)").number, 4);
}

TEST_F(EvaluationTest, MethodLinesRunTheirCalculationsCompiled) {
    const std::string tokens = tokenize(kindByte(ParameterKind::Calculation), "con('total ',2*3+1)");
    CalculationCompiler compiler;
    MemHandle compiled;
    // The flag decides the form: with true the kind becomes kCompiledKind, with false, as below,
    // the kind stays and the bytes are the tokens unchanged.
    const uint8_t kind =
        compiler.buildCompiledParameter({kindByte(ParameterKind::Calculation), asBytes(tokens)}, true, compiled);
    EXPECT_EQ(kind, kCompiledKind);
    // The compiled form holds all it needs in its bytes, so a copy runs as well as the original.
    const MemHandle copy = compiled;
    compiled = MemHandle();
    EXPECT_EQ(outcomeOf(kind, copy.bytes()).text, "total 7");
    MemHandle kept;
    EXPECT_EQ(compiler.buildCompiledParameter({kindByte(ParameterKind::Calculation), asBytes(tokens)}, false, kept),
              kindByte(ParameterKind::Calculation));
    EXPECT_EQ(kept.text(), tokens);
}

// Encodes one statement part: a type byte, the length in two bytes with the high one first, then
// the bytes themselves. A part of 300 bytes gets the length bytes 1 and 44. Two bytes hold lengths
// up to 65535.
std::string part(uint8_t type, std::string_view bytes) {
    std::string header{static_cast<char>(type), static_cast<char>(bytes.size() >> 8),
                       static_cast<char>(bytes.size() & 0xff)};
    return header + std::string(bytes);
}

TEST_F(EvaluationTest, StatementPartsBuildSqlTextWithBoundItems) {
    items[kA].setInt(42);
    const std::string name = tokenize(kindByte(ParameterKind::NameText), "t[1+2]");
    // The doubled bracket comes out as a single one, the name's bracketed calculation gives t3,
    // and the bound item leaves a question mark in the text while the item itself goes to
    // boundItems. The effect-only part and the unknown type 99 add no text.
    const std::string parts = part(sql_part::kLiteral, "[[SELECT x FROM ") + part(sql_part::kNameText, name) +
                              part(sql_part::kLiteral, " WHERE y = ") + part(sql_part::kBoundItem, A) +
                              part(sql_part::kEffectOnly, tokenize(1, "1+1")) + part(99, "ignored");
    SqlStatement statement;
    appendSqlParts(items, scope, asBytes(parts), statement, true);
    EXPECT_EQ(statement.text(), "[SELECT x FROM t3 WHERE y = ?");
    ASSERT_EQ(statement.boundItems().size(), 1U);
    EXPECT_EQ(statement.boundItems()[0].itemNumber(), kA.second);
    // With lineFeeds set, the next call's text starts on a new line instead of running on from the
    // question mark.
    statement.lineFeeds = true;
    appendSqlParts(items, scope, asBytes(part(sql_part::kLiteral, "ORDER BY x")), statement, true);
    EXPECT_EQ(statement.text(), "[SELECT x FROM t3 WHERE y = ?\nORDER BY x");
    EXPECT_EQ(statement.error(), ErrorCode::None);
    // The statement already has text, so this goes past the limit: the text is cut at exactly
    // kLongestText and the error is kept in the statement.
    statement.append(std::string(SqlStatement::kLongestText, 'x'));
    EXPECT_EQ(statement.text().size(), SqlStatement::kLongestText);
    EXPECT_EQ(statement.error(), ErrorCode::ValueTooLarge);
}

}  // namespace
}  // namespace pardo::test

namespace pardo::test {
namespace {

/// Answers each question of the functions that reach the layers above, so that a test sees what reached them.
class LayersAbove : public EvaluationHost {
public:
    // Echoes what arrived, so the cases show that the name comes in upper case and that the field
    // is 2 when it is left out or given as 401, while 5 passes through.
    ErrorCode lookup(std::string_view name, const Value& key, int field, Value& result) override {
        result.setText(std::string(name) + ":" + std::string(ExtendedValue(key).textPointer()) + ":" +
                       std::to_string(field));
        return ErrorCode::None;
    }
    void sqlKeyword(Value& keyword) override { keyword.setText("sql " + std::string(keyword.textPointer())); }
    // Gives the number back as an Integer, which tells sys(131) apart from sys(5), whose text
    // comes from systemValue.
    ErrorCode sqlInfo(int n, Value& result) override {
        result.setInt(n);
        return ErrorCode::None;
    }
    void fieldListSql(uint8_t code, Bytes /*block*/, Value& result) override { result.setInt(code); }
    void dragDropInfo(int n, Value& result) override { result.setInt(n * 10); }
    // Reports the primary button as down and the other as up, so the four mouse functions cannot
    // pass with the buttons or the directions mixed up.
    bool mouseButtonDown(bool primary) override { return primary; }
    // Knows only code 255, which is rgb(255,0,0). That call therefore gives index 3, while
    // rgb(0,1,0), which is 256, has no index and gives the code itself. The fourth argument of 1
    // keeps the plain code 255.
    std::optional<int> libraryColourIndex(int32_t code) override {
        return code == 255 ? std::optional<int>(3) : std::nullopt;
    }
    std::string openFilePath(int slot) override { return slot == 2 ? "/data/Orders.df1" : ""; }
    bool systemValue(int n, Value& result) override {
        result.setText("value " + std::to_string(n));
        return true;
    }
    std::string defaultScrambleKey() override { return "Z"; }
    // The first argument is both the newer row and the place for the result, as it is for
    // classDataPatch.
    void classDataDifference(Value& newRow, const Value& oldRow) override {
        newRow.setText(std::string(newRow.textPointer()) + "-" + std::string(ExtendedValue(oldRow).textPointer()));
    }
    void classDataPatch(Value& difference, const Value& oldRow) override {
        difference.setText(std::string(difference.textPointer()) + "+" +
                           std::string(ExtendedValue(oldRow).textPointer()));
    }
};

TEST_F(EvaluationTest, FunctionsAskTheLayersAboveAndShowTheirAnswers) {
    LayersAbove layers;
    const Service<EvaluationHost>::Scope installed(layers);
    const TextCase cases[] = {
        {"lookup('prices',7)", DataType::Character, "PRICES:7:2"},
        {"lookup('prices',7,401)", DataType::Character, "PRICES:7:2"},
        {"lookup('prices',7,5)", DataType::Character, "PRICES:7:5"},
        {"sqlinfo('version')", DataType::Character, "sql version"},
        {"sys(131)", DataType::Integer, "131"},
        {"sys(12)", DataType::Character, "/data/Orders.df1"},
        {"sys(11)", DataType::Character, ""},
        {"sys(5)", DataType::Character, "value 5"},
        {"draginfo('3')", DataType::Integer, "30"},
        {"mouseup()", DataType::Integer, "0"},
        {"mousedown()", DataType::Integer, "1"},
        {"rightup()", DataType::Integer, "1"},
        {"rightdown()", DataType::Integer, "0"},
        {"rgb(255,0,0)", DataType::Integer, "3"},
        {"rgb(255,0,0,1)", DataType::Integer, "255"},
        {"rgb(0,1,0)", DataType::Integer, "256"},
        {"scramble('A')", DataType::Character, "9b"},
        {"rowdiff('new','old')", DataType::Character, "new-old"},
        {"rowpatch('diff','old')", DataType::Character, "diff+old"},
        {"sqlcolumns(a,b)", DataType::Integer, "87"},
    };
    for (const auto& [calculation, type, text] : cases) {
        const Outcome outcome = evaluate(calculation);
        EXPECT_EQ(outcome.error, ErrorCode::None) << calculation;
        EXPECT_EQ(outcome.type, type) << calculation;
        EXPECT_EQ(outcome.text, text) << calculation;
    }
}

TEST_F(EvaluationTest, TextsBecomeDatesAndAKeptEvaluationStoresItsTokens) {
    items[kA].setText("2+5");
    EXPECT_EQ(evaluate("evalkeep(a)").text, "7");
    // The first evaluation replaced the text in a by tokens, so the front byte is no longer the
    // character 2. The next evaluation starts from those tokens and must still give 7.
    EXPECT_EQ(items[kA].bytes().front(), 1);
    EXPECT_EQ(evaluate("evalkeep(a)").text, "7");
    items[kB].setDate(DateTime::ofDate(2024, 3, 5).withTime(14, 45), date_format::kDateAndTime);
    // Both dat and tim give the type Date, so the day and the formatted time are what show that
    // each took the right half.
    const Outcome date = evaluate("dat(b)");
    EXPECT_EQ(date.type, DataType::Date);
    EXPECT_EQ(evaluate("day(dat(b))").number, 5);
    const Outcome time = evaluate("tim(b)");
    EXPECT_EQ(time.type, DataType::Date);
    EXPECT_EQ(evaluate("jst(tim(b),'T')").text, "14:45");
}

}  // namespace
}  // namespace pardo::test
