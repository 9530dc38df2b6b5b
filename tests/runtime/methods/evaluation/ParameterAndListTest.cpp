#include "EvaluationFixture.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/methods/evaluation/SqlStatementParts.h"

namespace pardo::test {
namespace {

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
    EXPECT_EQ(list().currentLine(), 2);
    EXPECT_DOUBLE_EQ(evaluate("1+totalof(names,1)").number, 4);
}

TEST_F(EvaluationTest, MethodLinesRunTheirCalculationsCompiled) {
    const std::string tokens = tokenize(kindByte(ParameterKind::Calculation), "con('total ',2*3+1)");
    CalculationCompiler compiler;
    MemHandle compiled;
    const uint8_t kind =
        compiler.compileParameter({kindByte(ParameterKind::Calculation), asBytes(tokens)}, true, compiled);
    EXPECT_EQ(kind, kCompiledKind);
    // The compiled form holds all it needs in its bytes, so a copy runs as well as the original.
    const MemHandle copy = compiled;
    compiled = MemHandle();
    EXPECT_EQ(outcomeOf(kind, copy.bytes()).text, "total 7");
    MemHandle kept;
    EXPECT_EQ(compiler.compileParameter({kindByte(ParameterKind::Calculation), asBytes(tokens)}, false, kept),
              kindByte(ParameterKind::Calculation));
    EXPECT_EQ(kept.text(), tokens);
}

std::string part(uint8_t type, std::string_view bytes) {
    std::string header{static_cast<char>(type), static_cast<char>(bytes.size() >> 8),
                       static_cast<char>(bytes.size() & 0xff)};
    return header + std::string(bytes);
}

TEST_F(EvaluationTest, StatementPartsBuildSqlTextWithBoundItems) {
    items[kA].setInt(42);
    const std::string name = tokenize(kindByte(ParameterKind::NameText), "t[1+2]");
    const std::string parts = part(sql_part::kLiteral, "[[SELECT x FROM ") + part(sql_part::kNameText, name) +
                              part(sql_part::kLiteral, " WHERE y = ") + part(sql_part::kBoundItem, A) +
                              part(sql_part::kEffectOnly, tokenize(1, "1+1")) + part(99, "ignored");
    SqlStatement statement;
    appendSqlParts(items, scope, asBytes(parts), statement, true);
    EXPECT_EQ(statement.text(), "[SELECT x FROM t3 WHERE y = ?");
    ASSERT_EQ(statement.boundItems().size(), 1U);
    EXPECT_EQ(statement.boundItems()[0].itemNumber(), kA.second);
    statement.lineFeeds = true;
    appendSqlParts(items, scope, asBytes(part(sql_part::kLiteral, "ORDER BY x")), statement, true);
    EXPECT_EQ(statement.text(), "[SELECT x FROM t3 WHERE y = ?\nORDER BY x");
    EXPECT_EQ(statement.error(), ErrorCode::None);
    statement.append(std::string(SqlStatement::kLongestText, 'x'));
    EXPECT_EQ(statement.text().size(), SqlStatement::kLongestText);
    EXPECT_EQ(statement.error(), ErrorCode::ValueTooLarge);
}

}  // namespace
}  // namespace pardo::test
