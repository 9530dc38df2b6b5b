#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using namespace layout_test;

/// A window, and a start-up that opens it and writes where it stands and how large it is into shown.txt.
constexpr const char* kShownWindow = R"(class 2 Shown
    item 0 10 10 20 100
class 5 Startup
    method 0 0 Show the window
        Open window Shown
        Set print file name {./shown.txt}
        Send text to print file {[$iwindows.Shown.$top] [$iwindows.Shown.$left] [$iwindows.Shown.$height] [$iwindows.Shown.$width]}
        Close print file
        Quit program
)";

class RealFrameBounds : public LayoutFixture {
protected:
    /// The library built by pardolib, as the start-up's notation needs the runtime's names of open windows, and
    /// opened in the view.
    RealFrameBounds() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        const std::filesystem::path source = folder / "shown.txt";
        test::writeFile(source, kShownWindow);
        EXPECT_TRUE(test::buildLibraryFile(source, file));
        EXPECT_EQ(library.open(file.native(), {}, {}), DataFileError::None);
        designed = library.findClass("Shown", {})->number;
        EXPECT_TRUE(openClassByCode({&library, designed}, WindowLayoutView::kOpenCode, -1));
        desk.run();
        shown = LayoutView::findView(library, designed, WindowLayoutView::kOpenCode);
    }

    /// Top, left, height and width, as the class keeps them.
    std::string bounds() {
        const ItemList::Bounds b = items().getClassBounds();
        return std::to_string(b.top) + " " + std::to_string(b.left) + " " + std::to_string(b.bottom - b.top) + " " +
               std::to_string(b.right - b.left);
    }
};

TEST_F(RealFrameBounds, ModeOffAndOnKeepsTheBoundsThatAnotherRuntimeOpensTheWindowWith) {
    auto* view = WindowLayoutView::findFor(library, designed);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sizeBoxNeedsZoom()) << "the view opens in real-frame mode";
    // The designed window made larger by the user, as its frame's edge is dragged.
    NativeWindow* native = view->nativeWindow();
    const ScreenRect frame = windowManager().frameRect(native->handle());
    native->move({frame.left + 30, frame.top + 20, frame.right + 90, frame.bottom + 60});
    desk.run();
    const std::string designedBounds = bounds();
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    desk.run();
    EXPECT_FALSE(view->sizeBoxNeedsZoom());
    EXPECT_EQ(bounds(), designedBounds) << "switched off";
    view->runCommand(WindowLayoutView::kCommandBase + 15);
    desk.run();
    EXPECT_EQ(bounds(), designedBounds) << "switched on again";
    // The designed window's frame, as the view shows it in real-frame mode.
    const ScreenRect shownFrame = windowManager().frameRect(native->handle());
    const std::string framed = std::to_string(shownFrame.top) + " " + std::to_string(shownFrame.left) + " " +
                               std::to_string(shownFrame.height()) + " " + std::to_string(shownFrame.width());
    view->runCommand(WindowLayoutView::kCommandBase + 2);
    ASSERT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    // The design ends and the file goes free for the other runtime.
    NativeWindow* cursor = nullptr;
    std::vector<NativeWindow*> open;
    while (nextWindow(cursor)) open.push_back(cursor);
    for (NativeWindow* window : open) window->closeWindow(false);
    desk.run();
    ASSERT_EQ(library.close(), DataFileError::None);

    // The other runtime, whose start-up opens the window before its main loop runs.
    const std::filesystem::path place = folder.path();
    const test::Outcome run = test::run(test::pardorunCommand(place, file));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(platform::readFile(place / "shown.txt"), framed) << run.errors;
}

}  // namespace
}  // namespace pardo
