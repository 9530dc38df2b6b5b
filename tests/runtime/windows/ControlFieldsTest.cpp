/*
 * Exercises the field kinds one by one: list, combo, button, text, status bar, column list and
 * menu bar. Most tests get a field from the installed factory, hand it to a bare window object and
 * then drive it through its own calls or through key and mouse events. Tests that compare pictures
 * use a native window of the desk instead, because the bare one paints nothing to compare. Lines,
 * choices, panes and menus count from 1, so 0 can mean none or not found, while column indexes
 * count from 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/desktop/windows/Message.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ColumnListField.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/fieldkinds/FontList.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

// Fields are stacked by id: each is 18 pixels high and starts 20 below the one before. Id 1 covers
// 30 to 48 and id 2 covers 50 to 68, so neighbouring ids never overlap.
ControlFieldRequest request(ControlFieldKind kind, int32_t id, std::string text = {}) {
    ControlFieldRequest made;
    made.kind = kind;
    made.id = id;
    made.rect = {10, 10 + id * 20, 150, 28 + id * 20};
    made.text = std::move(text);
    return made;
}

class ControlFields : public ::testing::Test {
protected:
    // The factory used by `make` has to be installed here, before a test asks it for a field.
    ControlFields() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerFieldKinds();
    }
    template <class Field>
    Field& make(const ControlFieldRequest& asked) {
        std::unique_ptr<ScreenObject> made = fieldFactory().makeControlField(asked, window);
        EXPECT_TRUE(made);
        // The typed pointer is taken before ownership moves to the window. The object itself stays
        // where it is, so the returned reference holds for as long as the window keeps the child.
        auto* field = dynamic_cast<Field*>(made.get());
        EXPECT_TRUE(field) << static_cast<int>(asked.kind);
        window.insertChild(std::move(made));
        return *field;
    }

    // Members are destroyed in reverse order, so the window and its fields go before the desk.
    kit::Desk desk;
    WindowObject window{1};
};

TEST_F(ControlFields, TheInstalledFactoryMakesAFieldOfEveryKind) {
    EXPECT_TRUE(fieldFactory().makesFields());
    const std::pair<ControlFieldKind, int32_t> kinds[] = {
        {ControlFieldKind::Button, ScreenObject::kButtonField},
        {ControlFieldKind::Text, ScreenObject::kTextField},
        {ControlFieldKind::List, 1027},
        {ControlFieldKind::ColumnList, 1027},  // a column list is a list field
        {ControlFieldKind::ScrollBar, 1028},
        {ControlFieldKind::Combo, ComboField::kComboKind},
        {ControlFieldKind::Splitter, 1036},
    };
    for (const auto& [kind, objectKind] : kinds) {
        // These fields are never inserted into the window; each one is destroyed at the end of its
        // round.
        const std::unique_ptr<ScreenObject> made = fieldFactory().makeControlField(request(kind, 7), window);
        ASSERT_TRUE(made) << static_cast<int>(kind);
        EXPECT_EQ(made->objectKind(), objectKind);
        EXPECT_EQ(made->number(), 7);
    }
    PaletteGridRequest grid;
    grid.id = 9;
    EXPECT_EQ(fieldFactory().makePaletteGrid(grid, window)->objectKind(), PaletteGridField::kObjectKind);
}

TEST_F(ControlFields, ALineListKeepsTextsAndDataAndSortsWhereAsked) {
    auto& list = make<ListField>(request(ControlFieldKind::List, 1));
    // Sorting is switched on before the first insert, and every insert then asks for position 0.
    // The order that results is by text: apple, fig, pear, zucchini.
    list.setSorted(true);
    for (const auto& [text, datum] : {std::pair{"pear", 3}, {"apple", 1}, {"zucchini", 26}, {"fig", 6}})
        EXPECT_GT(list.insertLine(0, text, datum), 0);
    ASSERT_EQ(list.lineCount(), 4);
    EXPECT_EQ(list.lineText(1), "apple");
    EXPECT_EQ(list.lineText(2), "fig");
    EXPECT_EQ(list.lineText(4), "zucchini");
    EXPECT_EQ(list.getLineDatum(3), 3);
    EXPECT_EQ(list.findLineByDatum(26), 4);
    EXPECT_EQ(list.findLineByText("fig"), 2);
    EXPECT_EQ(list.findLineByDatum(99), 0);

    list.setCurrentLine(2);
    EXPECT_EQ(list.currentLine(), 2);
    EXPECT_TRUE(list.isLineSelected(2));
    list.selectLine(4, true);
    EXPECT_TRUE(list.isLineSelected(4));
    EXPECT_TRUE(list.deleteLine(1));
    EXPECT_EQ(list.lineText(1), "fig");
    EXPECT_FALSE(list.deleteLine(9));
    EXPECT_FALSE(list.setLine(9, "none", 0));
    list.clear();
    EXPECT_EQ(list.lineCount(), 0);
    EXPECT_EQ(list.currentLine(), 0);
}

TEST_F(ControlFields, AFontListOffersSystemFixedThenEachFaceAsAScalableFace) {
    auto& list = make<ListField>(request(ControlFieldKind::List, 1));
    // This line must be gone afterwards, which shows that listing the fonts replaces the contents
    // and does not append to them.
    list.insertLine(0, "left over");
    listInstalledFonts(list, FontTableKind::Window);
    const std::vector<std::string> faces = font_faces::offered(FontTableKind::Window);
    ASSERT_FALSE(faces.empty());
    ASSERT_GE(list.lineCount(), 2);
    // The literal is split after `\x04` because a hexadecimal escape takes in every hex digit that
    // follows it. Written as one piece, the digits 164 would become part of the escape.
    EXPECT_EQ(list.lineText(1),
              "\x04"
              "164\t\x02System Fixed");
    EXPECT_EQ(list.lineText(2),
              "\x04"
              "164\t\x02" +
                  faces.front());
    EXPECT_EQ(list.findLineByText("left over"), 0);
}

TEST_F(ControlFields, TheSystemFontIsMeasuredOnTheDisplay) {
    const SystemFontMetrics metrics = systemFontMetrics();
    EXPECT_GT(metrics.maxCharWidth, 0);
    EXPECT_GE(metrics.textHeight, 12);  // twelve points at 96 pixels an inch is sixteen pixels of cell
    // The cell is checked for exact numbers, while the measured font above only has to reach a
    // lower bound.
    EXPECT_EQ(metrics.cellWidth, 8);
    EXPECT_EQ(metrics.cellHeight, 12);
}

TEST_F(ControlFields, AHeadedListKeepsItsHeadingAboveTheLinesAndSharesTheWidthAmongItsColumns) {
    const ControlFieldRequest asked = request(ControlFieldKind::List, 1);
    // Both lists get the same request, so any difference between their content rectangles comes
    // from the heading alone.
    auto plain = std::make_unique<ListField>(asked);
    auto headed = std::make_unique<HeadedListField>(asked);
    headed->setHeading("Name\tType\tValue");
    EXPECT_EQ(headed->heading(), (std::vector<std::string>{"Name", "Type", "Value"}));
    const ScreenRect lines = plain->contentRectOf(plain->rect());
    // The heading takes one line height from the top of the content and leaves the bottom where it
    // was.
    EXPECT_EQ(headed->getContentRect().top, lines.top + headed->lineHeight());
    EXPECT_EQ(headed->getContentRect().bottom, lines.bottom);
    const int width = headed->getContentRect().width();
    EXPECT_EQ(headed->columnStop(0), ListViewField::kTextInset);
    // Three headings share the width equally, and the product is formed before the division. With
    // a width of 134 the third column would start at 268 / 3 = 89 plus the inset, where dividing
    // first would give 88.
    EXPECT_EQ(headed->columnStop(2), width * 2 / 3 + ListViewField::kTextInset);
    EXPECT_EQ(headed->insertLine(0, "count\tInteger\t3"), 1);
    EXPECT_EQ(headed->lineText(1), "count\tInteger\t3");
}

TEST_F(ControlFields, AComboTakesItsChoicesFromATextAndGivesTheChosenOne) {
    auto& combo = make<ComboField>(request(ControlFieldKind::Combo, 1));
    combo.setChoices("300+1200+9600");
    EXPECT_EQ(combo.choiceCount(), 3);
    std::string text;
    // A combo that has just been given its choices has none chosen, and -1 reports that.
    EXPECT_EQ(combo.getChoice(text), -1);
    EXPECT_TRUE(combo.selectChoice(2));
    EXPECT_EQ(combo.getChoice(text), 2);
    EXPECT_EQ(text, "1200");
    // A choice past the end is refused and the earlier one stays in force, as the next line
    // confirms.
    EXPECT_FALSE(combo.selectChoice(4));
    EXPECT_EQ(combo.getChoice(text), 2);
    // Two separators in a row enclose an empty choice that is kept, yet an empty text gives no
    // choices at all instead of a single empty one.
    EXPECT_EQ(splitChoices("a++b", '+'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(splitChoices("", '+').empty());
}

TEST_F(ControlFields, ButtonsOfATemplateKeepTheirOwnStateAndRadioGroupsEndAtTheNextGroupStart) {
    // Ids 1 and 2 form one group, since only the first of them starts a group; id 3 starts the
    // next.
    auto radio = [](int32_t id, bool starts) {
        ControlFieldRequest asked = request(ControlFieldKind::Button, id, "choice");
        asked.buttonStyle = ButtonField::kRadio;
        asked.startsGroup = starts;
        return asked;
    };
    auto& first = make<ButtonField>(radio(1, true));
    auto& second = make<ButtonField>(radio(2, false));
    auto& otherGroup = make<ButtonField>(radio(3, true));
    ControlFieldRequest box = request(ControlFieldKind::Button, 4, "check");
    box.buttonStyle = ButtonField::kCheckBox;
    auto& check = make<ButtonField>(box);

    // The other group is pressed first. If the presses that follow reached beyond their own group,
    // they would clear it and the check below would fail.
    otherGroup.press();
    first.press();
    second.press();
    EXPECT_FALSE(first.isChecked());
    EXPECT_TRUE(second.isChecked());
    EXPECT_TRUE(otherGroup.isChecked());  // a group of its own
    // A check box changes over with each press, unlike a radio button, which is cleared here by a
    // press on another one in its group.
    check.press();
    EXPECT_TRUE(check.isChecked());
    check.press();
    EXPECT_FALSE(check.isChecked());
}

TEST_F(ControlFields, APushButtonShowsItsPressedFaceWhenShownPressedAndWhileAPressStaysOnIt) {
    NativeWindow& native =
        desk.open(std::make_unique<kit::KitWindow>("buttons", 0xF0F0F0, desk.log), {10, 10, 300, 200}, 0);
    std::unique_ptr<ScreenObject> made =
        fieldFactory().makeControlField(request(ControlFieldKind::Button, 1, "OK"), desk.windowObjectOf(native));
    auto& button = static_cast<ButtonField&>(desk.windowObjectOf(native).insertChild(std::move(made)));
    button.open();
    // The desk runs once so that the button is painted before its usual face is taken.
    desk.run();
    // This is a copy of the picture, not a reference, so later painting leaves it unchanged for
    // the comparisons.
    const Image usual = *windowManager().image(native.handle());
    // The pressed face must show at once, with no run of the desk in between; the next run brings
    // the usual face back.
    button.showPressed();
    EXPECT_NE(*windowManager().image(native.handle()), usual);
    // The two faces are written to a folder only when the environment names one; otherwise the
    // test touches no files.
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        windowManager().image(native.handle())->savePng(std::string(folder) + "/button-pressed.png");
        usual.savePng(std::string(folder) + "/button-usual.png");
    }
    desk.run();
    EXPECT_EQ(*windowManager().image(native.handle()), usual);

    // A press looks pressed while it stays on the button.
    EventSlot reply;
    // The picture is taken straight after the press without running the desk, so the press itself
    // has to paint. Leaving the button and coming back then switch between the two stored
    // pictures.
    const Image pressed = [&] {
        button.mouseAction(ScreenObject::kPressed, {}, 0, 0, KeyCode(), false, reply);
        return *windowManager().image(native.handle());
    }();
    EXPECT_NE(pressed, usual);
    button.mouseAction(ScreenObject::kMovedOutside, {}, 0, 0, KeyCode(), false, reply);
    EXPECT_EQ(*windowManager().image(native.handle()), usual);
    button.mouseAction(ScreenObject::kMovedInside, {}, 0, 0, KeyCode(), false, reply);
    EXPECT_EQ(*windowManager().image(native.handle()), pressed);
    // The release is followed by a run of the desk before the usual face is expected again.
    button.mouseAction(ScreenObject::kReleasedInside, {}, 0, 0, KeyCode(), false, reply);
    desk.run();
    EXPECT_EQ(*windowManager().image(native.handle()), usual);
}

TEST_F(ControlFields, ATextFieldShowsAndEditsItsTextBlock) {
    auto& text = make<TextField>(request(ControlFieldKind::Text, 1, "abc"));
    EXPECT_EQ(text.text(), "abc");
    text.open();
    (void)text.setText("hello", false);
    EXPECT_EQ(text.editor().text(), "hello");
    EventSlot slot;
    UiEvent typed(kUiKey);
    typed.setKey(makeCharKeyCode('!', {}));
    text.processEvent(typed, slot);
    // The typed character lands behind the text just set, so the caret stands at its end: hello
    // becomes hello!.
    EXPECT_EQ(text.text(), "hello!");

    ControlFieldRequest label = request(ControlFieldKind::Text, 2, "fixed");
    label.label = true;
    auto& fixed = make<TextField>(label);
    fixed.open();
    EventSlot other;
    // The same key event that changed the first field must leave a label as it was.
    fixed.processEvent(typed, other);
    EXPECT_EQ(fixed.text(), "fixed");
    EXPECT_FALSE(fixed.canEnter());
}

TEST_F(ControlFields, TheDataTypeListShowsTheTypesByListCodeAndAddsTheReferenceOnRequest) {
    auto& types = static_cast<DataTypeList&>(
        window.insertChild(std::make_unique<DataTypeList>(request(ControlFieldKind::List, 16))));
    ASSERT_EQ(types.lineCount(), 10);
    EXPECT_EQ(types.lineText(1), "Character");
    EXPECT_EQ(types.lineText(6), "Long integer");
    EXPECT_EQ(types.chosenType(), std::nullopt);
    types.selectType(DataType::Integer);
    EXPECT_EQ(types.currentLine(), 6);
    EXPECT_EQ(types.chosenType(), DataType::Integer);
    types.selectType(DataType::Reference);  // not offered yet: the choice stays
    EXPECT_EQ(types.chosenType(), DataType::Integer);
    types.addType(DataType::Reference);
    ASSERT_EQ(types.lineCount(), 11);
    EXPECT_EQ(types.lineText(11), "Item reference");
    types.selectType(DataType::Reference);
    EXPECT_EQ(types.currentLine(), 11);
}

TEST_F(ControlFields, AnItemNameFieldTakesThePlaceOfItsPlaceholder) {
    auto& placeholder = make<TextField>(request(ControlFieldKind::Text, 6, "placeholder"));
    // The rectangle and the child count are copied beforehand, because the placeholder gives way
    // to the new field and its reference must not be used after the call.
    const ScreenRect where = placeholder.rect();
    const size_t children = window.children().size();
    ItemNameField* field = ItemNameField::replacePlaceholder(placeholder);
    ASSERT_TRUE(field);
    EXPECT_EQ(window.children().size(), children);
    // The new field also takes over the number 6, so code that looks the field up by number finds
    // it.
    EXPECT_EQ(window.findChild(6), field);
    EXPECT_EQ(field->rect(), where);
    EXPECT_EQ(field->getItem(), std::nullopt);  // no scope yet
}

TEST_F(ControlFields, AStatusBarSharesItsWidthAmongItsPanesAndAnswersForPanesItHas) {
    auto made = std::make_unique<StatusBarField>(ScreenRect{});
    // The reference is taken before the bar is handed over to the window's bands, which own it
    // from then on.
    StatusBarField& bar = *made;
    window.bands().set(WindowBands::Band::StatusBar, std::move(made), 20);
    bar.setRect({0, 0, 304, 20});  // the window has no size of its own here
    EXPECT_EQ(bar.paneCount(), 1);
    bar.setPaneCount(3);
    ASSERT_TRUE(bar.setPaneWidth(1, 100, false));
    const ScreenRect inside = bar.getContentRect();
    // Three panes have two gaps between them, and what the fixed pane leaves is halved. If the
    // inside were 300 wide and a gap 2, each of the other panes would get (300 - 100 - 4) / 2 =
    // 98.
    const int shared = (inside.width() - 100 - 2 * StatusBarField::kPaneGap) / 2;
    EXPECT_EQ(bar.paneRect(1).width(), 100);
    EXPECT_EQ(bar.paneRect(2).width(), shared);
    // The last pane is checked by its right edge and not by its width, as halving an odd remainder
    // leaves a pixel over.
    EXPECT_EQ(bar.paneRect(3).right, inside.right);
    EXPECT_TRUE(bar.paneRect(4).isEmpty());

    EXPECT_TRUE(bar.setPaneText(2, "Ready", true));
    EXPECT_EQ(bar.paneText(2), "Ready");
    EXPECT_TRUE(bar.setProgressRange(3, 10, 20, false));
    EXPECT_TRUE(bar.setProgressPosition(3, 99, false));
    EXPECT_EQ(bar.progressPosition(3), 20);  // held within the range
    // A pane that the bar lacks: reads give 0 and the colour -1, and setters refuse.
    EXPECT_EQ(bar.paneColour(1), 0);
    EXPECT_EQ(bar.paneColour(4), StatusBarField::kNoColour);
    EXPECT_EQ(bar.paneIcon(0), 0);
    EXPECT_EQ(bar.progressGreatest(4), 0);
    EXPECT_FALSE(bar.setPaneText(4, "x", false));
    EXPECT_FALSE(bar.setCurrentPane(4));
    // Pane 0 is accepted as a way to clear the current pane, whereas pane 4 was refused as out of
    // range.
    EXPECT_TRUE(bar.setCurrentPane(0));  // none
    EXPECT_EQ(bar.currentPane(), StatusBarField::kNoPane);
    EXPECT_TRUE(bar.setCurrentPane(3));

    // Removing a pane before the current one shifts the numbers: the text of pane 2 is now found
    // at 1, and the current pane goes from 3 to 2 so that it remains the same pane.
    EXPECT_TRUE(bar.removePane(1));
    EXPECT_EQ(bar.paneText(1), "Ready");
    EXPECT_EQ(bar.currentPane(), 2);
    EXPECT_TRUE(bar.removePane(2));  // the current pane: none is current afterwards
    EXPECT_EQ(bar.currentPane(), StatusBarField::kNoPane);
    EXPECT_EQ(StatusBarField::of(window), &bar);
}

/// An owner that refuses what is not a number and keeps what it takes.
class NumberCells : public GridCallbacks {
public:
    std::string cellText(int32_t line, size_t column) override { return fmt::format("{}:{}", line, column); }
    FieldCommit storeCell(int32_t /*line*/, size_t /*column*/, std::string_view text) override {
        // An empty text passes this test, since it contains no character that is not a digit. A
        // refusal returns before `stored` is changed, so the last accepted text survives.
        if (text.find_first_not_of("0123456789") != std::string_view::npos) return FieldCommit::refused(TextId{16124});
        stored = text;
        return {};
    }
    std::string stored;
};

