#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodPicker.h"
#include "runtime/devtools/editor/ZoomWindow.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo {
namespace {

using namespace editor_control;

/// An external that answers the DATA request with the bytes it was given.
class DataExternal : public EditorLinks {
public:
    // Copies no more than the block holds, and bytes beyond the answer keep what the caller had in
    // them. The request counts as answered even when the answer is empty.
    bool editExternalData(int32_t /*external*/, uint8_t* block, size_t size) override {
        for (size_t n = 0; n < answer.size() && n < size; ++n) block[n] = answer[n];
        return true;
    }
    // The first byte is the count of the data bytes after it, as the tests fill it: {3, 0x01,
    // 0x02, 0xFF} gives three bytes, {0} gives none.
    std::vector<uint8_t> answer;
};

// The helpers return values, so they check with EXPECT: gtest's ASSERT macros leave by a plain
// return, which compiles in functions returning void. Tests that need a control to exist assert it
// themselves before they use it.
class ParameterArea : public editor_test::EditorFixture {
protected:
    /// The editor on the empty line after method 2's line, laid out for the command of that name.
    MethodEditorWindow& lineOf(std::string_view command) {
        MethodEditorWindow* editor = openEditor("Orders", 2);
        EXPECT_NE(editor, nullptr);
        // The line is chosen first, because the typed command goes to the line the editor is on.
        clickLine(*editor, kLineList, 2);
        EXPECT_TRUE(editor->typeAheadCommand(command)) << command;
        return *editor;
    }
    /// The editor on method 2's second line, made a call of the external command as the compiler stores one.
    MethodEditorWindow& externalLineOf(int32_t external) {
        MethodEditorWindow* opened = openEditor("Orders", 2);
        EXPECT_NE(opened, nullptr);
        MethodEditorWindow& editor = *opened;
        // An external command is known by its call number and not by a command name of its own, so
        // the line is built by hand instead of through type-ahead. The number is set in the scope
        // of the edited method's line before the line is stored, since it is part of what gets
        // stored.
        EditableCommandLine call(command::kExternalCall);
        call.setCallNumber(editor.edited().lineScope(), external);
        (void)editor.edited().storeLine(2, call);
        // The line went into the method past the window's own controls, so its row is drawn anew,
        // and the click after it brings the line's command into the parameter area.
        editor.redrawLines(2, 2, 0);
        clickLine(editor, kLineList, 2);
        return editor;
    }
    /// Leaves the control, which has the keys, with Tab.
    void leave(MethodEditorWindow& editor, int32_t id) {
        // Tab acts on whichever control has the keys. Were that another one, the value under test
        // would stay unstored and a later check would fail for a misleading reason.
        EXPECT_EQ(currentField(), editor.findChild(id, false)) << "the keys are not in control " << id;
        tabOut();
    }
    /// Clicks into the control and types the text over what it holds.
    void setText(MethodEditorWindow& editor, int32_t id, std::string_view text) { typeInto(editor, id, text); }
    /// The zoom window on the calculation of method 1's second line, "step"; null when none opened.
    ParameterZoomWindow* zoomOnSecondLine(MethodEditorWindow*& editor) {
        // The editor goes back through the reference as well, because callers go on to read or
        // close it. It is set before the first return, so it is null when opening failed.
        editor = openEditor("Orders", 1);
        if (!editor) return nullptr;
        clickLine(*editor, kLineList, 2);
        EXPECT_TRUE(editor->runCommand(editor_command::kZoom));
        desk.run();
        return shown<ParameterZoomWindow>(ParameterZoomWindow::kWindowId);
    }
    // Reads the command line from the method's buffer, whereas shownLine gives the text in the
    // line list. Number parameters and call numbers can be checked here without depending on how
    // the list words them.
    EditableCommandLine storedLine(MethodEditorWindow& editor, int line) {
        EditableCommandLine stored;
        editor.edited().buffer().loadLine(line, stored);
        return stored;
    }

