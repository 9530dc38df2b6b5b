#include <gtest/gtest.h>

#include <string>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo {
namespace {

constexpr uint8_t kText = kindByte(ParameterKind::PlainText);
constexpr uint8_t kCall = kindByte(ParameterKind::CallArguments);

/// Shows tokens as the text they are, and evaluates a call's tokens as its leading number.
class StandIns : public CalculationText, public ItemNames, public Evaluator {
public:
    MemHandle detokenizeText(const ItemScope&, Calculation calculation) override {
        return MemHandle(calculation.tokens);
    }
    CountedString getItemName(const ItemRef& item) override {
        return CountedString("VAR" + std::to_string(item.itemNumber()));
    }
    void evaluateParameter(ItemAccess&, const ItemScope&, Calculation parameter, Value& result) override {
        // std::atoi stops at the first character that is no digit, so a call such as "2007(1)"
        // would yield 2007. Text without a leading number yields 0.
        result.setInt(std::atoi(std::string(asText(parameter.tokens)).c_str()));
    }
};

std::string label(int32_t id) {
    std::string text(resourceText(TextId{id}));
    // Rendered options come without the & that the resource may contain, so it has to be removed
    // before comparing.
    std::erase(text, '&');
    return text;
}

std::string nameOf(CommandNumber command) {
    return std::string(resourceText(TextId{getCommandLayout(command).nameText}));
}

class LineTextTest : public ::testing::Test {
protected:
    std::string render(const CommandLine& line) const {
        const Value text = line.renderText(m_owner, m_scope);
        return std::string(asText(text.bytes()));
    }

