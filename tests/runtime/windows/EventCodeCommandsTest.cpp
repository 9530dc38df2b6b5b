#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kForms = R"(library variables
    Library variable pname (Character 30) = ""
    Library variable age (Long integer) = 0
    Library variable code (Long integer) = 0
class 2 Form
    item 0 10 10 20 120 data pname
    item 0 40 10 20 60 data age
class 2 Other
    item 0 10 10 20 120 data pname
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Stay in current field
        Calculate code as #EF
    method 3 3
        Go to next field
        Calculate code as #EF
    method 4 4
        Go to previous field
        Calculate code as #EF
    method 5 5
        Accept data entry
        Calculate code as #EF
    method 6 6
        Cancel data entry
        Calculate code as #EF
    method 7 7
        Go to field {age}
        Calculate code as #EF
    method 8 8
        Go to field {2}
        Calculate code as #EF
    method 9 9
        Go to field {nosuchname}
        Calculate code as #EF
    method 10 10
        Set event code from key 11005
        Calculate code as #EF
    method 11 11
        Set event code from key 12
        Calculate code as #EF
    method 12 12
        Open window {Other}
    method 13 13
        Bring window instance to front {Form}
    method 14 14
        Queue close window {Form}
    method 15 15
        Calculate code as #EF
)";

class EventCodeCommands : public WindowTestbed {
protected:
    EventCodeCommands() {
        openLibrary(kForms);
        runMethod("Start", 1);
    }
    /// The code that the method leaves for data entry, as the method reads it: the run's end completes the entry,
    /// which resets the event. The code stays as a run begins with when the method leaves none.
    int32_t eventCodeAfter(int32_t method) {
        runMethod("Start", kNoteCode);
        runMethod("Start", method);
        return std::stoi(variable("Start", "code"));
    }
    static constexpr int32_t kNoteCode = 15;
};

TEST_F(EventCodeCommands, EachCommandSetsTheCodeThatDataEntryFollows) {
    const std::pair<int32_t, int32_t> cases[] = {
        {2, 1},      {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 1002},  // the field that shows the item, its number above 1000
        {8, 1002},                                               // a field number of the top window
        {9, 1},                                                  // a name of no field stays in the field
        {10, 11005},
    };
    for (const auto& [method, code] : cases) EXPECT_EQ(eventCodeAfter(method), code) << "method " << method;
}

TEST_F(EventCodeCommands, AKeyCodeMustNameAnApplicationCommand) {
    EXPECT_EQ(eventCodeAfter(11), EventParameters::kResetCode);
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{kStandardErrorBase + 8179});
}

TEST_F(EventCodeCommands, BringingAWindowToTheFrontAndQueueingItsCloseReachTheWindow) {
    runMethod("Start", 12);
    ASSERT_EQ(windowInstances().size(), 2u);
    EXPECT_EQ(top().classNumber(), library->findClass("Other", {.includeOrdinary = true, .includeAll = true})->number);
    runMethod("Start", 13);
    EXPECT_EQ(top().classNumber(), library->findClass("Form", {.includeOrdinary = true, .includeAll = true})->number);
    runMethod("Start", 14);
    ASSERT_EQ(windowInstances().size(), 1u);
    EXPECT_EQ(top().classNumber(), library->findClass("Other", {.includeOrdinary = true, .includeAll = true})->number);
}

}  // namespace
}  // namespace pardo
