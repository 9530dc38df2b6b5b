#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Two entry fields and a button whose method goes to the field of `age`.
const std::string kPersonForm = R"(library variables
    Library variable pname (Character 30) = ""
    Library variable age (Long integer) = 0
class 2 Person
    method 3 3
        Go to field {age}
    item 0 5 5 20 100 data pname
    item 0 30 5 20 60 data age
    item 3 60 5 22 60
        Age
class 5 Start
    method 1 1
        Open window {Person}
)";

class EndOfMethods : public WindowTestbed {
protected:
    static constexpr int32_t kNameField = 1, kAgeField = 2, kAgeButton = 3;

    EndOfMethods() {
        openLibrary(kPersonForm);
        runMethod("Start", 1);
    }
};

// The application takes up what the methods of a press left once their run is over: nothing else runs in between,
// and the field that the button's method went to is where the typing goes.
TEST_F(EndOfMethods, AGoToFieldThatAButtonsMethodRanTakesTheFocusAndTheTyping) {
    clickField(kNameField);
    ASSERT_EQ(currentField(), top().findField(kNameField));
    clickField(kAgeButton);
    runQueuedMethods();
    EXPECT_EQ(currentField(), top().findField(kAgeField));
    typeText("42");
    tab();
    EXPECT_EQ(variable("Start", "age"), "42");
    EXPECT_EQ(variable("Start", "pname"), "");
}

}  // namespace
}  // namespace pardo
