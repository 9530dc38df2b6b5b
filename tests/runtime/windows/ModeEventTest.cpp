/*
 * Checks what a clone of a mode event takes over from its original, first while the window it
 * refers to is open and then after that window has closed.
 */
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const std::string kFormLibrary = R"(library variables
    Library variable first (Character 20) = ""
class 2 Form
    item 0 10 90 20 150 data first
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Close top window
)";

class ModeEventCopies : public WindowTestbed {
protected:
    ModeEventCopies() { openLibrary(kFormLibrary); }
};

TEST_F(ModeEventCopies, ACopyKeepsItsWindowWhileTheWindowIsOpenAndLosesItOnceTheWindowHasClosed) {
    runMethod("Start", 1);
    WindowInstance& window = top();
    ModeEvent entry(window, entry_mode::kEntry, std::nullopt, entry_mode::kNone);
    // Finishing before either copy is made lets both show it: the first by its result 6, the
    // second by being finished.
    entry.finish(6);

    auto live = entry.clone();
    auto* liveEntry = dynamic_cast<ModeEvent*>(live.get());
    ASSERT_NE(liveEntry, nullptr);
    EXPECT_EQ(liveEntry->window(), &window);
    EXPECT_EQ(liveEntry->mode(), entry_mode::kEntry);
    EXPECT_EQ(liveEntry->result(), 6);

    // From here on only null is compared, as the reference `window` must not be used once its
    // window has closed.
    runMethod("Start", 2);
    ASSERT_EQ(entry.window(), nullptr);
    auto late = entry.clone();  // the window has gone: the copy refers to no window and runs without one
    auto* lateEntry = dynamic_cast<ModeEvent*>(late.get());
    ASSERT_NE(lateEntry, nullptr);
    EXPECT_EQ(lateEntry->window(), nullptr);
    EXPECT_TRUE(lateEntry->isFinished());
    // The move gives the copy away, so `lateEntry` must not be used after this.
    Event::run(std::move(late));
}

}  // namespace
}  // namespace pardo
