#include <gtest/gtest.h>

#include <random>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/CalcEntryField.h"
#include "runtime/methods/compiler/CommentLines.h"
#include "runtime/methods/compiler/KeywordUpgrade.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/compiler/MethodText.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

constexpr CommandNumber kLogon = 231;
constexpr CommandNumber kSetColumnList = 378;
constexpr CommandNumber kRunLocalSql = 473;
constexpr CommandNumber kExecuteStatement = 97;

class CompiledMethods : public test::DataFileTest {
protected:
    CompiledMethods() {
        client.createContext();
        test::require(library.open(path.native(), {}, {.create = true}));
    }

    /// Method 0 of a temporary class, compiled from the text.
    ClassRef compiled(std::string_view text, const DefinitionList* classVariables = nullptr) {
        ClassRef made;
        const CompileResult result = compileMethodText(library, text, made, classVariables);
        EXPECT_EQ(result.error, 0) << result.message;
        return made;
    }

    /// The lines of method 0 of the class, as text.
    std::vector<std::string> linesOf(const ClassRef& owner) {
        MethodList methods(library, owner.number);
        methods.selectRow(0);
        MethodScope scope(&library, owner.number, 0);
        scope.setLocalVariables(methods.localVariables());
        MethodEditBuffer code;
        EXPECT_EQ(code.load(methods.codeBytes()), MethodError::None);
        std::vector<std::string> lines;
        EditableCommandLine line;
        for (int n = 1; n <= code.lastLine(); ++n) {
            code.loadLine(n, line);
            lines.emplace_back(asText(line.renderText(owner, scope.itemScope(), true).bytes()));
        }
        return lines;
    }

    EditableCommandLine lineOf(const ClassRef& owner, int n) {
        MethodList methods(library, owner.number);
        methods.selectRow(0);
        MethodEditBuffer code;
        EXPECT_EQ(code.load(methods.codeBytes()), MethodError::None);
        EditableCommandLine line;
        code.loadLine(n, line);
        return line;
    }

    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library{client};
    MethodEngineServices services{client};
};

TEST_F(CompiledMethods, ItemNumbersAreRewrittenThroughAMap) {
    DefinitionList variables;
    variables.setName(1, "total");
    variables.setName(2, "other");
    const ClassRef owner = compiled("Calculate total as other + 1", &variables);
    ItemNumberMap swap(ItemNumberMap::Mode::TranslateInGroup, item_group::kClassVariables);
    swap.set(1, 2);
    swap.set(2, 1);
    MethodList(library, owner.number).remapItems(swap);
    EXPECT_EQ(linesOf(owner), (std::vector<std::string>{"Calculate other as total+1"}));
}

TEST_F(CompiledMethods, MergedClassVariablesKeepWhatTheMethodsName) {
    DefinitionList ofTarget;
    ofTarget.setName(1, "x");
    ofTarget.setName(2, "y");
    DefinitionList ofSource;
    ofSource.setName(1, "y");
    ofSource.setName(2, "z");
    const ClassRef target = compiled("Calculate x as 1", &ofTarget);
    const ClassRef source = compiled("Calculate z as y", &ofSource);
    MethodList targetMethods(library, target.number);
    MethodList sourceMethods(library, source.number);
    targetMethods.mergeClassVariables(sourceMethods, DefinitionList::OnClash::Keep);
    const DefinitionList merged = targetMethods.classVariables();
    ASSERT_EQ(merged.count(), 3);
    EXPECT_EQ(merged.getName(3).view(), "z");
    EXPECT_EQ(sourceMethods.classVariables().count(), 3);
    EXPECT_EQ(linesOf(source), (std::vector<std::string>{"Calculate z as y"}));
    EXPECT_EQ(linesOf(target), (std::vector<std::string>{"Calculate x as 1"}));
}

