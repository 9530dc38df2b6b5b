/*
 * Changes the fields of an open window at run time by removing, inserting, replacing, appending
 * and recreating them, and checks what each change does to the others. A field has two numbers
 * here: its place, counted from 1 and renumbered as fields come and go, and an identifier that
 * stays with it. Methods follow the field rather than the place, so the tests compare bindings and
 * click fields to read the log their methods write. Later tests write the window out as a layout
 * block and pick a field's help text from its method.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// Five fields whose methods note their numbers, and a second class with one field to copy. The fifth method's stored
/// number is not its place, which is what makes it the fifth field's.
const std::string kFiveFields = R"(library variables
    Library variable log (Character 255) = ""
    Library variable shown (Character 30) = "copied"
class 2 Form
    method 1 1
        Calculate log as con(log,"m1 ")
    method 2 2
        Calculate log as con(log,"m2 ")
    method 3 3
        Calculate log as con(log,"m3 ")
    method 4 4
        Calculate log as con(log,"m4 ")
    method 5 15
        Calculate log as con(log,"m5 ")
    item 0 10 10 20 100
    item 0 40 10 20 100
    item 0 70 10 20 100
    item 0 100 10 20 100
    item 0 130 10 20 100
class 2 Other
    method 1 1
        Calculate log as con(log,"other ")
    item 0 10 10 20 100 data shown
class 5 Start
    method 1 1
        Open window {Form}
)";

class FieldChanges : public WindowTestbed {
protected:
    FieldChanges() {
        openLibrary(kFiveFields);
        runMethod("Start", 1);
    }

    // Gives the bound method as its row in the class, or -1 when the field has none. The fifth
    // field gives 5, not the 15 stored with its method.
    int32_t methodOf(int32_t field) {
        const auto method = getFieldMethod(top(), field, true);
        return method ? method->methodNumber : -1;
    }
    // Lists the identifiers in field order, so a test can tell which fields survived a change and
    // in what order.
    std::vector<int32_t> identifiers() {
        std::vector<int32_t> found;
        for (FieldObject* field : top().fields()) found.push_back(field->number());
        return found;
    }
    ClassNumber classOf(const std::string& name) {
        return library->findClass(name, {.includeOrdinary = true, .includeAll = true})->number;
    }
};

TEST_F(FieldChanges, ARemovedFieldsSuccessorsMoveUpAndKeepTheirMethods) {
    const std::vector<int32_t> before = identifiers();
    top().removeField(3);
    ASSERT_EQ(top().fields().size(), 4u);
    EXPECT_EQ(identifiers(), (std::vector<int32_t>{before[0], before[1], before[3], before[4]}));
    EXPECT_EQ(methodOf(2), 2);
    EXPECT_EQ(methodOf(3), 4);
    EXPECT_EQ(methodOf(4), 5);
    // The field now third was the fourth, so the click must log m4. The log is searched, not
    // compared whole, since one click can run the method twice: for entering and for the press.
    clickField(3);
    EXPECT_NE(variable("Start", "log").find("m4"), std::string::npos) << variable("Start", "log");
    EXPECT_EQ(variable("Start", "log").find("m3"), std::string::npos) << variable("Start", "log");
}

// With keep set, the field that held place 2 stays and moves to 3, taking method 2 along; the last
// moves from 5 to 6 with method 5.
TEST_F(FieldChanges, AnInsertedFieldTakesItsPlaceAndTheFieldsAfterItKeepTheirMethods) {
    const int32_t added =
        top().addFieldOfKind(item_kind::kEntry, {200, 10, 300, 30}, {.position = 2, .keep = true}, {.flagB = true});
    EXPECT_EQ(added, 2);
    ASSERT_EQ(top().fields().size(), 6u);
    EXPECT_TRUE(top().findField(2)->flagB());
    EXPECT_EQ(top().findField(2)->rect().left, 200);
    for (const auto& [field, method] : {std::pair{1, 1}, {3, 2}, {4, 3}, {6, 5}})
        EXPECT_EQ(methodOf(field), method) << field;
    // The children stay in field order.
    int32_t previous = 0;
    for (FieldObject* field : top().fields()) EXPECT_EQ(field->fieldNumber(), ++previous);
}

// With keep false the new field replaces the one at place 1, so the count stays at five and the
// old identifier passes to the copy.
TEST_F(FieldChanges, AFieldCopiedInPlaceOfAnotherTakesItsIdentifierAndTheGivenMethod) {
    const int32_t identifier = top().findField(1)->number();
    ItemList other(*library, classOf("Other"), false);
    ASSERT_TRUE(other.selectItem(1));
    // The binding names its class as well as its method, so a field in a Form window can run a
    // method of Other.
    const FieldMethodBinding method{library, classOf("Other"), 1};
    EXPECT_EQ(top().addFieldFromItem(other, {.position = 1, .keep = false}, method, true), 1);
    ASSERT_EQ(top().fields().size(), 5u);
    FieldObject& copy = *top().findField(1);
    EXPECT_EQ(copy.number(), identifier);
    EXPECT_EQ(copy.displayText(), "copied");
    EXPECT_EQ(methodOf(2), 2);  // nothing after it moved
    clickField(1);
    EXPECT_NE(variable("Start", "log").find("other"), std::string::npos) << variable("Start", "log");
}

// An empty placement appends. The rectangle gives edges, so the field ends at 650 and 910; the
// expected range is the next multiple of 16, 656 and 912, plus 32.
TEST_F(FieldChanges, AppendingCoversTheNewFieldInTheScrollRange) {
    EXPECT_EQ(top().addFieldOfKind(item_kind::kEntry, {600, 900, 650, 910}, {}, {}), 6);
    EXPECT_EQ(top().getScrollRange().maxX, 656 + 32);
    EXPECT_EQ(top().getScrollRange().maxY, 912 + 32);
    EXPECT_EQ(methodOf(5), 5);
}

TEST_F(FieldChanges, ARecreatedFieldKeepsItsFlagsBindingAndPlace) {
    FieldObject* old = top().findField(2);
    old->setFlagA(true);
    top().bindFieldMethod(2, {library, classOf("Form"), 4});
    ASSERT_TRUE(top().recreateField(2));
    // Look the field up again, since recreating makes a new object for the place and the earlier
    // pointer must not be relied on.
    FieldObject* made = top().findField(2);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->flagA());
    EXPECT_TRUE(made->isDisabled());
    // Method 4 was bound at run time; a field rebuilt from the class alone would have method 2.
    EXPECT_EQ(methodOf(2), 4);
    EXPECT_EQ(top().fields()[1], made);
    // There are only five fields, so place 9 is refused.
    EXPECT_FALSE(top().recreateField(9));
}

TEST_F(FieldChanges, TheCapturedLayoutHoldsTheFieldsWhereTheyLieAndTheirBoundMethods) {
    const ClassNumber form = classOf("Form");
    top().findField(2)->setRect({40, 200, 140, 230});
    top().bindFieldMethod(1, {library, form, 5});
    const MemHandle block = top().captureLayout();
    ASSERT_FALSE(block.bytes().empty());

    ItemList captured(block.bytes(), false, library);
    ASSERT_TRUE(captured.selectItem(2));
    ItemDescriptor d;
    captured.describeItem(d, false);
    // The rectangle was set by its edges, while the descriptor gives sizes: 140 - 40 = 100 wide
    // and 230 - 200 = 30 high.
    EXPECT_EQ((std::array<int, 4>{d.left, d.top, d.width, d.height}), (std::array<int, 4>{40, 200, 100, 30}));
    ItemList stored(*library, form, false);
    // Copies the code out because selecting a row moves the list's own position, and one
    // comparison below reads two rows of the same list.
    const auto codeOf = [](MethodList& methods, int index) {
        methods.selectRow(index);
        const Bytes code = methods.codeBytes();
        return std::vector<uint8_t>(code.begin(), code.end());
    };
    // Field 1 was bound to method 5, so the captured first method holds the code of the class's
    // fifth.
    EXPECT_EQ(codeOf(captured, 1), codeOf(stored, 5));
    // Keeps the check above meaningful: it would prove nothing if both methods had the same code.
    EXPECT_NE(codeOf(stored, 1), codeOf(stored, 5));
    ASSERT_TRUE(stored.selectItem(2));
    stored.describeItem(d, false);
    EXPECT_EQ(d.top, 40);  // the class itself is as it was

    // The class has no bounds of its own, so the window opened at the default size.
    const ItemList::Bounds bounds = captured.getClassBounds();
    EXPECT_EQ(bounds.right - bounds.left, WindowInstance::kDefaultRect.width());
    EXPECT_EQ(bounds.bottom - bounds.top, WindowInstance::kDefaultRect.height());
}

class FieldHelp : public WindowTestbed {};

// Method 1 holds two headings, and the field's disabled state decides between them: the plain one
// shows while the field is enabled, the Short help one once flag A disables it.
TEST_F(FieldHelp, IsTheHelpHeadingOfTheFieldsMethodThatSuitsItsState) {
    openLibrary(R"(class 2 Form
    method 1 1
        Help heading (Short help) {Only while disabled}
        Help heading {Type the customer's code}
        Calculate #F as 1
    item 0 10 10 20 100
    item 0 40 10 20 100
class 5 Start
    method 1 1
        Open window {Form}
)");
    runMethod("Start", 1);
    FieldObject& field = *top().findField(1);
    top().showFieldHelp(field, {});
    EXPECT_EQ(HelpManager::instance().currentText(), "Type the customer's code");
    field.setFlagA(true);
    top().showFieldHelp(field, {});
    EXPECT_EQ(HelpManager::instance().currentText(), "Only while disabled");
    // The text shown before must give way to an empty one, not stay from field 1.
    top().showFieldHelp(*top().findField(2), {});  // no method, no help
    EXPECT_EQ(HelpManager::instance().currentText(), "");
}

}  // namespace
}  // namespace pardo