    // Declared before its scope on purpose: members are destroyed in reverse order, so the
    // presenter is withdrawn from service while the object it refers to still exists.
    editor_test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alertsScope{alerts};
};

TEST_F(ParameterArea, ALocalVariableIsDefinedThroughItsNameAndTypeList) {
    MethodEditorWindow& editor = lineOf("local variable");
    EXPECT_EQ(editor.shownCommand(), command::kDeclareLocal);
    auto* types = dynamic_cast<DataTypeList*>(editor.findChild(kDataTypeList, false));
    ASSERT_NE(types, nullptr);
    pressLine(*types, types->findLineByDatum(static_cast<int32_t>(DataType::Number)));
    // The blank becomes an underscore, so typing "item count" defines item_count, in the listed
    // line as well as in the definitions.
    setText(editor, kFirstValue, "item count");
    leave(editor, kFirstValue);
    EXPECT_EQ(shownLine(editor, 2), "Local variable item_count (Number)");
    // The line's text alone would not prove a definition. The method's own local definitions are
    // searched by name, and a number above 0 means the variable was found.
    const DefinitionList* locals = editor.edited().buffer().localDefinitions();
    ASSERT_NE(locals, nullptr);
    EXPECT_GT(locals->findByName("item_count", true), 0);
}

TEST_F(ParameterArea, RadioButtonTwentyFiveStoresTwentyFive) {
    // The text resources hold the name of command n at 2000 + n, here 2494 for command 494. Taking
    // the name from there keeps the test independent of its wording, and the assertion on
    // shownCommand proves that type-ahead found the command meant.
    std::string name(resourceText(TextId{2000 + 494}));
    MethodEditorWindow& editor = lineOf(name);
    ASSERT_EQ(editor.shownCommand(), 494);
    // The control's id is also the number the line stores: clicking button 25 makes the line's
    // number parameter 25, with no Tab needed to deliver it.
    clickControl(editor, 25);
    EXPECT_EQ(storedLine(editor, 2).evaluateNumberParameter(editor.edited().lineScope()), 25);
}

TEST_F(ParameterArea, ALengthAboveTenMillionIsRefused) {
    MethodEditorWindow& editor = lineOf("local variable");
    // The length shows for a character variable.
    auto* types = dynamic_cast<DataTypeList*>(editor.findChild(kDataTypeList, false));
    ASSERT_NE(types, nullptr);
    pressLine(*types, types->findLineByDatum(static_cast<int32_t>(DataType::Character)));
    ASSERT_TRUE(editor.findChild(kTypeLength, false)->isShown());
    // One above the bound of 10000000, so this is the smallest whole number that must be refused.
    setText(editor, kTypeLength, "10000001");
    leave(editor, kTypeLength);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "The length must be a number from 0 to 10000000.");
    // Zero passes without a second alert, so the count stays at 1, and leaving the field rewrites
    // it as 10000000.
    setText(editor, kTypeLength, "0");
    leave(editor, kTypeLength);
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(std::string(editor.findChild(kTypeLength, false)->text()), "10000000") << "0 stands for the most";
}

TEST_F(ParameterArea, TheDataLiteralTakesWhatTheExternalGives) {
    // The DATA button shows on the lines of an external command that has a second value.
    constexpr int32_t kExternal = 7;
    // The labels given here decide which controls the external's lines show. Both must be set, as
    // the DATA button depends on the second value.
    ExternalLayout layout;
    layout.labels[kCalculation] = 2601;
    layout.labels[kSecondValue] = 2602;
    // The registry is filled and put in service before the editor lays out the line, because the
    // layout is looked up by the external's number. The scope is declared after the registry and
    // so ends before it.
    ExternalsRegistry registry;
    registry.addCommand({.id = kExternal, .name = "Read Write", .layout = layout});
    const Service<ExternalsRegistry>::Scope registered(registry);
    DataExternal external;
    Service<EditorLinks>::Scope links(external);
    MethodEditorWindow& editor = externalLineOf(kExternal);
    ASSERT_TRUE(editor.findChild(kDataLiteral, false)->isShown());
    // The count byte is part of the literal: 3, 01, 02, FF becomes DATA(030102FF). The literal
    // goes in as a further item before the closing bracket, turning (a) into (a,"DATA(030102FF)").
    external.answer = {3, 0x01, 0x02, 0xFF};
    setText(editor, kCalculation, "(a)");
    clickControl(editor, kDataLiteral);
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), R"~((a,"DATA(030102FF)"))~");
    // The second click replaces the literal of the first instead of adding another. With a count
    // of 0 the item becomes empty while its comma stays, which leaves (a,).
    external.answer = {0};
    clickControl(editor, kDataLiteral);
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), "(a,)") << "a count of 0 puts in nothing";
}

