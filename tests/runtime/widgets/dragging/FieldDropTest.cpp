#include <gtest/gtest.h>

#include "FieldDragBench.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// The second field takes text fields (accept word 1); the first is dragged for its data, as its window's start
// gives it. Each drop logs the event code, the field number, and what the mouse functions see under the mouse: the
// object's number and the character.
const std::string kDropping = R"(library variables
    Library variable log (Character 1000) = ""
    Library variable kinds (Character 100) = ""
class 2 Form
    variables
        Class variable first (Character 30) = "dragged"
        Class variable second (Character 30) = "target"
    method 2 2
        Calculate log as con(log,#EF,'/',#ER,'/',draginfo(3),'/',draginfo(2),' ')
    item 0 10 10 20 100 data first
    item 0 40 10 20 100 data second
class 5 Start
    method 1 1
        Calculate kinds as $clib.$classes.Form.$objs.2.$userinfo.$assign(1)
        Open window {Form}
        Calculate kinds as con($topwind.$objs.1.$dragkind,'/',$topwind.$objs.1.$dragkind.$assign(DragData),'/',$topwind.$objs.1.$dragkind,'/',$topwind.$objs.1.$dragkind.$assign(12),'/',$topwind.$objs.2.$dragkind)
)";

class FieldDrop : public FieldDragBench {
protected:
    FieldDrop() {
        openLibrary(kDropping);
        runMethod("Start", 1);
    }
};

TEST_F(FieldDrop, TheDragKindOfAFieldReadsAndAssignsByItsConstants) {
    // Not dragged as defined; a value that names no drag kind changes nothing and answers no.
    EXPECT_EQ(variable("Start", "kinds"), "DragNone/1/DragData/0/DragNone");
    EXPECT_EQ(top().findField(1)->dragMode(), DragKind::Data);
    EXPECT_EQ(top().findField(2)->acceptWord(), 1u);
}

TEST_F(FieldDrop, DataDraggedOntoAFieldThatTakesItRunsThatFieldsMethodWithTheDrop) {
    dragField(pointIn(1), pointIn(2));
    // The drop's event (27), on field 2, of the first field's data, with the mouse over field 2 before its first
    // character.
    EXPECT_EQ(variable("Start", "log"), "27/2/1002/1 ");
    EXPECT_EQ(dragSourceName(), "Field1");
}

TEST_F(FieldDrop, NothingIsDroppedWhereNoFieldTakesTheData) {
    const ScreenPoint start = pointIn(1);
    dragField(start, {start.x + 60, start.y});  // the first field itself takes nothing
    dragField(start, start);                    // let go where it began
    EXPECT_EQ(variable("Start", "log"), "");
    EXPECT_EQ(dragSourceName(), "Field1");  // the first drag still names what it dragged
}

TEST_F(FieldDrop, AFieldDraggedToMoveGoesWhereItIsLetGoInItsWindow) {
    FieldObject& field = *top().findField(1);
    ASSERT_TRUE(field.setDragMode(DragKind::MoveField));
    const ScreenRect before = field.rect();
    const ScreenPoint start = pointIn(1);
    dragField(start, {start.x + 150, start.y + 70});
    EXPECT_EQ(field.rect(), before.translated({150, 70}));
}

}  // namespace
}  // namespace pardo
