#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fields/FieldObject.h"

namespace pardo {

class WindowObject;

/// The status bar of a window (object kind 31995): a row of panes along the window's bottom edge, each with a text,
/// an icon, a colour and an alignment, or a progress bar between a least and a greatest value. Panes count from 1.
/// Reading a pane that the bar lacks gives 0 (the colour -1); every setter answers whether the pane exists, and with
/// `redraw` the bar shows the change at once.
class StatusBarField : public FieldObject {
public:
    enum class Alignment : uint8_t { Left = 0, Centre = 1, Right = 2 };

    /// A bar of one pane across `rect`.
    explicit StatusBarField(const ScreenRect& rect);
    /// The status bar of the window; null when it has none.
    static StatusBarField* of(const WindowObject& window);

    int32_t paneCount() const { return static_cast<int32_t>(m_panes.size()); }
    /// Adds or drops panes at the end; a bar keeps at least one.
    void setPaneCount(int32_t count);
    bool removePane(int32_t pane);
    /// A width of 0 shares the room that the panes of fixed widths leave.
    bool setPaneWidth(int32_t pane, int32_t width, bool redraw);
    int32_t paneWidth(int32_t pane) const;
    /// The pane's rectangle within the bar, after the widths are shared out; empty for a pane that the bar lacks.
    ScreenRect paneRect(int32_t pane) const;

    /// The pane that shows the messages; kNoPane for none. Removing it leaves none, and removing a pane before it
    /// moves it down by one.
    int32_t currentPane() const { return m_current; }
    bool setCurrentPane(int32_t pane);
    static constexpr int32_t kNoPane = 0;

    std::string paneText(int32_t pane) const;
    bool setPaneText(int32_t pane, std::string_view text, bool redraw);
    int32_t paneIcon(int32_t pane) const;
    bool setPaneIcon(int32_t pane, int32_t icon, bool redraw);
    int32_t paneColour(int32_t pane) const;
    bool setPaneColour(int32_t pane, int32_t colour, bool redraw);
    int32_t paneAlignment(int32_t pane) const;
    bool setPaneAlignment(int32_t pane, Alignment alignment, bool redraw);
    /// The pane's flag word, as a window class stores it for the pane; its low bits are the pane's alignment.
    uint32_t paneFlags(int32_t pane) const;
    bool setPaneFlags(int32_t pane, uint32_t flags, bool redraw);

    // A pane that shows progress draws a bar for its position between the least and the greatest value.
    int32_t progressLeast(int32_t pane) const;
    int32_t progressGreatest(int32_t pane) const;
    int32_t progressPosition(int32_t pane) const;
    bool showsProgress(int32_t pane) const;
    bool setProgressRange(int32_t pane, int32_t least, int32_t greatest, bool redraw);
    /// Clamped to the range.
    bool setProgressPosition(int32_t pane, int32_t position, bool redraw);
    bool setShowsProgress(int32_t pane, bool on, bool redraw);

    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    static constexpr int32_t kObjectKind = 31995;
    /// The flag word's bits: a pane whose enabled bit is clear shows its text greyed, one with a border bit is drawn
    /// sunken, and one with a stretch bit takes a share of the room that the others leave beside its own width.
    static constexpr uint32_t kEnabledBit = 0x40000000;
    static constexpr uint32_t kBorderBits = 0x70;
    static constexpr uint32_t kStretchBits = 0x380;
    static constexpr uint32_t kAlignmentBits = 0xF;
    /// The flags of a new pane: enabled, its text centred.
    static constexpr uint32_t kNewPaneFlags = kEnabledBit | 1;
    static constexpr int32_t kNoColour = -1;
    static constexpr ColourValue kShadowColour = 0x808080;
    static constexpr int kPaneGap = 2;
    static constexpr int kTextInset = 3;
    static constexpr ColourValue kProgressColour = 0xD77800;
    static constexpr int kWholePercent = 100;
    /// The pane texts that a progress pane replaces with its percentage and with its position.
    static constexpr std::string_view kPercentText = "%";
    static constexpr std::string_view kPositionText = "$";

private:
    struct StatusPane {
        std::string text;
        int32_t width = 0;
        int32_t icon = 0;
        int32_t colour = 0;
        int32_t least = 0;
        int32_t greatest = 100;
        int32_t position = 0;
        bool progress = false;
        uint32_t flags = kNewPaneFlags;

        bool stretches() const { return width == 0 || (flags & kStretchBits) != 0; }
        /// The low bits of the flag word.
        Alignment alignment() const { return static_cast<Alignment>(flags & kAlignmentBits); }
    };

    const StatusPane* find(int32_t pane) const;
    StatusPane* find(int32_t pane);
    /// Applies a change to a pane that exists, and draws when asked.
    template <class Change>
    bool change(int32_t pane, bool redraw, Change apply);
    /// How far a progress pane's position has come through its range, in whole percent from 0 to 100.
    static int progressPercent(const StatusPane& pane);
    /// What a pane writes: a progress pane whose text is "%" its percentage, one whose text is "$" its position.
    static std::string shownText(const StatusPane& pane);
    void paintOne(NativeDrawing& record, const StatusPane& pane, const ScreenRect& area);

    std::vector<StatusPane> m_panes;
    int32_t m_current = 1;
};

}  // namespace pardo
