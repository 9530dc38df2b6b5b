#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "LayoutFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::layout_test {

/// How many pixels of each colour an area shows, by their RGB.
using ColourCounts = std::map<uint32_t, int>;

inline ColourCounts countColours(const Image& shown, ScreenPoint topLeft, const Rect16& area) {
    ColourCounts counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) ++counts[shown.pixel(topLeft.x + x, topLeft.y + y) & 0xFFFFFF];
    return counts;
}

/// A window class in its layout view, and the same class opened as a running window in front of it, so that a test
/// can compare what the two draw of one area of the class.
class RunningWindowFixture : public LayoutFixture {
protected:
    /// Shows the class in its layout view with its system tables; the palette goes out of the way, to the right of
    /// the desk.
    RunningWindowFixture(const char* text, std::string_view className) {
        registerFieldKinds();
        open(text, className, WindowLayoutView::kOpenCode, true);
        NativeWindow* palette = shown->toolPalette()->nativeWindow();
        const ScreenRect stood = palette->getRect();
        constexpr int kAway = 500;
        palette->move({kAway, stood.top, kAway + stood.width(), stood.bottom});
        desk.run();
    }

    /// Opens the class in a window in front of the view.
    WindowInstance& run() {
        openWindowInstanceOfClass(library, designed);
        desk.run();
        WindowInstance* window = findWindowInstanceOfClass(&library, designed);
        EXPECT_NE(window, nullptr);
        return *window;
    }

    /// Where an area of the class stands in the running window's main client: the field `placeField` stands where
    /// its item puts it, moved as the window moves all of its items.
    ScreenPoint runningPlace(WindowInstance& window, const Rect16& area, int placeField) {
        ItemList list(library, designed, false);
        EXPECT_TRUE(list.selectItem(placeField));
        const ScreenRect field = window.findField(placeField)->visibleRect();
        const ScreenPoint client{area.left + field.left - list.getItemColumn(item_column::kLeft),
                                 area.top + field.top - list.getItemColumn(item_column::kTop)};
        return window.nativeWindow()->toMainClient(client);
    }
};

}  // namespace pardo::layout_test
