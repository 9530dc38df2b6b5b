#include <gtest/gtest.h>

#include <array>

#include "LayoutFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/LabelEditor.h"
#include "runtime/library/views/ItemBits.h"

namespace pardo {
namespace label_text_colour {

/// Two labels in colour 3 on colour 6: one kept in the older colours, where attribute 1 is its text colour, and one
/// in the current scheme with attribute 13 as its text colour and attribute 1 as its pattern's.
constexpr const char* kLabels = R"(class 2 Labels
    item 16 10 10 17 80 31 34 calculation look 1=3 2=6
        Older
    item 16 50 10 17 80 31 34 calculation look 1=6 2=6 13=3
        Current
)";

/// The colour that a label's text takes, in the view and in the editor typed over it.
class LabelTextColour : public layout_test::LayoutFixture {
protected:
    static constexpr int kTextColour = 3;
    static constexpr int kBackColour = 6;

    LabelTextColour() { open(kLabels, "Labels", 400, true); }

    int labelAt(int x, int y) {
        ItemList list = items();
        while (list.nextItem(false)) {
            const Rect16 r = list.itemRectangle();
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return list.currentItem();
        }
        return 0;
    }
    void keepInOlderColours(int label) {
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(label));
        std::array<uint32_t, 2> options = list.getItemOptions();
        options[1] &= ~item_bits::kShows18Bit;
        list.setItemOptions(options);
    }
    /// Opens the label's editor with a double click in its middle, which selects it first.
    void openLabelAt(int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        desk.clock.advance(1000);
        for (int press = 0; press < 2; ++press) {
            desk.press(at);
            desk.release(at);
        }
        desk.run();
    }
    ScreenRect editorOnDesk() {
        const ScreenRect inWindow = shown->inPlaceEditor()->visibleRect();
        const ScreenPoint topLeft = shown->nativeWindow()->toMainClient({inWindow.left, inWindow.top});
        return ScreenRect::ofSize(topLeft.x, topLeft.y, inWindow.width(), inWindow.height());
    }
    ScreenRect labelOnDesk(int label) {
        ItemList list = items();
        EXPECT_TRUE(list.selectItem(label));
        const Rect16 r = list.itemRectangle();
        const ScreenPoint topLeft = onDesk(r.left, r.top);
        return ScreenRect::ofSize(topLeft.x, topLeft.y, r.width(), r.height());
    }
    int pixelsOf(int colourNumber, const ScreenRect& area) {
        const uint32_t colour = shownColour(colourNumber);
        const platform::desktop::Image& picture = desk.grab();
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += (picture.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
        return count;
    }
};

TEST_F(LabelTextColour, TheEditorTypesInTheLabelsTextColourBeforeAndAfterItsColoursAreConverted) {
    // In the current scheme the text takes attribute 13, not attribute 1 which only colours the pattern.
    openLabelAt(50, 58);
    ASSERT_NE(shown->inPlaceEditor(), nullptr);
    EXPECT_GT(pixelsOf(kTextColour, editorOnDesk()), 0);
    tapKey(layout_test::kVirtualEscape);

    // An older label's first selection moves its text colour to attribute 13 and its background into attribute
    // 1: the editor still types in the text colour, not in the background's.
    const int older = labelAt(50, 18);
    keepInOlderColours(older);
    openLabelAt(50, 18);
    ASSERT_NE(shown->inPlaceEditor(), nullptr);
    ASSERT_EQ(shown->inPlaceEditor()->item(), older);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(older));
    ASSERT_NE(list.getItemOptions()[1] & item_bits::kShows18Bit, 0u) << "the selection converted its colours";
    ASSERT_EQ(list.getStyleAttribute(1).payload(), static_cast<uint32_t>(kBackColour));
    EXPECT_GT(pixelsOf(kTextColour, editorOnDesk()), 0);
}

TEST_F(LabelTextColour, TheViewDrawsALabelInItsTextColourBeforeAndAfterItsColoursAreConverted) {
    const int older = labelAt(50, 18), current = labelAt(50, 58);
    keepInOlderColours(older);
    shown->invalidate(true, false);
    desk.run();
    EXPECT_GT(pixelsOf(kTextColour, labelOnDesk(current)), 0);
    EXPECT_GT(pixelsOf(kTextColour, labelOnDesk(older)), 0);

    click(50, 18);
    click(300, 60);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(older));
    ASSERT_EQ(list.getStyleAttribute(1).payload(), static_cast<uint32_t>(kBackColour)) << "converted";
    EXPECT_GT(pixelsOf(kTextColour, labelOnDesk(older)), 0);
}

}  // namespace label_text_colour
}  // namespace pardo
