#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../output/destinations/RecordingHost.h"
#include "EditorFixture.h"
#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/MenuLineOptions.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using namespace editor_control;

using MethodEditor = editor_test::EditorFixture;

TEST_F(MethodEditor, OpensOnceAndASecondOpeningMovesToTheAskedMethod) {
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentMethod(), 1);
    EXPECT_EQ(editor->currentLine(), 1);
    EXPECT_EQ(editor->nativeWindow()->getTitle(), "Methods of Orders");
    // The list begins with method 0, so method n stands in row n + 1: row 2 holds method 1, and
    // 501 rows end with method 500. Tests that click in this list must add the one.
    EXPECT_EQ(field(*editor, kMethodList).lineCount(), 501);
    auto* methods = dynamic_cast<MethodNameList*>(editor->findChild(kMethodList, false));
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->methodLineText(2), "1   First");
    EXPECT_EQ(shownLine(*editor, 1), "Local variable step (Number)");
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step");
    EXPECT_EQ(field(*editor, kLineList).lineCount(), 4) << "three lines and the empty one after them";

    // A second opening of the same class returns the same window object and changes only its
    // current method, so a caller may hold a pointer that later openings move to another method.
    EXPECT_EQ(openEditor("Orders", 2), editor) << "the same window";
    EXPECT_EQ(editor->currentMethod(), 2);
    EXPECT_EQ(shownLine(*editor, 1), "Calculate total as 2");
    EXPECT_EQ(frontWindow(), editor->nativeWindow());
}

TEST_F(MethodEditor, TheListingCommandsPrintTheChosenOrEveryMethodOnTheCurrentDestination) {
    test::RecordingHost host;
    host.breakAfter = std::numeric_limits<int>::max();
    OutputRuntime output{host};
    // The scope makes this runtime the current one for the editor's listing commands. It is
    // declared after the runtime and so ends before it.
    const OutputRuntime::Scope installed(output);
    const std::filesystem::path listing = folder / "methods.txt";
    output.destinations().resetDestinationSettings(DestinationCode::File);
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    // Runs one listing command into the file and returns what was written. The destination is
    // closed before the file is read, so that the listing is complete on disk. Each call opens the
    // same path again, and the earlier text is replaced: the second listing would otherwise still
    // hold the line of method 1.
    const auto print = [&](int32_t command) {
        EXPECT_EQ(output.destinations().openReportDestination(DestinationCode::File, listing.string()),
                  OutputError::None);
        EXPECT_TRUE(editor->runCommand(command));
        output.destinations().closeReportDestination(DestinationCode::File);
        return test::readFile(listing);
    };
    // A change not yet stored is in the listing.
    typeInto(*editor, kNameField, "Renamed");
    tabOut();
    field(*editor, kMethodList).selectLine(3, true);  // method 2 beside the current method 1

    const std::string chosen = print(editor_command::kListSelected);
    EXPECT_NE(chosen.find("Chosen methods of Orders"), std::string::npos) << chosen;
    EXPECT_NE(chosen.find("1  Renamed\r\n"), std::string::npos) << chosen;
    EXPECT_NE(chosen.find("2  Second\r\n"), std::string::npos) << chosen;

    // Making row 3 the current line leaves it as the only chosen row, so the next listing holds
    // method 2 and drops method 1, which the listing before it had.
    field(*editor, kMethodList).setCurrentLine(3);
    const std::string chosenOne = print(editor_command::kListSelected);
    EXPECT_EQ(chosenOne.find("1  Renamed"), std::string::npos) << chosenOne;
    EXPECT_NE(chosenOne.find("No errors found."), std::string::npos) << chosenOne;

    const std::string all = print(editor_command::kListAll);
    // The search respects case, so the capital M tells this heading from "Chosen methods of
    // Orders", which also ends in "methods of Orders".
    EXPECT_NE(all.find("Methods of Orders"), std::string::npos) << all;
    EXPECT_NE(all.find("1  Renamed\r\n"), std::string::npos) << all;
    EXPECT_NE(all.find("2  Second\r\n"), std::string::npos) << all;
}

