/*
 * Checks text search first as a plain function over a table of cases, then as the editor runs it,
 * and last through the find and replace windows, the menu and the control keys. What to search
 * for, the replacement and the options lie in each editor's searchState(), which the windows fill
 * and editor.search() reads. A search goes on from the selection, so a test's earlier hits and its
 * caret decide what is found next. Alerts are noted in a list instead of being shown, and an empty
 * list means that no search has failed.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "runtime/devtools/editor/MethodTextField.h"
#include "runtime/devtools/editor/TextSearch.h"
#include "runtime/widgets/menus/MenuRecord.h"

namespace pardo {
namespace {

using namespace editor_control;

TEST(FindInText, FindsForwardsBackwardsAndRoundTheEnds) {
    struct Case {
        std::string_view text;
        std::string_view wanted;
        size_t from;
        SearchOptions options;
        std::optional<size_t> expected;
    };
    // A search backwards takes only hits that lie before the starting place: from 0 in "abc xx
    // abc" even the hit at 0 does not count, so it finds nothing, or with wrapping the last hit at
    // 7. Empty search text finds nothing instead of matching everywhere. A search text longer than
    // the text must come to an end without a hit, even when it may wrap.
    const Case cases[] = {
        {"xx ABC abc", "abc", 0, {}, 3},  // case does not count
        {"xx ABC abc", "abc", 0, {.caseSensitive = true}, 7},
        {"abc xx abc", "abc", 0, {.wrapAround = true, .backwards = true}, 7},  // from the top, the last one
        {"abc xx abc", "abc", 0, {.backwards = true}, std::nullopt},
        {"abc xx", "abc", 2, {}, std::nullopt},
        {"abc xx", "abc", 2, {.wrapAround = true}, 0},
        {"abc", "", 0, {}, std::nullopt},
        {"ab", "abc", 0, {.wrapAround = true}, std::nullopt},
    };
    // All cases fail on the same line of code, so the message carries the texts and the start to
    // tell them apart.
    for (const auto& [text, wanted, from, options, expected] : cases)
        EXPECT_EQ(findInText(text, wanted, from, options), expected) << text << " / " << wanted << " from " << from;
}

class TextSearch : public editor_test::EditorFixture {
protected:
    TextSearch() { alerts.answer = std::nullopt; }
    // Switches to text mode but does not click the view, so a test that sends keys to it has to
    // give it the focus itself.
    MethodEditorWindow& textEditor() {
        MethodEditorWindow* editor = openEditor("Orders", 1);
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
        return *editor;
    }
    std::string text(MethodEditorWindow& editor) {
        return dynamic_cast<MethodTextField*>(editor.findChild(kTextView, false))->editor().text();
    }

    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // scope ends while the noted alerts still exist.
    editor_test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alertsScope{alerts};
};

TEST_F(TextSearch, FindingSelectsTheHitAndMakesItsLineCurrent) {
    MethodEditorWindow& editor = textEditor();
    // Assigning the whole state also sets the replacement and the options back to their defaults.
    // The assignments further down change the search text alone and keep the rest.
    editor.searchState() = {.searchText = "TOTAL+"};
    EXPECT_TRUE(editor.search(true, false, false));
    EXPECT_EQ(editor.currentLine(), 3);
    // The key stays down until it is let go near the end of the test, so both searches for
    // "Calculate" run under it.
    desk.key(static_cast<int>(VirtualKey::Shift));
    desk.run();
    editor.searchState().searchText = "Calculate";
    EXPECT_TRUE(editor.search(false, false, false)) << "Shift held searches backwards";
    EXPECT_EQ(editor.currentLine(), 3);
    EXPECT_TRUE(editor.search(false, false, false));
    EXPECT_EQ(editor.currentLine(), 2);
    // Shift has to be let go and the release handled before the next search, or that one would run
    // backwards as well.
    desk.key(static_cast<int>(VirtualKey::Shift), 0, false);
    desk.run();
    editor.searchState().searchText = "nowhere";
    EXPECT_FALSE(editor.search(true, false, false));
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"The text was not found."});
}

TEST_F(TextSearch, ReplacingAllWithNothingDeletesEveryHitAndTheLinesFollow) {
    MethodEditorWindow& editor = textEditor();
    editor.searchState() = {.searchText = "total+", .replaceText = "", .options = {.wrapAround = true}};
    EXPECT_TRUE(editor.search(true, true, true));
    EXPECT_TRUE(alerts.texts.empty());
    editor.searchState() = {.searchText = "as step", .replaceText = "as 4", .options = {.wrapAround = true}};
    EXPECT_TRUE(editor.search(true, true, true));
    EXPECT_EQ(text(editor), "Local variable step (Number)\nCalculate total as 4\nCalculate total as step\n");
    EXPECT_TRUE(editor.runCommand(editor_command::kTextMode));
    // The list is read as well, since a replacement must reach the method's lines and not just the
    // text.
    EXPECT_EQ(shownLine(editor, 2), "Calculate total as 4");
    EXPECT_EQ(shownLine(editor, 3), "Calculate total as step");
    EXPECT_TRUE(editor.runCommand(editor_command::kTextMode));
    editor.searchState() = {.searchText = "absent", .replaceText = "x", .options = {.wrapAround = true}};
    EXPECT_FALSE(editor.search(true, true, true));
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"The text was not found."});
}

TEST_F(TextSearch, ReplacingAllKeepsItsPlaceWhenALineLeftIsMarkedRejected) {
    // Each replacement leaves a line that does not compile; its "; " must not pull the next search back into
    // the replacement just made, which holds the search text again.
    MethodEditorWindow& editor = textEditor();
    // The first line holds no "as". The second becomes "Calculate total as (as step" and gains two
    // characters in front once it is left, which moves all text behind it, the place to search on
    // from included.
    editor.searchState() = {.searchText = "as", .replaceText = "as (as", .options = {.fromTop = true}};
    EXPECT_TRUE(editor.search(true, true, true));
    EXPECT_EQ(text(editor),
              "Local variable step (Number)\n; Calculate total as (as step\n; Calculate total as (as total+step\n")
        << "the line last replaced in is compiled as the run ends";
    editor.searchState() = {.searchText = "step", .replaceText = "(step", .options = {.wrapAround = true}};
    auto* view = dynamic_cast<MethodTextField*>(editor.findChild(kTextView, false));
    // Both ends are the same place, so this sets a caret in the third line. The run replaces there
    // first, then goes round to the first two lines, and must not take the third line's new
    // "(step" for another hit.
    view->setSelection(text(editor).find("total+"), text(editor).find("total+"));
    EXPECT_TRUE(editor.search(true, true, true));
    // Lines that already carry the mark get no second one; only the first line is newly marked.
    EXPECT_EQ(text(editor),
              "; Local variable (step (Number)\n; Calculate total as (as (step\n"
              "; Calculate total as (as total+(step\n");
}

/// The replace window's text fields take a click, and what it replaces in the caret's line while it is in front
/// is still there once the editor is in front again and has read its method anew.
TEST_F(TextSearch, WhatTheReplaceWindowReplacedInTheCaretsLineStaysOnceTheEditorIsInFrontAgain) {
    MethodEditorWindow& editor = textEditor();
    auto* view = dynamic_cast<MethodTextField*>(editor.findChild(kTextView, false));
    const size_t lastLine = MethodTextField::lineStart(text(editor), 2);
    // The caret is put into the very line the window will replace in, as that line has not been
    // left and so is the one at risk when the method is read again.
    view->setSelection(lastLine, lastLine);
    editor.syncLineFromText();
    editor.textViewCommand(MethodTextField::kShowReplace);
    desk.run();
    auto* replace = shown<TextSearchWindow>(TextSearchWindow::kReplaceWindow);
    ASSERT_NE(replace, nullptr);
    typeInto(*replace, TextSearchWindow::kSearchText, "total+step");
    typeInto(*replace, TextSearchWindow::kReplaceText, "step+step");
    clickControl(*replace, TextSearchWindow::kReplaceAll);
    desk.run();
    // The window hands its two texts over to the editor's own search state, from where the editor
    // runs the replacement.
    EXPECT_EQ(editor.searchState().searchText, "total+step");
    EXPECT_EQ(editor.searchState().replaceText, "step+step");
    EXPECT_EQ(frontWindow(), editor.nativeWindow());
    EXPECT_EQ(text(editor), "Local variable step (Number)\nCalculate total as step\nCalculate total as step+step\n");
    EXPECT_TRUE(editor.runCommand(editor_command::kTextMode));
    EXPECT_EQ(shownLine(editor, 3), "Calculate total as step+step");
}

TEST_F(TextSearch, ReplacingAllBackwardsGoesToTheTopAndWithWrapAroundOnFromTheEnd) {
    MethodEditorWindow& editor = textEditor();
    auto* view = dynamic_cast<MethodTextField*>(editor.findChild(kTextView, false));
    const auto caretAtLine = [&](size_t line) {
        const size_t at = MethodTextField::lineStart(text(editor), line);
        view->setSelection(at, at);
    };
    // From the start of the third line the run goes up through the second and the first. The
    // "step" in the third line lies behind the caret and is left alone.
    caretAtLine(2);
    editor.searchState() = {.searchText = "step", .replaceText = "1", .options = {.backwards = true}};
    EXPECT_TRUE(editor.search(true, true, true));
    EXPECT_EQ(text(editor), "Local variable 1 (Number)\nCalculate total as 1\nCalculate total as total+step\n")
        << "only the hits before the caret";
    // Nothing lies before the start of the text, so the hit in the third line can be reached only
    // by going round to the end.
    caretAtLine(0);
    editor.searchState() = {
        .searchText = "total+step", .replaceText = "total+2", .options = {.wrapAround = true, .backwards = true}};
    EXPECT_TRUE(editor.search(true, true, true));
    EXPECT_EQ(text(editor), "Local variable 1 (Number)\nCalculate total as 1\nCalculate total as total+2\n");
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(TextSearch, TheFindWindowSearchesWithItsOptions) {
    MethodEditorWindow& editor = textEditor();
    editor.textViewCommand(MethodTextField::kShowFind);
    desk.run();
    auto* find = shown<TextSearchWindow>(TextSearchWindow::kFindWindow);
    ASSERT_NE(find, nullptr);
    const ScreenObject& findButton = *find->findChild(WindowAction::kDefaultButton, false);
    EXPECT_TRUE(findButton.isDisabled()) << "nothing to find yet";
    // Small letters find "Calculate" because the options leave case out of account.
    typeInto(*find, TextSearchWindow::kSearchText, "calculate");
    EXPECT_FALSE(findButton.isDisabled()) << "the button follows the text as it is typed";
    clickOk(*find);
    EXPECT_EQ(editor.currentLine(), 2);
    EXPECT_FALSE(find->nativeWindow()->isVisible()) << "it hides once it searched";
    editor.textViewCommand(3402);
    EXPECT_EQ(editor.currentLine(), 3);
}

TEST_F(TextSearch, EachEditorSearchesThroughItsOwnFindWindowWhichClosesWithIt) {
    MethodEditorWindow& orders = textEditor();
    orders.textViewCommand(MethodTextField::kShowFind);
    desk.run();
    MethodEditorWindow* actions = openEditor("Actions", 1);
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->runCommand(editor_command::kTextMode));
    actions->textViewCommand(MethodTextField::kShowFind);
    desk.run();
    // Two find windows are open by now, so the one belonging to Actions is taken as the front
    // window and not looked up by its id.
    auto* find = dynamic_cast<TextSearchWindow*>(frontWindow()->windowObject());
    ASSERT_NE(find, nullptr);
    typeInto(*find, TextSearchWindow::kSearchText, "count");
    clickOk(*find);
    EXPECT_TRUE(alerts.texts.empty()) << "Actions holds the text sought, Orders does not";
    EXPECT_EQ(actions->searchState().searchText, "count");
    EXPECT_TRUE(orders.searchState().searchText.empty());

    // nextWindow() moves the cursor from window to window, beginning with null, until there are no
    // more. Hidden windows are counted too: the one of Actions hid itself after its search and
    // still makes the count 2.
    const auto searchWindows = [] {
        int count = 0;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (dynamic_cast<TextSearchWindow*>(cursor->windowObject())) ++count;
        return count;
    };
    EXPECT_EQ(searchWindows(), 2);
    actions->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_EQ(searchWindows(), 1) << "only the find window of Orders is left";

    // The library's windows close at once, the editor in front of its find window.
    orders.nativeWindow()->bringToFront(true);
    BuiltInWindow::closeWindowsOf(library);
    EXPECT_EQ(searchWindows(), 0);
}

TEST_F(TextSearch, TheViewsMenuNamesTheSelectionAndItsControlKeysRunItsItems) {
    MethodEditorWindow& editor = textEditor();
    auto* view = dynamic_cast<MethodTextField*>(editor.findChild(kTextView, false));
    ASSERT_NE(view, nullptr);
    // The menu is built anew on each call because its text depends on the selection. Text and
    // state are copied into the pair before the release, since the item belongs to the menu's
    // record.
    const auto findSelection = [&] {
        MenuRef menu;
        view->buildMenu(menu);
        const auto item = std::ranges::find(menu.record()->items, MethodTextField::kFindSelection, &MenuItem::command);
        EXPECT_NE(item, menu.record()->items.end());
        std::pair<std::string, bool> state{item->text, item->isEnabledAlone()};
        menu.release();
        return state;
    };
    EXPECT_FALSE(findSelection().second) << "nothing is selected";
    {
        // Once the menu is open, a letter chooses each line but the one that names the selection.
        MenuRef menu;
        view->buildMenu(menu);
        std::string letters;
        for (const MenuItem& item : menu.record()->items)
            if (!item.separator && item.command != MethodTextField::kFindSelection) letters += mnemonicOf(item.text);
        menu.release();
        // The letters come in the order of the menu's lines, so a changed order fails here just
        // like a changed letter.
        EXPECT_EQ(letters, "FNRX");
    }
    view->setSelection(0, 5);
    const std::pair<std::string, bool> named{"Find \"Local\"", true};
    EXPECT_EQ(findSelection(), named);

    clickControl(editor, kTextView);
    // Masking keeps the low five bits, so 'G' (0x47) sends character 7 and 'F' (0x46) character 6.
    // The first run handles the letter before Control goes up, so the view still finds Control
    // held.
    const auto controlKey = [&](char letter) {
        constexpr char kControlCharacters = 0x1f;  // Control and a letter type its control character
        desk.key(static_cast<int>(VirtualKey::Control));
        desk.tap(letter, static_cast<char>(letter & kControlCharacters));
        desk.run();  // while Control is still down
        desk.key(static_cast<int>(VirtualKey::Control), 0, false);
        desk.run();
    };
    editor.searchState() = {.searchText = "total"};
    controlKey('G');  // find next
    EXPECT_EQ(editor.currentLine(), 2);
    // The first line has 28 characters and a line break, so the second starts at 29. A character
    // typed before it would move that place.
    EXPECT_EQ(text(editor).find("Calculate"), 29u) << "typed nothing";
    controlKey('F');
    EXPECT_NE(shown<TextSearchWindow>(TextSearchWindow::kFindWindow), nullptr);
}

}  // namespace
}  // namespace pardo
