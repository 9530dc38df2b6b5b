#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "LayoutFixture.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Image.h"
#include "runtime/design/layout/LabelEditor.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {
namespace {

/// A field, a label "Hello" in colour 3 of the palette on colour 6, a label "Mid" centred on colour 8 and a label
/// "Far" aligned right, both in colour 3.
constexpr const char* kLabelForm = R"(library variables
    Library variable customer (Character 30) = "Lund"
class 2 Form
    item 0 10 10 20 100 data customer
    item 16 60 10 17 80 31 34 calculation look 1=3 2=6
        Hello
    item 16 100 10 17 120 31 34 calculation look 1=3 2=8 9=2
        Mid
    item 16 140 10 17 120 31 34 calculation look 1=3 9=1
        Far
)";

constexpr int kKeyHome = 0x24, kKeyEnd = 0x23, kKeyLeft = 0x25, kKeyBackspace = 0x08;
constexpr int kKeyOpenBracket = 0xDB, kKeyCloseBracket = 0xDD;

/// Labels typed in place in a window class's layout view, with presses at pixels and keys played through the
/// desktop's own events, as a person's reach it.
class LabelEditingTest : public layout_test::LayoutFixture {
protected:
    LabelEditingTest() { open(kLabelForm, "Form", 400, true); }

    LabelEditor* editor() { return shown->inPlaceEditor(); }
    /// The label's text as the class stores it, translated back; "gone" for no such item.
    std::string storedText(int label) {
        ItemList list = items();
        if (!list.selectItem(label)) return "gone";
        return std::string(list.itemDisplayText(ItemList::DisplayMode::Parameter).view());
    }
    int labelWithText(std::string_view text) {
        ItemList list = items();
        while (list.nextItem(false))
            if (list.isKind16() && storedText(list.currentItem()) == text) return list.currentItem();
        return 0;
    }
    void doubleClick(int x, int y) { doubleClickOnDesk(onDesk(x, y)); }
    void doubleClickOnDesk(ScreenPoint at) {
        desk.clock.advance(1000);
        desk.press(at);
        desk.release(at);
        desk.press(at);  // the second press, at once
        desk.release(at);
        desk.run();
    }
    /// The label opened by a double click in its middle.
    int openLabel(std::string_view text) {
        const int label = labelWithText(text);
        ItemList list = items();
        if (!list.selectItem(label)) return 0;
        const Rect16 r = list.itemRectangle();
        doubleClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return label;
    }
    /// Where the editor lies in the main window's client area.
    ScreenRect editorOnDesk() {
        const ScreenRect inWindow = editor()->visibleRect();
        const ScreenPoint topLeft = shown->nativeWindow()->toMainClient({inWindow.left, inWindow.top});
        return ScreenRect::ofSize(topLeft.x, topLeft.y, inWindow.width(), inWindow.height());
    }
    /// A key tapped with Shift or Control held.
    void tapHeld(int held, int virtualKey, char character = 0) {
        desk.key(held, 0, true);
        desk.tap(virtualKey, character);
        desk.run();  // before the release, which the live key state would show at once
        desk.key(held, 0, false);
        desk.run();
    }
    /// The pixels of the colour inside the rectangle of the desk.
    int pixelsOf(uint32_t colour, const ScreenRect& area) {
        const platform::desktop::Image& picture = desk.grab();
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += (picture.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
        return count;
    }
    std::string selected() {
        const TextEngine& text = editor()->editor();
        return text.text().substr(text.selectionStart(), text.selectionEnd() - text.selectionStart());
    }
};

TEST_F(LabelEditingTest, CaretAndSelectionFollowKeysAndPressesAndAPressInTheGrownAreaKeepsEditing) {
    shown->setTool(DesignTool::Label);
    click(200, 150);
    ASSERT_NE(editor(), nullptr);
    desk.type("Totl");
    tapKey(kKeyLeft);
    desk.type("a");
    desk.run();
    EXPECT_EQ(editor()->text(), "Total");
    tapKey(kKeyHome);
    tapHeld(layout_test::kVirtualShift, kKeyEnd);
    EXPECT_EQ(selected(), "Total");
    desk.type("Sum");
    desk.run();
    EXPECT_EQ(editor()->text(), "Sum");

    // The new label is 8 pixels wide; the editor has grown over the text, and a press anywhere on it is its own:
    // at its right end the caret goes after the last character, at its left before the first, and a drag from
    // there to its right selects what lies between.
    const int label = editor()->item();
    const ScreenRect area = editorOnDesk();
    const int middle = (area.top + area.bottom) / 2;
    ASSERT_GT(area.width(), 20);
    for (const auto& [x, typed, text] : {std::tuple{area.right - 2, "!", "Sum!"}, {area.left + 1, "A", "ASum!"}}) {
        desk.clock.advance(1000);
        desk.click({x, middle});
        desk.run();
        ASSERT_NE(editor(), nullptr) << "a press inside the editor is the editor's";
        desk.type(typed);
        desk.run();
        EXPECT_EQ(editor()->text(), text);
    }
    desk.clock.advance(1000);
    desk.press({area.left + 1, middle});
    desk.move({(area.left + area.right) / 2, middle});
    desk.move({editorOnDesk().right - 1, middle});
    desk.release({editorOnDesk().right - 1, middle});
    desk.run();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(selected(), "ASum!");

    // Outside, the press commits: the label takes the text.
    click(300, 130);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(storedText(label), "ASum!");
}

TEST_F(LabelEditingTest, CutCopyAndPasteGoThroughTheClipboard) {
    const int label = openLabel("Hello");
    ASSERT_NE(editor(), nullptr);
    ASSERT_EQ(editor()->item(), label);
    tapHeld(layout_test::kVirtualControl, 'A', 'a');
    tapHeld(layout_test::kVirtualControl, 'C', 'c');
    const auto onClipboard = [] {
        const std::optional<std::vector<uint8_t>> text =
            RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text));
        return text ? std::string(text->begin(), text->end()) : std::string("none");
    };
    EXPECT_EQ(onClipboard(), "Hello");
    tapKey(kKeyEnd);
    tapHeld(layout_test::kVirtualControl, 'V', 'v');
    EXPECT_EQ(editor()->text(), "HelloHello");
    // The Edit menu's events reach the editor while it is open: nothing of the layout is cut.
    const int background = items().backgroundCount();
    editEvent(kUiSelectAll);
    editEvent(kUiCut);
    EXPECT_EQ(editor()->text(), "");
    EXPECT_EQ(onClipboard(), "HelloHello");
    EXPECT_EQ(items().backgroundCount(), background);
    editEvent(kUiPaste);
    EXPECT_EQ(editor()->text(), "HelloHello");
    platform::desktop::Clipboard::clear();
}

