/*
 * Exercises the window that edits the lines of a search class, against a real library file. The
 * fixture builds a class with two fields and a search class that refers to them, and the tests
 * then act as a user would: pressing lines, typing calculations, clicking buttons and sending
 * commands. Selection, marker and typed text pass from the list and the calculation field into the
 * editor, which changes its line table; saving carries that table into the library. Alerts and
 * design mode's panes are replaced by recording services, so a test can check what was asked for.
 * Posted input and window closing need desk.run() before their results are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/builtin/searchlines/SearchClassWindow.h"
#include "runtime/builtin/searchlines/SearchLineEditorParts.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/widgets/menus/Menus.h"
#include "support/TableWindowTesting.h"
#include "tests/support/LibraryText.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

// Field order gives the numbers used below: surname is 1 and town is 2.
constexpr const char* kPeopleText = R"(class 1 People
    field surname (Character 30)
    field town (Character 30)
)";

/// Window 600 over a search class of two item lines joined by "or".
class SearchClassWindows : public builtin_test::TableWindowTest {
protected:
    // The fields' class has to exist before the lines that point at it, because each reference
    // holds its class number. The finished table is first handed to its owner and then written, so
    // the window finds the three lines in the library.
    SearchClassWindows() : TableWindowTest("People.df1") {
        test::buildLibraryText(library, kPeopleText);
        people = library.findClass("People", ClassFilter{})->number;
        EXPECT_EQ(library.createClass("Find", LibraryClassKind::RowTable, number), DataFileError::None);
        RowTableSource source(library, number);
        SearchLineTable lines(source);
        (void)lines.insertLine(row_line::kField, 0, field(source, 1));
        (void)lines.insertLine(row_line::kOr, 0);
        (void)lines.insertLine(row_line::kField, 0, field(source, 2));
        source.notifyOwner(true);
        EXPECT_EQ(library.writeClassData(number, std::nullopt), DataFileError::None);
    }
    // A window left open by a test is closed while the library still exists, and the queue is run
    // so that the closing completes. A test that closed its own window finds null here and skips
    // the call.
    ~SearchClassWindows() override {
        if (SearchClassWindow* open = window()) open->closeWindow();
        desk.run();
    }

    // Builds a reference to field n of the People class, in the scope of the search class that
    // holds the line.
    ItemRef field(const RowTableSource& source, int16_t n) const {
        return ItemRef(source.classScope(), static_cast<int32_t>(people), n);
    }
    /// Opens the window and lets it come to the front, as it does before the user can act in it.
    void open(int line) {
        openSearchClassWindow(library, number, line);
        desk.run();
    }
    // Looked up again on each call, so it is null once the window has closed. The helpers below
    // dereference it and need an open window.
    SearchClassWindow* window() { return SearchClassWindow::findFor(library, number); }
    SearchLineEditor& editor() { return window()->editor(); }
    std::string lineText(int32_t line) { return editor().list().lineText(line); }
    /// The user types the calculation and leaves its field with Tab.
    void typeCalculation(std::string_view text) {
        // Leaving the field is what makes the editor read the text, so typing alone would not
        // change the line.
        typeInto(*window(), SearchLineEditor::kCalculation, text);
        tabOut();
    }
    void click(int32_t control) { clickControl(*window(), control); }

    ClassNumber people = 0;
    ClassNumber number = 0;
};

TEST_F(SearchClassWindows, ListTheLinesWithTheirNamesAndLevels) {
    openSearchClassWindow(library, number, -1);
    ASSERT_NE(window(), nullptr);
    ASSERT_EQ(editor().list().lineCount(), 3);
    EXPECT_NE(lineText(1).find("surname"), std::string::npos) << lineText(1);
    EXPECT_NE(lineText(2).find("Or"), std::string::npos) << lineText(2);
    // rfind with position 0 is a starts-with check: the text must begin with three spaces.
    EXPECT_EQ(lineText(1).rfind("   ", 0), 0u) << "an item line lies one level below its connector";
    EXPECT_EQ(editor().currentLine(), 1);
    EXPECT_FALSE(editor().calculationField().isDisabled());
    shoot("search-lines");

    // The second call finds the same window open and only moves its edited line from 1 to 3.
    openSearchClassWindow(library, number, 3);
    EXPECT_EQ(editor().currentLine(), 3) << "the open window comes to the front with the line";
}

TEST_F(SearchClassWindows, APressOnALineMakesItTheLineEdited) {
    open(1);
    pressLine(editor().list(), 2);
    EXPECT_EQ(editor().list().currentLine(), 2);
    EXPECT_EQ(editor().currentLine(), 2);
    EXPECT_TRUE(editor().calculationField().isDisabled()) << "the connector's line has no calculation";
}

TEST_F(SearchClassWindows, APressBetweenLinesOrBelowThemPlacesTheMarkerWhereNewLinesGo) {
    open(3);
    // The marker belongs to the concrete list type, and a cast to a reference throws if the editor
    // ever holds another kind of list.
    auto& lines = dynamic_cast<SearchLinesList&>(editor().list());
    editor().copy();
    // With three lines, position 4 lies below the last. The list reports marker 4 while the editor
    // reports row 0, its value for the end, and no line is being edited.
    pressLine(lines, 4);
    EXPECT_EQ(lines.marker(), 4) << "below the last line";
    EXPECT_EQ(editor().markerRow(), 0) << "the end";
    EXPECT_EQ(editor().currentLine(), 0);
    EXPECT_EQ(lines.currentLine(), 0);
    EXPECT_TRUE(editor().calculationField().isDisabled());
    editor().paste();
    ASSERT_EQ(editor().lines().rowCount(), 4);
    EXPECT_EQ(editor().lines().itemAt(4).itemNumber(), 2) << "the copy of line 3 goes in at the marker";

    // There are four lines now, so 5 is the place below them. The new line takes row 5 and the
    // marker moves on to 6, ready for another insertion after it.
    pressLine(lines, 5);
    editor().doCommand(SearchLineEditor::kInsertCalculation);
    EXPECT_EQ(editor().lines().kindAt(5), row_line::kComment) << "the line goes in at the end";
    EXPECT_EQ(lines.marker(), 6) << "and the marker stays after it";

    pressLine(lines, 2, 0);
    EXPECT_EQ(lines.marker(), 2) << "the gap above line 2";
    shoot("search-lines-marker");
    editor().doCommand(SearchLineEditor::kInsertAnd);
    EXPECT_EQ(editor().lines().kindAt(2), row_line::kAnd);
    EXPECT_EQ(lines.marker(), 3);

    pressLine(lines, 1);
    EXPECT_EQ(lines.marker(), 0) << "a press on a line takes the marker away";
    EXPECT_EQ(editor().currentLine(), 1);
}

/// Design mode's panes as the window asks for them.
struct AskedPanes final : SearchLinePanes {
    // Notes the pane and mode and answers that the pane was opened, so no dialog is needed.
    bool openLinePane(WindowObject& /*window*/, SearchLineEditor& /*editor*/, int32_t pane, int32_t mode) override {
        asked.emplace_back(pane, mode);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> asked;
    // Creating the struct installs it. The member comes last so that it is destroyed first, which
    // ends the installation while the list of requests still exists.
    Service<SearchLinePanes>::Scope installed{*this};
};

