#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Fields alone on a window, and an empty one over another, on the window's own background and over a background
// text.
const std::string kLayers = R"(library variables
    Library variable word (Character 20) = "Some words"
    Library variable none (Character 20) = ""
class 2 Layers
    item 0 10 10 20 120 data word
    item 0 50 10 20 120 data word
    item 0 56 40 20 120 data none
class 2 Behind
    item 16 56 20 20 200
        A background text
    item 0 10 10 20 120 data word
    item 0 50 10 20 120 data none
class 5 Start
    method 1 1
        Open window {Behind}
        Open window {Layers}
)";

class WindowPainting : public WindowTestbed {
protected:
    WindowPainting() {
        openLibrary(kLayers);
        runMethod("Start", 1);
    }
    /// How many pixels inside the field's frame differ from its white background, as the window now shows it.
    int marksInside(int32_t field) {
        WindowInstance& window = top();
        window.invalidate(true, true);
        desk.run();
        const Image& shown = desk.grab();
        const ScreenRect client = windowManager().clientRect(window.nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        const ScreenRect r = window.findField(field)->visibleRect();
        int marks = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if ((shown.pixel(origin.x + client.left + x, origin.y + client.top + y) & 0xFFFFFF) != 0xFFFFFF)
                    ++marks;
        return marks;
    }
};

TEST_F(WindowPainting, AFieldHidesWhatLiesUnderItOnTheWindowOrOnABackgroundItem) {
    EXPECT_EQ(marksInside(3), 0) << "the field under it shows through";
    saveShot("layered-fields");
    top().nativeWindow()->closeWindow(true);
    desk.run();
    EXPECT_EQ(marksInside(2), 0) << "the background text shows through";
    EXPECT_GT(marksInside(1), 0) << "a field with a text shows it";
}

/// The pixels of the image, for comparing two pictures of the same size.
std::vector<Rgb> pixelsOf(const Image& image) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
}

// Entry fields of each kind of fill on the window's own background: the window's colour through the background
// pattern, another colour through it, a solid fill in a foreground colour with and without a background colour, the
// window's colour as a solid fill, and a hatch.
const std::string kFills = R"(library variables
    Library variable word (Character 20) = "Some words"
class 2 Fills
    item 0 10 10 20 120 data word
    item 0 40 10 20 120 data word look 2=0x3 3=1
    item 0 70 10 20 120 data word look 1=0x2 3=0
    item 0 100 10 20 120 data word look 1=0x2 2=0x3 3=0
    item 0 10 150 20 120 data word look 3=0
    item 0 40 150 20 120 data word look 1=0x4 2=0x6 3=2
    item 0 70 150 20 120 36 data word look 1=0x2 3=0
    item 0 100 150 20 120 36 data word look 1=0x2 2=0x3 3=0
class 5 Start
    method 1 1
        Open window {Fills}
)";

class FieldFills : public WindowTestbed {};

TEST_F(FieldFills, AFieldOnItsWindowsFreshFillShowsWhatItsOwnFillPaints) {
    openLibrary(kFills);
    runMethod("Start", 1);
    WindowInstance& window = top();
    window.invalidate(true, true);
    desk.run();
    saveShot("field-fills");
    const std::vector<Rgb> onFreshFill = pixelsOf(desk.grab());
    // Painted alone, each field fills its area itself.
    for (FieldObject* field : window.fields()) field->paint(field->visibleRect());
    windowManager().updateScreen();
    EXPECT_TRUE(onFreshFill == pixelsOf(desk.grab())) << "a field left the window's fill where its own differs";
}

// The same push button with an icon and without one, and a check box with an icon.
const std::string kIconButtons = R"(library variables
    Library variable ticked (Boolean) = 1
class 2 Buttons
    item 3 10 10 40 60 icon 101
        New
    item 3 10 80 40 60
        New
    item 1 60 10 40 60 icon 103 data ticked
        Save
class 5 Start
    method 1 1
        Open window {Buttons}
)";

