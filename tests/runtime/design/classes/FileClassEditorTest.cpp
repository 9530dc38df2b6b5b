/*
 * Opens the editor of a file class on an offscreen desk, works it with simulated clicks, keys and
 * menu commands, and checks what reached the library. Each test starts from a library built from
 * text and saved, with the editor of Things already open. Input goes through the hand to the
 * controls, or straight to the editor as a command. Results are then read back through a fresh
 * view of the class, so a check on stored data does not depend on what the editor shows. Alerts
 * are collected instead of shown, and a test must type an accepted value after a refusal, because
 * a refused field keeps the focus.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../support/UserHand.h"
#include "ClassTextFixture.h"
#include "ScriptedAlerts.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/typechoices/TypeChoices.h"
#include "runtime/design/classes/ClassEditorOpening.h"
#include "runtime/design/classes/fileclass/FileClassDialogs.h"
#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/design/classes/fileclass/FileClassLines.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/scrolling/ScrollBar.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using namespace file_class_control;

using namespace design_test;

// Stands in for the desktop service and counts its beeps, so that a test can tell a command that
// was turned down from one that ran silently.
class CountingDesktop : public kit::KitDesktop {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

/// The editor of Things open on the offscreen desk, driven by the actions that its controls report.
class FileClassEditing : public design_test::ClassTextFixture {
protected:
    // The base has already built and saved the library, and the members below, services included,
    // exist before this body runs, so the editor opens with all of them in place. The checks are
    // EXPECT because a fatal assertion cannot be used in a constructor.
    explicit FileClassEditing(const std::string& text = design_test::kThingsText) : ClassTextFixture(text) {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerClassEditorOpening();
        EXPECT_TRUE(openClassByCode({&library, things}, FileClassEditor::kOpenCode, -1));
        desk.run();
    }
    ~FileClassEditing() override {
        NativeWindow* cursor = nullptr;
        // The windows are gathered first and closed afterwards, so the walk never has to go on
        // from a window that has just been closed. All this runs before the members are destroyed
        // and before the base closes the library that the editors work on.
        std::vector<NativeWindow*> open;
        while (nextWindow(cursor)) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(false);
        desk.run();
    }

    // Looked up anew on each call, so a test may close the editor and open another without holding
    // a stale pointer.
    FileClassEditor* editor() { return FileClassEditor::findFor(library, things); }
    template <class Field>
    Field& controlOf(BuiltInWindow& window, int32_t id) {
        // The id must exist in the window, since the result is dereferenced unchecked. A control
        // of another class throws std::bad_cast, which fails the test at the lookup.
        return dynamic_cast<Field&>(*window.findChild(id, true));
    }
    /// Types into a field of the editor and leaves it with Tab.
    void enter(int32_t id, std::string_view text) { hand.enter(*editor(), id, text); }
    /// Clicks a button, a box or a radio button.
    void press(BuiltInWindow& window, int32_t id) { hand.click(window, id); }
    void press(int32_t id) { press(*editor(), id); }
    void choose(int32_t id, int32_t choice) { hand.choose(*editor(), id, choice); }
    void selectField(int line) { hand.clickLine(controlOf<ListField>(*editor(), kFieldList), line); }
    void selectIndexLine(int line) { hand.clickLine(controlOf<ListField>(*editor(), kIndexList), line); }
    std::string fieldLine(int line) { return controlOf<DefinitionLinesField>(*editor(), kFieldList).shownLine(line); }
    std::string indexLine(int line) { return controlOf<DefinitionLinesField>(*editor(), kIndexList).shownLine(line); }
    bool checked(int32_t id) { return fieldCheckState().isChecked(*editor()->findChild(id, true)); }
    // Reads from the library and not from the controls, so it shows what has been stored. Text
    // typed but not yet left does not appear here.
    FieldType typeOf(int field) {
        ClassDefinitions definitions = view();
        EXPECT_TRUE(definitions.select(field));
        return definitions.getType();
    }
    std::string nameOf(int field) {
        ClassDefinitions definitions = view();
        EXPECT_TRUE(definitions.select(field));
        return definitions.getName(true);
    }
    /// The shown text of the alerts since the last look.
    std::vector<std::string> takeAlerts() { return std::exchange(alerts.texts, {}); }
    // Builds the expected alert from the same resource text as the program, so the tests hold
    // numbers and no wording. A filling goes into the text's placeholder; without one the text is
    // taken as it stands.
    std::string messageOf(int number, std::string_view filling = {}) {
        return filling.empty() ? std::string(resourceText(TextId{number}))
                               : std::string(fillText(TextId{number}, filling).view());
    }
    // Writes a picture only when the environment variable names a folder. The result of saving is
    // dropped on purpose, so a picture that cannot be written fails no test.
    void shoot(std::string_view name) {
        if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
            (void)desk.grab().savePng(std::string(shots) + "/" + std::string(name) + ".png");
    }

    DropDownField& typeList() { return controlOf<DropDownField>(*editor(), kType); }
    ScreenPoint inMain(ScreenPoint point) { return editor()->nativeWindow()->toMainClient(point); }
    /// Drops the type list with a press on its face; the face, as it was folded.
    ScreenRect dropTypes() {
        // Taken before the click, because the visible rectangle grows once the list drops and the
        // folded face can then no longer be read from it.
        const ScreenRect face = typeList().visibleRect();
        hand.clickAt(inMain({face.left + kit::UserHand::kIntoLine, (face.top + face.bottom) / 2}));
        EXPECT_TRUE(typeList().isDropped());
        return face;
    }
    /// Where the dropped type list's lines lie in the editor, below the face or above it.
    ScreenRect droppedLines(const ScreenRect& face) {
        const ScreenRect shown = typeList().visibleRect();
        // A list that opened upwards has its top above the face, so its lines start at that top.
        // Otherwise they start where the face ends. With a face from 300 to 320, a shown top of
        // 168 gives 168 and a shown top of 300 gives 320.
        const int top = shown.top < face.top ? shown.top : face.bottom;
        return {shown.left, top, shown.right, top + DropDownField::kDroppedLines * typeList().lineHeight()};
    }
    /// Presses the middle of the dropped line that shows the choice.
    void pressTypeLine(const ScreenRect& lines, int32_t choice) {
        const int intoLines = (choice - typeList().firstShownChoice()) * typeList().lineHeight();
        hand.clickAt(
            inMain({lines.left + kit::UserHand::kIntoLine, lines.top + intoLines + typeList().lineHeight() / 2}));
    }
    /// Presses the dropped list's scroll bar `down` from its top, or up from its bottom when negative.
    void pressTypeBar(const ScreenRect& lines, int down) {
        // Zero counts as the top. With lines from 320 to 448, 5 presses at 325 and -5 at 443.
        const int y = down >= 0 ? lines.top + down : lines.bottom + down;
        hand.clickAt(inMain({lines.right - ScrollBar::kThickness / 2, y}));
    }
    /// A type below the lines that the list drops: the scroll bar's lower arrow brings it into view, line by line,
    /// and a press on its line picks it.
    void chooseBelowTheDroppedLines(int16_t type) {
        const ScreenRect lines = droppedLines(dropTypes());
        // Stops as soon as the type stands on the last line. With eight lines and type 10, the
        // first shown choice goes 1, 2, 3, and 10 >= 3 + 8 no longer holds. The assertion inside
        // also ends the loop if a press scrolls nothing, which would otherwise repeat forever.
        while (type >= typeList().firstShownChoice() + DropDownField::kDroppedLines) {
            const int32_t first = typeList().firstShownChoice();
            pressTypeBar(lines, -kOnArrow);
            ASSERT_EQ(typeList().firstShownChoice(), first + 1) << "the arrow did not scroll the lines";
        }
        pressTypeLine(lines, type);
        EXPECT_EQ(typeList().currentChoice(), type);
    }
    /// How far into an arrow of the scroll bar a press lands.
    static constexpr int kOnArrow = ScrollBar::kArrowLength / 2;

    // The order of these members matters. The hand works on the desk, and each scope follows the
    // object it is given, so on destruction the scope goes first and no service is left pointing
    // at a dead object.
    kit::Desk desk{1000, 800, kit::Desk::Road::Desktop};
    kit::UserHand hand{desk};
    CountingDesktop beeps;
    Service<Desktop>::Scope beepScope{beeps};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
    ScriptedAlerts alerts;
    Service<AlertPresenter>::Scope alertScope{alerts};
};

TEST_F(FileClassEditing, ShowsFourHundredSlotsAndTheIndexesOfTheClass) {
    // Fatal, because every later line dereferences the editor.
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->nativeWindow()->getTitle(), "File Class Things");
    EXPECT_EQ(controlOf<ListField>(*editor(), kFieldList).lineCount(), FileClassEditor::kSlotCount);
    // The cells follow the headings checked below: the length 10 stands under Subtype, and the
    // closing tab leaves Description empty. A free slot, such as 7, shows its number and no tabs
    // at all.
    EXPECT_EQ(fieldLine(1), "1\tcode\tCharacter\t10\tYes\t1-31\t");
    EXPECT_EQ(fieldLine(3).substr(0, 15), "3\tamount\tNumber");
    EXPECT_EQ(fieldLine(7), "7");
    EXPECT_EQ(controlOf<HeadedListField>(*editor(), kFieldList).heading(),
              (std::vector<std::string>{"No.", "Name", "Type", "Subtype", "Empty", "Mask", "Description"}));
    EXPECT_EQ(fieldLine(400), "400");
    EXPECT_EQ(controlOf<ListField>(*editor(), kIndexList).lineCount(), 1);
    // The index made by the word "indexed" has no name, so its line begins with the tab that ends
    // the empty first cell.
    EXPECT_EQ(indexLine(1), "\tNo\tYes\tcode");
    EXPECT_EQ(editor()->currentDefinition(), 1);
    EXPECT_EQ(editor()->findChild(kName)->text(), "code");
    EXPECT_TRUE(checked(kIndexed));
    shoot("fileclass-editor");
}

/// Standard placements that give a place and no size, as they do while the main window has none yet.
class PlaceWithoutSize final : public WindowSystemHooks {
public:
    // Answers true, so the placement counts as given, yet right equals left and bottom equals top:
    // the width and height are both 0.
    bool standardPlacement(int /*code*/, ScreenRect& rect, bool& cascade) const override {
        constexpr ScreenPoint kPlace{18, 25};
        rect = {kPlace.x, kPlace.y, kPlace.x, kPlace.y};
        cascade = false;
        return true;
    }
};

