/*
 * Answers the notation's requests about a window's status bar and its panes. Every request works
 * on the bar that the window has at that moment, and a window without one gives zero, an empty
 * value or false. Panes are numbered from 1. Text, progress and pane settings go straight to the
 * bar, while showing, hiding and font changes go through the window. Pane settings that arrive as
 * a property number are sorted out here, with alignments translated between the notation's numbers
 * and the bar's own.
 */
#include "runtime/livewindows/InstanceStatusBar.h"

#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/foundation/system/Appearance.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::live_windows {
namespace {

/// The status bar band of a window instance.
class InstanceStatusBar final : public paths::LiveStatusBar {
public:
    explicit InstanceStatusBar(WindowInstance& window) : m_window(window) {}

    bool exists() const override { return m_window.statusBar() != nullptr; }
    bool isShown() const override { return m_window.showsStatusBar(); }
    void setShown(bool shown) override {
        if (shown)
            m_window.showStatusBar();
        else
            m_window.hideStatusBar();
    }
    int32_t paneCount() const override {
        const StatusBarField* bar = m_window.statusBar();
        return bar ? bar->paneCount() : 0;
    }
    int32_t currentPane() const override {
        const StatusBarField* bar = m_window.statusBar();
        return bar ? bar->currentPane() : 0;
    }
    bool setCurrentPane(int32_t pane) override {
        StatusBarField* bar = m_window.statusBar();
        return bar && bar->setCurrentPane(pane);
    }
    // Answers the new pane's number, or 0 when there is no bar or it already holds kMostPanes.
    // With 3 panes the count becomes 4 and pane 4 is given the width; the count has to grow first,
    // since until then there is no pane 4 to take it.
    int32_t addPane(int32_t width) override {
        StatusBarField* bar = m_window.statusBar();
        if (!bar || bar->paneCount() >= kMostPanes) return 0;
        const int32_t pane = bar->paneCount() + 1;
        bar->setPaneCount(pane);
        bar->setPaneWidth(pane, width, true);
        return pane;
    }
    bool removePane(int32_t pane) override {
        StatusBarField* bar = m_window.statusBar();
        return bar && bar->removePane(pane);
    }
    std::string paneText(int32_t pane) const override {
        const StatusBarField* bar = m_window.statusBar();
        return bar ? bar->paneText(pane) : std::string();
    }
    bool setPaneText(int32_t pane, std::string_view text) override {
        StatusBarField* bar = m_window.statusBar();
        return bar && bar->setPaneText(pane, text, true);
    }
    bool showsProgress(int32_t pane) const override {
        const StatusBarField* bar = m_window.statusBar();
        return bar && bar->showsProgress(pane);
    }
    bool setShowsProgress(int32_t pane, bool on) override {
        StatusBarField* bar = m_window.statusBar();
        // The pane is checked before its state is compared, so that a pane out of range fails and
        // is never reported as already in the wanted state.
        if (!bar || pane < 1 || pane > bar->paneCount()) return false;
        // A pane already in the wanted state is left alone. Turning progress on a second time
        // therefore keeps a range set in between, say 0 to 250, and does not put it back to 0 to
        // 100.
        if (bar->showsProgress(pane) == on) return true;
        // The range is in place before the pane starts to show progress. Turning progress off
        // leaves the range untouched.
        if (on) bar->setProgressRange(pane, kProgressLeast, kProgressGreatest, false);
        return bar->setShowsProgress(pane, on, true);
    }
    int32_t progressBound(int32_t pane, bool greatest) const override {
        const StatusBarField* bar = m_window.statusBar();
        if (!bar) return 0;
        return greatest ? bar->progressGreatest(pane) : bar->progressLeast(pane);
    }
    bool setProgressBound(int32_t pane, bool greatest, int32_t value) override {
        StatusBarField* bar = m_window.statusBar();
        if (!bar) return false;
        // The bar takes both ends of the range at once, so the end that is not being set is read
        // back and passed along. With a range of 0 to 100, a greatest of 250 is sent as 0 to 250,
        // and a least of 10 after that as 10 to 250.
        const int32_t least = greatest ? bar->progressLeast(pane) : value;
        const int32_t most = greatest ? value : bar->progressGreatest(pane);
        return bar->setProgressRange(pane, least, most, false);
    }
    int32_t progressPosition(int32_t pane) const override {
        const StatusBarField* bar = m_window.statusBar();
        return bar ? bar->progressPosition(pane) : 0;
    }
    bool setProgressPosition(int32_t pane, int32_t position) override {
        StatusBarField* bar = m_window.statusBar();
        return bar && bar->setProgressPosition(pane, position, true);
    }
    int32_t fontSize() const override {
        const StatusBarField* bar = m_window.statusBar();
        return bar ? bar->attributes().font.size : 0;
    }
    bool setFontSize(int32_t points) override {
        const StatusBarField* bar = m_window.statusBar();
        if (!bar) return false;
        // Works on a copy of the bar's font, so that everything but the size stays as it was. The
        // window is then given the whole font.
        FontSpec font = bar->attributes().font;
        font.size = static_cast<uint8_t>(points);
        m_window.setStatusBarFont(font);
        return true;
    }
    FontRecord font() const override {
        const StatusBarField* bar = m_window.statusBar();
        if (!bar) return {};
        const FontSpec& font = bar->attributes().font;
        return {.name = std::string(font.faceName()), .size = font.size};
    }
    bool setFont(const FontRecord& record) override {
        const StatusBarField* bar = m_window.statusBar();
        if (!bar) return false;
        // The bar takes the record whole, with the pitch and family and the character set that its table keeps.
        const FontSpec& before = bar->attributes().font;
        FontRecord taken = record;
        // A size of 0 in the record stands for no size given: with a bar at 9 points, a record
        // that holds just a name keeps the 9.
        if (taken.size == 0) taken.size = before.size;
        FontSpec font = fontSpecOf(taken);
        // The extra leading is carried over from the present font. It is read before the window
        // takes the new font because before refers to the bar's own attributes, not to a copy.
        font.extraLeading = before.extraLeading;
        m_window.setStatusBarFont(font);
        return true;
    }
    // An empty answer means that there is no such pane, which keeps it distinct from a pane whose
    // flags are 0.
    std::optional<uint32_t> paneFlags(int32_t pane) const override {
        const StatusBarField* bar = m_window.statusBar();
        if (!bar || pane < 1 || pane > bar->paneCount()) return std::nullopt;
        return bar->paneFlags(pane);
    }
    bool setPaneFlags(int32_t pane, uint32_t flags) override {
        StatusBarField* bar = m_window.statusBar();
        return bar && bar->setPaneFlags(pane, flags, true);
    }