TEST_F(LabelEditingTest, ATextThatIsNoLabelTextIsRefusedAndStaysInTheEditorWithTheWrongPartSelected) {
    const int label = openLabel("Hello");
    ASSERT_NE(editor(), nullptr);
    tapKey(kKeyEnd);
    desk.type(" ");
    desk.tap(kKeyOpenBracket, '[');
    desk.type("nobody");
    desk.tap(kKeyCloseBracket, ']');
    desk.run();
    ASSERT_EQ(editor()->text(), "Hello [nobody]");
    alerts.texts.clear();

    click(300, 130);
    ASSERT_NE(editor(), nullptr) << "the editor stays open";
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(editor()->text(), "Hello [nobody]") << "nothing typed is lost";
    EXPECT_EQ(selected(), "nobody") << "the name that the class does not know";
    EXPECT_EQ(storedText(label), "Hello");

    // Mended, it is taken as a calculation in brackets.
    desk.type("customer");
    desk.run();
    click(300, 130);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(storedText(label), "Hello [customer]");
}

TEST_F(LabelEditingTest, APasteWhileARefusedTextIsOpenLeavesTheLabelAndWhatWasTyped) {
    // Items on the clipboard, then a label whose text the class refuses.
    click(50, 20);
    editEvent(kUiCopy);
    const int mid = labelWithText("Mid");
    const int label = openLabel("Hello");
    ASSERT_NE(editor(), nullptr);
    tapKey(kKeyEnd);
    desk.tap(kKeyOpenBracket, '[');
    desk.type("nobody");
    desk.tap(kKeyCloseBracket, ']');
    desk.run();
    click(300, 130);
    ASSERT_NE(editor(), nullptr);
    const int foreground = items().foregroundCount();
    const int background = items().backgroundCount();

    // The paste finds no text for the label, and the view cannot end the editing to paste its items.
    editEvent(kUiPaste);
    ASSERT_NE(editor(), nullptr) << "the editor stays open";
    EXPECT_EQ(editor()->item(), label);
    EXPECT_EQ(editor()->text(), "Hello[nobody]");
    EXPECT_EQ(storedText(label), "Hello") << "the label is not deleted under its editor";
    EXPECT_EQ(items().backgroundCount(), background);
    EXPECT_EQ(items().foregroundCount(), foreground) << "nothing is pasted";

    // Mended, the text goes to its own label and no other.
    desk.type("customer");
    desk.run();
    click(300, 130);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(storedText(label), "Hello[customer]");
    EXPECT_EQ(storedText(mid), "Mid");
    platform::desktop::Clipboard::clear();
}