TEST_F(FileClassEditing, APlacementWithoutASizeLeavesTheEditorTheSizeOfItsTemplate) {
    // The fixture has already opened an editor without these placements. It has to be gone before
    // the hook is installed and the class is opened again, or the new placement would not be put
    // to the test.
    editor()->nativeWindow()->closeWindow(false);
    desk.run();
    PlaceWithoutSize placements;
    Service<WindowSystemHooks>::Scope placementsScope(placements);
    ASSERT_TRUE(openClassByCode({&library, things}, FileClassEditor::kOpenCode, -1));
    desk.run();
    ASSERT_NE(editor(), nullptr);
    int width = 0;
    int height = 0;
    editor()->minimumSize(width, height);
    // Without this a minimum of 0 would let the comparisons below pass for a window of no size.
    ASSERT_GT(width, 0);
    // The frame rectangle of a native window is that of its client area.
    const ScreenRect placed = editor()->nativeWindow()->getFrameRect();
    EXPECT_GE(placed.width(), width) << "every control of the editor can be seen";
    EXPECT_GE(placed.height(), height);
}

TEST_F(FileClassEditing, NamesAreCheckedBeforeTheyAreStored) {
    // Slot 7 is the first free one after the six fields of Things, so an empty stored name shows
    // that a refusal wrote nothing.
    selectField(7);
    struct Case {
        std::string_view typed;
        int refusal;
    };
    // One message covers a leading digit and a character that names may not hold; the other covers
    // a name already taken, here by field 2.
    const Case refused[] = {{"1st", 1546}, {"a-b", 1546}, {"name", 1547}};
    for (const Case& c : refused) {
        enter(kName, c.typed);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(c.refusal)}) << c.typed;
        EXPECT_EQ(nameOf(7), "") << c.typed;
    }
    enter(kName, "new field");
    EXPECT_TRUE(takeAlerts().empty());
    // The blank is not refused but stored as an underscore.
    EXPECT_EQ(nameOf(7), "new_field");
    EXPECT_EQ(fieldLine(7).substr(0, 12), "7\tnew_field\t");

    // Emptying the name makes the slot free again; saving drops the free slots at the end.
    selectField(400);
    enter(kName, "last");
    // The count is the number of the highest slot in use, not of the named fields: naming slot 400
    // takes in the free slots from 8 to 399 as well.
    EXPECT_EQ(view().count(), 400);
    enter(kName, "");
    editor()->runCommand(file_class_command::kSave);
    EXPECT_EQ(view().count(), 7);
}