TEST_F(MethodEditor, OpenCodeTwoHundredOpensTheEditorWithItsMenu) {
    // The opening has to be registered first, since openClassByCode finds the editor by its code
    // and knows nothing of the window class. The window is looked for only after desk.run() has
    // handled what the opening posted.
    registerMethodEditorOpening();
    ASSERT_TRUE(openClassByCode({&library, classNumber("Orders")}, MethodEditorWindow::kOpenCode, 2));
    desk.run();
    MethodEditorWindow* editor = MethodEditorWindow::findFor(library, classNumber("Orders"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentMethod(), 2);
    MenuRecord* menu = menuTable().findNumber(200);
    ASSERT_NE(menu, nullptr) << "the current editor's menu is installed";
    // The reference goes by the menu's index in the table, not by its number 200, and reads the
    // live state: the same object sees the insert command enabled in the line view and disabled in
    // text mode.
    MenuRef ref(menu->index);
    EXPECT_TRUE(ref.isItemEnabled(editor_command::kInsert));
    EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
    EXPECT_FALSE(ref.isItemEnabled(editor_command::kInsert)) << "text mode has no line commands";
    // A choice of the menu reaches the editor.
    const auto item = std::ranges::find(menu->items, editor_command::kTextMode, &MenuItem::command);
    ASSERT_NE(item, menu->items.end());
    // The command switches between the two views. Text mode is already on from the call above, so
    // choosing the item once more must turn it off, which shows that the event arrived.
    Event::run(itemEvent(*menu, *item));
    EXPECT_FALSE(editor->isTextMode());
}

/// Alt and a letter reach every line of the editor's menu, for a window class and for a menu class, and the line
/// that switches the view keeps its letter in both views.
TEST_F(MethodEditor, EveryLineOfItsMenuHasALetterOfItsOwn) {
    // This class has no methods and is of kind 5, a menu class, so the loop sees the menu for both
    // kinds of class.
    addClasses("class 5 Empty\n");
    for (const char* className : {"Orders", "Empty"}) {
        MethodEditorWindow* editor = openEditor(className, 0);
        ASSERT_NE(editor, nullptr);
        MenuRecord* menu = menuTable().findNumber(200);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->mnemonic, 'M') << className;
        for (const bool textMode : {false, true}) {
            if (textMode) {
                EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
            }
            // A new map for each view, because the same items come round again in text mode and
            // would otherwise clash with their own letters from the first pass.
            std::map<char, std::string> letters;
            for (const MenuItem& item : menu->items) {
                if (item.separator) continue;
                const char letter = mnemonicOf(item.text);
                EXPECT_NE(letter, 0) << className << ": \"" << item.text << "\" has no letter";
                if (letter == 0) continue;
                // emplace leaves an existing entry alone and returns it, so when a letter is
                // taken, first points to the item that had it before and the message can name
                // both.
                const auto [first, added] = letters.emplace(letter, item.text);
                EXPECT_TRUE(added) << className << ": \"" << item.text << "\" and \"" << first->second << "\" share "
                                   << letter;
            }
        }
        // The inner loop ends in text mode, and the command switches back, so the editor of this
        // class is left in the line view.
        EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
    }
}

/// However the name field is left, by Tab, Return, a click on a list or a switch of the view, the name typed into
/// it is the method's once the method is stored.
TEST_F(MethodEditor, ANameTypedIsTheMethodsHoweverItsFieldIsLeft) {
    MethodEditorWindow* editor = openEditor("Orders", 3);
    ASSERT_NE(editor, nullptr);
    // Return must store the name under method 3, the method it was typed for, although the click
    // then moves the editor to method 5. The next two names are both typed for method 5.
    typeInto(*editor, kNameField, "With Return");
    pressReturn();
    clickLine(*editor, kMethodList, 6);  // method 5
    EXPECT_EQ(editor->edited().methodName(3), "With Return");

    typeInto(*editor, kNameField, "With a click");
    clickLine(*editor, kLineList, 1);
    EXPECT_TRUE(editor->runCommand(editor_command::kSave));
    EXPECT_EQ(editor->edited().methodName(5), "With a click");

    // The name is still in its field when the view changes. Row 4 then brings back method 3, so
    // the name field must show "With Return" while method 5 keeps the name typed last.
    typeInto(*editor, kNameField, "Before the text");
    EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
    clickLine(*editor, kMethodList, 4);
    EXPECT_EQ(editor->edited().methodName(5), "Before the text");
    EXPECT_EQ(controlText(*editor, kNameField), "With Return");
}

