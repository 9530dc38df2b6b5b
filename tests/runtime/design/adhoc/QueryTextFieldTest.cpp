/*
 * Checks the text field in which a query row is edited: what ending an edit restores, and which
 * keys leave the field. An edit can begin with a copy of the text, and only then can its end bring
 * the old text back. Keys that move between rows go to the owning part and leave the text alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/design/adhoc/QueryTextField.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// The query part takes the keys that move between rows.
class RowEditingPart final : public EditorPartWindow {
public:
    RowEditingPart() : EditorPartWindow(7101, 1, {0, 0, 400, 300}) {}
    void childEvent(ScreenObject* /*child*/, Event& /*event*/, EventSlot& slot) override {
        ++moves;
        // Answers the key, in contrast to leaving the slot empty, so it counts as taken by the
        // part.
        slot.setNull();
    }
    int moves = 0;
};

class QueryText : public testing::Test {
protected:
    QueryText() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerFieldKinds();
        ControlFieldRequest asked;
        asked.kind = ControlFieldKind::Text;
        asked.id = 2;
        asked.rect = {10, 260, 390, 290};
        auto made = std::make_unique<QueryTextField>(asked);
        field = made.get();
        part.insertChild(std::move(made));
        field->open();
        (void)field->setText("Sales.amount", false);
    }
    void key(KeyCode code) {
        UiEvent typed(kUiKey);
        typed.setKey(code);
        EventSlot slot;
        field->processEvent(typed, slot);
    }
    void type(std::string_view text) {
        for (const char character : text) key(makeCharKeyCode(character, {}));
    }

    kit::Desk desk;
    RowEditingPart part;
    QueryTextField* field = nullptr;
};

TEST_F(QueryText, AnEditThatKeptACopyIsUndoneWhenItEndsWithRestore) {
    field->beginEdit(true);
    // The text set by the fixture does not count as a change; only typing after the start of the
    // edit does.
    EXPECT_FALSE(field->isModified());
    type("*2");
    EXPECT_TRUE(field->isModified());
    EXPECT_EQ(field->text(), "Sales.amount*2");
    // Puts back the copy taken at the start and then gives it up, so "*2" disappears.
    field->endEdit(true);
    EXPECT_EQ(field->text(), "Sales.amount");
    EXPECT_FALSE(field->holdsCopy());
}

TEST_F(QueryText, WithoutACopyRestoreKeepsWhatWasTyped) {
    field->beginEdit(false);
    type("+1");
    // The same request finds no copy to go back to, so "+1" stays, but the mark of a change is
    // cleared all the same.
    field->endEdit(true);
    EXPECT_EQ(field->text(), "Sales.amount+1");
    EXPECT_FALSE(field->isModified()) << "the next edit starts unchanged";
}

TEST_F(QueryText, TheArrowsAndReturnMoveBetweenTheRowsThroughTheQueryPart) {
    for (const KeyNumber number : {KeyNumber::Up, KeyNumber::Down, KeyNumber::Enter}) key(makeVirtualKeyCode(number));
    EXPECT_EQ(part.moves, 3);
    EXPECT_EQ(field->text(), "Sales.amount");
}

}  // namespace
}  // namespace pardo
