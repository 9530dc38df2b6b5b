/*
 * Exercises how command lines read, extend and pass on their parameters, and how a method numbers
 * its local definitions. The fixture keeps a calculation text service installed for the length of
 * a test, so that parameters can be set from text and shown again. Its tests fill parameter 0 of a
 * line and then ask that line for a keyword number, a call or a list of parts. The last test works
 * without the fixture: it stores declaration lines in an edit buffer and compares the references
 * that numbering leaves in a definition list.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodCode.h"

namespace pardo {
namespace {

constexpr uint8_t kPlain = kindByte(ParameterKind::PlainText);
constexpr int32_t kFirstKeywordTable = 24101;

class CommandParametersTest : public ::testing::Test {
protected:
    std::string shownMain(const CommandLine& line) const {
        return std::string(line.getParameterText(0, m_scope, false, false).text());
    }

    MethodCalculationText m_text;
    // Has to follow m_text: members are built in this order and destroyed in reverse, so the scope
    // refers to a live object throughout.
    Service<CalculationText>::Scope m_installed{m_text};
    ItemScope m_scope;
};

TEST_F(CommandParametersTest, KeywordsMatchWithoutCaseOrSurroundingBlanks) {
    CountedString first(resourceText(TextId{kFirstKeywordTable}));
    // The resource ends in the number that a match should yield. Taking it off leaves the bare
    // word in first, so both the word and the expected result come from the loaded texts.
    const int32_t number = first.takeTrailingNumber();
    std::string written = "  " + std::string(first.view()) + " ";
    for (char& character : written) character = static_cast<char>(std::tolower(character));

    EditableCommandLine line(5);
    line.setParameterBytes(0, {kPlain, asBytes(std::string_view(written))});
    EXPECT_EQ(line.matchKeyword(kFirstKeywordTable, m_scope), number);
    line.setParameterBytes(0, {kPlain, asBytes(std::string_view("no such word"))});
    EXPECT_EQ(line.matchKeyword(kFirstKeywordTable, m_scope), std::nullopt);
    EXPECT_EQ(line.matchKeyword(99990, m_scope), std::nullopt);  // a table without texts
}

TEST_F(CommandParametersTest, ACallGetsItsNewNumberInFrontOfItsArguments) {
    constexpr uint8_t kCall = kindByte(ParameterKind::CallArguments);
    struct Case {
        uint8_t kind;
        std::string_view before;
        std::string_view after;
    };
    const Case cases[] = {
        {kCall, "3(1,2)", "(1,2)"},
        {kPlain, "anything", "()"},
    };
    for (const auto& [kind, before, after] : cases) {
        EditableCommandLine line(510);
        ASSERT_FALSE(line.setParameterFromText(m_scope, 0, kind, before)) << before;
        // Setting 7 on "3(1,2)" must leave the bracketed arguments intact. Plain text has no
        // arguments to keep, so that line turns into a call with empty brackets.
        line.setCallNumber(m_scope, 7);
        EXPECT_EQ(line.getParameter(0).kind, kCall) << before;
        const std::string shown = shownMain(line);
        EXPECT_NE(shown.find(after), std::string::npos) << before << " -> " << shown;
    }
}

TEST_F(CommandParametersTest, OnlySomeKindsPassTheirPartsOn) {
    auto partsOf = [](ParameterKind kind, int count) {
        MemHandle stored;
        for (int n = 0; n < count; ++n)
            EXPECT_EQ(appendParameterPart(kindByte(ParameterKind::Calculation), asBytes(std::string_view("x")), stored),
                      ErrorCode::None);
        EditableCommandLine line(40);
        // The kind decides before the count does: three parts in a WordFieldList give no value,
        // while a NamedList gives one for two parts but not for a single part.
        line.setParameterBytes(0, {kindByte(kind), stored.bytes()});
        return line.getPartsParameter().has_value();
    };
    EXPECT_FALSE(partsOf(ParameterKind::WordFieldList, 3));
    EXPECT_TRUE(partsOf(ParameterKind::NamedList, 2));
    EXPECT_FALSE(partsOf(ParameterKind::NamedList, 1));
}

TEST(LocalDefinitions, TakeTheNumbersOfTheirDeclarationLines) {
    const ItemScope scope{nullptr, 0x100, 0};
    auto declare = [&](int variable) {
        EditableCommandLine line(360);
        line.setValue(ItemRef(scope, item_group::kLocalVariables, static_cast<int16_t>(variable)));
        return line;
    };
    MethodEditBuffer method;
    int slot = 1;
    // Declarations are counted, not variables: slots 1 to 3 take the numbers 1 to 3, slot 4 takes
    // none, and slot 5 gives variable 7 the number 4. Variable 5 keeps the 1 of its first line.
    for (const int variable : {5, 2, 5}) method.storeLine(slot++, declare(variable));
    method.storeLine(slot++, EditableCommandLine(368));
    method.storeLine(slot++, declare(7));

    DefinitionList locals;
    // Each definition starts with its own number as its reference, which makes leftovers visible:
    // definition 1 has no declaration line, so its 1 must be cleared.
    for (int n = 1; n <= 8; ++n) {
        locals.setName(n, "L" + std::to_string(n));
        locals.setReference(n, {static_cast<int16_t>(n), 0});
    }
    locals.setReference(6, {40, local_flag::kKeepsNumber});
    method.numberLocalDefinitions(locals);

    EXPECT_EQ(locals.getReference(5), (DefinitionList::Reference{1, local_flag::kDeclaredBeforeEnd}));
    EXPECT_EQ(locals.getReference(2), (DefinitionList::Reference{2, local_flag::kDeclaredBeforeEnd}));
    EXPECT_EQ(locals.getReference(7).number, 4);  // the second line for 5 counts too
    EXPECT_EQ(locals.getReference(7).flags, 0);   // declared behind the end of the parameters
    EXPECT_EQ(locals.getReference(6), (DefinitionList::Reference{40, local_flag::kKeepsNumber}));
    EXPECT_EQ(locals.getReference(1), DefinitionList::Reference{});
}

}  // namespace
}  // namespace pardo