TEST_F(MethodEditor, ALineChosenByTypeAheadAndFilledIsStoredAndSaved) {
    MethodEditorWindow* editor = openEditor("Orders", 2);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    EXPECT_EQ(editor->currentLine(), 2);
    ASSERT_TRUE(editor->typeAheadCommand("calc"));
    EXPECT_EQ(editor->shownCommand(), 1);
    typeInto(*editor, kFirstValue, "total");
    typeInto(*editor, kCalculation, "total*3");
    // The last field is left with Tab, since leaving a parameter field is what puts its text into
    // the line. The line shown afterwards comes from the stored command and not from the field.
    tabOut();
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as total*3");
    EXPECT_TRUE(editor->runCommand(editor_command::kSave));
    // Another process reads the saved class from the file.
    closeAll();
    // The library must be closed before the other process opens the file. The test stops here if
    // that fails, because a dump would then say nothing about the save.
    ASSERT_EQ(library.close(), DataFileError::None);
    const test::Outcome dumped = test::run({{test::installedPath("pardolib").string(), "dump", file.string()}});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.errors;
    // Heading and both lines are looked for as one piece, so the check also proves their order and
    // that no other line stands between them.
    EXPECT_NE(
        dumped.output.find("    method 2 2 Second\n        Calculate total as 2\n        Calculate total as total*3\n"),
        std::string::npos)
        << dumped.output;
}

TEST_F(MethodEditor, TypingInTheLineListOrTheCommandListPicksACommandByName) {
    MethodEditorWindow* editor = openEditor("Orders", 2);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    // The typing starts in the line list. The first letters move the focus to the command list, so
    // the second round below can start there directly.
    setCurrentField(&field(*editor, kLineList));
    desk.type("calc");
    desk.run();
    EXPECT_EQ(editor->shownCommand(), 1) << "Calculate";
    EXPECT_EQ(editor->currentChild(), editor->findChild(kCommandList, false)) << "the typing goes on there";
    EXPECT_EQ(controlText(*editor, kEcho), "calc");
    // With "calc" typed, the q would make "calcq". No command begins that way, so the echo and the
    // chosen command both stay as they were.
    desk.type("q");
    desk.run();
    EXPECT_EQ(controlText(*editor, kEcho), "calc") << "a letter that names no command is left out";
    EXPECT_EQ(editor->shownCommand(), 1);

    // Leaving the line and coming back ends the typed name. Without it the next letters would be
    // added to "calc" instead of starting at "local variable". The space in that name counts as a
    // letter of it.
    clickLine(*editor, kLineList, 1);
    clickLine(*editor, kLineList, 2);
    setCurrentField(editor->findChild(kCommandList, false));
    desk.type("local variable");
    desk.run();
    EXPECT_EQ(controlText(*editor, kEcho), "local variable") << "a new line starts a new name";
    EXPECT_TRUE(shownLine(*editor, 2).starts_with("Local variable")) << shownLine(*editor, 2);
}

TEST_F(MethodEditor, BackspaceShortensTheTypedCommandName) {
    constexpr int kBackspaceKey = 0x08;
    MethodEditorWindow* editor = openEditor("Orders", 2);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    setCurrentField(editor->findChild(kCommandList, false));
    desk.type("calcu");
    desk.run();
    ASSERT_EQ(controlText(*editor, kEcho), "calcu");
    // Two Backspaces turn "calcu" into "cal", which still leads to command 1. The l typed next
    // makes "call", which Calculate does not begin with, so another command must be shown.
    desk.tap(kBackspaceKey, '\b');
    desk.tap(kBackspaceKey, '\b');
    desk.run();
    EXPECT_EQ(controlText(*editor, kEcho), "cal");
    EXPECT_EQ(editor->shownCommand(), 1) << "Calculate still begins with it";
    desk.type("l");
    desk.run();
    EXPECT_EQ(controlText(*editor, kEcho), "call") << "the shortened name goes on from where it stands";
    EXPECT_NE(editor->shownCommand(), 1);
}

TEST_F(MethodEditor, AClassWithoutMethodsGetsItsFirstLine) {
    addClasses("class 2 Blank\n");
    MethodEditorWindow* editor = openEditor("Blank", 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentMethod(), 1);
    clickLine(*editor, kLineList, 1);
    ASSERT_TRUE(editor->typeAheadCommand("calculate"));
    // The text is set directly and the field is not left, so no Tab stores it before save. The
    // check asks only that method 1 is no longer empty, not which text it holds.
    editor->findChild(kCalculation, false)->setText("1", false);
    editor->save(true);
    EXPECT_FALSE(editor->edited().isEmptyMethod(1));
}

