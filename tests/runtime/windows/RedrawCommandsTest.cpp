/*
 * Runs commands that redraw a range of variables and compares what the entry fields' editors hold
 * with the new values, or checks the error raised when the range runs from a library variable to a
 * class variable.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/fieldkinds/EntryField.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kRanges = R"(library variables
    Library variable v1 (Character 10) = "one"
    Library variable v2 (Character 10) = "two"
    Library variable v3 (Character 10) = "three"
class 2 Values
    variables
        Class variable other (Character 10) = "x"
    item 0 10 10 20 100 data v1
    item 0 40 10 20 100 data v2
    item 0 70 10 20 100 data v3
    item 0 100 10 20 100 data other
class 5 Start
    variables
        Class variable mine (Character 10) = "y"
    method 1 1
        Open window {Values}
    method 2 2
        Calculate v1 as "uno"
        Calculate v2 as "dos"
        Calculate v3 as "tres"
        Redraw range v1 to v2
    method 3 3
        Redraw range v1 to mine
)";

class RedrawCommands : public WindowTestbed {
protected:
    RedrawCommands() {
        openLibrary(kRanges);
        runMethod("Start", 1);
    }
    // Reads the editor's text, not the variable, so a field not yet redrawn still gives its old
    // value. A missing field or one of another kind gives "#none".
    std::string shown(int32_t field) {
        auto* entry = dynamic_cast<EntryField*>(top().findField(field));
        return entry ? entry->editor().text() : "#none";
    }
};

TEST_F(RedrawCommands, ARangeOfItemsShowsItsFieldsAgainAndOnlyThose) {
    ASSERT_EQ(shown(1), "one");
    // The method changes all three variables but redraws two, so the third field keeps "three"
    // while v3 holds "tres".
    runMethod("Start", 2);
    EXPECT_EQ(shown(1), "uno");
    EXPECT_EQ(shown(2), "dos");
    EXPECT_EQ(shown(3), "three");  // beyond the range
}

TEST_F(RedrawCommands, TheItemsOfARangeMustBeOfOneVariable) {
    runMethod("Start", 3);
    // The list has one element, so a second error would fail too.
    EXPECT_EQ(takeErrors(), std::vector<int32_t>{kStandardErrorBase + 8125});
}

}  // namespace
}  // namespace pardo