class IconButtons : public WindowTestbed {
protected:
    IconButtons() {
        openLibrary(kIconButtons);
        runMethod("Start", 1);
        desk.run();
    }
    /// The pixels of the field's face, in rows.
    std::vector<std::vector<uint32_t>> face(int32_t field) {
        WindowInstance& window = top();
        const Image& shown = desk.grab();
        const ScreenRect client = windowManager().clientRect(window.nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        const ScreenRect r = window.findField(field)->visibleRect();
        std::vector<std::vector<uint32_t>> rows;
        for (int y = r.top; y < r.bottom; ++y) {
            rows.emplace_back();
            for (int x = r.left; x < r.right; ++x)
                rows.back().push_back(shown.pixel(origin.x + client.left + x, origin.y + client.top + y) & 0xFFFFFF);
        }
        return rows;
    }
};

TEST_F(IconButtons, AButtonWithAnIconNumberIsAnIconButtonThatShowsItsIcon) {
    WindowInstance& window = top();
    EXPECT_EQ(window.findField(1)->objectKind(), ScreenObject::kIconButtonField);
    EXPECT_EQ(window.findField(2)->objectKind(), ScreenObject::kButtonField);
    auto* box = dynamic_cast<IconButtonField*>(window.findField(3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->iconNumber(), 103);
    EXPECT_TRUE(box->isChecked());
    saveShot("icon-buttons");
    const auto withIcon = face(1);
    EXPECT_NE(withIcon, face(2)) << "the icon shows in the face";
    // Another icon changes the face.
    dynamic_cast<IconButtonField&>(*window.findField(1)).setIcon(102);
    desk.run();
    EXPECT_NE(face(1), withIcon);
    // The library's text keeps the icons.
    const std::string text = library_text::dump(*library);
    EXPECT_NE(text.find("    item 3 10 10 40 60 31 icon 101\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" icon 103"), std::string::npos);
}

// A window whose content reaches below its default size: entering the grid scrolls it into view.
const std::string kTall = R"(class 2 Tall
    item 0 10 10 20 100
    item 12 140 10 100 200
    item 16 140 230 16 80
        Below
    item 21 160 330 30 60
    item 22 200 230 0 120
class 5 Start
    method 1 1
        Open window {Tall}
)";

class ScrolledPainting : public WindowTestbed {};

TEST_F(ScrolledPainting, BackgroundObjectsThatAScrollBringsIntoViewDrawWhereTheyLieNow) {
    openLibrary(kTall);
    runMethod("Start", 1);
    clickField(2);
    ASSERT_GT(top().paneScrollY(), 0);
    const std::vector<Rgb> scrolled = pixelsOf(desk.grab());
    top().invalidate(true, true);
    desk.run();
    saveShot("scrolled-background");
    EXPECT_TRUE(scrolled == pixelsOf(desk.grab()));  // what the scroll drew is what a whole repaint draws
}

TEST_F(ScrolledPainting, AWindowThatGrowsPastItsContentScrollsBackAndDrawsItWhereItLies) {
    openLibrary(kTall);
    runMethod("Start", 1);
    clickField(2);
    ASSERT_GT(top().paneScrollY(), 0);
    const WindowId window = top().nativeWindow()->handle();
    const auto settle = [&](WindowManager::FrameState state) {
        windowManager().setFrameState(window, state, windowManager().frameLimits(window).area);
        desk.run();
    };
    // Maximised, the whole content fits; restored, the window keeps to the range its page leaves.
    for (const WindowManager::FrameState state :
         {WindowManager::FrameState::Maximised, WindowManager::FrameState::Normal}) {
        settle(state);
        const int32_t highest = top().scrollSettings().maxY - top().getScrollPosition().rect.height() + 1;
        if (state == WindowManager::FrameState::Maximised) {
            EXPECT_EQ(top().paneScrollY(), 0);
        }
        EXPECT_LE(top().paneScrollY(), std::max(highest, 0));
        const std::vector<Rgb> shown = pixelsOf(desk.grab());
        top().invalidate(true, true);
        desk.run();
        EXPECT_TRUE(shown == pixelsOf(desk.grab())) << "the window draws its fields where they lie";
    }
    saveShot("restored-after-maximising");
}

}  // namespace
}  // namespace pardo