TEST_F(ParameterArea, AnExternalCommandNamesItsParametersAndItsLinesKeepIt) {
    constexpr int32_t kExternal = 7;
    ExternalLayout layout;
    layout.labels[kCalculation] = 2601;
    ExternalsRegistry registry;
    registry.addCommand({.id = kExternal, .name = "Read Write", .layout = layout});
    const Service<ExternalsRegistry>::Scope registered(registry);
    // Names position 1, which the editor shows as the label of the calculation, and answers other
    // positions and other externals with an empty text.
    struct Labels : EditorLinks {
        std::string externalParameterLabel(int32_t external, int position) override {
            return external == kExternal && position == 1 ? "Errornumber" : "";
        }
    } labels;
    const Service<EditorLinks>::Scope linked(labels);
    MethodEditorWindow& editor = externalLineOf(kExternal);
    ASSERT_EQ(editor.shownCommand(), command::kExternalCall);
    // A field's label is a control of its own, found at the field's id plus kLabelOffset.
    EXPECT_EQ(controlText(editor, kCalculation + kLabelOffset), "Errornumber");
    setText(editor, kCalculation, "(total)");
    leave(editor, kCalculation);
    // Leaving the calculation writes the line again from the controls. No control holds the
    // external's number, so it has to be carried over from the line, or the call would lose its
    // target.
    EXPECT_EQ(storedLine(editor, 2).getCallNumber(editor.edited().lineScope()), kExternal);
    EXPECT_EQ(shownLine(editor, 2).rfind("Read Write", 0), 0u) << shownLine(editor, 2);
    clickLine(editor, kLineList, 1);
    clickLine(editor, kLineList, 2);
    EXPECT_EQ(editor.shownCommand(), command::kExternalCall);
    EXPECT_EQ(controlText(editor, kCalculation + kLabelOffset), "Errornumber") << "laid out for its external again";
    EXPECT_TRUE(editor.runCommand(editor_command::kZoom));
    desk.run();
    auto* zoom = shown<ParameterZoomWindow>(ParameterZoomWindow::kWindowId);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->nativeWindow()->getTitle(), "Read Write") << "the zoom window is titled with the external's name";
}

TEST_F(ParameterArea, TheClassPickerListsTheWindowClassesAndFillsTheCalculation) {
    constexpr CommandNumber kWindowCommand = 185;
    MethodEditorWindow& editor = lineOf(std::string(resourceText(TextId{2000 + kWindowCommand})));
    ASSERT_EQ(editor.shownCommand(), kWindowCommand);
    ListField& classes = field(editor, kClassChoice);
    // The library also has the class Actions, which the menu and method pickers list. A single
    // line here shows that the picker keeps to the classes that suit the command.
    ASSERT_EQ(classes.lineCount(), 1);
    EXPECT_EQ(classes.lineText(1), "Orders");
    // Setting the current line merely moves the choice; the click is what delivers it to the
    // calculation. A class of the editor's own library is written without a library name.
    classes.setCurrentLine(1);
    clickControl(editor, kClassChoice);
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), "Orders");
}

TEST_F(ParameterArea, TheMenuPickersListTheBuiltInMenusByTheirTitles) {
    struct Case {
        CommandNumber command;
        std::vector<std::string> lines;
    };
    // Actions is the library's own menu class and precedes the built-in menus in each list.
    const Case cases[] = {
        {67, {"Actions", "File"}},  // one built-in menu for each kind that names one
        {69, {"Actions", "Edit"}},
        {467, {"Actions", "Library"}},
        {79, {"Actions", "File", "Edit", "Library"}},  // every one after the menu classes
    };
    MethodEditorWindow& editor = lineOf("calculate");
    for (const auto& [command, lines] : cases) {
        // Lays the area out for a command number directly, so one editor serves every case and the
        // line itself need not be given each command.
        editor.layoutParameters(command, true);
        const ListField& classes = field(editor, kClassChoice);
        // The lists may hold further lines after the expected ones, so the count is a lower bound
        // that also keeps the line numbers read below in range.
        ASSERT_GE(classes.lineCount(), static_cast<int32_t>(lines.size())) << command;
        for (size_t n = 0; n < lines.size(); ++n)
            EXPECT_EQ(classes.lineText(static_cast<int32_t>(n) + 1), lines[n]) << command;
    }
    ASSERT_TRUE(editor.typeAheadCommand("do method"));
    const ListField& picker = field(editor, kMethodPicker);
    EXPECT_NE(picker.findLineByText("File..."), 0) << "a built-in menu's title without its key's mark";
}

/// A command inside an open group shows a little way in from its group's line, not a tab stop away.
TEST_F(ParameterArea, TheCommandListIndentsAGroupsCommandsByTheirLevel) {
    MethodEditorWindow& editor = lineOf("create data file");
    desk.run();
    ListField& commands = field(editor, kCommandList);
    const int32_t current = commands.currentLine();
    ASSERT_GE(current, 1);
    // The first character that is not a level code stands at index 1, so exactly one code precedes
    // the name. The drawing check below then measures how far that single code moves the name.
    ASSERT_EQ(commands.lineText(current).find_first_not_of(CommandListField::kLevelCode), 1u) << "one level deep";
    // Within the row, beyond its frame: the ink of the name lies within the width of a few digits.
    constexpr int kNearLeft = 48;
    const ScreenPoint middle = kit::UserHand::lineOf(commands, current, commands.lineHeight() / 2);
    const ScreenPoint start = {middle.x - 10 + 3, middle.y};
    // The colour at the starting point is taken as the row's background, which holds as long as
    // the name has no ink there. Any other colour to its right counts as ink.
    const platform::desktop::Rgb background = desk.grab().pixel(start.x, start.y);
    // Five rows of 47 pixels are searched, from start.x + 1 to start.x + 47, and the search ends
    // at the first ink. One row alone could pass between the strokes of the letters.
    bool inked = false;
    for (int dy = -2; dy <= 2 && !inked; ++dy)
        for (int x = start.x + 1; x < start.x + kNearLeft && !inked; ++x)
            inked = desk.grab().pixel(x, middle.y + dy) != background;
    EXPECT_TRUE(inked) << "the name of the command is drawn far to the right";
}

