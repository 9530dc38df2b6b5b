#pragma once

#include <string_view>

#include "runtime/desktop/windows/Message.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

/// The box that tells why the runtime could not start: the text and an OK button, in a captioned window over the
/// main window. Return, Escape, the OK button and the close box end it.
class StartupFailureWindow final : public WindowObject {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 110;

    explicit StartupFailureWindow(std::string_view text);

    void paint(const ScreenRect& area) override;
    /// The OK button in the window's client area.
    ScreenRect okRect() const;
    /// Whether the message ends the box.
    bool closesBox(const Message& message, WindowId window) const;

private:
    std::string m_text;
};

/// Shows the box titled `title` and waits until the user closes it, or the session ends.
void showStartupFailure(std::string_view title, std::string_view text);
/// The two halves of showStartupFailure: the box shown in front, and the wait that closes it.
WindowId openStartupFailureBox(std::string_view title, std::string_view text);
void waitForStartupFailureBox(WindowId box);

}  // namespace pardo
