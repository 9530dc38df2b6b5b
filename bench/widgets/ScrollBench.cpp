// A field of 10,000 text lines scrolled one line at a time by its bar's arrow, 1,000 times, against 1,000 full
// repaints of the same pane. Scrolling moves the pane's pixels and paints the one line that comes into view, and
// the bar paints only its thumb; a repaint draws every line. Prints the milliseconds of each and their ratio.

#include <fmt/format.h>

#include <chrono>

#include "platform/desktop/Display.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/PaneScrolling.h"
#include "tests/runtime/widgets/scrolling/LinesWindow.h"

namespace {

using namespace pardo;

constexpr int kWidth = 640;
constexpr int kHeight = 720;
/// A pane as tall as a window on a common screen.
constexpr int kPaneLines = 45;
constexpr int32_t kLines = 10'000;
constexpr int kSteps = 1000;
constexpr int kTurns = 5;
constexpr double kAllowedRatio = 0.1;

/// Paints a window's damage through its window object, as the window procedure does.
class PaintingDispatcher : public MessageDispatcher {
public:
    void dispatch(const Message& message) override {
        WindowManager& wm = windowManager();
        NativeWindow* window = nativeWindowOf(message.window);
        if (message.kind == MessageKind::Paint && window) {
            if (auto* object = dynamic_cast<ScreenObject*>(window->windowObject()))
                for (const ScreenRect& rect : wm.paintArea(window->handle()).rects()) {
                    object->paint(rect);
                    wm.imageChanged(window->handle(), rect);
                }
        }
        wm.defaultHandling(message);
    }
};

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double byArrow(scrolling::LinesWindow& lines) {
    ScrollBarSet& set = *lines.field->bars().vertical();
    ScrollBar& bar = *set.findBar(1);
    PaneScroller(*lines.field, lines.field->getScrollPosition()).scrollTo(0, 0, {.force = true});
    lines.native->updateNow();
    return secondsOf([&] {
        for (int step = 0; step < kSteps; ++step) {
            set.onScroll(bar, BarCode::LineDown, bar.position());
            lines.native->updateNow();
        }
    });
}

double fullRepaints(scrolling::LinesWindow& lines) {
    const ScreenRect pane = lines.field->getScrollPosition().rect;
    return secondsOf([&] {
        for (int step = 0; step < kSteps; ++step) {
            windowManager().invalidate(lines.handle(), pane);
            lines.native->updateNow();
        }
    });
}

}  // namespace

int main() {
    if (!platform::desktop::Display::open("widgets-scroll-bench", "offscreen")) {
        fmt::print("no offscreen display\n");
        return 1;
    }
    windowManager().reset(kWidth, kHeight);
    PaintingDispatcher dispatcher;
    Service<MessageDispatcher>::Scope dispatching(dispatcher);
    scrolling::LinesWindow lines(kLines, {.vertical = true, .splittable = true}, kPaneLines);
    lines.field->setWideLines(true);
    lines.native->updateNow();
    double best = 1e9, ours = 0, theirs = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const double arrow = byArrow(lines);
        const double repaint = fullRepaints(lines);
        if (arrow / repaint < best) {
            best = arrow / repaint;
            ours = arrow;
            theirs = repaint;
        }
    }
    fmt::print("{:<44}{:>12}{:>12}{:>8}\n", "", "arrow (ms)", "repaint (ms)", "ratio");
    fmt::print("{:<44}{:>12.1f}{:>12.1f}{:>8.3f}  (at most {:.1f})\n", "10,000 lines, 1,000 steps by the arrow",
               ours * 1000, theirs * 1000, best, kAllowedRatio);
    return 0;
}