TEST_F(ParameterArea, AValueIsANumberWithinItsBoundsOrACalculationInBrackets) {
    constexpr CommandNumber kFieldTest = 246;  // its field number takes 0 to 32000
    MethodEditorWindow& editor = lineOf(std::string(resourceText(TextId{2000 + kFieldTest})));
    ASSERT_EQ(editor.shownCommand(), kFieldTest);
    setText(editor, kFirstValue, "40000");
    leave(editor, kFirstValue);
    EXPECT_EQ(alerts.texts,
              std::vector<std::string>{"Type a number from 0 to 32000, or a calculation in square brackets."});
    // The missing closing bracket is supplied: "[total+1" is accepted without an alert and stored
    // as [total+1].
    setText(editor, kFirstValue, "[total+1");
    leave(editor, kFirstValue);
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(shownLine(editor, 2).find("[total+1]"), std::string::npos) << shownLine(editor, 2);
    clickLine(editor, kLineList, 1);
    clickLine(editor, kLineList, 2);
    EXPECT_EQ(std::string(editor.findChild(kFirstValue, false)->text()), "[total+1]") << "shown again as stored";
    // Here the parenthesis stays open whether or not the square bracket is closed, so the
    // calculation is refused and the alerts go from one to two.
    setText(editor, kFirstValue, "[(total");
    leave(editor, kFirstValue);
    EXPECT_EQ(alerts.texts.size(), 2u) << "a calculation that does not tokenise";
    // An empty field and a stored zero are the same value here, so the line is read back too: the
    // field shows nothing while the number parameter is 0.
    setText(editor, kFirstValue, "0");
    leave(editor, kFirstValue);
    EXPECT_EQ(std::string(editor.findChild(kFirstValue, false)->text()), "") << "zero shows as an empty field";
    EXPECT_EQ(storedLine(editor, 2).evaluateNumberParameter(editor.edited().lineScope()), 0);
}

/// A person clicks into the calculation of a line and types at the caret: the calculation takes the text.
TEST_F(ParameterArea, AClickIntoTheCalculationTakesWhatIsTyped) {
    MethodEditorWindow* editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    clickLine(*editor, kLineList, 2);
    desk.run();
    ASSERT_EQ(controlText(*editor, kCalculation), "step");
    clickControl(*editor, kCalculation);
    // The click leaves the caret wherever it landed in "step". End moves it behind the last
    // letter, so the result is step+1 and does not depend on the point clicked.
    desk.tap(0x23);  // End
    desk.type("+1");
    desk.run();
    EXPECT_EQ(controlText(*editor, kCalculation), "step+1");
}

TEST_F(ParameterArea, AValueFieldStandsAfterItsLabelAndReachesTheApplyButton) {
    MethodEditorWindow& editor = lineOf("calculate");
    const ScreenRect label = editor.findChild(kFirstValue + kLabelOffset, false)->rect();
    const ScreenRect value = editor.findChild(kFirstValue, false)->rect();
    const ScreenRect apply = editor.findChild(kApply, false)->rect();
    // Together the two checks allow a gap of 1 to 4 between label and value. The right edge is
    // exact: it ends 10 before the Apply button.
    EXPECT_GT(value.left, label.right);
    EXPECT_LE(value.left - label.right, 4);
    EXPECT_EQ(value.right, apply.left - 10);
}

TEST_F(ParameterArea, NoControlThatACommandShowsCoversAnother) {
    MethodEditorWindow& editor = lineOf("calculate");
    // The parameter controls have consecutive ids, while the labels lie outside that range and are
    // added one by one. A control added with an id outside both sets is not checked until it is
    // listed here.
    std::vector<int32_t> ids;
    for (int32_t id = kFirstParameter; id <= kLastParameter; ++id) ids.push_back(id);
    for (const int32_t label : {905, 906, 907, 916, 931, 937}) ids.push_back(label);
    constexpr CommandNumber kLastCommand = 509;
    // One editor is laid out again for each number, so this also catches a control that an earlier
    // command showed and a later one failed to hide.
    for (CommandNumber command = 1; command <= kLastCommand; ++command) {
        editor.layoutParameters(command, true);
        std::vector<std::pair<int32_t, ScreenRect>> shown;
        for (const int32_t id : ids)
            if (const ScreenObject* control = editor.findChild(id, false); control && control->isShown())
                shown.emplace_back(id, control->visibleRect());
        // Starting b after a compares each pair once and no control with itself.
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const ScreenRect& one = shown[a].second;
                const ScreenRect& other = shown[b].second;
                // Edges that touch do not count as covering: a control that ends at 100 and one
                // that starts at 100 pass, while a start at 99 fails if their heights overlap as
                // well.
                const bool meet = one.left < other.right && other.left < one.right && one.top < other.bottom &&
                                  other.top < one.bottom;
                EXPECT_FALSE(meet) << "command " << command << ": " << shown[a].first << " and " << shown[b].first;
            }
    }
}