TEST_F(CompiledMethods, ACommentTurnsBackIntoItsCommand) {
    DefinitionList variables;
    variables.setName(1, "total");
    const ClassRef target = compiled("Calculate total as 1", &variables);
    MethodList methods(library, target.number);
    methods.selectRow(0);
    MethodEditBuffer buffer;
    methods.readIndexedCode(buffer, true);
    const ItemScope scope = MethodScope(&library, target.number, 0).itemScope();
    const auto comment = [](std::string_view text) {
        EditableCommandLine line(command::kComment);
        line.setParameterBytes(0, {kindByte(ParameterKind::PlainText), asBytes(text)});
        return line;
    };

    EditableCommandLine line = comment("Calculate total as 2");
    ASSERT_EQ(fromComment(line, library, scope, &methods, &buffer), 0);
    EXPECT_EQ(line.command(), lineOf(target, 1).command());
    EXPECT_EQ(asText(line.renderText(target, scope, true).bytes()), "Calculate total as 2");

    line = comment("Local variable added (Number)");
    ASSERT_EQ(fromComment(line, library, scope, &methods, &buffer), 0);
    ASSERT_NE(buffer.localDefinitions(), nullptr);
    EXPECT_EQ(buffer.localDefinitions()->getName(1).view(), "added");
    EXPECT_EQ(methods.classVariables().count(), 1);

    line = comment("Calculate as as as");  // does not compile: the comment stays
    EXPECT_EQ(fromComment(line, library, scope, &methods, &buffer), 1);
    EXPECT_EQ(line.command(), command::kComment);
    EXPECT_EQ(asText(line.getParameter(0).bytes), "Calculate as as as");

    line = comment("  ");
    EXPECT_EQ(fromComment(line, library, scope, &methods, &buffer), 1);
    EXPECT_EQ(line.command(), 0);
    EditableCommandLine notAComment(kLogon);
    EXPECT_EQ(fromComment(notAComment, library, scope, nullptr, nullptr), 1);
}

/// Methods that refer to one more class, as the items of a window would.
class ClassReferring : public MethodList {
public:
    ClassReferring(Library& library, ClassNumber number, ClassNumber refersTo)
        : MethodList(library, number), refersTo(refersTo) {}

    ErrorCode remapItems(ItemNumberMap& map) override {
        int32_t item = 1;
        (void)remapItemPair(refersTo, item, map);
        return MethodList::remapItems(map);
    }

    int32_t refersTo;
};

TEST_F(CompiledMethods, AClassKeepsTheNamesOfWhatItUsesForAnotherLibrary) {
    ClassNumber orders = 0;
    ASSERT_EQ(library.createClass("orders", LibraryClassKind::File, orders), DataFileError::None);
    const ClassRef owner = compiled("Library variable used (Number)\nCalculate used as 2");
    const ClassRef other = compiled("Library variable unused (Number)");
    ClassReferring methods(library, owner.number, orders);
    methods.saveClassNames();
    Value* const kept = methods.cellValue(root_column::kLibraryVariables);
    ASSERT_TRUE(kept && kept->existingDefinitionList());
    EXPECT_EQ(kept->existingDefinitionList()->getName(1).view(), "used");
    EXPECT_TRUE(kept->existingDefinitionList()->getName(2).empty());  // kept at its number, unnamed

    // The same names at other numbers, as another library would have them.
    ASSERT_EQ(library.deleteClass(orders), DataFileError::None);
    ClassNumber filler = 0;
    ASSERT_EQ(library.createClass("filler", LibraryClassKind::File, filler), DataFileError::None);
    ClassNumber moved = 0;
    ASSERT_EQ(library.createClass("orders", LibraryClassKind::File, moved), DataFileError::None);
    ASSERT_NE(moved, orders);
    DefinitionList ofLibrary;
    ofLibrary.setName(1, "first");
    ASSERT_EQ(saveLibraryVariables(library, ofLibrary), DataFileError::None);

    methods.restoreClassNames(true, false);
    methods.restoreLibraryVariables();
    const DefinitionList merged = readLibraryVariables(library);
    ASSERT_EQ(merged.count(), 2);
    EXPECT_EQ(merged.getName(2).view(), "used");
    EXPECT_EQ(methods.refersTo, moved);
    EXPECT_EQ(linesOf(owner)[1], "Calculate used as 2");
    EXPECT_TRUE(methods.cellValue(root_column::kClassNames)->bytes().empty());
    (void)other;

    // A damaged block is read up to the entry that would run past its end.
    const uint8_t damaged[] = {0, 0, 0, 9, 0, 0, 0, 5, 200};
    Value block;
    block.setText(DataType::Binary, damaged);
    methods.row()->setCell(root_column::kClassNames, std::move(block));
    methods.restoreClassNames(true, true);
    EXPECT_EQ(methods.refersTo, moved);
}

TEST_F(CompiledMethods, DamagedStoredLinesAreShownWithoutReadingBeyondThem) {
    DefinitionList variables;
    variables.setName(1, "total");
    const ClassRef owner = compiled(
        "Local variable count (Number)\n"
        "Calculate total as pos('a''b',total)+count*2\n"
        "If total>1&count<5\n"
        "OK message  {total [total] ok}\n"
        "End if\n"
        "For count from 1 to 10 step 1\n"
        "End for ;; done",
        &variables);
    MethodList methods(library, owner.number);
    methods.selectRow(0);
    const std::vector<uint8_t> stored(methods.codeBytes().begin(), methods.codeBytes().end());
    MethodScope scope(&library, owner.number, 0);
    scope.setLocalVariables(methods.localVariables());
    std::mt19937 random(20261228);
    int shown = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> code = stored;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
            code[random() % code.size()] = static_cast<uint8_t>(random());
        }
        code.resize(code.size() - random() % 8);
        MethodEditBuffer buffer;
        if (buffer.load(code) != MethodError::None) continue;
        EditableCommandLine line;
        for (int n = 1; n <= buffer.lastLine(); ++n) {
            buffer.loadLine(n, line);
            const Value text = line.renderText(owner, scope.itemScope(), true);
            (void)line.toComment(owner, scope.itemScope());
            EXPECT_LE(text.bytes().size(), 1u << 20);
            ++shown;
        }
    }
    EXPECT_GT(shown, 1000);  // most damaged methods still load, and their lines are shown
}

