/*
 * Draws single items of a layout class on an offscreen window and checks the pixels, the texts
 * shown and the rectangles asked to be repainted. The fixture builds the class from text and ties
 * an item list to a design window that records what it is told. A test selects an item, may change
 * its attributes, and then draws or invalidates it; attribute changes act on the selected item.
 * Item lines in the text give top, left, height and width, whereas Rect16::of takes left, top,
 * right and bottom.
 */
#include "runtime/library/windows/ItemDrawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/WindowSurface.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

// Pixels are compared by their low 24 bits, so whatever the top byte holds does not affect a test.
constexpr uint32_t kColourBits = 0xFFFFFF;
constexpr int kWidth = 240;
constexpr int kHeight = 160;

// Field 1 is a grid whose column is field 2; the box, the line and the text are background objects.
constexpr std::string_view kLibraryText =
    "class 2 Layout\n"
    "    item 12 10 10 60 100\n"
    "    item 0 12 12 15 40 in 1\n"
    "    item 0 100 120 20 80\n"
    "    item 17 20 130 40 60\n"
    "    item 22 80 10 0 100\n"
    "    item 16 120 10 20 100\n"
    "        Notes\n";

/// A design window of the class, drawing on a window of the window manager, that keeps what it is asked to repaint.
class LayoutWindow : public ItemWindow {
public:
    LayoutWindow(Library& library, ClassNumber number, NativeDrawing& drawing)
        : m_library(library), m_number(number), m_drawing(drawing) {}

    Library& library() override { return m_library; }
    ClassNumber classNumber() const override { return m_number; }
    bool isReport() const override { return false; }
    ItemScope scope() const override { return makeScopeRef(&m_library, m_number); }
    // False unless a test sets it, which makes fields show their number as label.
    bool showsItemTexts() const override { return texts; }
    NativeDrawing* layoutDrawing() override { return &m_drawing; }
    void invalidateLayoutRect(const Rect16& rect) override { repainted.push_back(rect); }
    // An instance window reports the change of its size, and invalidateItem() then floats the
    // item's rectangle before asking for the repaint; a design window uses the stored place.
    bool isInstanceWindow() const override { return instance; }
    Point16 sizeChange() const override { return change; }

    bool texts = false;
    bool instance = false;
    Point16 change;
    std::vector<Rect16> repainted;

private:
    Library& m_library;
    ClassNumber m_number;
    NativeDrawing& m_drawing;
};

/// Keeps the texts that drawing would have shown.
class TextCapture : public ScreenTextCapture {
public:
    // The capture registers itself by address and unregisters in the destructor, so it must not be
    // copied, and one capture has to end before the next is made.
    TextCapture() { setScreenTextCapture(this); }
    ~TextCapture() override { setScreenTextCapture(nullptr); }
    TextCapture(const TextCapture&) = delete;
    TextCapture& operator=(const TextCapture&) = delete;
    void captureDrawnText(int /*x*/, int /*y*/, std::string_view text, const FontSpec& /*font*/,
                          uint8_t /*style*/) override {
        // The view is copied into a string of its own, since the caller's text need not outlive
        // the call.
        texts.emplace_back(text);
    }
    std::vector<std::string> texts;
};

