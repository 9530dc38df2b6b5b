/*
 * Switches the application's mode flag back and forth and checks that only the change from set to
 * clear empties the method queue and notifies the active window.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/WindowObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

class Listener final : public WindowObject {
public:
    Listener() : WindowObject(1) {}
    void notify(int32_t code, int32_t a, int32_t /*b*/) override {
        // Activation notices are skipped, so making the window active cannot add to the list
        // compared at the end.
        if (code != kActivation) heard.emplace_back(code, a);
    }
    static constexpr int32_t kActivation = 6;
    std::vector<std::pair<int32_t, int32_t>> heard;
};

TEST(ModeFlag, LeavingItEmptiesTheMethodQueueOnceAndTellsTheActiveWindow) {
    kit::Desk desk;
    test::TempDir folder;
    Application app(folder.path());
    Listener active;
    setActiveWindow(&active);
    methodQueue().postBack(std::make_unique<MenuCommandEvent>(80));

    app.setModeFlag(true, true);  // already set: nothing happens
    EXPECT_FALSE(methodQueue().isEmpty());
    app.setModeFlag(false, true);
    EXPECT_FALSE(app.modeFlag());
    EXPECT_TRUE(methodQueue().isEmpty());

    // Refilled so that a second clearing by either of the next two calls would show.
    methodQueue().postBack(std::make_unique<MenuCommandEvent>(80));
    app.setModeFlag(false, true);  // already clear
    EXPECT_FALSE(methodQueue().isEmpty());
    app.setModeFlag(true, true);  // entering the mode keeps the queue
    EXPECT_FALSE(methodQueue().isEmpty());
    methodQueue().clear();
    // The listener is a local object, so the global pointer to it is dropped before it is
    // destroyed.
    setActiveWindow(nullptr);
    // Four calls, one real departure from the mode, hence a single notice: code 9 with 0.
    EXPECT_EQ(active.heard, (std::vector<std::pair<int32_t, int32_t>>{{9, 0}}));
}

}  // namespace
}  // namespace pardo
