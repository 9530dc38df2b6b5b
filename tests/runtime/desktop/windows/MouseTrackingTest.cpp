#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// A screen on which nothing happens for a few looks for input, after which the held button is let go. It notes
/// how long each look was allowed to wait.
class StillScreen : public ScreenLink {
public:
    explicit StillScreen(int looks) : m_looks(looks), m_previous(windowManager().screenLink()) {
        windowManager().setScreenLink(this);
    }
    ~StillScreen() override { windowManager().setScreenLink(m_previous); }
    StillScreen(const StillScreen&) = delete;
    StillScreen& operator=(const StillScreen&) = delete;

    void collectInput(std::optional<uint64_t> timeout) override {
        waits.push_back(timeout);
        if (static_cast<int>(waits.size()) == m_looks)
            windowManager().feed({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left});
    }
    void present(const Image& /*image*/, const RectList& /*changed*/) override {}

    std::vector<std::optional<uint64_t>> waits;

private:
    int m_looks;
    ScreenLink* m_previous;
};

TEST(MouseTracking, WaitsForInputWhileTheButtonIsHeldStillAndLooksAgainSoon) {
    kit::Desk desk;
    desk.press({30, 30});
    desk.run();
    constexpr int kLooks = 4;
    StillScreen screen(kLooks);
    ScreenPoint point;
    int passes = 0;
    while (messagePump().trackMouseButton(point, true)) ++passes;
    EXPECT_EQ(passes, kLooks - 1) << "one pass for each look that found nothing";
    ASSERT_EQ(static_cast<int>(screen.waits.size()), kLooks);
    for (const std::optional<uint64_t>& wait : screen.waits) {
        ASSERT_TRUE(wait.has_value()) << "a pointer beyond a pane scrolls on without being moved";
        EXPECT_GT(*wait, 0u) << "nothing waits while the button is held: the look waits for input";
        EXPECT_LT(*wait, 100u);
    }
    // Once the button is up, a look for input ends the tracking without waiting.
    desk.run();
    screen.waits.clear();
    EXPECT_FALSE(messagePump().trackMouseButton(point, true));
    EXPECT_EQ(screen.waits, (std::vector<std::optional<uint64_t>>{0}));
}

}  // namespace
}  // namespace pardo
