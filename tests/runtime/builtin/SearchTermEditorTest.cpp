#include <gtest/gtest.h>

#include <string>

#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/searchlines/SearchClassWindow.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/builtin/searchterms/SearchTermEditor.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/templates/TemplateWindows.h"
#include "support/TableWindowTesting.h"
#include "support/UnsizedMainWindow.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

constexpr const char* kTownsText = R"(class 1 Towns
    field town (Character 30)
    field size (Long integer)
)";

/// Windows 600 and 601 over a search class of terms.
class SearchTerms : public builtin_test::TableWindowTest {
protected:
    SearchTerms() : TableWindowTest("Towns.df1") {
        test::buildLibraryText(library, kTownsText);
        towns = library.findClass("Towns", ClassFilter{})->number;
        EXPECT_EQ(library.createClass("Find", LibraryClassKind::RowTable, number), DataFileError::None);
        RowTableSource source(library, number);
        source.insertRow(row_line::kEmpty);
        RowRecord term = initRowRecord();
        term.kind = row_line::kGreater;
        term.name = ItemRef(source.classScope(), static_cast<int32_t>(towns), 2);
        term.text = "1000";
        EXPECT_EQ(source.writeRow(term).code, ErrorCode::None);
        source.notifyOwner(true);
        EXPECT_EQ(library.writeClassData(number, std::nullopt), DataFileError::None);
    }
    ~SearchTerms() override {
        if (SearchTermEditor* open = editor()) open->closeWindow();
        desk.run();
    }

    void open(int line) {
        EXPECT_EQ(openSearchClassEditor(library, number, line), 0);
        desk.run();
    }
    SearchTermEditor* editor() { return SearchTermEditor::findFor(library, number); }
    SearchTermWindow* terms() { return BuiltInWindow::find<SearchTermWindow>(SearchTermWindow::kWindowId); }
    std::string lineText(int32_t line) { return editor()->list().lineText(line); }
    RowRecord row(int line) {
        RowTableSource& table = editor()->table();
        table.setCurrentRow(line);
        return line <= table.lastUsedRow(false) ? table.readRow() : initRowRecord();
    }
    void clickTerm(int32_t control) { clickControl(*terms(), control); }
    /// The user types into a field of the term window and leaves it with Tab.
    void typeTerm(int32_t control, std::string_view text) {
        typeInto(*terms(), control, text);
        tabOut();
    }

    ClassNumber towns = 0;
    ClassNumber number = 0;
};

TEST_F(SearchTerms, TheFiftyLinesShowTheTermsAndTheTermWindowTheCurrentOne) {
    open(-1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->list().lineCount(), SearchTermEditor::kMaxLines);
    const std::string first = lineText(1);
    for (const char* part : {"size", "Greater than", "1000"}) EXPECT_NE(first.find(part), std::string::npos) << first;
    EXPECT_EQ(lineText(2), "2");
    EXPECT_EQ(editor()->nativeWindow()->getTitle(), "Search Class Find");
    ASSERT_NE(terms(), nullptr);
    EXPECT_EQ(terms()->editor(), editor());
    EXPECT_EQ(std::string(terms()->findChild(SearchTermWindow::kCalculation)->text()), "1000");
    shoot("search-terms");
}

TEST_F(SearchTerms, TheNameFieldTypesUpperCaseOnceTheLibrarysNamesAre) {
    LibraryPreferences preferences;
    preferences.read(library);
    preferences.set(name_preference::kUpperCaseNames, 0);
    ASSERT_EQ(preferences.write(library), DataFileError::None);
    open(-1);
    ASSERT_NE(terms(), nullptr);
    auto* name = dynamic_cast<TextField*>(terms()->findChild(SearchTermWindow::kName));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->editor().isUpperCase());
    // The term window reads the stored preferences, which the application would write as the check switches it.
    LibraryPreferences stored;
    stored.read(library);
    stored.set(name_preference::kUpperCaseNames, 1);
    ASSERT_EQ(stored.write(library), DataFileError::None);
    LibraryNameChecks checks(library, preferences, true);
    ASSERT_TRUE(checks.switchUpperCaseNames().switched);
    EXPECT_TRUE(name->editor().isUpperCase()) << "the windows heard that the names changed case";
}

TEST_F(SearchTerms, AnEmptyLineShowsAsAComparisonAndTurnsBackWhenLeftEmpty) {
    open(2);
    EXPECT_EQ(editor()->currentLine(), 2);
    EXPECT_EQ(row(2).kind, search_term::kShownForEmpty);
    editor()->setCurrentLine(1);
    EXPECT_EQ(row(2).kind, row_line::kEmpty);
}