TEST_F(LabelEditingTest, EscapeDropsWhatWasTypedAndUndoGivesTheTextBefore) {
    const int label = openLabel("Hello");
    tapKey(kKeyEnd);
    desk.type("X");
    tapKey(layout_test::kVirtualEscape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(storedText(label), "Hello");

    (void)openLabel("Hello");
    tapHeld(layout_test::kVirtualControl, 'A', 'a');
    desk.type("Bye");
    desk.run();
    click(300, 130);
    EXPECT_EQ(storedText(label), "Bye");
    editEvent(kUiUndo);
    EXPECT_EQ(storedText(label), "Hello");
    // Control with Z while typing: the label has the text it had when it was opened.
    (void)openLabel("Hello");
    desk.type("Gone");
    tapHeld(layout_test::kVirtualControl, 'Z', 'z');
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(storedText(label), "Hello");

    // A new label left by Escape goes; one emptied with Backspace goes when editing ends.
    const int labels = items().backgroundCount();
    shown->setTool(DesignTool::Label);
    click(300, 200);
    desk.type("New");
    tapKey(layout_test::kVirtualEscape);
    EXPECT_EQ(items().backgroundCount(), labels);
    (void)openLabel("Hello");
    for (int n = 0; n < 5; ++n) desk.tap(kKeyBackspace, '\b');
    click(300, 130);
    EXPECT_EQ(items().backgroundCount(), labels - 1);
}

TEST_F(LabelEditingTest, ALabelOfSeveralLinesBreaksItsLinesWithReturnAndTakesTheirHeight) {
    // Pasted text of several lines makes a label of 200 by 200 pixels, which types several lines.
    const std::string pasted = "First\nSecond";
    platform::desktop::Clipboard::set({{"text/plain", std::vector<uint8_t>(pasted.begin(), pasted.end())}});
    click(300, 20);
    editEvent(kUiPaste);
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->isMultiLine());
    const int label = editor()->item();
    tapKey(kKeyEnd);
    tapKey(layout_test::kVirtualReturn);
    desk.type("Third");
    desk.run();
    EXPECT_EQ(editor()->text(), "First\rSecond\rThird");
    click(200, 150);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(storedText(label), "First\rSecond\rThird");
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(label));
    const ItemFont font = itemFont(list);
    EXPECT_EQ(list.itemRectangle().width(), 200) << "it keeps its width";
    const int lineHeight = shown->drawing()->fontHeight(font.spec);
    EXPECT_EQ(list.itemRectangle().height(), 3 * lineHeight);

    // A line longer than the label is wide takes as many lines as the label breaks it into.
    (void)openLabel("First\rSecond\rThird");
    ASSERT_NE(editor(), nullptr);
    tapKey(kKeyEnd, layout_test::kVirtualControl);
    desk.type(" and a fourth line long enough to be broken into two or more");
    desk.run();
    click(200, 150);
    ASSERT_EQ(editor(), nullptr);
    ASSERT_TRUE(list.selectItem(label));
    EXPECT_GE(list.itemRectangle().height(), 5 * lineHeight) << "none of its text drawn past its bottom";
    platform::desktop::Clipboard::clear();
}

TEST_F(LabelEditingTest, TheEditorShowsTheLabelsColoursAndAlignment) {
    const LibraryAppearance palette(library);
    const auto rgb = [&](int number) { return static_cast<uint32_t>(palette.colour(number)) & 0xFFFFFF; };
    const auto colourAt = [](const platform::desktop::Image& picture, int x, int y) {
        return picture.pixel(x, y) & 0xFFFFFF;
    };
    // The label shows its own colours before it is edited.
    const ScreenPoint corner = onDesk(88, 75);
    EXPECT_EQ(colourAt(desk.grab(), corner.x, corner.y), rgb(6));

    (void)openLabel("Hello");
    ASSERT_NE(editor(), nullptr);
    const ScreenRect hello = editorOnDesk();
    const platform::desktop::Image& editing = desk.grab();
    EXPECT_EQ(colourAt(editing, hello.right - 2, hello.bottom - 1), rgb(6)) << "the label's background";
    int inked = 0;
    for (int y = hello.top; y < hello.bottom; ++y)
        for (int x = hello.left; x < hello.right; ++x) inked += colourAt(editing, x, y) == rgb(3) ? 1 : 0;
    EXPECT_GT(inked, 10) << "its text in its colour";

    // Centred: the text stands in the middle, with as much background on either side.
    (void)openLabel("Mid");
    ASSERT_NE(editor(), nullptr);
    const ScreenRect mid = editorOnDesk();
    const platform::desktop::Image& centred = desk.grab();
    const uint32_t behind = colourAt(centred, mid.left + 1, mid.top + 1);
    EXPECT_EQ(behind, rgb(8));
    int first = mid.right, last = mid.left;
    for (int y = mid.top; y < mid.bottom; ++y)
        for (int x = mid.left; x < mid.right; ++x)
            if (colourAt(centred, x, y) != behind) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LT(first, last);
    EXPECT_NEAR(first - mid.left, mid.right - 1 - last, 3);
}

