#include <gtest/gtest.h>

#include <memory>

#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/design/adhoc/QueryRowsList.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// The owning window hears of the keys that edit the current row.
class QueryPart final : public EditorPartWindow {
public:
    QueryPart() : EditorPartWindow(7101, 1, {0, 0, 400, 300}) {}
    // The slot is left empty, so a key that reaches the part still looks untaken to the sender;
    // the count is the evidence that it arrived.
    void childEvent(ScreenObject* /*child*/, Event& /*event*/, EventSlot& /*slot*/) override { ++navigations; }
    int navigations = 0;
};

constexpr int kRows = 6;

/// A rows list of six lines in the query part, pressed and keyed as a user does.
class QueryRows : public testing::Test {
protected:
    QueryRows() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerFieldKinds();
        ControlFieldRequest asked;
        asked.kind = ControlFieldKind::List;
        asked.id = 1;
        asked.rect = {10, 10, 310, 250};
        auto made = std::make_unique<QueryRowsList>(asked);
        // The part takes ownership on insertion. This plain pointer stays usable because the part
        // is a member of the fixture and lives as long as the test.
        list = made.get();
        part.insertChild(std::move(made));
        list->setHeading("Field\tCalculation");
        for (int row = 1; row <= kRows; ++row) list->insertLine(0, "row " + std::to_string(row), row);
    }

    /// A point on line `line`'s top edge, `down` pixels below it.
    ScreenPoint pointOn(int32_t line, int down) const {
        return {list->getContentRect().left + 20, list->getContentRect().top + (line - 1) * list->lineHeight() + down};
    }
    // Plays a press and its release at one point, without movement between them. Lines count from
    // 1 here, while mouseAction is given the number less one.
    void pressAt(int32_t line, int down, KeyCode key = {}) {
        EventSlot reply;
        list->mouseAction(ScreenObject::kPressed, pointOn(line, down), 0, line - 1, key, false, reply);
        list->mouseAction(ScreenObject::kReleasedInside, pointOn(line, down), 0, line - 1, key, false, reply);
    }
    // True when the list answered the key by filling the slot; false when it was left for others.
    bool keyed(KeyNumber key) {
        UiEvent typed(kUiKey);
        typed.setKey(makeVirtualKeyCode(key));
        EventSlot slot;
        list->processEvent(typed, slot);
        return !slot.isEmpty();
    }

    kit::Desk desk;
    QueryPart part;
    QueryRowsList* list = nullptr;
};

TEST_F(QueryRows, APressOnTheBoundaryBetweenTwoRowsOpensTheGapThereAndTheArrowsLeaveItEitherWay) {
    // Gap n lies just above row n: the top edge of row 4 is gap 4. Up leaves it for row 3 and Down
    // for row 4, and leaving closes the gap.
    pressAt(4, 0);
    EXPECT_EQ(list->gap(), 4);
    EXPECT_TRUE(keyed(KeyNumber::Up));
    EXPECT_EQ(list->gap(), QueryRowsList::kNoGap);
    EXPECT_EQ(list->currentLine(), 3);

    pressAt(3, list->lineHeight() - 1);  // the bottom edge of row 3 is the top of row 4
    EXPECT_EQ(list->gap(), 4);
    EXPECT_TRUE(keyed(KeyNumber::Down));
    EXPECT_EQ(list->currentLine(), 4);
    EXPECT_TRUE(list->isLineSelected(4));
    EXPECT_FALSE(list->isLineSelected(3));
}

TEST_F(QueryRows, TheCursorShowsWhereAPressWouldOpenTheGap) {
    const auto cursorAt = [&](int32_t line, int down) {
        // The shape is read back from the shared cursor state, so each reading belongs to the
        // point set just before it.
        list->setCursorAt(pointOn(line, down));
        return currentCursorShape();
    };
    EXPECT_EQ(cursorAt(3, 0), QueryRowsList::kBoundaryCursor);
    EXPECT_EQ(cursorAt(3, list->lineHeight() - 1), QueryRowsList::kBoundaryCursor);
    EXPECT_EQ(cursorAt(3, list->lineHeight() / 2), CursorShape::Arrow);
    EXPECT_EQ(cursorAt(kRows + 2, list->lineHeight() / 2), CursorShape::Arrow) << "below the rows";
}

TEST_F(QueryRows, APressBelowTheLastRowOpensTheGapAfterIt) {
    pressAt(kRows + 2, 5);
    EXPECT_EQ(list->gap(), kRows + 1);
    EXPECT_TRUE(keyed(KeyNumber::Home));
    EXPECT_EQ(list->currentLine(), 1);
    pressAt(2, 0);
    EXPECT_TRUE(keyed(KeyNumber::End));
    EXPECT_EQ(list->currentLine(), kRows);
}

TEST_F(QueryRows, InsideARowAPressChoosesItAndTheKeysAreTheListsOwn) {
    // Six pixels below the top edge is far enough in to count as the row itself, whereas pixel 0
    // and the last pixel count as the boundary.
    pressAt(2, 6);
    EXPECT_EQ(list->gap(), QueryRowsList::kNoGap);
    EXPECT_EQ(list->currentLine(), 2);
    // Shift extends from the row pressed before, so rows 2 to 5 are selected; Control on row 3
    // then takes that one out.
    pressAt(5, 6, makeVirtualKeyCode(KeyNumber::None, {.shift = true}));
    for (int32_t line = 2; line <= 5; ++line) EXPECT_TRUE(list->isLineSelected(line)) << line;
    pressAt(3, 6, makeVirtualKeyCode(KeyNumber::None, {.control = true}));
    EXPECT_FALSE(list->isLineSelected(3)) << "Control toggles";
    // Without a gap Home is the list's own key: it goes to the first line and opens no gap.
    EXPECT_TRUE(keyed(KeyNumber::Home));
    EXPECT_EQ(list->currentLine(), 1);
    EXPECT_EQ(list->gap(), QueryRowsList::kNoGap);
}

TEST_F(QueryRows, ReturnAndTypingGoToTheQueryPart) {
    EXPECT_FALSE(keyed(KeyNumber::Enter));
    EXPECT_EQ(part.navigations, 1);
    // Built by hand because keyed() makes only keys that have a number, not characters.
    UiEvent typed(kUiKey);
    typed.setKey(makeCharKeyCode('a', {}));
    EventSlot slot;
    list->processEvent(typed, slot);
    EXPECT_EQ(part.navigations, 2);
    // The list's keys for its font size are off: with Control the brackets neither type nor reach the part.
    for (const char bracket : {']', '['}) {
        UiEvent sized(kUiKey);
        sized.setKey(makeCharKeyCode(bracket, {.control = true}));
        EventSlot taken;
        list->processEvent(sized, taken);
        EXPECT_FALSE(taken.isEmpty()) << bracket;
    }
    EXPECT_EQ(part.navigations, 2);
}

TEST(EditorPartWindowBase, APartOtherThanTheQueryPartIgnoresEveryRowOperation) {
    EditorPartWindow part(7103, 3, {0, 0, 100, 100});
    EXPECT_EQ(part.number(), 3);
    int32_t iterator = 0, classNumber = 0;
    EXPECT_FALSE(part.nextUsedFileClass(iterator, classNumber));
    EXPECT_FALSE(part.moveToFieldRow(true));
    // The reference goes in with numbers in it, so finding it empty afterwards shows that the
    // refusal also clears it.
    ItemRef name({nullptr, 0, 0}, 5, 2);
    EXPECT_FALSE(part.currentRowName(name));
    EXPECT_TRUE(name.isEmpty());
}

}  // namespace
}  // namespace pardo