TEST_F(SearchClassWindows, ADoubleClickOnTheMarkerAddsFieldsAndOnAFieldsLineChangesItsField) {
    const AskedPanes panes;
    open(2);
    auto& lines = dynamic_cast<SearchLinesList&>(editor().list());
    doubleClickLine(lines, 4);
    doubleClickLine(lines, 1);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{SearchLineEditor::kAddFields, 0},
                                                               {SearchLineEditor::kAddFields, 1}};
    EXPECT_EQ(panes.asked, expected);
}

TEST_F(SearchClassWindows, TheArrowKeysMakeTheLineTheyMoveToTheLineEdited) {
    open(1);
    // The key goes to whatever has the focus, so the list must have it before the tap. The focus
    // change is posted and needs the run that follows.
    BuiltInWindow::postFocusTo(editor().list());
    desk.run();
    constexpr int kDown = 0x28;
    desk.tap(kDown);
    desk.run();
    EXPECT_EQ(editor().list().currentLine(), 2);
    EXPECT_EQ(editor().currentLine(), 2);
    EXPECT_TRUE(editor().calculationField().isDisabled()) << "the connector's line has no calculation";
}

TEST_F(SearchClassWindows, ACalculationTypedIntoALineIsStoredAndUndone) {
    open(-1);
    typeCalculation("surname='Smith'");
    EXPECT_NE(lineText(1).find("surname='Smith'"), std::string::npos) << lineText(1);
    // One undo takes back the whole typed calculation, not single characters.
    editor().undo();
    EXPECT_EQ(lineText(1).find("Smith"), std::string::npos) << lineText(1);
    typeCalculation("surname='Jones'");
    window()->save(true);
    // A second source over the same class reads what was saved to the library, independently of
    // the table the editor holds.
    RowTableSource stored(library, number);
    stored.setCurrentRow(1);
    EXPECT_EQ(stored.readRow().kind, row_line::kField);
    SearchLineTable lines(stored);
    EXPECT_EQ(lines.rowCount(), 3);
}