TEST_F(SearchTerms, TheKindButtonsChangeTheTermAndRestorePutsItBack) {
    open(1);
    clickTerm(SearchTermWindow::kOr);
    EXPECT_EQ(row(1).kind, row_line::kOr);
    EXPECT_TRUE(row(1).name.isEmpty()) << "a connector names no field";
    EXPECT_NE(lineText(1).find("Or"), std::string::npos) << lineText(1);
    clickTerm(SearchTermWindow::kRestore);
    EXPECT_EQ(row(1).kind, row_line::kGreater);
    EXPECT_EQ(row(1).text, "1000");
    clickTerm(SearchTermWindow::kRestore);
    EXPECT_EQ(row(1).kind, row_line::kOr) << "a second click restores the replaced state";
}

TEST_F(SearchTerms, AFieldAndAValueTypedIntoAnEmptyLineMakeAComparisonThatSearches) {
    open(2);
    clickTerm(20);
    typeTerm(SearchTermWindow::kName, "town");
    typeTerm(SearchTermWindow::kCalculation, "'Oslo'");
    const RowRecord term = row(2);
    EXPECT_EQ(term.kind, row_line::kEqual);
    EXPECT_EQ(term.name.itemNumber(), 1);
    EXPECT_EQ(term.text, "'Oslo'");
    EXPECT_NE(lineText(2).find("town"), std::string::npos) << lineText(2);
    typeTerm(SearchTermWindow::kCalculation, "'Oslo");
    EXPECT_EQ(row(2).text, "'Oslo'") << "a value that is no calculation is refused";
    editor()->save(true);
    RowTableSource stored(library, number);
    const std::vector<SearchStep> steps = stored.searchSteps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1], (SearchStep{SearchOperation::Placeholder, 1, 2})) << "both terms join in one";
}

TEST_F(SearchTerms, InsertingWithTheLastLineUsedChangesNothing) {
    open(1);
    RowTableSource& table = editor()->table();
    table.setCurrentRow(SearchTermEditor::kMaxLines);
    RowRecord last = initRowRecord();
    last.kind = row_line::kAnd;
    (void)table.writeRow(last);
    editor()->redisplayLines(1, SearchTermEditor::kMaxLines, 1);
    editor()->menuCommand(SearchTermEditor::kInsertLine);
    EXPECT_EQ(row(1).kind, row_line::kGreater);
    EXPECT_EQ(row(SearchTermEditor::kMaxLines).kind, row_line::kAnd);
    editor()->menuCommand(SearchTermEditor::kDeleteLine);
    EXPECT_EQ(row(1).kind, search_term::kShownForEmpty) << "the empty line that moved up is shown";
    EXPECT_EQ(row(SearchTermEditor::kMaxLines - 1).kind, row_line::kAnd);
    editor()->undo();
    EXPECT_EQ(row(1).kind, row_line::kGreater);
}

TEST_F(SearchTerms, APressOnALineMakesItTheTermOfTheTermWindow) {
    open(1);
    ASSERT_NE(terms(), nullptr);
    // The editor lies behind the term window: the press brings it to the front and then reaches the line.
    ASSERT_NE(frontWindow(), editor()->nativeWindow());
    pressLine(editor()->list(), 3);
    EXPECT_EQ(editor()->list().currentLine(), 3);
    EXPECT_EQ(editor()->currentLine(), 3);
    EXPECT_EQ(std::string(terms()->findChild(SearchTermWindow::kCalculation)->text()), "") << "line 3 is empty";
}

TEST_F(SearchTerms, CommandsAboveTwoThousandAreMenuCommandsAndNextLineStopsAtFifty) {
    open(1);
    editor()->menuCommand(SearchTermEditor::kCommandBase + SearchTermEditor::kNextLine);
    EXPECT_EQ(editor()->currentLine(), 2);
    editor()->selectLineIfValid(SearchTermEditor::kMaxLines);
    editor()->menuCommand(SearchTermEditor::kNextLine);
    EXPECT_EQ(editor()->currentLine(), SearchTermEditor::kMaxLines);
}

TEST_F(SearchTerms, TabbingPastTheLastFieldOfOneWindowGoesOnInTheOther) {
    open(1);
    ASSERT_NE(terms(), nullptr);
    ScreenObject& list = editor()->list();
    constexpr int kTab = 9;
    constexpr char kTabCharacter = 9;
    const auto focusThenTab = [&](ScreenObject& field) {
        BuiltInWindow::postFocusTo(field);
        desk.run();
        ASSERT_EQ(currentField(), &field);
        desk.tap(kTab, kTabCharacter);
        desk.run();
    };
    focusThenTab(list);
    EXPECT_EQ(currentField(), terms()->findFocusable(true, false)) << "the term window's first field";
    EXPECT_EQ(frontWindow(), terms()->nativeWindow());

    ScreenObject* last = terms()->findFocusable(true, true);
    ASSERT_NE(last, nullptr);
    focusThenTab(*last);
    EXPECT_EQ(currentField(), &list) << "past the term window's last field the focus returns to the list";

    // Shift+Tab past the list's first line: the term window's last field.
    tabOut(true);
    EXPECT_EQ(currentField(), last);
}