TEST_F(ParameterArea, EveryCommandsLabelsAndCaptionsShowWhole) {
    MethodEditorWindow& editor = lineOf("calculate");
    constexpr CommandNumber kLastCommand = 509;
    for (CommandNumber command = 1; command <= kLastCommand; ++command) {
        editor.layoutParameters(command, true);
        for (const int32_t id : {905, 906, 907, 916, 931, 937}) {
            auto* label = dynamic_cast<TextField*>(editor.findChild(id, false));
            if (!label || !label->isShown() || label->text().empty()) continue;
            NativeDrawing* drawing = label->drawing();
            ASSERT_NE(drawing, nullptr);
            // Measured with the label's own font and style, since a bold or larger text needs more
            // room than its length suggests. The inset before the text is added below, as it takes
            // from the same content width.
            const int width =
                drawing->textWidth(label->text(), label->attributes().font, label->attributes().textStyle);
            EXPECT_LE(TextField::kTextInset + width, label->getContentRect().width())
                << "command " << command << ", label " << id << ": " << label->text();
        }
        // These controls draw a mark beside their caption, so the width needed comes from
        // markButtonWidth, which takes the box height along with the text and font. The whole
        // rectangle is the limit here, not a content rectangle.
        for (const int32_t id : {8, 9, 10, 11, 23, 24, 25, 26, 29, 30, 32, 33, 34, 35}) {
            ScreenObject* box = editor.findChild(id, false);
            if (!box || !box->isShown() || box->text().empty()) continue;
            const ScreenRect at = box->rect();
            EXPECT_LE(markButtonWidth(*box->drawing(), at.height(), box->text(), box->attributes().font, 0), at.width())
                << "command " << command << ", box " << id << ": " << box->text();
        }
    }
}

TEST_F(ParameterArea, AWidenedCalculationLabelLeavesTheCalculationMostOfItsPlace) {
    MethodEditorWindow& editor = lineOf("calculate");
    const ScreenObject* calculation = editor.findChild(editor_control::kCalculation, false);
    ASSERT_NE(calculation, nullptr);
    // Taken before the loop, because each layout may move the left edge of the calculation. It is
    // the width under "calculate" that the other commands are measured against.
    const int place = calculation->getRequestedRect().width();
    constexpr CommandNumber kLastCommand = 509;
    for (CommandNumber command = 1; command <= kLastCommand; ++command) {
        editor.layoutParameters(command, true);
        if (!calculation->isShown()) continue;
        // At least half the place must remain, and doubling avoids rounding: with a place of 301,
        // a width of 150 gives 300 and fails, while 151 gives 302 and passes.
        EXPECT_GE(2 * calculation->getRequestedRect().width(), place) << "command " << command;
    }
}

TEST_F(ParameterArea, TheSecondValueFieldStandsLevelWithItsLabel) {
    // Finds the lowest-numbered command before the external call that shows a second value and has
    // a name. The name is needed because lineOf reaches the command by typing it. Zero means none
    // was found.
    CommandNumber second = 0;
    for (CommandNumber n = 1; n < command::kExternalCall && second == 0; ++n)
        if (getCommandLayout(n).has(kSecondValue) && !resourceText(TextId{2000 + n}).empty()) second = n;
    ASSERT_NE(second, 0);
    MethodEditorWindow& editor = lineOf(std::string(resourceText(TextId{2000 + second})));
    ASSERT_EQ(editor.shownCommand(), second);
    EXPECT_EQ(editor.findChild(kSecondValue, false)->rect().top,
              editor.findChild(kSecondValue + kLabelOffset, false)->rect().top);
}

