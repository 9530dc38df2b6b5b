#pragma once

#include <deque>
#include <functional>
#include <initializer_list>

#include "runtime/desktop/windows/Clock.h"
#include "runtime/desktop/windows/WindowManager.h"

namespace pardo::widgets {

/// Hands the window manager one scripted input each time it collects input, as the platform does while a
/// tracking loop waits, so that a drag's moves reach the loop that tracks it.
class ScriptedInput : public ScreenLink {
public:
    ScriptedInput() { windowManager().setScreenLink(this); }
    ~ScriptedInput() override { windowManager().setScreenLink(nullptr); }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    /// Presses at `from`, moves through `via` and releases at the last point.
    void drag(ScreenPoint from, std::initializer_list<ScreenPoint> via) {
        m_script.push_back({{.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = from}});
        ScreenPoint last = from;
        for (ScreenPoint point : via) {
            m_script.push_back({{.kind = RawInput::Kind::MouseMove, .point = point}});
            last = point;
        }
        m_script.push_back({{.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = last}});
    }
    /// Each look for input also lets this much time pass, as a held button does.
    void passTime(ManualClock& clock, uint64_t milliseconds) {
        m_clock = &clock;
        m_step = milliseconds;
    }
    void move(ScreenPoint at) { m_script.push_back({{.kind = RawInput::Kind::MouseMove, .point = at}}); }
    void release(ScreenPoint at) {
        m_script.push_back({{.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = at}});
    }
    /// Presses and lets go of a key (its virtual key and the character it types).
    void key(int32_t virtualKey, uint8_t character = 0) {
        m_script.push_back({{.kind = RawInput::Kind::KeyPress, .value = virtualKey, .character = character}});
        m_script.push_back({{.kind = RawInput::Kind::KeyRelease, .value = virtualKey}});
    }
    /// Does something in place of an input, as what a dispatched message sets off would do.
    void then(std::function<void()> action) { m_script.push_back({{}, std::move(action)}); }
    void collectInput(std::optional<uint64_t> /*timeout*/) override {
        if (m_clock) m_clock->advance(m_step);
        if (m_script.empty()) return;
        Step step = std::move(m_script.front());
        m_script.pop_front();
        if (step.action)
            step.action();
        else
            windowManager().feed(step.input);
    }
    /// Keeps what the screen was last shown.
    void present(const Image& image, const RectList& /*changed*/) override { shown = image; }

    Image shown;

private:
    struct Step {
        RawInput input;
        std::function<void()> action;
    };
    std::deque<Step> m_script;
    ManualClock* m_clock = nullptr;
    uint64_t m_step = 0;
};

}  // namespace pardo::widgets