TEST_F(SearchTerms, ACalculationTypedAndTabbedOutOfGoesIntoTheTermAndTheArrowKeysChooseTheLine) {
    open(1);
    ScreenObject* calculation = terms()->findChild(SearchTermWindow::kCalculation);
    BuiltInWindow::postFocusTo(*calculation);
    desk.run();
    ASSERT_EQ(currentField(), calculation);
    constexpr int kEnd = 0x23, kBackspace = 0x08, kTab = 0x09, kDown = 0x28;
    desk.tap(kEnd);
    for (int removed = 0; removed < 4; ++removed) desk.tap(kBackspace, '\b');
    desk.type("2000");
    desk.tap(kTab, '\t');
    desk.run();
    EXPECT_EQ(row(1).text, "2000");
    EXPECT_NE(lineText(1).find("2000"), std::string::npos) << lineText(1);

    BuiltInWindow::postFocusTo(editor()->list());
    desk.run();
    desk.tap(kDown);
    desk.run();
    EXPECT_EQ(editor()->list().currentLine(), 2);
    EXPECT_EQ(editor()->currentLine(), 2) << "the line the key moved to is the term being edited";
    EXPECT_EQ(std::string(calculation->text()), "") << "the term window shows line 2, which is empty";
}

TEST_F(SearchTerms, NextLineGivesTheTermWindowsFirstFieldTheFocus) {
    open(1);
    BuiltInWindow::postFocusTo(editor()->list());
    desk.run();
    editor()->menuCommand(SearchTermEditor::kNextLine);
    desk.run();
    EXPECT_EQ(editor()->currentLine(), 2);
    EXPECT_EQ(currentField(), terms()->findFocusable(true, false));
}

TEST_F(SearchTerms, NeitherWindowShrinksBelowItsLeastSize) {
    open(1);
    const DialogScale scale = DialogScale::current();
    terms()->resize(10, 10);
    EXPECT_EQ(terms()->rect().width(), 344 * scale.unitWidth / 4);
    EXPECT_EQ(terms()->rect().height(), 80 * scale.unitHeight / 8 + 1);
    editor()->resize(10, 10);
    SearchLinesList& lines = editor()->list();
    EXPECT_GE(editor()->rect().width(), lines.columnStop(3)) << "the line, field and kind columns show";
    EXPECT_GE(editor()->rect().height(), 3 * lines.lineHeight());
}

TEST_F(SearchTerms, WhileOpenTheEditorHoldsTheClassAndATermBeingTypedGoesInWhenTheLibraryWritesIt) {
    open(1);
    EXPECT_EQ(library.classOwner(number, OwnerRole::First), editor());
    typeInto(*terms(), SearchTermWindow::kCalculation, "2000");
    library.markClassDataChanged(number, true);
    EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
    EXPECT_EQ(row(1).text, "2000") << "the typed term, which the user has not left yet, was written";
    editor()->notify(27, 0, 0);
    EXPECT_EQ(library.classOwner(number, OwnerRole::First), editor()) << "held again after a reload";
    editor()->closeWindow();
    desk.run();
    EXPECT_EQ(library.classOwner(number, OwnerRole::First), nullptr);
    RowTableSource stored(library, number);
    stored.setCurrentRow(1);
    EXPECT_EQ(stored.readRow().text, "2000");
}

TEST_F(SearchTerms, OpenedBeforeTheMainWindowHasASizeBothWindowsArePlacedOnceItHasOne) {
    const BuiltInServices services;
    const builtin_test::UnsizedMainWindow unsized(library);
    open(1);
    ASSERT_NE(terms(), nullptr);
    EXPECT_FALSE(editor()->nativeWindow()->getRect().isEmpty()) << "it keeps its own rectangle meanwhile";
    unsized.size();
    BuiltInServices::placeWaitingWindows();
    desk.run();
    constexpr int kEditorCode = 3, kTermWindowCode = 5;
    ScreenRect expected;
    bool cascade = false;
    ASSERT_TRUE(services.standardPlacement(kEditorCode, expected, cascade));
    EXPECT_EQ(editor()->nativeWindow()->getRect(), expected);
    const ScreenRect client = editor()->getContentRect();
    EXPECT_EQ(editor()->list().rect().right, client.right) << "the list covers the window at its new size";
    EXPECT_EQ(editor()->list().rect().bottom, client.bottom);
    ASSERT_TRUE(services.standardPlacement(kTermWindowCode, expected, cascade));
    EXPECT_EQ(terms()->nativeWindow()->getRect().left, expected.left) << "the term window along the bottom";
}

TEST_F(SearchTerms, ATableOfLinesOpensTheLineEditorInstead) {
    {
        RowTableSource source(library, number);
        source.setSettingsFlag();
        source.notifyOwner(true);
        ASSERT_EQ(library.writeClassData(number, std::nullopt), DataFileError::None);
    }
    open(-1);
    EXPECT_EQ(editor(), nullptr);
    SearchClassWindow* lines = SearchClassWindow::findFor(library, number);
    ASSERT_NE(lines, nullptr);
    lines->closeWindow();
}

}  // namespace
}  // namespace pardo
