#pragma once

#include <cstdint>
#include <vector>

#include "runtime/desktop/windows/ImageOps.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/widgets/menus/MenuRecord.h"

namespace pardo {

/// The sizes of the menus' look, in pixels.
struct MenuMetrics {
    static constexpr int kCheckMarkHeight = 13;
    /// A line of a pop-up: the check mark's height and 5.
    static constexpr int kItemHeight = kCheckMarkHeight + 5;
    static constexpr int kSeparatorHeight = 8;
    static constexpr int kBorder = 2;
    static constexpr int kTextIndent = 20;  ///< room for the check mark
    static constexpr int kArrowRoom = 16;   ///< room for a cascade's arrow
    static constexpr int kShortcutGap = 24;
    static constexpr int kTitlePadding = 7;  ///< on each side of a bar title
    static constexpr int kBarHeight = 20;
};

/// Where the titles of the bar lie, from its left, in bar order.
struct BarTitle {
    uint16_t menu = 0;
    ScreenRect rect;
};
std::vector<BarTitle> layoutBar(const ScreenRect& bar);

/// The lines of a pop-up and its size.
struct PopupLayout {
    std::vector<ScreenRect> lines;  ///< one for each item, in the window's image
    int width = 0;
    int height = 0;
};
PopupLayout layoutPopup(const MenuRecord& menu);

/// Draws the bar, `open` highlighted (0 for none), `keyboard` when its mnemonics are to show.
void paintBar(Image& image, const ScreenRect& bar, uint16_t open, bool keyboard);
/// Draws a pop-up into its window's image, item `highlighted` (-1 none) marked.
void paintPopup(Image& image, const MenuRecord& menu, const PopupLayout& layout, int highlighted, bool keyboard);

}  // namespace pardo