TEST_F(ControlFields, AColumnListEditsItsUnlockedCellsInPlace) {
    auto& list = make<ColumnListField>(request(ControlFieldKind::ColumnList, 1));
    list.open();
    ASSERT_TRUE(list.addColumn({.identifier = 1, .width = 40, .options = ColumnDescriptor::kLocked}));
    ASSERT_TRUE(list.addColumn({.identifier = 2, .width = 60}));
    ASSERT_EQ(list.insertLine(0, "name\tvalue"), 1);
    ASSERT_EQ(list.insertLine(0, "other\t2"), 2);
    // With widths 40 and 60 the first column covers 0 to 39, so 39 is its last pixel and 45 lies
    // in the second. The result is an index from 0, not the column's identifier.
    EXPECT_EQ(list.columnAt(39), 0u);
    EXPECT_EQ(list.columnAt(45), 1u);
    EXPECT_EQ(list.columnAt(500), 1u);  // beyond the last column is the last column

    const int left = list.getContentRect().left;
    EventSlot reply;
    // The x given is measured from the left edge of the content. The mouse call counts rows from
    // 0, hence the line less one.
    auto press = [&](int x, int32_t line) {
        list.mouseAction(ScreenObject::kPressed, {left + x, 0}, 0, line - 1, KeyCode{}, false, reply);
    };
    auto key = [&](KeyCode code) {
        EventSlot slot;
        UiEvent typed(kUiKey);
        typed.setKey(code);
        list.processEvent(typed, slot);
    };
    press(50, 1);  // the first press chooses the line
    EXPECT_EQ(list.currentLine(), 1);
    EXPECT_FALSE(list.isEditing());
    press(50, 1);  // the second edits the cell
    ASSERT_TRUE(list.isEditing());
    // The first character typed replaces the old cell text: value becomes 7, not value7.
    key(makeCharKeyCode('7', {}));
    key(makeVirtualKeyCode(KeyNumber::Enter, {}));
    EXPECT_FALSE(list.isEditing());
    EXPECT_EQ(list.lineText(1), "name\t7");

    press(10, 1);  // the locked column is never edited
    EXPECT_FALSE(list.isEditing());
    key(makeCharKeyCode('x', {}));
    EXPECT_EQ(list.lineText(1), "name\t7");

    // The argument is the column index, so 1 is the unlocked second column. Escape then drops the
    // x and the stored 7 stays.
    ASSERT_TRUE(list.beginEditing(1));
    key(makeCharKeyCode('x', {}));
    key(makeVirtualKeyCode(KeyNumber::Escape, {}));
    EXPECT_FALSE(list.isEditing());
    EXPECT_EQ(list.lineText(1), "name\t7");

    // A key that moves to another line stores the cell first; Home and End move the caret while a cell is edited.
    ASSERT_TRUE(list.beginEditing(1));
    key(makeCharKeyCode('8', {}));
    key(makeVirtualKeyCode(KeyNumber::Home, {}));
    key(makeCharKeyCode('1', {}));
    EXPECT_EQ(list.currentLine(), 1);
    key(makeVirtualKeyCode(KeyNumber::PageDown, {}));
    EXPECT_EQ(list.lineText(1), "name\t18");
    EXPECT_EQ(list.currentLine(), 2);
    EXPECT_FALSE(list.isEditing());
    // With no cell in editing, Home now moves to the first line instead of moving the caret.
    key(makeVirtualKeyCode(KeyNumber::Home, {}));
    EXPECT_EQ(list.currentLine(), 1);

    // The two columns added at the start count towards the limit, so the loop begins at 3 and
    // fills the list exactly; one more is refused.
    for (int32_t column = 3; column <= static_cast<int32_t>(ColumnListField::kMostColumns); ++column)
        ASSERT_TRUE(list.addColumn({.identifier = column, .width = 1}));
    EXPECT_FALSE(list.addColumn({.identifier = 401, .width = 1}));
}

