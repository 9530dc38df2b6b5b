#include <gtest/gtest.h>

#include "FieldDragBench.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// A field of each kind that can be dragged or dropped on: entry, push button, list, pop-up menu, combo box and
// pop-up list, each taking every kind of drop, and a last entry field that also does. Each field's method logs the
// events that reach it, with the field's number.
std::string kindsLibrary() {
    std::string text = R"(library variables
    Library variable log (Character 1000) = ""
class 2 Form
    variables
        Class variable a (Character 30) = "entry"
        Class variable b (Character 30) = "b"
        Class variable c (List)
        Class variable d (Character 30) = "d"
        Class variable e (Character 30) = "e"
        Class variable f (Character 30) = "f"
        Class variable g (Character 30) = "target"
)";
    for (int field = 1; field <= 7; ++field)
        text += "    method " + std::to_string(field) + " " + std::to_string(field) +
                "\n        Calculate log as con(log,#EF,'/',#ER,' ')\n";
    text += R"(    item 0 10 10 20 100 data a
    item 1 40 10 20 100 data b
        Push
    item 5 70 10 40 100 data c
    item 7 120 10 20 100 data d
    item 8 150 10 20 100 data e
    item 9 40 200 20 100 data f
    item 0 10 200 20 100 data g
class 5 Start
    method 1 1
)";
    for (int field = 1; field <= 7; ++field)
        text += "        Calculate log as $clib.$classes.Form.$objs." + std::to_string(field) +
                ".$userinfo.$assign(16384)\n";
    return text +
           "        Calculate log as ''\n        Open window {Form}\n    method 2 2\n        Calculate log as ''\n";
}

/// The drop event, as a method reads it.
constexpr int kDropEvent = 27;

class FieldKindDrag : public FieldDragBench {
protected:
    FieldKindDrag() {
        openLibrary(kindsLibrary());
        runMethod("Start", 1);
    }

    /// Whether the log holds a drop on the field, and starts afresh.
    bool takeDropOn(int32_t field) {
        const std::string logged = variable("Start", "log");
        runMethod("Start", 2);
        return logged.find(std::to_string(kDropEvent) + "/" + std::to_string(field) + " ") != std::string::npos;
    }
};

TEST_F(FieldKindDrag, AFieldOfEachKindDragsItsDataAndTakesADrop) {
    constexpr int32_t kTarget = 7;
    ASSERT_TRUE(top().findField(1)->setDragMode(DragKind::Data));
    for (int32_t field = 2; field < kTarget; ++field) {
        dragField(pointIn(1), pointIn(field));
        EXPECT_TRUE(takeDropOn(field)) << "onto field " << field;
    }
    for (int32_t field = 2; field < kTarget; ++field) {
        ASSERT_TRUE(top().findField(field)->setDragMode(DragKind::Data)) << field;
        dragField(pointIn(field), pointIn(kTarget));
        EXPECT_TRUE(takeDropOn(kTarget)) << "from field " << field;
    }
}

TEST_F(FieldKindDrag, AWindowClosedDuringADragTakesNoDrop) {
    ASSERT_TRUE(top().findField(1)->setDragMode(DragKind::Data));
    NativeWindow* native = top().nativeWindow();
    const ScreenPoint from = pointIn(1), to = pointIn(7);
    dragField(from, to, [native] { native->closeWindow(true); });
    EXPECT_FALSE(takeDropOn(7));
}

}  // namespace
}  // namespace pardo