TEST_F(FileClassEditing, WhatIsTypedIsStoredWhenAClickLeavesItAndTabLeavesTheTypeList) {
    // A name and a description left with a click on another of the editor's controls count as one left with Tab.
    selectField(7);
    hand.typeOver(*editor(), kName, "price");
    // The click on the type list is what makes the editor store "price"; typeOver by itself leaves
    // the text in the field, not yet stored.
    choose(kType, type_choice::kDate);
    EXPECT_EQ(nameOf(7), "price");
    EXPECT_EQ(typeOf(7).type.type, DataType::Date);
    hand.typeOver(*editor(), kName, "cost");
    selectField(9);
    EXPECT_EQ(nameOf(7), "cost");
    selectField(7);
    hand.typeOver(*editor(), kDescription, "What it costs");
    selectField(8);
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(7));
    EXPECT_EQ(definitions.getDescription(true), "What it costs");
    EXPECT_EQ(fieldLine(7).substr(0, 7), "7\tcost\t");

    // A name refused as the click leaves it is told of once and keeps the focus.
    selectField(7);
    hand.typeOver(*editor(), kName, "1st");
    hand.click(*editor(), kDescription);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(1546)});
    EXPECT_EQ(currentField(), editor()->findChild(kName, true));
    EXPECT_EQ(nameOf(7), "cost");
    // An accepted name has to be back before the next click, or that click would be refused too.
    // The field's own stored name does not count as a duplicate.
    hand.typeOver(*editor(), kName, "cost");

    // Keys typed on the type list pick no type of their own: the field keeps the one chosen.
    selectField(kAmount);
    // The same name is typed over itself only to put the focus in the name field, from where Tab
    // leads to the type list.
    hand.typeOver(*editor(), kName, "amount");
    hand.tab();
    ASSERT_EQ(currentField(), editor()->findChild(kType, true));
    hand.type("x");
    hand.tab();
    EXPECT_EQ(typeOf(kAmount).type.type, DataType::Number);

    // Tab on the type list goes on to the next field, as on any other.
    selectField(7);
    choose(kType, type_choice::kNumber);
    ASSERT_EQ(currentField(), editor()->findChild(kType, true));
    hand.tab();
    EXPECT_NE(currentField(), editor()->findChild(kType, true));
}

TEST_F(FileClassEditing, TheIndexedBoxFollowsTheNameKeyByKey) {
    selectField(7);
    const ScreenObject& indexed = *editor()->findChild(kIndexed, true);
    ASSERT_TRUE(indexed.isDisabled()) << "a slot without a name has no index";
    // typeOver does not leave the field, so nothing is stored and the box can only be reacting to
    // the text as it changes.
    hand.typeOver(*editor(), kName, "n");
    EXPECT_FALSE(indexed.isDisabled()) << "the first letter of a name, not yet stored, lets the field be indexed";
    hand.typeOver(*editor(), kName, "");
    EXPECT_TRUE(indexed.isDisabled());
}

