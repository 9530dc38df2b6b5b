/*
 * Works the method editor in text mode by keys, clicks and commands, and checks the outcome in the
 * text itself, in the line list and in the stored command lines. textEditor() has to come first,
 * as it opens the method, switches the mode and gives the view the focus. A typed line goes into
 * the method once the caret leaves it, so the tests move off a line or switch back to list mode
 * before they look at what is stored. Lines of the text count from zero, lines of the method from
 * one.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "runtime/devtools/editor/CommandHelp.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

using namespace editor_control;

class TextMode : public editor_test::EditorFixture {
protected:
    /// The editor on method 1 of Orders, in text mode, with the text view focused.
    MethodEditorWindow& textEditor() {
        MethodEditorWindow* editor = openEditor("Orders", 1);
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
        clickControl(*editor, kTextView);
        return *editor;
    }
    MethodTextField* view(MethodEditorWindow& editor) {
        return dynamic_cast<MethodTextField*>(editor.findChild(kTextView, false));
    }
    std::string text(MethodEditorWindow& editor) { return view(editor)->editor().text(); }
    /// Puts the caret on a line at a column, or selects from there to another place.
    void caretAt(MethodEditorWindow& editor, size_t line, size_t column,
                 std::optional<std::pair<size_t, size_t>> to = {}) {
        const std::string& shown = view(editor)->editor().text();
        const size_t start = MethodTextField::lineStart(shown, line) + column;
        // Without a second place the end equals the start, and the empty selection is the caret.
        const size_t end = to ? MethodTextField::lineStart(shown, to->first) + to->second : start;
        view(editor)->setSelection(start, end);
        // The selection was set directly, not by a key or a click, so the editor is asked here to
        // bring its current line in step with the caret.
        editor.syncLineFromText();
    }
    void tap(VirtualKey key) {
        desk.tap(static_cast<int>(key));
        desk.run();
    }
    void type(std::string_view typed) {
        desk.type(typed);
        desk.run();
    }
    /// The method's lines as the line list shows them, back in list mode.
    std::vector<std::string> listedLines(MethodEditorWindow& editor) {
        // The same command switches text mode on and off. A test that goes on in the text
        // afterwards has to run it again.
        EXPECT_TRUE(editor.runCommand(editor_command::kTextMode));
        std::vector<std::string> lines;
        // Lines count from one and lastLine() is included. Empty lines at the end are dropped,
        // while one between two others would stay in the result.
        for (int line = 1; line <= editor.edited().buffer().lastLine(); ++line)
            lines.push_back(shownLine(editor, line));
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
};

TEST_F(TextMode, TheTextHoldsALineForEachLineOfTheList) {
    MethodEditorWindow& editor = textEditor();
    // The text ends with a line break, so there is an empty line at index 3 where other tests type
    // a fourth line.
    EXPECT_EQ(text(editor), "Local variable step (Number)\nCalculate total as step\nCalculate total as total+step\n");
}

TEST_F(TextMode, TypingAndALineBreakThatSplitsALineMakeTwoLines) {
    MethodEditorWindow& editor = textEditor();
    caretAt(editor, 2, 0);
    type("Calculate total as 9");
    EXPECT_EQ(editor.currentLine(), 3);
    type("\r");
    EXPECT_EQ(editor.currentLine(), 4);
    const std::vector<std::string> expected = {"Local variable step (Number)", "Calculate total as step",
                                               "Calculate total as 9", "Calculate total as total+step"};
    EXPECT_EQ(listedLines(editor), expected);
}

TEST_F(TextMode, UndoInTheTextIsTheEditorsUndo) {
    MethodEditorWindow& editor = textEditor();
    const std::string shown = text(editor);
    // This copy is the state the undo below goes back to, so it must be taken before the X is
    // typed.
    editor.takeUndoCopy();
    caretAt(editor, 1, 0);
    type("X");
    tap(VirtualKey::Down);
    ASSERT_NE(text(editor), shown);
    // The undo event names no target, so the text view is made the current field before it runs.
    setCurrentField(view(editor));
    Event::run(std::make_unique<UiEvent>(kUiUndo));
    desk.run();
    EXPECT_EQ(text(editor), shown);
    // The list is compared too, since an undo that put back just the shown text would leave the
    // changed line in the method.
    EXPECT_EQ(listedLines(editor), (std::vector<std::string>{"Local variable step (Number)", "Calculate total as step",
                                                             "Calculate total as total+step"}));
}

TEST_F(TextMode, ADeletionAcrossThreeLinesLeavesOneLine) {
    MethodEditorWindow& editor = textEditor();
    // "Calculate total as " has 19 characters, so the selection runs from the start of the text to
    // just before "total+step" in the third line.
    caretAt(editor, 0, 0, std::pair<size_t, size_t>{2, 19});
    tap(VirtualKey::Delete);
    EXPECT_EQ(text(editor), "total+step\n");
    caretAt(editor, 0, 0);
    type("Calculate total as ");
    tap(VirtualKey::Down);
    EXPECT_EQ(listedLines(editor), std::vector<std::string>{"Calculate total as total+step"});
}

// A line that does not compile is not thrown away: leaving it puts "; " in front and stores it as
// a comment, so the typed words survive the way back to list mode.
TEST_F(TextMode, ARejectedLineIsKeptAsTextBehindAMark) {
    MethodEditorWindow& editor = textEditor();
    caretAt(editor, 3, 0);
    type("Frobnicate the total");
    tap(VirtualKey::Up);
    EXPECT_EQ(MethodTextField::linesOf(text(editor))[3], "; Frobnicate the total");
    EditableCommandLine stored;
    editor.edited().buffer().loadLine(4, stored);
    EXPECT_EQ(stored.command(), command::kComment);
}

TEST_F(TextMode, AtOneHundredAndTwentyLinesNoLineIsLost) {
    std::string full = "class 2 Long\n    method 1 1 Full\n";
    for (int n = 1; n <= 120; ++n) full += "        Calculate #1 as " + std::to_string(n) + "\n";
    addClasses(full);
    MethodEditorWindow* editor = openEditor("Long", 1);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->runCommand(editor_command::kTextMode));
    clickControl(*editor, kTextView);
    caretAt(*editor, 59, 5);
    type("\r");
    EXPECT_EQ(MethodTextField::linesOf(text(*editor)).size(), 120u)
        << "a split that would push the last line out is refused";
    const std::vector<std::string> lines = listedLines(*editor);
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_EQ(lines[59], "Calculate #1 as 60");
    EXPECT_EQ(lines[119], "Calculate #1 as 120");

    // Text typed past the last line stays text only.
    ASSERT_TRUE(editor->runCommand(editor_command::kTextMode));
    clickControl(*editor, kTextView);
    caretAt(*editor, 119, std::string_view("Calculate #1 as 120").size());
    type("\rCalculate #1 as 121");
    EXPECT_EQ(MethodTextField::linesOf(text(*editor)).size(), 121u);
    const std::vector<std::string> kept = listedLines(*editor);
    ASSERT_EQ(kept.size(), 120u);
    EXPECT_EQ(kept[119], "Calculate #1 as 120");

    // Joining the last line to the one before takes line 120 out of the method.
    ASSERT_TRUE(editor->runCommand(editor_command::kTextMode));
    clickControl(*editor, kTextView);
    caretAt(*editor, 118, std::string_view("Calculate #1 as 119").size());
    tap(VirtualKey::Delete);
    tap(VirtualKey::Up);  // leaving the joined line compiles it
    const std::vector<std::string> joined = listedLines(*editor);
    ASSERT_EQ(joined.size(), 119u);
    // The joined text is looked for within the line, so a mark put in front of it does not matter.
    EXPECT_NE(joined[118].find("Calculate #1 as 119Calculate #1 as 120"), std::string::npos) << joined[118];
}

TEST_F(TextMode, BlocksAreIndentedByFiveSpacesAndLongLinesAreCutInTheList) {
    // The sum grows by two characters a turn, from 1 up to 301, so the whole command has 15 + 301
    // = 316 characters and is too long for the list.
    std::string sum = "1";
    while (sum.size() < 300) sum += "+1";
    addClasses(
        "class 2 Blocks\n    variables\n        Class variable n (Number) = 0\n    method 1 1 Nested\n"
        "        If n>0\n            Calculate n as " +
        sum + "\n        End If\n");
    MethodEditorWindow* editor = openEditor("Blocks", 1);
    ASSERT_NE(editor, nullptr);
    const std::string listed = field(*editor, kLineList).lineText(2);
    EXPECT_EQ(MethodLineList::columnOf(listed), 2) << "two columns a level in the list";
    // The 240 characters include the dots: 237 of the command and then "...".
    EXPECT_EQ(MethodLineList::textOf(listed).size(), 240u);
    EXPECT_TRUE(MethodLineList::textOf(listed).ends_with("..."));
    ASSERT_TRUE(editor->runCommand(editor_command::kTextMode));
    const std::string shown = text(*editor);
    const std::vector<std::string_view> lines = MethodTextField::linesOf(shown);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "     Calculate n as " + sum) << "in full, behind five spaces";
}

TEST_F(TextMode, TheHelpLineFollowsTheCaretThroughTheBuiltHelpFile) {
    const auto helpFile = folder / "help.df1";
    ASSERT_EQ(writeCommandHelp(helpFile), DataFileError::None);
    // The opened help file is shared beyond this test, which is why the last statement turns it to
    // another file name.
    ASSERT_TRUE(CommandHelpFile::openShared(helpFile));
    MethodEditorWindow& editor = textEditor();
    caretAt(editor, 1, 3);
    const std::string calculate = controlText(editor, kEcho);
    EXPECT_TRUE(calculate.starts_with("Calculate ")) << calculate;
    EXPECT_EQ(calculate, CommandHelpFile::shared().findByNumber(CommandHelpFile::shared().rememberedNumber()));
    caretAt(editor, 0, 0);
    EXPECT_TRUE(controlText(editor, kEcho).starts_with("Local variable")) << controlText(editor, kEcho);
    // A line of no command keeps the help of the one before, whose command 2223 then puts into the line.
    caretAt(editor, 3, 0);
    type("Frobnicate");
    caretAt(editor, 0, 0);
    caretAt(editor, 3, 2);
    EXPECT_TRUE(controlText(editor, kEcho).starts_with("Local variable"));
    EXPECT_TRUE(editor.runCommand(editor_command::kInsertHelpCommand));
    EditableCommandLine line;
    editor.edited().buffer().loadLine(4, line);
    EXPECT_EQ(line.command(), command::kDeclareLocal);
    (void)CommandHelpFile::openShared(folder / "none.df1");
}

}  // namespace
}  // namespace pardo