TEST_F(MethodEditor, LinesAreInsertedAndDeletedWithinOneHundredAndTwentyLines) {
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    EXPECT_TRUE(editor->runCommand(editor_command::kInsert));
    EXPECT_EQ(shownLine(*editor, 2), "");
    EXPECT_EQ(shownLine(*editor, 3), "Calculate total as step");
    EXPECT_TRUE(editor->runCommand(editor_command::kDelete));
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step");
    clickLine(*editor, kLineList, 3);
    EXPECT_TRUE(editor->runCommand(editor_command::kInsertAfter));
    EXPECT_EQ(editor->currentLine(), 4);
    EXPECT_EQ(editor->currentChild(), editor->findChild(kCommandList, false)) << "its command is chosen next";

    constexpr CommandNumber kExecuteStatement = 97;
    // The name of command n is the text resource 2000 + n, here 2097, so the test types whatever
    // name the resources hold and does not depend on its wording.
    ASSERT_TRUE(editor->typeAheadCommand(resourceText(TextId{2000 + kExecuteStatement})));
    EXPECT_TRUE(editor->runCommand(editor_command::kInsertAfter));
    EXPECT_EQ(editor->currentLine(), 5);
    // After this command the inserted line takes over the same command, and the focus goes to the
    // calculation. After an ordinary command the new line is empty and the focus goes to the
    // command list, as checked above.
    EXPECT_EQ(editor->shownCommand(), kExecuteStatement) << "a statement goes on";
    EXPECT_EQ(editor->currentChild(), editor->findChild(kCalculation, false));
}

TEST_F(MethodEditor, UndoRestoresTheClassTheMethodAndTheLine) {
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 3);
    editor->takeUndoCopy();
    // Several changes: another method's name, a line changed through the parameter area, and a method moved to.
    clickLine(*editor, kMethodList, 3);
    typeInto(*editor, kNameField, "Second one");
    tabOut();
    EXPECT_EQ(editor->edited().methodName(2), "Second one") << "Tab stored the name";
    clickLine(*editor, kLineList, 1);
    typeInto(*editor, kCalculation, "5");
    tabOut();
    EXPECT_EQ(shownLine(*editor, 1), "Calculate total as 5");
    // The undo event names no target, so the focus decides who gets it. Both the window's current
    // child and the current field are set to the line list, because the typing above used the
    // parameter fields.
    editor->setCurrentChild(&field(*editor, kLineList));
    setCurrentField(&field(*editor, kLineList));
    Event::run(std::make_unique<UiEvent>(kUiUndo));  // as the Edit menu sends it to the focused list
    desk.run();
    EXPECT_EQ(editor->currentMethod(), 1);
    EXPECT_EQ(editor->currentLine(), 3);
    EXPECT_EQ(shownLine(*editor, 3), "Calculate total as total+step");
    EXPECT_EQ(editor->edited().methodName(2), "Second");
    EXPECT_TRUE(field(*editor, kLineList).isLineSelected(3));
}

TEST_F(MethodEditor, AfterTheModeFlagGoesOffOneMoreSaveWrites) {
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    editor->modeFlagChanged(false);
    // Nothing has been changed yet, so this first save after the flag went off leaves the class
    // data unchanged. It still uses up the one save that may write, so the name set below does not
    // reach the library.
    editor->save(true);
    EXPECT_FALSE(library.isClassDataChanged(classNumber("Orders")));
    editor->edited().buffer().setName("Renamed");
    editor->save(true);
    // The names are read from the library through a list of its own, not from the editor, whose
    // buffer already holds "Renamed".
    MethodList methods(library, classNumber("Orders"));
    methods.selectRow(1);
    EXPECT_EQ(methods.getRowNameText(), "First") << "the second save after the flag went off stores nothing";
}

TEST_F(MethodEditor, CompactingDropsTheClassVariablesThatNothingUsesAndRenumbersTheRest) {
    addClasses(R"(class 5 Counts
    variables
        Class variable spare (Number) = 0
        Class variable count (Number) = 0
    method 1 1 Count
        Calculate count as count+1
)");
    MethodEditorWindow* editor = openEditor("Counts", 1);
    ASSERT_NE(editor, nullptr);
    // Before the command spare is variable 1 and count is variable 2. Only count is used, so it
    // moves to number 1, and the stored line must be changed with it or it would refer to a
    // variable that is gone.
    EXPECT_TRUE(editor->runCommand(editor_command::kCompactVariables));
    MethodList methods(library, classNumber("Counts"));
    const DefinitionList variables = methods.classVariables();
    ASSERT_EQ(variables.count(), 1);
    EXPECT_EQ(variables.getName(1), "count");
    EXPECT_EQ(editor->currentMethod(), 1) << "the editor stays at its method";
    EXPECT_EQ(shownLine(*editor, 1), "Calculate count as count+1") << "the line names the variable at its new number";
}