TEST_F(FileClassEditing, TheTypeListDropsAboveItsFaceWhereTheWindowHasNoRoomBelowAndAPressPicksTheLine) {
    auto& types = controlOf<DropDownField>(*editor(), kType);
    const ScreenRect face = types.visibleRect();
    ASSERT_GT(face.bottom + DropDownField::kDroppedLines * types.lineHeight(), editor()->getContentRect().bottom)
        << "the lines would not fit below the type list";
    const int frame = face.height() - types.getContentRect().height();
    hand.clickAt(editor()->nativeWindow()->toMainClient({face.left + kit::UserHand::kIntoLine, face.top + 2}));
    ASSERT_TRUE(types.isDropped());
    const ScreenRect dropped = types.visibleRect();
    EXPECT_EQ(dropped.bottom, face.bottom) << "the face stays where it was";
    EXPECT_EQ(dropped.top, face.top - DropDownField::kDroppedLines * types.lineHeight() - frame)
        << "room for eight whole lines inside the frame";
    // Choices count from 1, so the line of choice n starts n - 1 lines down. Half a line is added
    // to press its middle, which leaves room for the few pixels of frame that this sum leaves out.
    const int pictureLine = face.top - DropDownField::kDroppedLines * types.lineHeight() +
                            (type_choice::kPicture - 1) * types.lineHeight() + types.lineHeight() / 2;
    hand.clickAt(editor()->nativeWindow()->toMainClient({face.left + kit::UserHand::kIntoLine, pictureLine}));
    EXPECT_FALSE(types.isDropped());
    EXPECT_EQ(typeOf(kCode).type.type, DataType::Picture);
    EXPECT_EQ(types.visibleRect(), face) << "folded, the field is its face again";
}

TEST_F(FileClassEditing, TheTypeListsScrollBarReachesTheTypesBelowItsLinesAndPicksNothing) {
    DropDownField& types = typeList();
    ASSERT_GT(types.choiceCount(), DropDownField::kDroppedLines);
    const int32_t character = types.currentChoice();
    ASSERT_EQ(character, type_choice::kCharacter);
    const ScreenRect lines = droppedLines(dropTypes());
    EXPECT_EQ(types.firstShownChoice(), 1);
    shoot("type-list-scroll-bar");
    // The lowest scroll position shows the last type on the last line.
    const int32_t lastFirst = types.choiceCount() - DropDownField::kDroppedLines + 1;
    const struct {
        int down;  ///< from the bar's top; negative from its bottom
        int32_t first;
        const char* part;
    } presses[] = {
        {-kOnArrow, 2, "the lower arrow"},
        {kOnArrow, 1, "the upper arrow"},
        {-ScrollBar::kArrowLength - 2, lastFirst, "the track below the thumb"},
        {kOnArrow, lastFirst - 1, "the upper arrow"},
    };
    // The rows depend on each other, as each expected position starts from where the press before
    // left the list. The third lands two pixels above the lower arrow, in the track, and takes the
    // list from 1 to its end.
    for (const auto& press : presses) {
        pressTypeBar(lines, press.down);
        EXPECT_EQ(types.firstShownChoice(), press.first) << press.part;
        EXPECT_TRUE(types.isDropped()) << press.part;
        EXPECT_EQ(types.currentChoice(), character) << press.part << " picked nothing";
    }
    EXPECT_EQ(typeOf(kCode).type.type, DataType::Character);
    // The presses left the list one short of its end, so the line for this type is in view and can
    // be pressed without more scrolling.
    pressTypeLine(lines, type_choice::kBinary);
    EXPECT_FALSE(types.isDropped());
    EXPECT_EQ(typeOf(kCode).type.type, DataType::Binary);

    // Dropped again, the list shows the type on its last line; the arrows keep the lit type in view.
    dropTypes();
    // The picked type comes last among the dropped lines: for a choice 9 and eight lines the first
    // shown would be 9 - 8 + 1 = 2.
    EXPECT_EQ(types.firstShownChoice(), type_choice::kBinary - DropDownField::kDroppedLines + 1);
    // Down only lights the next type and scrolls it into view; it is stored when Return accepts
    // it.
    hand.tap(VirtualKey::Down);
    EXPECT_EQ(types.firstShownChoice(), type_choice::kObject - DropDownField::kDroppedLines + 1);
    hand.accept();
    EXPECT_EQ(typeOf(kCode).type.type, DataType::Object);
}