class Drawing : public test::DataFileTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit::openOffscreenDisplay());
        // The screen is 60 pixels larger than the window in both directions.
        wm.reset(kWidth + 60, kHeight + 60);
        windowId = wm.create(WindowStyle{}, ScreenRect{0, 0, kWidth, kHeight});
        wm.show(windowId, true);
        surface = std::make_unique<WindowSurface>(wm, windowId);
        drawing.setSurface(surface.get());

        ASSERT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
        // A fatal failure inside the helper returns from the helper alone; the wrapper makes it
        // end the setup too.
        ASSERT_NO_FATAL_FAILURE(test::buildLibraryText(library, kLibraryText));
        const auto found = library.findClass("Layout", {});
        ASSERT_TRUE(found);
        window = std::make_unique<LayoutWindow>(library, found->number, drawing);
        items = std::make_unique<ItemList>(*window);
    }

    /// The window's pixels after drawing item n alone on white.
    Image draw(int item, const LayoutDrawing& how = {}) {
        // The window is filled with white within the same paint pass, so pixels of another colour
        // come from the item. The image is returned as a copy, which later drawing does not
        // change.
        const Rect16 all = Rect16::of(0, 0, kWidth, kHeight);
        PaintPass pass(drawing, Region(all));
        drawing.fillRect(all, kWhiteColour, kWhiteColour, 0, 0);
        EXPECT_TRUE(items->selectItem(item));
        drawItem(*items, items->itemRectangle(), all, how);
        return *wm.image(windowId);
    }
    // Dark here means exactly black, while darkPixels() below counts whatever is not white, so a
    // grey or coloured pixel counts there and not here.
    static bool dark(const Image& image, int x, int y) { return (image.pixel(x, y) & kColourBits) == 0; }
    static int darkPixels(const Image& image, const Rect16& r) {
        int count = 0;
        // The right and bottom edges are exclusive: a rectangle from 10 to 110 covers columns 10
        // to 109.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) count += (image.pixel(x, y) & kColourBits) != kWhiteColour;
        return count;
    }

    // Fields are numbered from 1 in the order of the text. Background objects have a count of
    // their own above kBackgroundBase, so the box, fourth item in the text, is background object
    // 1.
    static constexpr int kGrid = 1, kColumn = 2, kEntry = 3;
    static constexpr int kBox = ItemList::kBackgroundBase + 1, kLine = ItemList::kBackgroundBase + 2,
                         kText = ItemList::kBackgroundBase + 3;

    kit::Desk desk;
    WindowManager& wm = windowManager();
    WindowId windowId = 0;
    // The surface is declared before the drawing that holds a bare pointer to it, and so is
    // destroyed after it. In the same way the window outlives the item list bound to it.
    std::unique_ptr<WindowSurface> surface;
    NativeDrawing drawing;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    std::unique_ptr<LayoutWindow> window;
    std::unique_ptr<ItemList> items;
};

TEST_F(Drawing, BoxBordersFollowTheirStyle) {
    // The box covers 130..190 across and 20..60 down; each case names pixels of its left edge at row 40.
    struct Case {
        // Row 40 is halfway down the box, away from its horizontal borders, so a dark pixel there
        // belongs to a vertical one. Style 4 set in by two starts at 130 + 2 = 132 and covers 132
        // to 134; style 8 starts its outer frame at 130 - 3 = 127.
        int style;
        std::vector<int> darkColumns;
        std::vector<int> lightColumns;
    };
    const Case cases[] = {
        {0, {}, {129, 130, 131, 135}},          // no border draws nothing
        {12, {}, {129, 130, 131, 135}},         // nor does a style beyond the nine
        {2, {130}, {129, 131}},                 // a frame of one pixel
        {4, {132, 133, 134}, {131, 135}},       // three pixels wide, set in by two
        {6, {129, 130}, {128, 131}},            // two pixels wide, grown by one
        {8, {127, 128, 130}, {126, 129, 131}},  // an outer frame of two, three out, and the inner one
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(items->selectItem(kBox));
        // The style stays with the item, so it still holds when draw() selects the box again.
        items->setStyleAttribute(AttrValue(AttrValue::Kind::Byte8, static_cast<uint32_t>(c.style)));
        const Image image = draw(kBox);
        for (const int x : c.darkColumns) EXPECT_TRUE(dark(image, x, 40)) << c.style << " at " << x;
        for (const int x : c.lightColumns) EXPECT_FALSE(dark(image, x, 40)) << c.style << " at " << x;
    }
}

TEST_F(Drawing, AGridsColumnIsDrawnOnlyWhenGridMembersAreAsked) {
    // From the text "12 12 15 40": left 12, top 12, right 12 + 40 = 52 and bottom 12 + 15 = 27.
    const Rect16 column = Rect16::of(12, 12, 52, 27);
    EXPECT_EQ(darkPixels(draw(kColumn), column), 0);
    EXPECT_GT(darkPixels(draw(kColumn, {.gridMembers = true}), column), 0);
    // The grid itself is left to its live object, which a window without one does not have.
    EXPECT_EQ(darkPixels(draw(kGrid), Rect16::of(10, 10, 110, 70)), 0);
    // A field of the layout draws as its kind does.
    EXPECT_GT(darkPixels(draw(kEntry), Rect16::of(120, 100, 200, 120)), 0);
}

TEST_F(Drawing, FieldsAreLabelledByNumberOrTextAndTextObjectsShowTheirText) {
    {
        // The block ends this capture before the second one is registered.
        TextCapture capture;
        (void)draw(kText);
        EXPECT_EQ(capture.texts, std::vector<std::string>{"Notes"});
    }
    TextCapture capture;
    (void)draw(kEntry);
    EXPECT_EQ(capture.texts, std::vector<std::string>{"3"}) << "the window shows item numbers";
}