TEST_F(ParameterArea, KeysPressedWhileCapturingAreNamedInTheCalculation) {
    constexpr CommandNumber kKeyCommand = 403;  // its keys are captured through buttons 27 and 28
    MethodEditorWindow& editor = lineOf(std::string(resourceText(TextId{2000 + kKeyCommand})));
    ASSERT_EQ(editor.shownCommand(), kKeyCommand);
    EXPECT_TRUE(editor.findChild(kStopCapture, false)->isDisabled());
    clickControl(editor, kStartCapture);
    EXPECT_TRUE(editor.findChild(kStartCapture, false)->isDisabled());
    EXPECT_FALSE(editor.findChild(kStopCapture, false)->isDisabled());
    auto* calculation = editor.findChild(kCalculation, false);
    // Hands the key event straight to the calculation, so the test exercises the field's own
    // handling of keys, whichever control has the focus.
    const auto press = [&](KeyCode key) {
        AppEvent event(AppEventCode::Key, nullptr, {}, key);
        EventSlot slot;
        calculation->processEvent(event, slot);
    };
    press(makeCharKeyCode('A'));
    press(makeVirtualKeyCode(KeyNumber::F1));
    const std::string named(calculation->text());
    // While capturing, the names are set apart by blanks. A gives "A", then F1 adds a blank and
    // its name, so the first blank is at index 1 and the text starts with "A ".
    EXPECT_EQ(named.find(' '), 1u) << named;  // the second name after a blank
    EXPECT_EQ(named.rfind("A ", 0), 0u) << named;
    clickControl(editor, kStopCapture);
    EXPECT_FALSE(editor.findChild(kStartCapture, false)->isDisabled());
    // With capturing stopped, B is added directly behind the earlier text. Were it still named as
    // a key, a blank would come before it.
    press(makeCharKeyCode('B'));
    EXPECT_EQ(std::string(calculation->text()), named + "B") << "a key types its character again";
}

TEST_F(ParameterArea, TheHelpOfAControlIsTheTopicOfItsLabel) {
    // Notes each key it is asked for and answers them all with the same text, so two requests can
    // be compared by key without knowing how a key is built.
    struct NotedKeys : HelpTextSource {
        std::optional<std::string> find(std::string_view key) override {
            keys.emplace_back(key);
            return std::string("help");
        }
        std::vector<std::string> keys;
    } source;
    HelpManager& help = HelpManager::instance();
    help.setTextSource(&source);
    MethodEditorWindow& editor = lineOf("calculate");
    // Opening the editor may already have asked for help, so those keys are dropped. What is noted
    // from here on comes from the mouse moving over the calculation.
    source.keys.clear();
    editor.findChild(kCalculation, false)->mouseOver({}, {});
    ASSERT_FALSE(source.keys.empty());
    const std::string asked = source.keys.back();
    (void)help.helpTextOf(HelpKind::Help, 2601, 0, 0, {});  // the topic of the label "Calculation"
    EXPECT_EQ(asked, source.keys.back());
    help.setTextSource(nullptr);
    help.reset();
}

TEST_F(ParameterArea, TheChoiceListsFollowTheLineTheyShow) {
    MethodEditorWindow& editor = lineOf("do method");
    setText(editor, kCalculation, "Actions/1");
    leave(editor, kCalculation);
    // Leaving the line and returning makes the picker take its choice from the stored Actions/1,
    // not from what was typed.
    clickLine(editor, kLineList, 1);
    clickLine(editor, kLineList, 2);
    auto* picker = dynamic_cast<MethodPickerList*>(editor.findChild(kMethodPicker, false));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->chosen(), nullptr);
    EXPECT_EQ(picker->chosen()->classNumber, classNumber("Actions"));
    EXPECT_EQ(picker->chosen()->method, 1);

    constexpr CommandNumber kUseFeature = 139;  // list 18: Current, All, None
    MethodEditorWindow& feature = lineOf(std::string(resourceText(TextId{2000 + kUseFeature})));
    ASSERT_EQ(feature.shownCommand(), kUseFeature);
    ListField& keywords = field(feature, 18);
    ASSERT_EQ(keywords.lineCount(), 3);
    EXPECT_EQ(keywords.lineText(2), "All");
    keywords.setCurrentLine(2);
    clickControl(feature, 18);
    EXPECT_EQ(std::string(feature.findChild(kCalculation, false)->text()), "All");
    clickLine(feature, kLineList, 1);
    keywords.setCurrentLine(3);
    clickLine(feature, kLineList, 2);
    EXPECT_EQ(keywords.currentLine(), 2) << "the keyword of the line";
}

TEST_F(ParameterArea, TheZoomWindowEditsTheCalculationAndASecondZoomClosesIt) {
    MethodEditorWindow* editor = nullptr;
    ParameterZoomWindow* zoom = zoomOnSecondLine(editor);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->zoomedText(), "step");
    typeInto(*zoom, ParameterZoomWindow::kZoomField, "step*2");
    // The same command that opened the zoom window closes it, and its text goes back into the line
    // on the way: no Tab or other key delivers step*2.
    EXPECT_TRUE(editor->runCommand(editor_command::kZoom));
    desk.run();
    EXPECT_EQ(shown<ParameterZoomWindow>(ParameterZoomWindow::kWindowId), nullptr);
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step*2");
}