TEST_F(LabelEditingTest, ADoubleClickInTheEditorSelectsTheWordUnderIt) {
    shown->setTool(DesignTool::Label);
    click(200, 150);
    ASSERT_NE(editor(), nullptr);
    const std::string text = "Net total, due";
    desk.type(text);
    desk.run();
    ItemList list = items();
    ASSERT_TRUE(list.selectItem(editor()->item()));
    const ItemFont font = itemFont(list);
    // A double click just inside the sign at each position selects the run of signs of its kind.
    constexpr std::pair<size_t, const char*> kPresses[] = {{5, "total"}, {0, "Net"}, {3, " "}, {9, ","}, {13, "due"}};
    for (const auto& [position, run] : kPresses) {
        SCOPED_TRACE(run);
        const ScreenRect area = editorOnDesk();
        const int before =
            shown->drawing()->textWidth(std::string_view(text).substr(0, position), font.spec, font.style);
        doubleClickOnDesk({area.left + before + 1, (area.top + area.bottom) / 2});
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(selected(), run);
    }
    desk.type("all");
    desk.run();
    EXPECT_EQ(editor()->text(), "Net total, all");
}

TEST_F(LabelEditingTest, TheTextStaysWhereTheLabelDrewItWhenEditingStarts) {
    const uint32_t ink = shownColour(3);
    // Aligned left, centred and aligned right.
    for (const char* text : {"Hello", "Mid", "Far"}) {
        SCOPED_TRACE(text);
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(labelWithText(text)));
        const Rect16 r = list.itemRectangle();
        const ScreenPoint corner = onDesk(r.left, r.top);
        // The inked pixels of the first letter, row by row, as offsets from the label's corner: the caret, which
        // may stand after the last letter, is left out.
        constexpr int kFirstLetterColumns = 8;
        const auto firstLetter = [&] {
            const platform::desktop::Image& picture = desk.grab();
            const auto inked = [&](int x, int y) {
                return (picture.pixel(corner.x + x, corner.y + y) & 0xFFFFFF) == ink;
            };
            int first = r.width();
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    if (inked(x, y)) first = std::min(first, x);
            std::vector<std::pair<int, int>> letter;
            for (int y = 0; y < r.height(); ++y)
                for (int x = first; x < std::min(first + kFirstLetterColumns, static_cast<int>(r.width())); ++x)
                    if (inked(x, y)) letter.emplace_back(x, y);
            return letter;
        };
        const std::vector<std::pair<int, int>> drawn = firstLetter();
        ASSERT_FALSE(drawn.empty());
        (void)openLabel(text);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(firstLetter(), drawn);
        click(300, 130);  // ends the editing
        ASSERT_EQ(editor(), nullptr);
    }
}

TEST_F(LabelEditingTest, AnAlignmentChosenWhileTypingIsTheEditorsAndIsStoredOnTheLabel) {
    constexpr int32_t kAlignRight = 2486, kAlignCentre = 2487;
    const int label = openLabel("Hello");
    ASSERT_NE(editor(), nullptr);
    const auto stored = [&] {
        ItemList list = items();
        return list.selectItem(label) ? list.getStyleAttribute(9).kind9Number() : 99u;
    };
    shown->runCommand(kAlignRight);
    EXPECT_EQ(editor()->alignment(), TextField::Alignment::Right);
    EXPECT_EQ(stored(), 1u);
    shown->runCommand(kAlignCentre);
    EXPECT_EQ(editor()->alignment(), TextField::Alignment::Centre);
    EXPECT_EQ(stored(), 2u);
}

TEST_F(LabelEditingTest, TheCaretShowsOnlyWhileTheViewHasTheFocus) {
    const uint32_t ink = shownColour(3);
    (void)openLabel("Hello");
    ASSERT_NE(editor(), nullptr);
    const ScreenRect area = editorOnDesk();
    const int focused = pixelsOf(ink, area);

    constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;
    (void)desk.open(std::make_unique<kit::KitWindow>("other", 0xFFFFFF, desk.log), {420, 300, 620, 460}, kDocument);
    desk.run();
    ASSERT_FALSE(shown->hasFocus());
    EXPECT_LT(pixelsOf(ink, area), focused) << "the caret is gone with the focus";

    shown->nativeWindow()->bringToFront(true);
    desk.run();
    EXPECT_EQ(pixelsOf(ink, area), focused) << "and back with it";
    ASSERT_NE(editor(), nullptr);
}

}  // namespace
}  // namespace pardo