TEST_F(FileClassEditing, LengthsAndTypesKeepTheIndexesInStep) {
    selectField(kNameField);
    // Too long and negative are refused with the same message, so the two entries together leave
    // two equal alerts. The stored length stays 100, and typing 100 afterwards frees the focus.
    enter(kLength, "10000001");
    enter(kLength, "-1");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>(2, messageOf(3001))));
    EXPECT_EQ(typeOf(kNameField).type.length, 100);
    enter(kLength, "100");

    // A key length of 12 and a length of 10.
    press(kIndexed);
    ASSERT_TRUE(typeOf(kNameField).indexed);
    {
        ClassDefinitions definitions = view();
        ASSERT_TRUE(definitions.select(kNameField));
        FieldType type = definitions.getType();
        // Set through the library and not in the editor, to prepare a key length that the shorter
        // field below can no longer hold.
        type.keyLength = 12;
        definitions.setType(type);
    }
    enter(kLength, "10");
    EXPECT_EQ(typeOf(kNameField).type.length, 10);
    // A key of 12 characters does not fit a field of 10, so shortening the field resets the key
    // length to 0 instead of cutting it to 10.
    EXPECT_EQ(typeOf(kNameField).keyLength, 0);

    // An indexed field that becomes a picture loses its index; a sequence always has one.
    selectField(kCode);
    choose(kType, type_choice::kPicture);
    EXPECT_EQ(typeOf(kCode).type.type, DataType::Picture);
    EXPECT_FALSE(typeOf(kCode).indexed);
    EXPECT_FALSE(checked(kIndexed));
    selectField(kAmount);
    choose(kType, type_choice::kSequence);
    EXPECT_TRUE(typeOf(kAmount).indexed);
    EXPECT_TRUE(checked(kOptionSet));
    // The box is checked and locked, so the user cannot take the option away from a sequence.
    EXPECT_TRUE(editor()->findChild(kOptionSet)->isDisabled());

    // Number subtypes.
    selectField(kMade);
    choose(kType, type_choice::kNumber);
    choose(kSubtype, 13);
    EXPECT_EQ(typeOf(kMade).type.type, DataType::Number);
    // The position in the subtype list is not the stored subtype: the thirteenth choice is stored
    // as 8.
    EXPECT_EQ(typeOf(kMade).type.subtype, 8);
}

TEST_F(FileClassEditing, OptionsAndTheNextFieldCommand) {
    selectField(kNameField);
    press(kOptionSet);
    press(kSecondOption);
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(kNameField));
    EXPECT_TRUE(definitions.getFieldOptions().first);
    EXPECT_EQ(fieldLine(kNameField).find("\tNo\t") != std::string::npos, true);

    // The editor takes the command with the menu's item base added, as here, and also bare, as
    // below.
    editor()->runCommand(file_class_command::kItemBase + file_class_command::kNextField);
    EXPECT_EQ(editor()->currentDefinition(), kAmount);
    selectField(400);
    editor()->runCommand(file_class_command::kNextField);
    EXPECT_EQ(editor()->currentDefinition(), 400);
    // There is no field after slot 400, so the command stays there and beeps. A count of exactly 1
    // also shows that the move from field 2 to field 3 made no sound.
    EXPECT_EQ(beeps.beeps, 1);
}

TEST_F(FileClassEditing, ItsMenuStandsOnTheBarWhileItIsInFrontAndItsItemsReachIt) {
    MenuLayer menuLayer;
    constexpr int32_t kEditorMenu = 300;
    MenuRef menu;
    ASSERT_TRUE(menu.find(kEditorMenu));
    EXPECT_NE(menu.installKey(), 0);
    selectField(kNameField);
    // Next Field is the third item that can be chosen: the keys wait for the menu that opens from the bar.
    constexpr int kVirtualDown = 0x28, kVirtualReturn = 0x0D, kNextFieldItem = 3;
    // The loop runs for n = 1 and 2, so two Downs lead from the first choosable item to the third,
    // and Return picks it. The keys have to be queued before the bar is tracked, because the
    // tracking call returns only after a choice.
    for (int n = 1; n < kNextFieldItem; ++n) desk.tap(kVirtualDown);
    desk.tap(kVirtualReturn);
    MenuTracker::runChosen(MenuTracker::trackBar(menu.index(), true));
    desk.run();
    EXPECT_EQ(editor()->currentDefinition(), kAmount);
    editor()->nativeWindow()->closeWindow(true);
    desk.run();
    // Either outcome will do: the menu is gone altogether, or it still exists but is no longer
    // installed on the bar.
    EXPECT_FALSE(menu.find(kEditorMenu) && menu.installKey() != 0) << "it leaves with the editor";
}

TEST_F(FileClassEditing, IndexFieldsAreCheckedInTheirOrder) {
    editor()->runCommand(file_class_command::kNewIndex);
    EXPECT_FALSE(editor()->inFieldMode());
    // Definition 0 means that the current index is not any field's own.
    EXPECT_EQ(editor()->currentDefinition(), 0);
    enter(kIndexName, "by name");
    enter(kIndexFields, "name, amount");
    EXPECT_TRUE(takeAlerts().empty());
    // The blank after the comma is dropped from the stored list, and the blank in the name becomes
    // an underscore, as in field names.
    EXPECT_EQ(indexLine(2), "by_name\tNo\tYes\tname,amount");

    editor()->runCommand(file_class_command::kNewIndex);
    enter(kIndexFields, "name,amount");
    // The message is filled with the number of the index that already has these fields in this
    // order. The same two fields the other way round make a different index and are accepted
    // below.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(3271, "2")});
    enter(kIndexFields, "amount,name");
    EXPECT_TRUE(takeAlerts().empty());

    // Ten fields are too many for one index.
    enter(kIndexFields, "code,name,amount,made,serial,code,name,amount,made,serial");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(3280)});
    enter(kIndexFields, "code,nmae,amount");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(4062)});
    auto& typed = controlOf<TextField>(*editor(), kIndexFields);
    // The unknown name is selected for correction: "code," takes up positions 0 to 4, so "nmae"
    // runs from 5 up to, but not including, 9.
    EXPECT_EQ(typed.editor().selectionStart(), 5U);
    EXPECT_EQ(typed.editor().selectionEnd(), 9U);
    enter(kIndexFields, "amount,name");

    // The index of a field starts with that field.
    selectField(kCode);
    press(kModeButton);
    ASSERT_FALSE(editor()->inFieldMode());
    enter(kIndexFields, "amount,code");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(3284)});
    enter(kIndexFields, "code");
    enter(kKeyLength, "11");
    // The key may not be longer than its field; code has 10 characters, and the message names that
    // limit.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(3007, "10")});
}

