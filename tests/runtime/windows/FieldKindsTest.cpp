#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/scrolling/ScrollBar.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kKinds = R"(library variables
    Library variable people (List) = ""
    Library variable pname (Character 30) = ""
    Library variable age (Long integer) = 0
    Library variable member (Boolean) = ""
    Library variable size (Long integer) = 0
    Library variable speed (Character 10) = ""
    Library variable pick (Long integer) = 0
class 2 Kinds
    item 1 10 10 20 120 data member
        Member
    item 2 40 10 20 80 data size
        Small
    item 2 40 100 20 80 data size
        Large
    item 3 40 200 24 80
        Go
    item 5 70 10 100 150 data people
        pname
    item 12 70 200 100 200 data people
    item 0 16 0 20 120 data pname in 6
    item 0 16 120 20 60 data age in 6
    item 8 10 150 20 90 data speed
        300+1200+9600
    item 9 10 250 20 90 data people
    item 7 10 350 20 85 data pick
        One+Two+Three
class 2 Following
    item 5 10 10 100 150 data people
        pname
    item 0 10 200 20 120 27 data pname
    item 0 40 200 20 60 27 data age
    item 0 70 200 20 120 data pname
class 2 Component
    item 10 10 10 40 120 data pname
        Picker(first)
class 5 Start
    method 1 1
        Open window {Kinds}
    method 2 2
        Open window {Following}
    method 3 3
        Open window {Component}
    method 4 4
        Redraw
)";

/// The library's list of people: its current line and which rows are selected.
struct ListState {
    int32_t current = 0;
    std::vector<int32_t> selected;
    bool operator==(const ListState&) const = default;
};