TEST_F(Drawing, NothingIsDrawnOutsideTheUpdateOrWithoutAWindow) {
    const Rect16 all = Rect16::of(0, 0, kWidth, kHeight);
    {
        PaintPass pass(drawing, Region(all));
        drawing.fillRect(all, kWhiteColour, kWhiteColour, 0, 0);
        ASSERT_TRUE(items->selectItem(kLine));
        // The line runs from column 10 to 110 and the update starts at column 150. They do not
        // meet, so drawing has to leave the window white.
        drawItem(*items, items->itemRectangle(), Rect16::of(150, 100, 200, 150));
    }
    EXPECT_EQ(darkPixels(*wm.image(windowId), all), 0);
    EXPECT_GT(darkPixels(draw(kLine), Rect16::of(10, 78, 110, 83)), 0) << "the line runs along row 80";

    // A list made from the library and class number has no window to ask for a repaint, so
    // invalidating its item has no effect and does not reach the fixture's window.
    ItemList unbound(library, window->classNumber(), false);
    ASSERT_TRUE(unbound.selectItem(kLine));
    unbound.invalidateItem();
    EXPECT_TRUE(window->repainted.empty());
}

TEST_F(Drawing, RepaintingTakesInTheHandles) {
    ASSERT_TRUE(items->selectItem(kBox));
    items->invalidateItem();
    ASSERT_TRUE(items->selectItem(kLine));
    items->setStyleAttribute(AttrValue(AttrValue::Kind::Pattern, 8));
    items->invalidateItem();
    // The box of 130..190 by 20..60 grows by 3 on all sides. The line, at row 80 from column 10 to
    // 110, grows by 8 with its pattern attribute at 8: 10 - 8 = 2, 80 - 8 = 72, 110 + 8 = 118 and
    // 80 + 8 = 88.
    const std::vector<Rect16> expected{Rect16::of(127, 17, 193, 63), Rect16::of(2, 72, 118, 88)};
    EXPECT_EQ(window->repainted, expected);
}

TEST_F(Drawing, FieldsOfAnOpenWindowFloatWithItsEdges) {
    struct Case {
        uint32_t flags;
        Rect16 expected;
    };
    // The window becomes 30 wider and 10 lower in height in these cases. Flag 1 gives a right edge
    // of 200 + 30 = 230, and flag 8 moves top and bottom from 100 and 120 to 90 and 110.
    const Rect16 stored = Rect16::of(120, 100, 200, 120);
    const Case cases[] = {
        {0, stored},
        {1, Rect16::of(120, 100, 230, 120)},  // the right edge stretches
        {2, Rect16::of(150, 100, 230, 120)},  // it moves across
        {4, Rect16::of(120, 100, 200, 110)},  // the bottom edge comes up
        {8, Rect16::of(120, 90, 200, 110)},   // it moves up
    };
    ASSERT_TRUE(items->selectItem(kEntry));
    for (const Case& c : cases) {
        items->setStyleAttribute(AttrValue(AttrValue::Kind::Byte10, c.flags));
        // applyFieldFloat() changes the rectangle in place, so a case has to start from the stored
        // one.
        Rect16 rect = stored;
        items->applyFieldFloat(rect, 30, -10);
        EXPECT_EQ(rect, c.expected) << c.flags;
    }
    // A stretched side keeps a pixel.
    items->setStyleAttribute(AttrValue(AttrValue::Kind::Byte10, 4));
    Rect16 rect = stored;
    // The field is 20 high, so losing 100 would put its bottom above its top; the bottom stops at
    // 101, one pixel below the top.
    items->applyFieldFloat(rect, 0, -100);
    EXPECT_EQ(rect, Rect16::of(120, 100, 200, 101));

    window->instance = true;
    window->change = {30, -10};
    items->setStyleAttribute(AttrValue(AttrValue::Kind::Byte10, 2));
    items->invalidateItem();
    ASSERT_EQ(window->repainted.size(), 1U);
    // Flag 2 first moves the field from 120..200 to 150..230, then the margin of 3 for the handles
    // is added: 147 to 233 across and 97 to 123 down.
    EXPECT_EQ(window->repainted[0], Rect16::of(147, 97, 233, 123));
}

}  // namespace
}  // namespace pardo