TEST_F(FileClassEditing, AnIndexOfNoFieldIsDeletedByTheModeButton) {
    addIndex({kCode, kAmount});  // starts with code, whose own index comes first
    editor()->notify(FileClassEditor::kRefillNotice, 0, 0);
    selectIndexLine(2);
    EXPECT_EQ(editor()->currentDefinition(), 0);
    EXPECT_EQ(editor()->findChild(kModeButton)->text(), "&Delete Index");
    press(kModeButton);
    // Only the own index of code is left, and with no index selected the editor goes back to
    // showing a field.
    EXPECT_EQ(view().indexCount(), 1);
    EXPECT_TRUE(editor()->inFieldMode());
}

TEST_F(FileClassEditing, ClearingTheIndexedFlagAsksWhenOtherIndexesHoldTheField) {
    addIndex({kAmount, kCode});
    selectField(kCode);
    // Only the first question is answered No, and that press must change nothing, neither the
    // stored flag nor the box. The second press then clears the flag.
    alerts.answers = {AlertChoice::No};
    press(kIndexed);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(3283)});
    EXPECT_TRUE(typeOf(kCode).indexed);
    EXPECT_TRUE(checked(kIndexed));
    press(kIndexed);
    EXPECT_FALSE(typeOf(kCode).indexed);
    ClassDefinitions definitions = view();
    // Two indexes became one: the own index of code is gone, and the one on amount and code
    // remains with amount alone.
    ASSERT_EQ(definitions.indexCount(), 1);
    ASSERT_TRUE(definitions.selectIndex(1));
    EXPECT_EQ(definitions.indexFieldCount(), 1) << "code went from the other index too";
}

TEST_F(FileClassEditing, TheMaskDialogSetsEveryBitButTheLast) {
    selectField(kNameField);
    press(kMask);
    auto* dialog = BuiltInWindow::find<MaskDialog>(MaskDialog::kWindowId);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nativeWindow()->getTitle(), "Field Mask");
    press(*dialog, MaskDialog::kAll);
    shoot("fileclass-mask");
    hand.accept();
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(kNameField));
    // Boxes 1 to 31 are bits 0 to 30, so All gives 0x7FFFFFFF and the top bit stays clear. The
    // list shows the same mask as 1-31.
    EXPECT_EQ(definitions.getFlags(), 0x7FFFFFFFU);
    EXPECT_NE(fieldLine(kNameField).find("\t1-31\t"), std::string::npos);
}

TEST_F(FileClassEditing, APressOnAMaskBoxChecksIt) {
    selectField(kNameField);
    press(kMask);
    auto* dialog = BuiltInWindow::find<MaskDialog>(MaskDialog::kWindowId);
    ASSERT_NE(dialog, nullptr);
    // Starts from an empty mask, so that the stored value shows this one box and nothing else.
    press(*dialog, MaskDialog::kNone);
    constexpr int32_t kThirdBox = 3;
    const ScreenRect at = dialog->findChild(kThirdBox, false)->visibleRect();
    // Moves the clock on so that this press stands apart from the one on None. It goes through the
    // desk at plain coordinates instead of through the hand.
    desk.clock.advance(1000);
    desk.click(dialog->nativeWindow()->toMainClient({at.left + 4, (at.top + at.bottom) / 2}));
    desk.run();
    EXPECT_TRUE(fieldCheckState().isChecked(*dialog->findChild(kThirdBox, true)));
    hand.accept();
    ClassDefinitions definitions = view();
    ASSERT_TRUE(definitions.select(kNameField));
    // Box n is bit n - 1: box 3 gives 1 << 2 = 4.
    EXPECT_EQ(definitions.getFlags(), 1U << (kThirdBox - 1));
}