TEST_F(ParameterArea, TheZoomWindowGivesBackItsTextAndGoesWhenItsEditorCloses) {
    MethodEditorWindow* editor = nullptr;
    ParameterZoomWindow* zoom = zoomOnSecondLine(editor);
    ASSERT_NE(zoom, nullptr);
    typeInto(*zoom, ParameterZoomWindow::kZoomField, "step*3");
    // The editor goes while the zoom window still holds unsaved text. That text has to reach the
    // line before the method is stored, which is why the check opens a new editor and reads the
    // line from there.
    editor->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_EQ(shown<ParameterZoomWindow>(ParameterZoomWindow::kWindowId), nullptr);
    editor = openEditor("Orders", 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(shownLine(*editor, 2), "Calculate total as step*3");
}

TEST_F(ParameterArea, TheZoomWindowHoldsUpNoWaitThatWasQueuedBeforeAnyWindow) {
    ASSERT_EQ(lastWindowSerial(), 0U) << "the wait is to be made before the first window";
    // A wait at the head that never ends keeps the one behind it queued.
    const bool never = false;
    methodQueue().postBack(std::make_unique<WaitEvent>(WaitEvent::Condition::FlagSet, &never));
    methodQueue().postBack(std::make_unique<WaitEvent>(WaitEvent::Condition::WindowSerialChanged));
    // Refers to the second event, which the queue owns, so it can be used as long as the event
    // stays queued. Its readiness is asked directly, as the wait ahead of it keeps its flag false
    // and holds it in place.
    const Event& wait = *methodQueue().first()->next();
    MethodEditorWindow* editor = nullptr;
    ASSERT_NE(zoomOnSecondLine(editor), nullptr);
    EXPECT_TRUE(wait.ready());
    methodQueue().clear();
}

/// Two open libraries, named as the application names them.
class TwoLibraries : public ApplicationLayer {
public:
    std::vector<Library*> openLibraries() override { return libraries; }
    // The first library is SHOP and every other one is STOCK. With a third library open, its class
    // Bins is therefore titled STOCK.Bins as well.
    std::string libraryName(const Library* library) override { return library == libraries.front() ? "SHOP" : "STOCK"; }
    Library* defaultLibrary() override { return libraries.front(); }
    // Pointers to libraries that the tests own. The order matters, because the first is the
    // current library, and the list must be filled before a name or the default is asked for, as
    // front() needs an element.
    std::vector<Library*> libraries;
};

TEST_F(ParameterArea, AClassOfALibraryOtherThanTheCurrentIsTitledWithItsLibrary) {
    LibraryFile stock{client};
    ASSERT_EQ(stock.open((folder / "Stock.df1").native(), {}, {.create = true}), DataFileError::None);
    test::buildLibraryText(stock, "class 2 Tools\n    method 1 1 Run\n        Quit method\n");
    TwoLibraries application;
    application.libraries = {&library, &stock};
    Service<ApplicationLayer>::Scope applicationScope(application);
    EXPECT_EQ(openMethodEditor(stock, stock.findClass("Tools", {})->number, 1), 0);
    desk.run();
    MethodEditorWindow* editor = MethodEditorWindow::findFor(stock, stock.findClass("Tools", {})->number);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nativeWindow()->getTitle(), "Methods of STOCK.Tools");
    EXPECT_EQ(openEditor("Orders", 1)->nativeWindow()->getTitle(), "Methods of Orders");
    // The editors show classes of both libraries, so the windows are closed before the library
    // they read from.
    closeAll();
    (void)stock.close();
}