    // Empty for a missing bar, a pane out of range or a property that is not one of the four known
    // here, so that 0 remains a real value.
    std::optional<int32_t> paneAttribute(int32_t pane, int16_t property) const override {
        const StatusBarField* bar = m_window.statusBar();
        if (!bar || pane < 1 || pane > bar->paneCount()) return std::nullopt;
        switch (property) {
            case kPaneWidth: return bar->paneWidth(pane);
            case kPaneIcon: return bar->paneIcon(pane);
            case kPaneColour: return bar->paneColour(pane);
            case kPaneAlignment:
                return alignmentNumber(static_cast<StatusBarField::Alignment>(bar->paneAlignment(pane)));
            default: return std::nullopt;
        }
    }
    bool setPaneAttribute(int32_t pane, int16_t property, int32_t value) override {
        StatusBarField* bar = m_window.statusBar();
        if (!bar || pane < 1 || pane > bar->paneCount()) return false;
        // A progress pane draws its bar anew as its position moves; its other settings wait for that.
        const bool redraw = !bar->showsProgress(pane);
        switch (property) {
            // A width below kNarrowestPane is refused and the pane keeps the one it has: 9 fails,
            // 10 is passed on. The width does not depend on redraw, unlike the three settings
            // below.
            case kPaneWidth: return value >= kNarrowestPane && bar->setPaneWidth(pane, value, true);
            case kPaneIcon: return bar->setPaneIcon(pane, value, redraw);
            case kPaneColour: return bar->setPaneColour(pane, value, redraw);
            case kPaneAlignment: return bar->setPaneAlignment(pane, alignmentOf(value), redraw);
            default: return false;
        }
    }

private:
    static constexpr int32_t kMostPanes = 20;
    static constexpr int32_t kNarrowestPane = 10;
    static constexpr int16_t kPaneWidth = 404, kPaneIcon = 250, kPaneColour = 416, kPaneAlignment = 468;
    /// Methods number the alignments 0 left, 1 right and any other centred.
    static constexpr int32_t kLeftNumber = 0, kRightNumber = 1, kCentredNumber = 2;

    // Any number is accepted. One outside the known three, such as 7, becomes centred and is read
    // back as 2.
    static StatusBarField::Alignment alignmentOf(int32_t number) {
        if (number == kLeftNumber) return StatusBarField::Alignment::Left;
        return number == kRightNumber ? StatusBarField::Alignment::Right : StatusBarField::Alignment::Centre;
    }
    static int32_t alignmentNumber(StatusBarField::Alignment alignment) {
        switch (alignment) {
            case StatusBarField::Alignment::Left: return kLeftNumber;
            case StatusBarField::Alignment::Right: return kRightNumber;
            // Whatever is neither left nor right counts as centred, in line with alignmentOf().
            default: return kCentredNumber;
        }
    }
    /// The range that a pane's progress takes when it starts to show progress.
    static constexpr int32_t kProgressLeast = 0;
    static constexpr int32_t kProgressGreatest = 100;

    WindowInstance& m_window;
};

}  // namespace

std::unique_ptr<paths::LiveStatusBar> makeInstanceStatusBar(WindowInstance& window) {
    return std::make_unique<InstanceStatusBar>(window);
}

}  // namespace pardo::live_windows