TEST_F(FileClassEditing, TheModeAndTheExpectedRecords) {
    {
        ClassDefinitions definitions = view();
        // A mode beyond the dialog's choices. It comes up as button 4, and accepting stores 3,
        // since the buttons count from 1 and the modes from 0.
        definitions.setMode(15);
    }
    editor()->runCommand(file_class_command::kMode);
    auto* mode = BuiltInWindow::find<FileClassModeDialog>(FileClassModeDialog::kWindowId);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(fieldCheckState().isChecked(*mode->findChild(4, true)));
    hand.accept();
    EXPECT_EQ(view().mode(), 3);

    const int32_t expected = view().expectedRecords();
    editor()->runCommand(file_class_command::kRecordCount);
    auto* count = BuiltInWindow::find<RecordCountDialog>(RecordCountDialog::kWindowId);
    ASSERT_NE(count, nullptr);
    // Copied into a string of its own, because the dialog changes the label's text when a new
    // count is entered.
    const std::string before(count->findChild(RecordCountDialog::kEstimate, true)->text());
    hand.enter(*count, RecordCountDialog::kCount, "5000");
    // The count is written to the class as soon as its field is left, while the dialog is still
    // open. Cancel therefore has to put the former number back, which the check after it confirms.
    EXPECT_EQ(view().expectedRecords(), 5000);
    EXPECT_NE(count->findChild(RecordCountDialog::kEstimate, true)->text(), before);
    hand.cancel();
    EXPECT_EQ(view().expectedRecords(), expected);

    // Typed and accepted with Return, without leaving the field first.
    editor()->runCommand(file_class_command::kRecordCount);
    // Found again because the earlier dialog closed on Cancel and its pointer must not be used any
    // more.
    count = BuiltInWindow::find<RecordCountDialog>(RecordCountDialog::kWindowId);
    ASSERT_NE(count, nullptr);
    hand.typeOver(*count, RecordCountDialog::kCount, "7000");
    hand.accept();
    EXPECT_EQ(BuiltInWindow::find<RecordCountDialog>(RecordCountDialog::kWindowId), nullptr);
    EXPECT_EQ(view().expectedRecords(), 7000);
}

TEST_F(FileClassEditing, RevertForgetsWhatWasNotSaved) {
    selectField(kNameField);
    enter(kName, "title");
    // Marks the state that Revert goes back to: "title" is saved, while "heading" is stored in the
    // class but not saved.
    editor()->runCommand(file_class_command::kSave);
    enter(kName, "heading");
    EXPECT_EQ(nameOf(kNameField), "heading");
    editor()->runCommand(file_class_command::kRevert);
    EXPECT_EQ(nameOf(kNameField), "title");
    EXPECT_EQ(editor()->currentDefinition(), kCode);
    EXPECT_EQ(editor()->findChild(kName)->text(), "code") << "the first definition shows after a revert";
}

/// Things with fourteen more file classes to link to.
std::string manyClassesText() {
    std::string text = design_test::kThingsText;
    // Twelve classes here, with Parts and Stores from the first text, make the fourteen lines that
    // the dialog lists; Things itself is not among them.
    for (int n = 1; n <= 12; ++n) text += "class 1 Linked" + std::to_string(n) + "\n    field f (Long integer)\n";
    return text;
}

class LinkedClasses : public FileClassEditing {
protected:
    LinkedClasses() : FileClassEditing(manyClassesText()) {}
};

TEST_F(LinkedClasses, AtMostTwelveAreMarked) {
    editor()->runCommand(file_class_command::kLinkedClasses);
    auto* dialog = BuiltInWindow::find<LinkedClassesDialog>(LinkedClassesDialog::kWindowId);
    ASSERT_NE(dialog, nullptr);
    ListField& list = *dialog->classList();
    ASSERT_EQ(list.lineCount(), 14);
    // Twelve links are allowed, so the first twelve double clicks mark their lines and the
    // thirteenth raises the one alert and leaves its line unmarked.
    for (int line = 1; line <= 13; ++line) {
        hand.doubleClickLine(list, line);
    }
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{messageOf(3006)});
    EXPECT_FALSE(dialog->isMarked(13));
    hand.accept();
    ClassDefinitions definitions = view();
    int linked = 0;
    // Each call moves the position on to the next link and answers false after the last, so the
    // empty loop body just counts.
    for (int position = 0; definitions.nextConnection(position);) ++linked;
    EXPECT_EQ(linked, 12);

    // Opened again, the linked classes come first.
    editor()->runCommand(file_class_command::kLinkedClasses);
    dialog = BuiltInWindow::find<LinkedClassesDialog>(LinkedClassesDialog::kWindowId);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isMarked(12));
    EXPECT_FALSE(dialog->isMarked(13));
}

/// An empty file class and one to link it to, designed field by field into the class of examples/design.
class DesignedFileClassMatchesText : public FileClassEditing {
protected:
    DesignedFileClassMatchesText()
        : FileClassEditing(
              "class 1 Things\n    field first (Character 10)\nclass 1 Partner\n    field p (Long integer)\n") {}

    void addField(int line, std::string_view name, int16_t type, int16_t subtype = 0) {
        selectField(line);
        enter(kName, name);
        // Types past the lines that drop at once are picked by scrolling with the mouse, the
        // others by the hand's own choice, so the test takes both ways. A subtype of 0 leaves the
        // one that the type brings with it.
        if (type > DropDownField::kDroppedLines)
            chooseBelowTheDroppedLines(type);
        else
            choose(kType, type);
        if (subtype > 0) choose(kSubtype, subtype);
    }
    /// The mask dialog of the current field or of the class, with the boxes pressed after All or None.
    void setMask(bool forField, bool all, std::initializer_list<int> boxes) {
        if (forField)
            press(kMask);
        else
            editor()->runCommand(file_class_command::kClassMask);
        auto* dialog = BuiltInWindow::find<MaskDialog>(MaskDialog::kWindowId);
        ASSERT_NE(dialog, nullptr);
        press(*dialog, all ? MaskDialog::kAll : MaskDialog::kNone);
        // A press toggles, so after None the boxes given are the ones set, while after All they
        // would be the ones cleared.
        for (const int box : boxes) press(*dialog, box);
        hand.accept();
    }
    std::string dumped() { return library_text::dump(library); }
};

