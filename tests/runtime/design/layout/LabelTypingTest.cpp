#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/LabelEditor.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/windows/ItemDrawing.h"

namespace pardo {
namespace label_typing {

/// A label of one line in colour 3 on colour 6, one of several lines, a hatched one and one whose pattern is none.
constexpr const char* kLabels = R"(class 2 Labels
    item 16 10 10 17 80 31 34 calculation look 1=3 2=6
        Hello
    item 16 40 10 45 120 31 34 calculation look 1=3 2=6
        Notes
    item 16 100 10 17 80 31 34 calculation look 1=3 2=6 3=5
        Hat
    item 16 130 10 17 80 31 34 calculation look 1=8 2=6 3=15 13=3
        Now
)";

constexpr int kKeyEnd = 0x23;

/// Labels typed in place, seen as the desk shows them.
class LabelTyping : public layout_test::LayoutFixture {
protected:
    LabelTyping() { open(kLabels, "Labels", 400, true); }
    ~LabelTyping() override { platform::desktop::Clipboard::clear(); }

    LabelEditor* editor() { return shown->inPlaceEditor(); }
    int labelAt(int x, int y) {
        ItemList list = items();
        while (list.nextItem(false)) {
            const Rect16 r = list.itemRectangle();
            if (list.isKind16() && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return list.currentItem();
        }
        return 0;
    }
    /// Opens the label with a double click in its middle, which selects it first.
    void openLabelAt(int x, int y) {
        const ScreenPoint at = onDesk(x, y);
        desk.clock.advance(1000);
        desk.press(at);
        desk.release(at);
        desk.press(at);
        desk.release(at);
        desk.run();
    }
    ScreenRect editorOnDesk() {
        const ScreenRect inWindow = editor()->visibleRect();
        const ScreenPoint topLeft = shown->nativeWindow()->toMainClient({inWindow.left, inWindow.top});
        return ScreenRect::ofSize(topLeft.x, topLeft.y, inWindow.width(), inWindow.height());
    }
    /// The pixels of the area that are not of the colour.
    int pixelsOtherThan(uint32_t colour, const ScreenRect& area) {
        const platform::desktop::Image& picture = desk.grab();
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += (picture.pixel(x, y) & 0xFFFFFF) != colour ? 1 : 0;
        return count;
    }
    void pasteByKeys(const std::string& text) {
        platform::desktop::Clipboard::set({{"text/plain", std::vector<uint8_t>(text.begin(), text.end())}});
        desk.key(layout_test::kVirtualControl, 0, true);
        desk.tap('V', 'v');
        desk.run();
        desk.key(layout_test::kVirtualControl, 0, false);
        desk.run();
    }
};

TEST_F(LabelTyping, ALabelOfSeveralLinesBreaksItsTextBetweenWordsAsItIsTyped) {
    openLabelAt(70, 62);
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->isMultiLine());
    tapKey(kKeyEnd);
    desk.type(" and the words typed after them, which the label breaks into lines");
    desk.run();

    ItemList list = items();
    ASSERT_TRUE(list.selectItem(editor()->item()));
    const ItemFont font = itemFont(list);
    NativeDrawing& measure = *shown->drawing();
    const int lineHeight = measure.fontHeight(font.spec);
    std::string typed = editor()->text();
    const int lines = wrappedLineCount(measure, 120, typed, font);
    ASSERT_GE(lines * lineHeight, 45 + lineHeight) << "more lines than the label holds";

    const ScreenRect area = editorOnDesk();
    EXPECT_EQ(area.width(), 120) << "the editor keeps the label's width";
    EXPECT_EQ(area.height(), lines * lineHeight) << "and takes the lines that the label breaks the text into";
    // Every line shows text, in the label's colour, none of it cut off at the right.
    for (int line = 0; line < lines; ++line) {
        const ScreenRect band{area.left, area.top + line * lineHeight, area.right, area.top + (line + 1) * lineHeight};
        EXPECT_LT(pixelsOtherThan(shownColour(3), band), band.width() * band.height()) << "line " << line;
    }
}

TEST_F(LabelTyping, APasteTakesTheLineBreaksOfItsTextAndNoOtherControlCharacter) {
    openLabelAt(50, 18);
    ASSERT_NE(editor(), nullptr);
    ASSERT_FALSE(editor()->isMultiLine());
    tapKey(kKeyEnd);
    pasteByKeys(
        "\tW\x07or\x7F"
        "ld\x1B");
    EXPECT_EQ(editor()->text(), "HelloWorld");

    // A label of several lines takes a line break however it ends: CR and LF, CR or LF.
    click(300, 60);
    openLabelAt(70, 62);
    ASSERT_NE(editor(), nullptr);
    editEvent(kUiSelectAll);
    const std::string pasted = "Net\r\nTotal\rDue\x1B\nEnd\x0C";
    platform::desktop::Clipboard::set({{"text/plain", std::vector<uint8_t>(pasted.begin(), pasted.end())}});
    editEvent(kUiPaste);
    EXPECT_EQ(editor()->text(), "Net\rTotal\rDue\rEnd");
    const int label = editor()->item();
    click(300, 60);
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(label));
    EXPECT_EQ(list.itemDisplayText(ItemList::DisplayMode::Parameter).view(), "Net\rTotal\rDue\rEnd");
}

TEST_F(LabelTyping, TheEditorShowsTheLabelsPatternOnlyInTheCurrentColourScheme) {
    // In the current scheme the editor shows the label's hatching in its attribute 1 colour.
    openLabelAt(50, 108);
    ASSERT_NE(editor(), nullptr);
    const int hat = editor()->item();
    ScreenRect area = editorOnDesk();
    const ScreenRect pastText{area.left + 40, area.top, area.right, area.bottom};
    EXPECT_GT(pixelsOtherThan(shownColour(6), pastText), 0);
    tapKey(layout_test::kVirtualEscape);
    ASSERT_EQ(editor(), nullptr);

    // A label in the older colours, as an older library keeps it and as no selection has converted it yet: the
    // editor shows the background alone, not the label's hatching in its text colour.
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(hat));
    std::array<uint32_t, 2> options = list.getItemOptions();
    options[1] &= ~item_bits::kShows18Bit;
    list.setItemOptions(options);
    ASSERT_TRUE(shown->setCurrentItem(hat, true));
    desk.run();
    ASSERT_NE(editor(), nullptr);
    ASSERT_EQ(editorOnDesk(), area);
    EXPECT_EQ(pixelsOtherThan(shownColour(6), pastText), 0);
    click(300, 60);

    // In the current scheme a pattern of none shows the background too, with the text on it.
    const int now = labelAt(50, 138);
    ASSERT_TRUE(list.selectItem(now));
    ASSERT_NE(list.getItemOptions()[1] & item_bits::kShows18Bit, 0u) << "a new item is in the current scheme";
    openLabelAt(50, 138);
    ASSERT_NE(editor(), nullptr);
    ASSERT_EQ(editor()->item(), now);
    area = editorOnDesk();
    EXPECT_EQ(pixelsOtherThan(shownColour(6), {area.left + 40, area.top, area.right, area.bottom}), 0);
    EXPECT_GT(pixelsOtherThan(shownColour(6), area), 0) << "its text shows";
}

}  // namespace label_typing
}  // namespace pardo