TEST_F(MethodEditor, InDebugModeTheMarksOfALineStandBeforeItsText) {
    // Each mark is a bit, and a line can carry several. The margin has two character columns, so
    // 0x0800 and 0x2000 together show as ">#".
    constexpr int16_t kGoPointAndBreak = 0x0800 | 0x2000;
    constexpr int16_t kRunningOneShot = 0x1000 | 0x4000;
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    editor->edited().buffer().setMark(2, kGoPointAndBreak);
    editor->edited().buffer().setMark(3, kRunningOneShot);
    editor->setDebugMode(true);
    editor->redrawLines(1, 3, 0);
    EXPECT_EQ(shownLine(*editor, 2), ">#Calculate total as step");
    EXPECT_EQ(shownLine(*editor, 3), "*oCalculate total as total+step");
    EXPECT_EQ(shownLine(*editor, 1), "Local variable step (Number)") << "a line without marks";
    // The text begins in column 3, after the two columns of the margin. Lines without marks have
    // the same start, so the text stays aligned.
    EXPECT_EQ(MethodLineList::columnOf(field(*editor, kLineList).lineText(2)), 3) << "three columns in";
    // With the first mark absent, a non-breaking space (0xA0) holds its place, so that # stays in
    // the second column.
    EXPECT_EQ(MethodEditorWindow::marginText(0x2000), "\xA0#");
    editor->setDebugMode(false);
    // The test does not call redrawLines here, so switching the mode off must itself renew the
    // lines without their margin.
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step");
}

TEST_F(MethodEditor, TheDebuggersMarksShowInDebugModeAndTheChosenLineGoesToIt) {
    // Plays the debugger: it gives the editor the marks the test has set and records what the
    // editor reports. marginMarks returns the present value of marks, so the test can change the
    // marks and then have the editor ask again.
    struct Debugger : EditorLinks {
        bool isDebuggerActive() const override { return true; }
        std::vector<MarginMark> marginMarks(const ClassRef& /*ref*/) override { return marks; }
        void debugLineSelected(const ClassRef& /*ref*/, int method, int lineOffset, bool goPoint) override {
            selected.push_back({method, lineOffset, goPoint});
        }
        void debugModeChanged(MethodEditorWindow& /*window*/, bool on) override { debugging = on; }
        struct Selected {
            int method, offset;
            bool goPoint;
            bool operator==(const Selected&) const = default;
        };
        std::vector<MarginMark> marks;
        std::vector<Selected> selected;
        bool debugging = false;
    } debugger;
    const Service<EditorLinks>::Scope linked(debugger);
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    // The debugger and the editor speak of lines by their byte offset in the method, not by line
    // number. The offset is looked up in the buffer at each call, so it fits the method being
    // edited at that moment.
    const auto offsetOf = [&](int line) { return static_cast<int>(editor->edited().buffer().lineOffset(line)); };
    debugger.marks = {{.flags = MarginMark::kBreakPoint, .method = 1, .lineOffset = offsetOf(2)},
                      {.flags = MarginMark::kGoPoint, .method = 2, .lineOffset = 1}};
    editor->setDebugMode(true);
    EXPECT_TRUE(debugger.debugging);
    EXPECT_EQ(shownLine(*editor, 2), "\xA0#Calculate total as step");
    EXPECT_EQ(shownLine(*editor, 1), "Local variable step (Number)") << "the other method's mark is not here";

    debugger.marks = {{.flags = MarginMark::kGoPoint, .method = 1, .lineOffset = offsetOf(3)}};
    editor->notify(14, 0, 0);
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step");
    // The expected text is in two pieces because C and a are hexadecimal digits: written as one,
    // "\xA0Calculate" would read them as part of the escape.
    EXPECT_EQ(shownLine(*editor, 3),
              ">\xA0"
              "Calculate total as total+step");

    clickLine(*editor, kLineList, 2);
    doubleClickLine(field(*editor, kLineList), 3);
    using Selected = Debugger::Selected;
    // The double click's first press chose its line as a click does.
    const std::vector<Selected> expected = {{1, offsetOf(2), false}, {1, offsetOf(3), false}, {1, offsetOf(3), true}};
    EXPECT_EQ(debugger.selected, expected);
    editor->setDebugMode(false);
    EXPECT_FALSE(debugger.debugging);
}