TEST_F(ControlFields, AColumnListOwnerSuppliesTheCellsAndARefusedCellStaysInEditing) {
    auto& list = make<ColumnListField>(request(ControlFieldKind::ColumnList, 1));
    list.open();
    NumberCells owner;
    list.setCallbacks(&owner);
    (void)list.addColumn({.identifier = 1, .width = 60});
    (void)list.insertLine(0, "not shown");
    // A current line is needed first, because the key typed next opens the cell of that line.
    list.setCurrentLine(1);
    auto type = [&](KeyCode code) {
        EventSlot slot;
        UiEvent typed(kUiKey);
        typed.setKey(code);
        list.processEvent(typed, slot);
    };
    type(makeCharKeyCode('5', {}));  // typing on the current line edits its cell
    ASSERT_TRUE(list.isEditing());
    type(makeVirtualKeyCode(KeyNumber::Enter, {}));
    EXPECT_EQ(owner.stored, "5");
    EXPECT_FALSE(list.isEditing());

    // A letter is refused by the owner, so Enter leaves the cell in editing and the stored 5
    // untouched. Cancelling is what ends the edit here.
    ASSERT_TRUE(list.beginEditing(0));
    type(makeCharKeyCode('a', {}));
    type(makeVirtualKeyCode(KeyNumber::Enter, {}));
    EXPECT_TRUE(list.isEditing());
    EXPECT_EQ(owner.stored, "5");
    list.cancelEdit();
    EXPECT_FALSE(list.isEditing());
}

