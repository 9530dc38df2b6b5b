#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/Font.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo {

class MenuBarStrip;

/// The lines that a text breaks into at its blanks to fit `width` pixels, with the font's measure.
std::vector<std::string> wrapText(std::string_view text, int width, const platform::desktop::Font& font);

/// Where a tip of that size goes near the mouse: 10 pixels above and left of it, kept inside `screen`.
ScreenRect placeTip(ScreenPoint mouse, int width, int height, const ScreenRect& screen);
/// The frame of a tip that shows these lines in that font near the mouse: off the screen without a line.
ScreenRect tipFrame(const std::vector<std::string>& lines, const platform::desktop::Font& font, ScreenPoint mouse,
                    const ScreenRect& screen);

/// The help line in the bottom strip of the main window's frame, and the tip that shows near the mouse in help
/// mode: how the help manager shows its texts. Install one for the life of the main window, beside the menu bar.
class HelpLine final : public HelpDisplay, public FrameStripPainter {
public:
    explicit HelpLine(MenuBarStrip& bar);
    ~HelpLine() override;
    HelpLine(const HelpLine&) = delete;
    HelpLine& operator=(const HelpLine&) = delete;

    void showLineText(std::string_view text) override;
    void setLineShown(bool shown) override;
    /// Shows the tip and returns when it closes: at a key, a press of the mouse or a system command.
    void showHelpTip(std::string_view text, ScreenPoint mouse) override;
    void closeTip() override {}

    void paintStrips(Image& main, const ScreenRect& top, const ScreenRect& bottom) override;
    void stripInput(const Message& /*message*/) override {}
    /// The strip is a border of the main window, and its right end, a scroll bar's width long, the corner that
    /// sizes it.
    HitCode bottomStripHit(ScreenPoint point, const ScreenRect& bottom) const override;

    void lineFontChanged() override;
    int height() const { return m_height; }
    const std::string& text() const { return m_text; }

private:
    void paintHelpLine(Image& main, const ScreenRect& strip);
    int stripHeight() const;
    /// The main window's client area gives the strip its height, or takes it back, and repaints what changed.
    void reframeMainWindow();

    MenuBarStrip& m_bar;
    bool m_shown = false;
    int m_height = 0;
    std::string m_text;
};

}  // namespace pardo