TEST_F(MethodEditor, BecomingCurrentSetsTheModeFlag) {
    struct ModeHost : ShellHost {
        void enterMode() override { ++entered; }
        int entered = 0;
    } host;
    // The host must be in place before the editor opens, since the window becomes current while it
    // opens. The test asks for at least one call, because a window may become current more than
    // once.
    const Service<ShellHost>::Scope installed(host);
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(host.entered, 1);
}

TEST_F(MethodEditor, MenuLineOptionsStoreTheCheckedBits) {
    MethodEditorWindow* editor = openEditor("Actions", 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nativeWindow()->getTitle(), "Menu Actions");
    EXPECT_TRUE(editor->runCommand(editor_command::kLineOptions));
    desk.run();
    auto* options = shown<MenuLineOptionsWindow>(MenuLineOptionsWindow::kWindowId);
    ASSERT_NE(options, nullptr);
    for (int box = 1; box <= MenuLineOptionsWindow::kOptionCount; ++box) {
        auto* button = dynamic_cast<ButtonField*>(options->findChild(box, false));
        ASSERT_NE(button, nullptr);
        // Clicks only where the state differs from the wanted one, so the result does not depend
        // on which boxes the window opens with: boxes 1 and 3 end up checked and the others clear.
        if (button->isChecked() != (box == 1 || box == 3)) clickControl(*options, box);
    }
    clickOk(*options);
    // The options are kept as bits in the number of the method, with box n at bit n. Boxes 1 and 3
    // give 2 + 8 = 10.
    EXPECT_EQ(editor->edited().buffer().number(), 10);
}

TEST_F(MethodEditor, LinesBecomeTextLinesAndBack) {
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    field(*editor, kLineList).selectLine(3, true);
    EXPECT_TRUE(editor->runCommand(editor_command::kToText));
    EditableCommandLine line;
    editor->edited().buffer().loadLine(3, line);
    EXPECT_EQ(line.command(), command::kComment);
    EXPECT_TRUE(editor->runCommand(editor_command::kFromText));
    editor->edited().buffer().loadLine(3, line);
    EXPECT_EQ(line.command(), 1);
    EXPECT_EQ(shownLine(*editor, 3), "Calculate total as total+step");
}

TEST_F(MethodEditor, ANewMenuClassGetsTheDefaultMethodsAndALineOpensTheMethodItCalls) {
    addClasses("class 5 Empty\n");
    MethodEditorWindow* menu = openEditor("Empty", 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->edited().methodName(0), "");
    EXPECT_EQ(menu->edited().methodName(1), "Choose");
    MethodEditorWindow* editor = openEditor("Orders", 2);
    clickLine(*editor, kLineList, 2);
    ASSERT_TRUE(editor->typeAheadCommand("do method"));
    // The calculation names class and method number, "Orders/1". Since Orders is the class already
    // being edited, opening the called method moves this editor from method 2 to method 1.
    typeInto(*editor, kCalculation, "Orders/1");
    tabOut();
    EXPECT_TRUE(editor->runCommand(editor_command::kOpenCalled));
    EXPECT_EQ(editor->currentMethod(), 1) << "a method of the editor's own class is selected";
}

TEST_F(MethodEditor, DebugModeLeavesTextModeAndTheDebuggerOpensAtALine) {
    MethodEditorWindow* editor = openMethodEditorAt(library, classNumber("Orders"), 1, 0, false);
    ASSERT_NE(editor, nullptr);
    desk.run();
    EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
    // Asks for method 2 at offset 0 in debug mode while the editor shows text. The margin marks
    // belong to the line list, so the editor has to go back to it before it can show the position.
    EXPECT_EQ(openMethodEditorAt(library, classNumber("Orders"), 2, 0, true), editor);
    EXPECT_TRUE(editor->isDebugMode());
    EXPECT_FALSE(editor->isTextMode());
    EXPECT_EQ(editor->currentMethod(), 2);
    EXPECT_EQ(MethodLineList::columnOf(field(*editor, kLineList).lineText(1)), 3) << "room for the margin marks";
    const auto [method, offset] = editor->currentPosition();
    EXPECT_EQ(method, 2);
    EXPECT_EQ(static_cast<size_t>(offset), editor->edited().buffer().lineOffset(1));
}