TEST_F(SearchClassWindows, ACalculationThatDoesNotReadIsAlertedAndKeptInItsField) {
    ::test::NotedAlerts alerts;
    const Service<AlertPresenter>::Scope shown(alerts);
    open(-1);
    typeCalculation("surname='Smith'");
    // This text cannot be read as a calculation. The line keeps the Smith text while the field
    // keeps "<30" for correction, so the two differ until a text that reads is entered.
    typeCalculation("<30");
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(lineText(1).find("surname='Smith'"), std::string::npos) << "the line keeps what it held";
    click(SearchLineEditor::kReturnToList);
    editor().selectLine(3);
    EXPECT_EQ(editor().currentLine(), 1) << "the line edited stays while its text does not read";
    EXPECT_EQ(editor().calculationField().text(), "<30");
    window()->save(true);
    EXPECT_EQ(alerts.texts.size(), 1u) << "a text refused once is not alerted again";
    EXPECT_EQ(editor().calculationField().text(), "<30");
    typeCalculation("town='Leeds'");
    editor().selectLine(3);
    EXPECT_EQ(editor().currentLine(), 3);
    EXPECT_NE(lineText(1).find("town='Leeds'"), std::string::npos) << lineText(1);
}

TEST_F(SearchClassWindows, TheSelectionOfALineWrittenInALibraryTextShowsInTheEditor) {
    // The class is written as library text here, so its calculation reaches the editor without
    // ever having been typed into the window.
    test::buildLibraryText(library,
                           "class 4 Smiths\n"
                           "    form lines\n"
                           "    file People\n"
                           "    line 1 name People.surname\n"
                           "        surname='Smith'\n");
    const ClassNumber smiths = library.findClass("Smiths", ClassFilter{})->number;
    openSearchClassWindow(library, smiths, 1);
    desk.run();
    SearchClassWindow* shown = SearchClassWindow::findFor(library, smiths);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->editor().list().lineText(1).find("surname='Smith'"), std::string::npos)
        << shown->editor().list().lineText(1);
    EXPECT_EQ(shown->editor().calculationField().text(), "surname='Smith'");
    // The fixture's destructor looks only for the window of its own search class, so this one has
    // to be closed here.
    shown->closeWindow();
    desk.run();
}

TEST_F(SearchClassWindows, ALibraryWhoseDataFileSettingBeginsWithATabWritesItsSearchesAsText) {
    constexpr int kDataFileSetting = 1;
    const std::pair<const char*, bool> cases[] = {{"", false}, {"/data/People.yd1", false}, {"\tsales", true}};
    // Each round sets the property before opening and closes the window at the end, so that the
    // next editor starts from the new setting. Only the setting with a leading tab switches to
    // text.
    for (const auto& [setting, asText] : cases) {
        ASSERT_EQ(library.setLibraryProperty(kDataFileSetting, Value::ofText(setting), true), DataFileError::None);
        open(-1);
        EXPECT_EQ(editor().usesTextCalculations(), asText) << setting;
        // A menu made on the spot is enough, since prepareMenu only sets the state of the items it
        // is given. Option B must be disabled exactly when searches are written as text.
        MenuRef view;
        view.create(search_line_parts::kViewMenuNumber, "View");
        view.addItem(SearchLineEditor::kToggleOptionB, "B");
        editor().prepareMenu(view);
        EXPECT_EQ(view.isItemEnabled(SearchLineEditor::kToggleOptionB), !asText) << setting;
        view.release();
        window()->closeWindow();
        desk.run();
    }
}