TEST_F(DesignedFileClassMatchesText, EveryKindOfFieldIndexAndSettingIsStoredAsTheTextSaysAndRefusalsChangeNothing) {
    // Text and national text, with a length, a description, a mask of ranges and an own index with a key length.
    selectField(1);
    enter(kName, "code");
    enter(kLength, "12");
    enter(kDescription, "What the thing is called");
    press(kIndexed);
    // Boxes 1, 2, 3, 5 and 31 are bits 0, 1, 2, 4 and 30, which makes a mask of 0x40000017.
    setMask(true, false, {1, 2, 3, 5, 31});
    addField(2, "title", type_choice::kNationalCharacter);
    // addField leaves its field current, so this length and the option after it belong to title.
    // The later steps rely on this in the same way.
    enter(kLength, "40");
    press(kSecondOption);
    // The numbers and the dates, one of each subtype.
    for (int16_t n = 1; n <= type_choice::kLastNumberChoice; ++n)
        addField(2 + n, "n" + std::to_string(n), type_choice::kNumber, n);
    for (int16_t n = 1; n <= type_choice::kFirstLibraryDateChoice; ++n)
        addField(19 + n, "d" + std::to_string(n), type_choice::kDate, n);
    addField(25, "flag", type_choice::kBoolean);
    press(kOptionSet);
    setMask(true, true, {});
    addField(26, "serial", type_choice::kSequence);
    addField(27, "photo", type_choice::kPicture);
    addField(28, "rows", type_choice::kList);
    addField(29, "blob", type_choice::kBinary);
    enter(kLength, "1000");
    addField(30, "thing", type_choice::kObject);
    addField(31, "link", type_choice::kReference);

    // The own index of code keeps 8 characters; an index of two fields is unique and descending.
    selectField(1);
    press(kModeButton);
    enter(kKeyLength, "8");
    editor()->runCommand(file_class_command::kNewIndex);
    enter(kIndexName, "by title");
    enter(kIndexFields, "title, code");
    press(kIndexFlag);
    press(kComponentFlag);

    // The class: linked to Partner, read only, 5000 records expected, every bit of its mask but the last.
    editor()->runCommand(file_class_command::kLinkedClasses);
    auto* linked = BuiltInWindow::find<LinkedClassesDialog>(LinkedClassesDialog::kWindowId);
    ASSERT_NE(linked, nullptr);
    hand.doubleClickLine(*linked->classList(), 1);
    hand.accept();
    editor()->runCommand(file_class_command::kMode);
    auto* mode = BuiltInWindow::find<FileClassModeDialog>(FileClassModeDialog::kWindowId);
    ASSERT_NE(mode, nullptr);
    press(*mode, 2);
    hand.accept();
    editor()->runCommand(file_class_command::kRecordCount);
    auto* count = BuiltInWindow::find<RecordCountDialog>(RecordCountDialog::kWindowId);
    ASSERT_NE(count, nullptr);
    hand.enter(*count, RecordCountDialog::kCount, "5000");
    hand.accept();
    setMask(false, true, {});
    editor()->runCommand(file_class_command::kSave);
    EXPECT_TRUE(takeAlerts().empty());

    // Opened as binary so that line ends are compared as they stand. If the file cannot be read
    // the expected text stays empty, and the comparison fails instead of passing unnoticed.
    std::ifstream file(test::sourcePath("examples/design/fileclass.txt"), std::ios::binary);
    std::stringstream expected;
    expected << file.rdbuf();
    const std::string designed = dumped();
    EXPECT_EQ(designed, expected.str());

    // Each refusal leaves the class as it was; the field keeps the focus until what it held is typed back.
    const auto refuse = [this](int32_t id, std::initializer_list<std::string_view> refused, std::string_view kept) {
        // The values are typed one after another without freeing the focus in between; only the
        // last entry, the value already stored, lets the next step leave the field.
        for (const std::string_view text : refused) enter(id, text);
        enter(id, kept);
    };
    selectField(3);
    refuse(kName, {"9lives", "title"}, "n1");
    selectField(1);
    refuse(kLength, {"10000001"}, "12");
    press(kModeButton);
    refuse(kKeyLength, {"13"}, "8");
    // In turn: a list that does not start with code, an unknown name, and ten fields, one of which
    // is code itself.
    refuse(kIndexFields, {"title", "code,nothing", "code,n1,n2,n3,n4,n5,n6,n7,n8,n9"}, "code");
    editor()->runCommand(file_class_command::kNewIndex);
    // The list repeats the index by title. Emptying it leaves a new index without fields, and the
    // last comparison shows that nothing of it remains after saving.
    refuse(kIndexFields, {"title,code"}, "");
    selectField(1);
    alerts.answers = {AlertChoice::No};
    press(kIndexed);  // code is the second field of the index by title
    // Nine refusals in the order in which the steps above cause them; the check compares their
    // number.
    const std::vector<int> refusals{1546, 1547, 3001, 3007, 3284, 4062, 3280, 3271, 3283};
    ASSERT_EQ(takeAlerts().size(), refusals.size());
    editor()->runCommand(file_class_command::kSave);
    EXPECT_EQ(dumped(), designed);
}

}  // namespace
}  // namespace pardo