    // Stands before the scopes that refer to it: it is built first and destroyed last.
    StandIns m_standIns;
    Service<CalculationText>::Scope m_text{m_standIns};
    Service<ItemNames>::Scope m_names{m_standIns};
    Service<Evaluator>::Scope m_evaluator{m_standIns};
    ItemScope m_scope;
    ClassRef m_owner;
};

TEST_F(LineTextTest, AnEmptyLineHasNoText) {
    EXPECT_EQ(render(EditableCommandLine()), "");
}

TEST_F(LineTextTest, OptionsFollowTheNameAndTheMainParameterItsBraces) {
    EditableCommandLine message(140);
    message.setOption(1);
    message.setOption(3);
    // Options 1 and 3 are set and 2 is not, so the label 2623 between them must be absent and a
    // single comma joins the other two.
    const std::string options = " (" + label(2622) + "," + label(2624) + ")";
    EXPECT_EQ(render(message), nameOf(140) + options);

    message.setParameterBytes(0, {kText, asBytes(std::string_view("Saved"))});
    EXPECT_EQ(render(message), nameOf(140) + options + " {Saved}");
}

TEST_F(LineTextTest, AnEmptySecondValueRepeatsTheFirst) {
    EditableCommandLine range(124);
    range.setValue(ItemRef(m_scope, item_group::kLocalVariables, 3));
    const std::string pattern(resourceText(TextId{2640}));
    const size_t place = pattern.find('$');
    // The text between the two $ places of the pattern. With "$ - $", for example, place is 0 and
    // between becomes " - ". The values then replace the places, and the line has to end with the
    // second one.
    const std::string between = pattern.substr(place + 1, pattern.find('$', place + 1) - place - 1);
    EXPECT_EQ(render(range), nameOf(124) + " " + pattern.substr(0, place) + "VAR3" + between + "VAR3");

    range.setValue2(ItemRef(m_scope, item_group::kLocalVariables, 9));
    EXPECT_EQ(render(range), nameOf(124) + " " + pattern.substr(0, place) + "VAR3" + between + "VAR9");
}

TEST_F(LineTextTest, ACalculationInAValueFieldOfKindThreeIsBracketed) {
    EditableCommandLine timer(92);
    // The value field holds either a calculation or a number. Setting 45 afterwards replaces the
    // calculation, and a plain number is shown without brackets.
    timer.setCalculation({kindByte(ParameterKind::Calculation), asBytes(std::string_view("10*6"))});
    EXPECT_NE(render(timer).find("[10*6]"), std::string::npos);
    timer.setNumber(45);
    EXPECT_NE(render(timer).find(" 45"), std::string::npos);
}

TEST_F(LineTextTest, ACommentEndsTheLine) {
    EditableCommandLine line(146);
    // Parameter 1 carries the comment here. When it is empty, the separator goes as well and the
    // bare name remains.
    line.setParameterBytes(1, {kText, asBytes(std::string_view("why"))});
    EXPECT_EQ(render(line), nameOf(146) + "     ;; why");
    EXPECT_EQ(render(EditableCommandLine(146)), nameOf(146));
}

TEST_F(LineTextTest, AnUnknownExternalCommandShowsItsNumber) {
    EditableCommandLine call(510);
    call.setParameterBytes(0, {kCall, asBytes(std::string_view("2007"))});
    // With no registry installed there is no name to look up, so the evaluated number is shown
    // behind an X.
    EXPECT_EQ(render(call).substr(0, 5), "X2007");

    ExternalsRegistry registry;
    Service<ExternalsRegistry>::Scope installed(registry);
    registry.addCommand({2007, "Db Connect", std::nullopt});
    call.setValue(ItemRef(m_scope, item_group::kLocalVariables, 2));
    // The same line is rendered again: the registry now supplies the name for 2007, and the value
    // field adds the variable behind the text of resource 25002.
    const std::string text = render(call);
    EXPECT_EQ(text.substr(0, 10), "Db Connect");
    EXPECT_NE(text.find(" " + std::string(resourceText(TextId{25002})) + " VAR2"), std::string::npos) << text;
}

TEST_F(LineTextTest, ALoopOverListLinesFillsItsRangeTemplate) {
    EditableCommandLine loop(171);
    loop.setOption(3);
    std::string expected(resourceText(TextId{2768}));
    // Each round replaces the first $ still left, and none of the parts contains one, so the three
    // parts fill the places from left to right.
    for (const std::string_view part : {"#LN", "1", "1"}) expected.replace(expected.find('$'), 1, part);
    const std::string text = render(loop);
    // Must hold before the subtraction below, as an unsigned size would wrap around if the text
    // were shorter than the template.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << text;
}

TEST_F(LineTextTest, TheShortFormIsCutAtItsCapacity) {
    EditableCommandLine message(140);
    // 400 characters exceed what a CountedString can hold. The short text must equal the first 255
    // characters of the full one, so it is cut at the end and not shortened elsewhere.
    message.setParameterBytes(0, {kText, asBytes(std::string_view(std::string(400, 'x')))});
    const CountedString text = message.renderTextShort(m_owner, m_scope);
    EXPECT_EQ(text.length(), CountedString::kMaxCapacity);
    EXPECT_EQ(render(message).substr(0, 255), std::string(text.view()));
}

TEST_F(LineTextTest, ALineTurnedIntoACommentHoldsItsText) {
    EditableCommandLine line(146);
    line.setParameterBytes(1, {kText, asBytes(std::string_view("why"))});
    // Taken before the change, since toComment replaces the command and its parameters. The old
    // comment "why" is already part of this text, so parameter 1 must be empty afterwards.
    const std::string text = render(line);
    ASSERT_TRUE(line.toComment(m_owner, m_scope));
    EXPECT_EQ(line.command(), 145);
    EXPECT_EQ(asText(line.getParameter(0).bytes), text);
    EXPECT_TRUE(line.getParameter(1).empty());
    EXPECT_FALSE(line.toComment(m_owner, m_scope));  // a comment stays as it is
    EXPECT_EQ(asText(line.getParameter(0).bytes), text);
}

TEST_F(LineTextTest, ADeclarationShowsItsVariablesInitialValue) {
    MethodScope method(nullptr, 0, 0);
    const ItemScope scope = method.itemScope();
    method.localVariables().setName(2, "count");
    method.localVariables().setCalculation(2, {CalculationKind::Tokens, asBytes(std::string_view("42"))});
    EditableCommandLine declaration(360);
    declaration.setValue(ItemRef(scope, item_group::kLocalVariables, 2));
    declaration.setParameterBytes(0, {kindByte(ParameterKind::Calculation), asBytes(std::string_view("7"))});

    // The variable's initial value and the line's own parameter differ on purpose, 42 against 7,
    // to tell the two sources apart. Showing the text takes the value from the method's locals,
    // while renderValueInto delivers what is stored in the line.
    EXPECT_EQ(declaration.renderValueText(LinePart::Main, scope).view(), "42");
    Value stored;
    declaration.renderValueInto(LinePart::Main, scope, stored);
    EXPECT_EQ(asText(stored.bytes()), "7");  // the line's own parameter
    // The 5 covers the blank and the four characters of VAR2.
    EXPECT_EQ(render(declaration).substr(0, nameOf(360).size() + 5), nameOf(360) + " VAR2");
}

TEST_F(LineTextTest, EveryCommandWithALayoutHasAName) {
    for (CommandNumber command = 1; command < 2000; ++command) {
        // Command 510 is left out because its text begins with the called command's name or
        // number, as tested above.
        if (!hasOwnLayout(command) || command == 510) continue;
        EXPECT_FALSE(resourceText(TextId{getCommandLayout(command).nameText}).empty()) << command;
    }
}

}  // namespace
}  // namespace pardo