TEST_F(MethodEditor, RevertingReadsTheClassAsItWasSaved) {
    editor_test::NotedAlerts alerts;
    // The question before reverting is answered with yes. The scope must be in place before the
    // command runs.
    alerts.answer = true;
    Service<AlertPresenter>::Scope alertsScope(alerts);
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    EXPECT_TRUE(editor->runCommand(editor_command::kDelete));
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as total+step");
    EXPECT_TRUE(editor->runCommand(editor_command::kRevert));
    EXPECT_EQ(alerts.texts.size(), 1u) << "after a question";
    // Reverting puts the editor back at method 0, so the test goes to row 2, method 1, before it
    // looks at the line whose deletion was never saved.
    EXPECT_EQ(editor->currentMethod(), 0);
    clickLine(*editor, kMethodList, 2);
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step");
}

TEST_F(MethodEditor, AHiddenClassOpensNoEditor) {
    editor_test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alertsScope(alerts);
    const ClassNumber actions = classNumber("Actions");
    ASSERT_EQ(library.setClassFlags(actions, class_flag::kHidden), DataFileError::None);
    // A refused opening returns 0, leaves no window behind and puts up exactly one alert, which
    // names the class.
    EXPECT_EQ(openMethodEditor(library, actions, 1), 0);
    EXPECT_EQ(MethodEditorWindow::findFor(library, actions), nullptr);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("Actions"), std::string::npos);
}

TEST_F(MethodEditor, ClosingItsLibraryTakesTheEditorAwayAtOnce) {
    ASSERT_NE(openEditor("Orders", 1), nullptr);
    // No desk.run() comes between this call and the check, so a window that was only marked for
    // closing would still be found.
    BuiltInWindow::closeWindowsOf(library);
    EXPECT_EQ(MethodEditorWindow::findFor(library, classNumber("Orders")), nullptr)
        << "the window must not wait for the next pass: the library goes next";
}

/// The pictures that `make screenshots` takes: the lists with the parameter area, and the text view.
TEST_F(MethodEditor, ShowsItsListsParameterAreaAndTextView) {
    constexpr int kShotWidth = 900, kShotHeight = 640;
    windowManager().resizeMain(kShotWidth, kShotHeight);
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    EXPECT_TRUE(editor->findChild(kCalculation, false)->isShown());
    // The pictures are written only when the variable names a folder. The checks on the pixels run
    // either way.
    const char* folder = std::getenv("QUELVANE_EDITOR_SHOTS");
    if (folder) desk.grab().savePng(std::string(folder) + "/method-editor-list.png");
    // The rule below the lists, and the corner box of the line list, which changes its picture with the mode.
    const ScreenRect lines = editor->findChild(kLineList, false)->visibleRect();
    const ScreenRect box = editor->findChild(kParameterBox, false)->visibleRect();
    // The point halfway between the lists and the parameter box, turned into coordinates of the
    // main window because the grabbed picture uses those. The pixel there must differ from the one
    // below it, which holds only if an edge of the rule is drawn at that height.
    const ScreenPoint rule = editor->nativeWindow()->toMainClient({lines.left + 10, (lines.bottom + box.top) / 2});
    EXPECT_NE(desk.grab().pixel(rule.x, rule.y), desk.grab().pixel(rule.x, rule.y + 1));
    const int side = screenMetrics().scrollBarSize;
    // The square at the lower right end of the list, one scroll bar wide and high. It is worked
    // out before the view changes, since the line list is hidden afterwards, and the same place on
    // the screen is then compared in both views.
    const ScreenPoint corner = editor->nativeWindow()->toMainClient({lines.right - side, lines.bottom - side});
    const auto cornerPixels = [&] {
        std::vector<platform::desktop::Rgb> pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) pixels.push_back(desk.grab().pixel(corner.x + x, corner.y + y));
        return pixels;
    };
    const std::vector<platform::desktop::Rgb> listCorner = cornerPixels();
    EXPECT_TRUE(editor->runCommand(editor_command::kTextMode));
    desk.run();
    EXPECT_TRUE(editor->findChild(kTextView, false)->isShown());
    EXPECT_FALSE(editor->findChild(kLineList, false)->isShown());
    if (folder) desk.grab().savePng(std::string(folder) + "/method-editor-text.png");
    EXPECT_NE(cornerPixels(), listCorner);
}