TEST_F(SearchClassWindows, TheSettingsNumberAsksTheDialogOfDesignModeAndWithoutOneShowsNothing) {
    // Records the library and class number asked for, to show that the editor passes on its own.
    struct RecordedPanes final : SearchLinePanes {
        bool openSettingsNumber(Library& asked, ClassNumber number) override {
            opened.emplace_back(&asked, number);
            return true;
        }
        std::vector<std::pair<Library*, ClassNumber>> opened;
    };
    ::test::NotedAlerts alerts;
    const Service<AlertPresenter>::Scope shown(alerts);
    open(-1);
    editor().doCommand(SearchLineEditor::kSettingsNumber);
    // The streamed front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    // Installed only now: the first command ran without the service and had to pass silently, and
    // the same command must now reach it exactly once.
    RecordedPanes panes;
    const Service<SearchLinePanes>::Scope installed(panes);
    editor().doCommand(SearchLineEditor::kSettingsNumber);
    ASSERT_EQ(panes.opened.size(), 1u);
    EXPECT_EQ(panes.opened[0], std::make_pair(static_cast<Library*>(&library), number));
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(SearchClassWindows, TheBracketButtonsMoveAConnectorAndNotBelowTheTop) {
    open(2);
    ASSERT_EQ(editor().currentLine(), 2);
    EXPECT_TRUE(editor().calculationField().isDisabled()) << "a connector has no calculation";
    // Button 105 takes the connector from level 0 to 1. The first press of 108 brings it back to
    // 0, and the second must leave it there and not go to -1.
    click(105);
    RowTableSource& table = editor().lines().table();
    // level() reads the current row, so the row is set again after the buttons have worked on the
    // table.
    table.setCurrentRow(2);
    EXPECT_EQ(table.level(), 1);
    click(108);
    click(108);
    table.setCurrentRow(2);
    EXPECT_EQ(table.level(), 0);
}

TEST_F(SearchClassWindows, SortCommandsMarkTheLinesAndTheViewsSwitch) {
    open(3);
    editor().doCommand(SearchLineEditor::kFirstOrder);
    EXPECT_EQ(editor().lines().orderAt(3), 1);
    EXPECT_NE(lineText(3).find("\t151\t"), std::string::npos) << "order 1 is drawn as its mark";
    editor().doCommand(SearchLineEditor::kToggleCompact);
    EXPECT_TRUE(editor().isCompact());
    EXPECT_NE(lineText(1).find("1 line"), std::string::npos) << lineText(1);
    click(SearchLineEditor::kTextsView);
    EXPECT_EQ(editor().mode(), LineViewMode::Texts);
    EXPECT_FALSE(editor().isCompact()) << "the texts mode leaves the compact view";
    editor().selectLine(1);
    // In this mode the text after the backslash is the line's format. The C++ literal doubles the
    // backslash, so the user types Surname\#,##0 and the format stored is #,##0.
    typeCalculation("Surname\\#,##0");
    EXPECT_EQ(editor().lines().formatAt(1), "#,##0");
    EXPECT_NE(lineText(1).find("Surname\\#,##0"), std::string::npos) << lineText(1);
}

TEST_F(SearchClassWindows, TheCloseBoxClosesTheWindow) {
    open(1);
    ASSERT_NE(window(), nullptr);
    // The close box's request reaches the window as the window procedures hand it on.
    Event::run(
        std::make_unique<AppEvent>(AppEventCode::CloseRequest, window()->nativeWindow(), ScreenPoint{}, KeyCode{}));
    // The closing completes in the queue, and only then does the lookup return null.
    desk.run();
    EXPECT_EQ(window(), nullptr);
}

}  // namespace
}  // namespace pardo