TEST_F(ParameterArea, AMethodOfAnotherLibraryIsChosenInTheMethodPicker) {
    LibraryFile stock{client};
    ASSERT_EQ(stock.open((folder / "Stock.df1").native(), {}, {.create = true}), DataFileError::None);
    test::buildLibraryText(stock, "class 5 Tools\n    method 1 1 Run\n        Quit method\n");
    TwoLibraries application;
    application.libraries = {&library, &stock};
    Service<ApplicationLayer>::Scope applicationScope(application);
    MethodEditorWindow& editor = lineOf("do method");
    auto* picker = dynamic_cast<MethodPickerList*>(editor.findChild(kMethodPicker, false));
    ASSERT_NE(picker, nullptr);
    std::vector<std::string> lines;
    for (int32_t line = 1; line <= picker->lineCount(); ++line) lines.push_back(picker->lineText(line));
    const std::vector<std::string> expected = {"Orders...",     "     1   First", "     2   Second", "Actions...",
                                               "     1   Open", "STOCK.Tools...", "     1   Run"};
    // The built-in menus can follow the classes, so the list may be longer. The check on size
    // comes first because the next comparison takes seven lines without looking.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), expected);
    // Typed keys find the entry, and what they found is delivered as a click delivers it.
    setCurrentField(picker);
    desk.type(" ");
    desk.run();
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), "") << "a blank names no entry";
    // The picker matches the method's number and letters of its name in either case, and the wider
    // spacing of the line does not matter: "1 ru" finds "     1   Run". The entry is delivered at
    // once, into the calculation and the stored line.
    desk.type("1 ru");
    desk.run();
    EXPECT_EQ(picker->lineText(picker->currentLine()), "     1   Run");
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), "STOCK.Tools/1");
    EXPECT_NE(shownLine(editor, 2).find("STOCK.Tools/1"), std::string::npos) << "stored: " << shownLine(editor, 2);
    constexpr int kBackspaceKey = 0x08;
    // Taking back the u leaves "1 r", and the first line with that number and letter is First,
    // ahead of Run.
    desk.tap(kBackspaceKey, '\b');
    desk.run();
    EXPECT_EQ(picker->lineText(picker->currentLine()), "     1   First") << "\"1 r\" finds the first line again";
    desk.type("x");
    desk.run();
    EXPECT_EQ(picker->lineText(picker->currentLine()), "     1   First") << "a name that finds nothing moves nothing";

    constexpr int kReturnKey = 0x0D;
    picker->setCurrentLine(6);
    ASSERT_EQ(picker->lineText(6), "STOCK.Tools...");
    desk.tap(kReturnKey, '\r');
    desk.run();
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), "STOCK.Tools") << "Return delivers a class";
    desk.type("1 o");
    desk.run();
    EXPECT_EQ(std::string(editor.findChild(kCalculation, false)->text()), "Actions/1")
        << "a name typed on another line starts again";
    closeAll();
    (void)stock.close();
}

TEST_F(ParameterArea, ThePickersForgetALibraryThatCloses) {
    LibraryFile stock{client}, depot{client};
    ASSERT_EQ(stock.open((folder / "Stock.df1").native(), {}, {.create = true}), DataFileError::None);
    ASSERT_EQ(depot.open((folder / "Depot.df1").native(), {}, {.create = true}), DataFileError::None);
    // Tools and Bins are of the class kind that the class picker lists for the command below. Kit
    // is of the other kind and has a method, so it turns up in the method picker instead.
    test::buildLibraryText(stock, "class 2 Tools\nclass 5 Kit\n    method 1 1 Run\n        Quit method\n");
    test::buildLibraryText(depot, "class 2 Bins\n");
    TwoLibraries application;
    application.libraries = {&library, &stock, &depot};
    Service<ApplicationLayer>::Scope applicationScope(application);
    const auto linesOf = [](const ListField& list) {
        std::vector<std::string> lines;
        for (int32_t line = 1; line <= list.lineCount(); ++line) lines.push_back(list.lineText(line));
        return lines;
    };
    // As the closing of a library tells every window once the library is no longer open.
    const auto close = [&](LibraryFile& closed) {
        // The library leaves the application's list before the windows are told, because they fill
        // their pickers from that list and would otherwise find the closed library again.
        std::erase(application.libraries, &closed);
        (void)closed.close();
        // The pickers must refresh on this message alone: nothing is clicked or laid out between
        // it and the checks.
        broadcastToWindows(28, 0, 0);
    };
    constexpr CommandNumber kWindowCommand = 185;
    MethodEditorWindow& editor = lineOf(std::string(resourceText(TextId{2000 + kWindowCommand})));
    ListField& classes = field(editor, kClassChoice);
    ASSERT_EQ(linesOf(classes), (std::vector<std::string>{"Orders", "STOCK.Tools", "STOCK.Bins"}));
    classes.setCurrentLine(2);
    close(depot);
    EXPECT_EQ(linesOf(classes), (std::vector<std::string>{"Orders", "STOCK.Tools"}));
    EXPECT_EQ(classes.currentLine(), 2) << "the chosen class stays chosen";

    ASSERT_TRUE(editor.typeAheadCommand("do method"));
    auto* picker = dynamic_cast<MethodPickerList*>(editor.findChild(kMethodPicker, false));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->findLineByText("STOCK.Kit..."), 0);
    // The choice belongs to the library that stays open, so closing the other one has to refill
    // the list around it and leave it current.
    picker->select(&library, classNumber("Actions"), 1);
    ASSERT_EQ(picker->lineText(picker->currentLine()), "     1   Open");
    close(stock);
    for (const std::string& line : linesOf(*picker)) EXPECT_FALSE(line.starts_with("STOCK")) << line;
    EXPECT_EQ(picker->lineText(picker->currentLine()), "     1   Open");
    closeAll();
}

}  // namespace
}  // namespace pardo