/// The column after the rightmost ink in a part of the desk, told from the paper at the part's right edge; the
/// part's left edge where it holds no ink.
int inkEnd(const platform::desktop::Image& shown, const ScreenRect& part) {
    // The pixel at the right edge, at half height, is taken as the paper colour, so the caller
    // must choose a part whose right edge is normally blank there.
    const platform::desktop::Rgb paper = shown.pixel(part.right - 1, (part.top + part.bottom) / 2);
    int end = part.left;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            if (shown.pixel(x, y) != paper) end = std::max(end, x + 1);
    return end;
}

/// The runtime's own windows draw their lists and labels in the font of the new look, smaller than the plain one.
class MethodEditorInItsFont : public editor_test::EditorFixture {
protected:
    // The default fonts are shared by the whole process, so they are set before a test opens its
    // editor and put back in the destructor, or later tests would draw in the other font.
    MethodEditorInItsFont() { initDefaultFonts(true); }
    ~MethodEditorInItsFont() override { initDefaultFonts(false); }

    // Moves a control's rectangle into main window coordinates and keeps its size. A corner at 10,
    // 20 that lies at 15, 50 in the main window shifts all four sides by 5 across and 30 down.
    static ScreenRect shownRect(MethodEditorWindow& editor, const ScreenObject& control) {
        const ScreenRect rect = control.visibleRect();
        const ScreenPoint from = editor.nativeWindow()->toMainClient({rect.left, rect.top});
        return rect.translated({from.x - rect.left, from.y - rect.top});
    }
};

/// A name of some thirty letters, as the example applications give their methods, shows whole in the method list:
/// its ink ends before the list's edge, where a name too long for the list is cut.
TEST_F(MethodEditorInItsFont, TheMethodListShowsANameOfThirtyLettersWhole) {
    constexpr int kClearColumns = 2;
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    typeInto(*editor, kNameField, "Ask local SQL for the cheap items");
    tabOut();
    ListField& methods = field(*editor, kMethodList);
    pressLine(methods, 3);  // method 2, so that the renamed line shows unselected
    ASSERT_EQ(editor->currentMethod(), 2);

    const ScreenPoint top = kit::UserHand::lineOf(methods, 2, 0);
    const int right = editor->nativeWindow()->toMainClient({methods.getContentRect().right, 0}).x;
    const int end = inkEnd(desk.grab(), {top.x, top.y, right, top.y + methods.lineHeight()});
    // An empty row would pass the next check, because inkEnd then returns the left edge. This one
    // makes sure that there is a name to measure.
    EXPECT_GT(end, top.x) << "the name shows";
    EXPECT_LE(end, right - kClearColumns) << "the name ends inside the list";
}

/// The calculation's label of a command that names its parameter at length keeps clear of the field after it.
TEST_F(MethodEditorInItsFont, ALongLabelKeepsClearOfItsField) {
    constexpr int kClearColumns = 4;
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    ASSERT_TRUE(editor->typeAheadCommand("create data file"));
    desk.run();
    const ScreenObject* label = editor->findChild(kCalculation + kLabelOffset, false);
    const ScreenObject* calculation = editor->findChild(kCalculation, false);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(calculation, nullptr);
    // The label's number is that of its field plus kLabelOffset. The text is checked first, so
    // that the measurement below is about the long label and not another command's short one.
    ASSERT_EQ(label->text(), "File name and alias");

    const ScreenRect field = shownRect(*editor, *calculation);
    ScreenRect before = shownRect(*editor, *label);
    // The part is stretched to the field's left edge, so the paper is sampled just before the
    // field and a label that runs beyond its own rectangle is measured too.
    before.right = field.left;
    EXPECT_LE(inkEnd(desk.grab(), before), field.left - kClearColumns);
}

TEST_F(MethodEditor, WithoutTheDebuggerTheEditorHoldsAnInstanceOfItsOwn) {
    // A waiting instance of the same class and method, which the editor must not take as its own.
    // The queue owns it.
    methodQueue().postBack(std::make_unique<MethodInstance>(&library, classNumber("Orders"), 1));
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->methodInstance(), nullptr);
    EXPECT_NE(static_cast<Event*>(editor->methodInstance()), methodQueue().first());
    // The queue outlives the test, and its instance points to the fixture's library, so it is
    // emptied before that library goes away.
    methodQueue().clear();
}

}  // namespace
}  // namespace pardo