TEST_F(ControlFields, AWindowMenuBarHoldsItsMenusByPlaceTitleAndKey) {
    auto made = std::make_unique<WindowMenuBar>(ScreenRect{0, 0, 400, 20});
    WindowMenuBar& bar = *made;
    window.bands().set(WindowBands::Band::MenuBar, std::move(made), 20);
    EXPECT_EQ(WindowMenuBar::of(window), &bar);
    std::vector<MenuRef> menus(3);
    const char* titles[] = {"&File", "&Edit", "&Report"};
    for (size_t n = 0; n < menus.size(); ++n) {
        menus[n].create(static_cast<int32_t>(6100 + n), titles[n]);
        ASSERT_TRUE(bar.addMenu(menus[n]));
    }
    // An empty menu reference is refused and takes no place, so the count stays at 3.
    EXPECT_FALSE(bar.addMenu(MenuRef()));
    EXPECT_EQ(bar.menuCount(), 3);
    // The title is found without regard to case or to the & that marks its key.
    EXPECT_EQ(bar.findMenuByTitle("edit"), 2);
    EXPECT_EQ(bar.findMenuByTitle("View"), 0);
    // The key comes from the letter marked in the title. Once menu 3 is retitled, it answers to o.
    EXPECT_EQ(bar.findMenuKey(makeCharKeyCode('r', {})), 3);
    EXPECT_TRUE(bar.setTitle(3, "&Output"));
    EXPECT_EQ(bar.title(3), "&Output");
    EXPECT_EQ(bar.findMenuKey(makeCharKeyCode('o', {})), 3);
    EXPECT_TRUE(bar.enableMenu(2, false));
    EXPECT_FALSE(bar.isMenuEnabled(2));
    EXPECT_FALSE(bar.enableMenu(4, false));

    // Titles lie side by side, each found under a point of it.
    const ScreenRect first = bar.titleRect(1), second = bar.titleRect(2);
    EXPECT_EQ(first.right, second.left);
    EXPECT_EQ(bar.titleAt({second.left + 1, second.top + 1}), 2);
    // The point is inside the bar, which is 400 wide, but to the right of the last title, so no
    // menu is found.
    EXPECT_EQ(bar.titleAt({399, 10}), 0);

    // Moving the third menu to the front pushes the others back by one: Output, File, Edit. After
    // its removal File is first again, recognised by its number 6100.
    EXPECT_TRUE(bar.moveMenu(3, 1));
    EXPECT_EQ(bar.title(1), "&Output");
    EXPECT_EQ(bar.title(2), "&File");
    EXPECT_TRUE(bar.removeMenu(1));
    EXPECT_EQ(bar.menuCount(), 2);
    EXPECT_EQ(bar.menuAt(1).number(), 6100);
    for (MenuRef& menu : menus) menu.release();
}

}  // namespace
}  // namespace pardo
