#include <gtest/gtest.h>

#include "NotationTestbed.h"
#include "runtime/livewindows/InstanceWindows.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// Two windows of named fields. A field's method notes the current field, as does a method that it calls.
const std::string kTwoWindows = R"(library variables
    Library variable result (Character 255) = ""
    Library variable noted (Character 255) = ""
    Library variable step (Long integer) = 0
class 2 Form
    item 0 10 10 20 100 data result
    item 0 40 10 20 100 data result
    item 0 70 10 20 100 data result
    method 1 1 Customer
        Calculate noted as con('1:',$cfield.$name,'/',$cfield.$ident)
    method 2 2 City
        Do method Start/9
    method 3 3 Street
        Calculate noted as con($cfield.$window.$name,'/',$cfield.$window.$ident)
class 2 Other
    item 0 10 10 20 100 data result
    method 1 1 Town
        Quit method
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Open window {Other}
    method 3 3
        Calculate result as $cfield.$name
    method 4 4
        Close all windows
    method 8 8
        Calculate $cfield.$userinfo as $cfield.$ident
    method 9 9
        Calculate noted as con('9:',$cfield.$name)
    method 10 10
        Calculate result as con($topwind.$objs.1.$userinfo,'/',$topwind.$objs.2.$userinfo)
    method 11 11
        Calculate $topwind.$title as con('Seen ',$topwind.$name)
    method 12 12
        Calculate result as con($iwindows.Form.$title,'/',$iwindows.Other.$title)
    method 13 13
        For step from 1 to 2 step 1
            Calculate $topwind.$userinfo as step
            Open window {Other}
        End for
        Calculate result as con($iwindows.Form.$userinfo,'/',$iwindows.Other.$userinfo)
    method 14 14
        For step from 1 to 2 step 1
            Calculate $topwind.$userinfo as step
            Open window {Form}
        End for
        Calculate result as con($iwindows.Form.$userinfo,'/',$iwindows.Other.$userinfo)
)";

class CurrentFieldPaths : public NotationTestbed {
protected:
    CurrentFieldPaths() { openLibrary(kTwoWindows); }

    InstanceWindows windows;
    Service<paths::LiveWindows>::Scope windowsInstalled{windows};
};

TEST_F(CurrentFieldPaths, TheCurrentFieldIsTheFieldWhoseMethodRunsAndStaysItInTheMethodsItCalls) {
    runMethod("Start", 1);
    clickField(1);
    EXPECT_EQ(variable("Start", "noted"), "1:Customer/1001");
    clickField(2);
    EXPECT_EQ(variable("Start", "noted"), "9:City");
    EXPECT_EQ(run(3), "City");
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(CurrentFieldPaths, AFieldIsItsOwnEnclosingObjectAndThePathsBelowItAreTheFields) {
    runMethod("Start", 1);
    clickField(3);
    EXPECT_EQ(variable("Start", "noted"), "Street/1003");
}

TEST_F(CurrentFieldPaths, WithNoCurrentFieldThePathNamesNoObject) {
    for (const bool opened : {false, true}) {
        if (opened) {
            runMethod("Start", 1);
            clickField(1);
            runMethod("Start", 4);
            EXPECT_EQ(currentField(), nullptr);
        }
        setRuntimeError(0);
        EXPECT_EQ(run(3), "") << opened;
        EXPECT_EQ(currentRuntimeError().number, 25207) << opened;
        EXPECT_EQ(currentRuntimeError().text,
                  "The path $cfield.$name cannot be followed at $cfield: This names no object.");
    }
}

TEST_F(CurrentFieldPaths, AKeptPathThroughTheCurrentFieldFollowsTheFocus) {
    runMethod("Start", 1);
    clickField(1);
    runMethod("Start", 8);
    tab();
    runMethod("Start", 8);
    EXPECT_EQ(run(10), "1001/1002");
}

TEST_F(CurrentFieldPaths, AKeptPathThroughTheWindowsFollowsThemAsTheyOpenComeToTheFrontAndClose) {
    runMethod("Start", 1);
    EXPECT_EQ(run(13), "1/2");
    // Both are open: the second step brings the first to the front.
    EXPECT_EQ(run(14), "2/1");
    runMethod("Start", 4);
    runMethod("Start", 1);
    EXPECT_EQ(run(13), "1/2");
    EXPECT_TRUE(takeErrors().empty());
}

}  // namespace
}  // namespace pardo