TEST_F(CompiledMethods, KeywordLinesBecomeTheirCommands) {
    DefinitionList variables;
    variables.setName(1, "total");
    const ClassRef owner = compiled(
        "Execute statement <LOGON> myhost\n"
        "Execute statement <COLUMNS> +total ;; old note\n"
        "Execute statement <NOSUCH> text\n"
        "Execute statement <SELECT * FROM orders>\n"
        "Execute statement <COLUMNS> (((\n"
        "End if\n",
        &variables);
    MethodList methods(library, owner.number);
    EXPECT_TRUE(upgradeKeywordLines(methods));

    const EditableCommandLine logon = lineOf(owner, 1);
    EXPECT_EQ(logon.command(), kLogon);
    EXPECT_EQ(asText(logon.getParameter(0).bytes), "myhost");
    EXPECT_EQ(asText(logon.getParameter(1).bytes), "<LOGON> myhost");

    const EditableCommandLine columns = lineOf(owner, 2);
    EXPECT_EQ(columns.command(), kSetColumnList);
    EXPECT_TRUE(columns.testOption(1)) << "a leading + sets the first option";
    EXPECT_EQ(asText(columns.getParameter(1).bytes), "old note // <COLUMNS> +total");

    const EditableCommandLine unknown = lineOf(owner, 3);
    EXPECT_EQ(unknown.command(), kRunLocalSql);
    EXPECT_EQ(asText(unknown.getParameter(0).bytes), "<NOSUCH> text");

    EXPECT_EQ(lineOf(owner, 4).command(), kExecuteStatement) << "this keyword keeps its line";

    const EditableCommandLine failed = lineOf(owner, 5);
    EXPECT_EQ(failed.command(), kSetColumnList);
    EXPECT_TRUE(failed.getParameter(0).empty());
    const std::string comment(asText(failed.getParameter(1).bytes));
    EXPECT_TRUE(comment.starts_with("<COLUMNS> ((( // ")) << comment;
    EXPECT_GT(comment.size(), std::string_view("<COLUMNS> ((( // ").size());

    EXPECT_FALSE(upgradeKeywordLines(methods)) << "nothing is left to upgrade";
}

TEST_F(CompiledMethods, AnEntryFieldChecksItsTextWhenLeft) {
    MethodScope scope(&library, 0, 0);
    scope.localVariables().setName(1, "total");
    constexpr uint8_t kCalculation = 1;
    CalcEntryField field;
    field.setText("plain");
    EXPECT_TRUE(field.checkOnLeave().accepted) << "unbound, any text is taken";
    MemHandle block;
    EXPECT_FALSE(field.textToBlock(block));

    field.setContext(scope.itemScope(), kCalculation);
    EXPECT_EQ(field.text(), "") << "a new binding clears the text";
    field.setText("total  +   1");
    EXPECT_TRUE(field.checkOnLeave().accepted);
    EXPECT_EQ(field.text(), "total+1") << "what stays is the normalised calculation";
    std::string stored;
    EXPECT_TRUE(field.getCalculation(stored));
    field.setContext(scope.itemScope(), kCalculation, 2);
    EXPECT_EQ(field.text(), "total+1") << "only the maximum length changed";
    const CalcEntryField::LeaveCheck tooLong = field.checkOnLeave();
    EXPECT_FALSE(tooLong.accepted);
    EXPECT_EQ(tooLong.error, CalcEntryField::kTooLong);

    field.setContext(scope.itemScope(), kCalculation);
    field.setText("total + 'open");
    const CalcEntryField::LeaveCheck open = field.checkOnLeave();
    EXPECT_FALSE(open.accepted);
    EXPECT_NE(open.error, 0);
    const std::string_view selected =
        std::string_view(field.text()).substr(open.selectionStart, open.selectionEnd - open.selectionStart);
    EXPECT_NE(selected.find("open"), std::string_view::npos) << "the literal is selected";
    EXPECT_FALSE(open.message.empty());
    EXPECT_EQ(field.text(), "total + 'open") << "a refused text stays as typed";
}

}  // namespace
}  // namespace pardo