class FieldKinds : public WindowTestbed {
protected:
    FieldKinds() {
        openLibrary(kKinds);
        fillPeople();
        runMethod("Start", 1);
    }
    /// The list variable's columns are bound to the two variables, as a list defined from them is.
    ItemScope startScope() {
        const auto start = library->findClass("Start", {.includeOrdinary = true, .includeAll = true});
        EXPECT_TRUE(start);
        return start ? MethodScope(library, start->number, 0).itemScope() : ItemScope{};
    }
    void fillPeople() {
        const ItemScope scope = startScope();
        const auto people = itemNames().findItemByName(scope, "people", {});
        const auto name = itemNames().findItemByName(scope, "pname", {});
        const auto age = itemNames().findItemByName(scope, "age", {});
        ASSERT_TRUE(people && name && age);
        ListValue& list = itemValuePointer(*people, true)->getList();
        list.defineColumn(1, *name, {DataType::Character, 0, 30});
        list.defineColumn(2, *age, {DataType::Integer, 0, 0});
        const std::pair<const char*, int> rows[] = {{"Ada", 36}, {"Grace", 45}, {"Alan", 41}};
        int32_t row = 0;
        for (const auto& [text, years] : rows) {
            ++row;
            ASSERT_EQ(list.setCellGrowing(row, 1, Value::ofText(text)), ErrorCode::None);
            ASSERT_EQ(list.setCellGrowing(row, 2, Value::ofInt(years)), ErrorCode::None);
        }
    }
    /// Gives the list `rows` rows, those past the three people named by number, and lets both fields show them.
    void growPeople(int32_t rows) {
        auto* list = dynamic_cast<ListField*>(top().findField(5));
        ASSERT_TRUE(list && list->list());
        for (int32_t row = list->list()->rowCount() + 1; row <= rows; ++row)
            ASSERT_EQ(list->list()->setCellGrowing(row, 1, Value::ofText("Row " + std::to_string(row))),
                      ErrorCode::None);
        for (const int32_t field : {5, 6}) top().findField(field)->redisplayValue();
        desk.run();
    }
    /// The colour that the window shows at a point of field n, from the top left of its rectangle.
    Rgb shownAt(int32_t field, int x, int y) {
        WindowInstance& window = top();
        desk.run();
        const ScreenRect client = windowManager().clientRect(window.nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        const ScreenRect r = window.findField(field)->visibleRect();
        return desk.grab().pixel(origin.x + client.left + r.left + x, origin.y + client.top + r.top + y) & kRgbMask;
    }
    /// Where the lines of a field begin, down from its top: a grid's below its header.
    static int linesTop(int32_t field) { return field == kGrid ? kGridHeader : kFrame; }
    /// The middle of line n of a list or grid, down from the field's top.
    static int lineMiddle(int32_t line, int32_t field = 0) { return linesTop(field) + (line - 1) * kLine + kLine / 2; }
    /// The pixels of line n of a field, from its left to `width`, that differ from the line's fill there.
    int marksOnLine(int32_t field, int32_t line, int width) {
        const Rgb fill = shownAt(field, width, lineMiddle(line));
        int marks = 0;
        for (int y = kFrame + (line - 1) * kLine + 1; y < kFrame + line * kLine - 1; ++y)
            for (int x = kFrame + 1; x < width; ++x) marks += shownAt(field, x, y) != fill ? 1 : 0;
        return marks;
    }

    static constexpr Rgb kRgbMask = 0xFFFFFF;
    static constexpr Rgb kWhite = 0xFFFFFF;
    static constexpr Rgb kBlack = 0x000000;
    static constexpr int kFrame = 1;
    static constexpr int kLine = 16;
    /// The grid of the Kinds window, whose header is a text line high, as a grid's header starts.
    static constexpr int32_t kGrid = 6;
    static constexpr int kGridHeader = 16;

    ListState peopleState() {
        auto* field = dynamic_cast<ListField*>(top().findField(5));
        ListValue* list = field ? field->list() : nullptr;
        if (!list) return {};
        ListState state{list->currentLine(), {}};
        for (int32_t row = 1; row <= list->rowCount(); ++row)
            if (list->isRowFlagSet(row)) state.selected.push_back(row);
        return state;
    }
};

TEST_F(FieldKinds, ButtonsStoreTheirStateAndARadioGroupTheNumberOfItsButton) {
    ASSERT_EQ(top().fields().size(), 9u);  // the two column fields belong to the grid
    clickField(1);
    EXPECT_EQ(variable("Start", "member"), "Yes");
    clickField(1);
    EXPECT_EQ(variable("Start", "member"), "No");
    clickField(3);
    EXPECT_EQ(variable("Start", "size"), "2");
    EXPECT_TRUE(dynamic_cast<ButtonField*>(top().findField(3))->isChecked());
    clickField(2);
    EXPECT_EQ(variable("Start", "size"), "1");
    EXPECT_FALSE(dynamic_cast<ButtonField*>(top().findField(3))->isChecked());
    saveShot("field-kinds");
}

TEST_F(FieldKinds, SpaceOnAButtonWithTheKeyboardPressesItOnceAsAClickDoes) {
    clickField(1);
    ASSERT_EQ(variable("Start", "member"), "Yes");
    typeText(" ");
    EXPECT_EQ(variable("Start", "member"), "No");
    typeText(" ");
    EXPECT_EQ(variable("Start", "member"), "Yes");
    clickField(2);
    EXPECT_EQ(variable("Start", "size"), "1");
    // The other radio button of the group is pressed when it has the keyboard.
    tab();
    ASSERT_TRUE(top().findField(3)->hasFocus());
    typeText(" ");
    EXPECT_EQ(variable("Start", "size"), "2");
}

/// A component that notes the messages of the fields it serves.
class NotedComponent final : public ComponentCalls {
public:
    int32_t callComponent(ComponentObjectField& field, ComponentMessage message) override {
        messages.push_back(field.state().library + " " + std::to_string(static_cast<int32_t>(message)));
        return 0;
    }
    std::vector<std::string> messages;
};

TEST_F(FieldKinds, AnItemOfKindTenIsAComponentFieldThatItsTextNames) {
    NotedComponent component;
    const Service<ComponentCalls>::Scope installed(component);
    runMethod("Start", 3);
    auto* field = dynamic_cast<ComponentObjectField*>(top().findField(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->state().library, "Picker(first)");
    EXPECT_TRUE(field->getValueRef().sameItem(*itemNames().findItemByName(startScope(), "pname", {})));
    EXPECT_NE(std::ranges::find(component.messages, "Picker(first) 148"), component.messages.end());  // opened
}

TEST_F(FieldKinds, ClicksAndArrowKeysMakeAListRowCurrentAndItsOnlySelectedRow) {
    auto* list = dynamic_cast<ListField*>(top().findField(5));
    ASSERT_TRUE(list && list->list());
    EXPECT_EQ(list->list()->rowCount(), 3);
    // The window scrolls the list into view when it becomes current, so each click looks for where it shows.
    const auto clickLine = [&](int32_t line) {
        const ScreenPoint at = pointIn(5);
        desk.click({at.x, at.y + (line - 1) * list->lineHeight()});
        desk.run();
    };
    clickLine(2);
    EXPECT_EQ(peopleState(), (ListState{2, {2}}));
    EXPECT_EQ(currentField(), list);
    clickLine(1);  // the list is the current field now
    EXPECT_EQ(peopleState(), (ListState{1, {1}}));
    // Each step, and where it leaves the list: the arrows stop at either end.
    const std::pair<KeyNumber, int32_t> steps[] = {
        {KeyNumber::Down, 2}, {KeyNumber::Down, 3}, {KeyNumber::Down, 3}, {KeyNumber::Up, 2},
        {KeyNumber::Up, 1},   {KeyNumber::Up, 1},   {KeyNumber::End, 3},  {KeyNumber::Home, 1},
    };
    for (const auto& [key, row] : steps) {
        pressKey(key);
        EXPECT_EQ(peopleState(), (ListState{row, {row}})) << "after key " << static_cast<int>(key);
    }
}

TEST_F(FieldKinds, PageKeysMoveAListAPageAtATimeAndTheWheelScrollsIt) {
    auto* list = dynamic_cast<ListField*>(top().findField(5));
    ASSERT_TRUE(list && list->list());
    constexpr int32_t kRows = 40;
    for (int32_t row = list->list()->rowCount() + 1; row <= kRows; ++row)
        ASSERT_EQ(list->list()->setCellGrowing(row, 1, Value::ofText("Row " + std::to_string(row))), ErrorCode::None);
    list->redisplayValue();
    clickField(5);
    ASSERT_EQ(peopleState().current, 1);
    const int32_t page = list->rowsInView();
    ASSERT_GT(page, 1);
    const std::pair<KeyNumber, int32_t> steps[] = {
        {KeyNumber::PageDown, 1 + page},
        {KeyNumber::PageDown, 1 + 2 * page},
        {KeyNumber::PageUp, 1 + page},
    };
    for (const auto& [key, row] : steps) {
        pressKey(key);
        EXPECT_EQ(peopleState(), (ListState{row, {row}})) << "after key " << static_cast<int>(key);
        EXPECT_LE(list->firstVisibleRow(), row);
        EXPECT_LT(row, list->firstVisibleRow() + page);
    }
    for (int press = 0; press < kRows / page + 1; ++press) pressKey(KeyNumber::PageDown);
    EXPECT_EQ(peopleState(), (ListState{kRows, {kRows}}));
    for (int press = 0; press < kRows / page + 1; ++press) pressKey(KeyNumber::PageUp);
    EXPECT_EQ(peopleState(), (ListState{1, {1}}));
    EXPECT_EQ(list->firstVisibleRow(), 1);

    // The wheel scrolls the focus field's lines and leaves its current line where it was.
    const auto turnWheel = [&](KeyNumber way) {
        Event::run(std::make_unique<UiEvent>(kUiWheel, ScreenPoint{}, makeVirtualKeyCode(way), list, nullptr));
        desk.run();
    };
    turnWheel(KeyNumber::Down);
    turnWheel(KeyNumber::Down);
    EXPECT_EQ(list->firstVisibleRow(), 3);
    turnWheel(KeyNumber::Up);
    EXPECT_EQ(list->firstVisibleRow(), 2);
    EXPECT_EQ(peopleState(), (ListState{1, {1}}));
}

TEST_F(FieldKinds, AListAndAGridOverOneListShowItsCurrentLineAndSelectionAsTheOtherChangesThem) {
    const auto clickLine = [&](int32_t field, int x, int32_t line) {
        const ScreenPoint at = pointIn(field);
        desk.click({at.x + x, at.y + linesTop(field) - kFrame + (line - 1) * kLine});
        desk.run();
    };
    // Away from the texts, a line is white or filled as chosen; its left edge is framed while it is current.
    constexpr int kListBlank = 140, kGridBlank = 190;
    const auto showsChosen = [&](int32_t line) {
        for (const auto& [field, blank] : {std::pair{5, kListBlank}, std::pair{6, kGridBlank}}) {
            EXPECT_NE(shownAt(field, blank, lineMiddle(line, field)), kWhite) << "field " << field << " line " << line;
            EXPECT_EQ(shownAt(field, kFrame, lineMiddle(line, field)), kBlack) << "field " << field << " line " << line;
            for (int32_t other = 1; other <= 3; ++other) {
                if (other == line) continue;
                EXPECT_EQ(shownAt(field, blank, lineMiddle(other, field)), kWhite)
                    << "field " << field << " line " << other;
            }
        }
    };
    clickLine(5, 0, 2);
    ASSERT_EQ(peopleState(), (ListState{2, {2}}));
    showsChosen(2);
    clickLine(6, 130, 3);
    ASSERT_EQ(peopleState(), (ListState{3, {3}}));
    showsChosen(3);
    // A name typed into the grid shows in the list.
    const int before = marksOnLine(5, 3, kListBlank);
    clickLine(6, 10, 3);
    typeText("Alan Turing");
    tab();
    EXPECT_GT(marksOnLine(5, 3, kListBlank), before);
    saveShot("list-and-grid-over-one-list");
}

TEST_F(FieldKinds, TheListOrGridThatHasTheKeyboardMarksItsCurrentLineJustInsideItsFrame) {
    // The pixels along the top of line 2, one inside its frame, that differ from the line's fill: the focus mark's
    // dots, in the list's blank part of the line and in the grid's first cell, where typing goes.
    constexpr int32_t kList = 5;
    constexpr int32_t kLineTwo = 2;
    const auto dotsOnLineTwo = [&](int32_t field) {
        const auto [from, to] = field == kList ? std::pair{80, 140} : std::pair{60, 110};
        const int y = linesTop(field) + (kLineTwo - 1) * kLine + 1;
        const Rgb fill = shownAt(field, to, lineMiddle(kLineTwo, field));
        int dots = 0;
        for (int x = from; x < to; ++x) dots += shownAt(field, x, y) != fill ? 1 : 0;
        return dots;
    };
    const ScreenPoint at = pointIn(kList);
    desk.click({at.x, at.y + kLine});
    desk.run();
    ASSERT_EQ(peopleState(), (ListState{kLineTwo, {kLineTwo}}));
    EXPECT_GT(dotsOnLineTwo(kList), 0) << "the list has the keyboard";
    EXPECT_EQ(dotsOnLineTwo(kGrid), 0);
    tab();
    ASSERT_EQ(activeObject(), top().findField(kGrid));
    EXPECT_EQ(dotsOnLineTwo(kList), 0);
    EXPECT_GT(dotsOnLineTwo(kGrid), 0) << "the grid has the keyboard";
    saveShot("grid-with-the-keyboard");
}

TEST_F(FieldKinds, APopupListThatHasTheKeyboardMarksItsText) {
    // The pixels along the top of the pop-up list's face, one inside its frame, that are not its white.
    constexpr int32_t kPopupList = 10;
    const auto dotsOnFace = [&] {
        const ScreenRect shown = top().findField(kPopupList)->visibleRect();
        int dots = 0;
        for (int x = kFrame + 1; x < shown.width() / 2; ++x)
            dots += shownAt(kPopupList, x, kFrame + 1) != kWhite ? 1 : 0;
        return dots;
    };
    clickField(5);
    EXPECT_EQ(dotsOnFace(), 0);
    constexpr int kMostTabs = 12;
    for (int tabs = 0; tabs < kMostTabs && activeObject() != top().findField(kPopupList); ++tabs) tab();
    ASSERT_EQ(activeObject(), top().findField(kPopupList));
    EXPECT_GT(dotsOnFace(), 0);
}

TEST_F(FieldKinds, APopupMenuWithoutColoursOfItsOwnIsGreyUnderItsButtonsArrowToo) {
    // The pop-up menu of the Kinds window; its drop button at its right, five eighths of its height wide.
    constexpr int32_t kMenu = 11;
    const ScreenRect shown = top().findField(kMenu)->visibleRect();
    const int buttonLeft = shown.width() - shown.height() * 5 / 8;
    int white = 0;
    for (int y = kFrame; y < shown.height() - kFrame; ++y)
        for (int x = buttonLeft + 1; x < shown.width() - kFrame; ++x) white += shownAt(kMenu, x, y) == kWhite ? 1 : 0;
    EXPECT_EQ(white, 0);
}

TEST_F(FieldKinds, AListAndAGridShowAScrollBarWhileTheirRowsDoNotFitAndScrollByItOrToTheCurrentLine) {
    EXPECT_EQ(top().findField(5)->scrollBars(), nullptr);
    EXPECT_EQ(top().findField(6)->scrollBars(), nullptr);
    constexpr int32_t kRows = 40;
    growPeople(kRows);
    // The bars were placed while the window cut the fields off; they show whole once it grows.
    const WindowId window = top().nativeWindow()->handle();
    windowManager().setFrameState(window, WindowManager::FrameState::Maximised,
                                  windowManager().frameLimits(window).area);
    desk.run();
    auto* list = dynamic_cast<ListField*>(top().findField(5));
    for (const int32_t field : {5, 6}) {
        const FieldObject& shown = *top().findField(field);
        ASSERT_NE(shown.scrollBars(), nullptr) << field;
        // The bar lies inside the frame along the right edge, from top to bottom, and the lines beside it.
        const int barMiddle = shown.rect().width() - kFrame - ScrollBar::kThickness / 2;
        for (const int y : {kFrame + ScrollBar::kArrowLength / 2, shown.rect().height() / 2,
                            shown.rect().height() - kFrame - ScrollBar::kArrowLength / 2})
            EXPECT_NE(shownAt(field, barMiddle, y), kWhite) << field << " at " << y;
        EXPECT_EQ(shown.getContentRect().right, shown.rect().right - kFrame - ScrollBar::kThickness) << field;
    }
    // A click on the bar's track below its thumb scrolls the lines by a page and leaves the current line alone.
    const ScreenPoint at = pointIn(5);
    desk.click(
        {at.x + list->rect().width() - 3 - kFrame - ScrollBar::kThickness / 2, at.y + list->rect().height() / 2});
    desk.run();
    EXPECT_EQ(list->firstVisibleRow(), 1 + list->rowsInView());
    EXPECT_EQ(peopleState().current, 0);
    saveShot("list-and-grid-scroll-bars");

    // A method that moves the current line and draws the window again shows the line in both fields.
    constexpr int32_t kFound = 30;
    list->list()->setCurrentLine(kFound);
    runMethod("Start", 4);
    for (const int32_t field : {5, 6}) {
        auto* view = dynamic_cast<ListViewField*>(top().findField(field));
        EXPECT_LE(view->firstVisibleRow(), kFound) << field;
        EXPECT_LT(kFound, view->firstVisibleRow() + view->rowsInView()) << field;
    }
}

TEST_F(FieldKinds, AListOpensWithItsCurrentLineInView) {
    constexpr int32_t kRows = 40, kCurrent = 30;
    growPeople(kRows);
    auto* people = dynamic_cast<ListField*>(top().findField(5));
    ASSERT_TRUE(people && people->list());
    people->list()->setCurrentLine(kCurrent);
    runMethod("Start", 2);
    auto* list = dynamic_cast<ListField*>(top().findField(1));
    ASSERT_TRUE(list && list != people);
    EXPECT_LE(list->firstVisibleRow(), kCurrent);
    EXPECT_LT(kCurrent, list->firstVisibleRow() + list->rowsInView());
}

TEST_F(FieldKinds, FieldsThatFollowAListShowAndStoreTheCellsOfItsCurrentLine) {
    runMethod("Start", 2);
    auto* list = dynamic_cast<ListField*>(top().findField(1));
    ASSERT_TRUE(list && list->list());
    const auto shown = [&](int32_t field) { return top().findField(field)->displayText(); };
    const ScreenPoint at = pointIn(1);
    desk.click({at.x, at.y + list->lineHeight()});
    desk.run();
    ASSERT_EQ(list->list()->currentLine(), 2);
    EXPECT_EQ(shown(2), "Grace");
    EXPECT_EQ(shown(3), "45");
    EXPECT_EQ(shown(4), "");  // it does not redisplay after a change: it shows its variable

    clickField(2);
    typeText("Greta");
    tab();
    Value name;
    list->list()->getCellValue(2, 1, DataType::Character, kNoSubtype, name);
    EXPECT_EQ(name.toText().view(), "Greta");
    EXPECT_EQ(variable("Start", "pname"), "");
    EXPECT_EQ(shown(4), "");
    saveShot("fields-following-a-list");
}

TEST_F(FieldKinds, AGridEditsTheCellOfItsColumnInPlace) {
    auto* grid = dynamic_cast<GridField*>(top().findField(6));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnCount(), 2u);
    const auto clickAge = [&](int32_t row) {
        const ScreenPoint at = pointIn(6);
        desk.click({at.x + 130, at.y + kGridHeader + (row - 1) * grid->lineHeight()});
        desk.run();
    };
    clickAge(3);
    EXPECT_EQ(currentField(), grid);
    clickAge(1);  // a second click on the current grid, then an arrow key, choose the second row
    pressKey(KeyNumber::Down);
    EXPECT_EQ(peopleState(), (ListState{2, {2}}));
    EXPECT_EQ(grid->editedColumn(), 1u);
    typeText("46");
    tab();
    Value age;
    grid->list()->getCellValue(2, 2, DataType::Character, kNoSubtype, age);
    EXPECT_EQ(age.toText().view(), "46");
    EXPECT_EQ(peopleState().current, 2);
}

TEST_F(FieldKinds, AGridStoresTheEditedCellWhenTheCursorLeavesItsRow) {
    auto* grid = dynamic_cast<GridField*>(top().findField(6));
    ASSERT_TRUE(grid);
    const ScreenPoint at = pointIn(6);
    desk.click({at.x + 130, at.y + kGridHeader});
    desk.run();
    ASSERT_EQ(currentField(), grid);
    ASSERT_EQ(peopleState().current, 1);
    const auto age = [&](int32_t row) {
        Value cell;
        grid->list()->getCellValue(row, 2, DataType::Character, kNoSubtype, cell);
        return std::string(cell.toText().view());
    };
    typeText("50");
    // The cell being edited shows as a white box in its chosen line.
    constexpr int kAgeBlank = 120 + 50, kNameBlank = 100;
    EXPECT_EQ(shownAt(kGrid, kAgeBlank, lineMiddle(1, kGrid)), kWhite);
    EXPECT_NE(shownAt(kGrid, kNameBlank, lineMiddle(1, kGrid)), kWhite);
    pressKey(KeyNumber::Down);
    EXPECT_EQ(age(1), "50");
    EXPECT_NE(shownAt(kGrid, kAgeBlank, lineMiddle(2, kGrid)), kWhite);
    EXPECT_EQ(peopleState().current, 2);
    // A caret key opens the cell of the row it is on; the next row's cell is that row's own.
    pressKey(KeyNumber::Right);
    pressKey(KeyNumber::Down);
    typeText("42");
    tab();
    EXPECT_EQ(age(2), "45");
    EXPECT_EQ(age(3), "42");
    EXPECT_EQ(peopleState().current, 3);
    // In a cell being edited Home and End move the caret; otherwise they go to the first and the last row.
    desk.click({at.x + 130, at.y + kGridHeader + 2 * grid->lineHeight()});
    desk.run();
    ASSERT_EQ(currentField(), grid);
    typeText("9");
    pressKey(KeyNumber::Home);
    typeText("1");
    EXPECT_EQ(peopleState().current, 3);
    pressKey(KeyNumber::Home);
    pressKey(KeyNumber::Enter);
    EXPECT_EQ(age(3), "19");
    pressKey(KeyNumber::Home);
    EXPECT_EQ(peopleState().current, 1);
}

TEST_F(FieldKinds, AnItemNameFieldNamesAnItemOfItsScopeAndReadsTheTypedNameBack) {
    ControlFieldRequest placed;
    placed.rect = {0, 0, 100, 20};
    ItemNameField field(placed);
    field.setText("pname", false);
    EXPECT_EQ(field.getItem(), std::nullopt);  // no scope yet
    const ItemScope scope = startScope();
    const auto age = itemNames().findItemByName(scope, "age", {});
    ASSERT_TRUE(age);
    field.setItem(scope, *age, false);
    EXPECT_EQ(field.text(), "age");
    const struct {
        std::string_view text;
        bool numberOption;
        std::optional<std::pair<int32_t, int16_t>> item;  // group and number; none when unresolved
    } cases[] = {
        {"age", false, std::pair{age->groupCode(), age->itemNumber()}},
        {"  ", false, std::pair{0, 0}},  // empty: no item, and that is an answer
        {"nosuchname", false, std::nullopt},
        {"3", true, std::pair{item_group::kSystem, 233}},
    };
    for (const auto& c : cases) {
        field.setItem(scope, ItemRef(), c.numberOption);
        field.setText(c.text, false);
        field.open();
        const std::optional<ItemRef> read = field.getItem();
        ASSERT_EQ(read.has_value(), c.item.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(std::pair(read->groupCode(), read->itemNumber()), *c.item) << c.text;
        }
    }
}

TEST_F(FieldKinds, DropDownFieldsDropTheirChoicesAndStoreThePickedOne) {
    constexpr int32_t kCombo = 9, kPopupList = 10, kPopupMenu = 11;
    auto* combo = dynamic_cast<ComboField*>(top().findField(kCombo));
    ASSERT_TRUE(combo);
    clickField(kCombo);
    EXPECT_TRUE(combo->isDropped());
    saveShot("combo-dropped");
    pressKey(KeyNumber::Down);
    pressKey(KeyNumber::Down);
    pressKey(KeyNumber::Enter);
    EXPECT_FALSE(combo->isDropped());
    EXPECT_EQ(variable("Start", "speed"), "1200");
    pressKey(KeyNumber::Down);  // folded, the arrows step through the choices
    EXPECT_EQ(variable("Start", "speed"), "9600");

    clickField(kPopupList);
    EXPECT_TRUE(dynamic_cast<DropDownField*>(top().findField(kPopupList))->isDropped());
    pressKey(KeyNumber::Down);
    pressKey(KeyNumber::Down);
    pressKey(KeyNumber::Enter);
    EXPECT_EQ(peopleState(), (ListState{2, {2}}));

    auto* menu = dynamic_cast<PopupMenuField*>(top().findField(kPopupMenu));
    ASSERT_TRUE(menu);
    clickField(kPopupMenu);
    ASSERT_TRUE(menu->isDropped());
    const ScreenPoint at = pointIn(kPopupMenu);
    desk.click({at.x, at.y + top().findField(kPopupMenu)->rect().height() - menu->lineHeight()});
    desk.run();
    EXPECT_EQ(variable("Start", "pick"), "3");
    EXPECT_FALSE(menu->isDropped());
    pressKey(KeyNumber::Escape);  // nothing is dropped: Escape passes on

    // A status bar along the bottom of the window, to look at beside them.
    const ScreenRect client = top().rect();
    auto bar = std::make_unique<StatusBarField>(ScreenRect{0, client.height() - 22, client.width(), client.height()});
    bar->setPaneCount(3);
    bar->setPaneWidth(1, 120, false);
    bar->setPaneText(1, "Ready", false);
    bar->setPaneText(2, "Right", false);
    bar->setPaneAlignment(2, StatusBarField::Alignment::Right, false);
    bar->setProgressRange(3, 0, 10, false);
    bar->setProgressPosition(3, 4, false);
    bar->setShowsProgress(3, true, false);
    top().insertChild(std::move(bar)).open();
    top().invalidate(true, true);
    desk.run();
    saveShot("drop-down-fields");
}

}  // namespace
}  // namespace pardo
