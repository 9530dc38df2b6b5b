#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "LayoutFixture.h"
#include "platform/desktop/Display.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VirtualDisplay.h"

namespace pardo {
namespace {

using namespace layout_test;

/// The two halves run as processes of their own on one X display; the first is told where to write when it has copied
/// and when to end, the second where to write what it pasted.
constexpr const char* kCopiedFileVariable = "QUELVANE_DESIGN_COPIED";
constexpr const char* kPastedFileVariable = "QUELVANE_DESIGN_PASTED";
constexpr const char* kDoneFileVariable = "QUELVANE_DESIGN_DONE";

/// A grid with two columns, a grouped pair of fields, and a field whose method counts in a class variable.
constexpr const char* kSource = R"(class 2 Source
    variables
        Class variable clicks (Long integer) = 0
    item 12 70 200 80 200
    item 0 20 10 20 60 in 1
    item 0 20 100 20 60 in 1
    item 0 10 10 20 100 group 1
    item 0 40 10 20 100 group 1
    item 0 200 10 20 100
    method 6 6 Count
        Calculate clicks as clicks+1
)";

/// An empty window and an empty report, to paste into.
constexpr const char* kTarget = R"(class 2 Target
class 3 Sheet
)";

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

/// One half, on the X display of the test that started it; skipped when no test started it.
class RuntimeOnDisplay : public LayoutFixture {
protected:
    /// The X display opens before the fixture's desk would open the offscreen one.
    static void SetUpTestSuite() {
        if (!environmentValue(kDoneFileVariable).empty()) (void)platform::desktop::Display::open("design-peer", "xcb");
    }
    bool started() {
        if (environmentValue(kDoneFileVariable).empty()) return false;
        EXPECT_EQ(platform::desktop::Display::platformName(), "xcb");
        return true;
    }
};

TEST_F(RuntimeOnDisplay, CopiesTheItemsOfAWindow) {
    if (!started()) GTEST_SKIP() << "a half of ItemsCopiedInOneRuntimePasteInAnother";
    open(kSource, "Source", WindowLayoutView::kOpenCode);
    ASSERT_NE(shown, nullptr);
    editEvent(kUiSelectAll);
    editEvent(kUiCopy);
    ASSERT_TRUE(alerts.texts.empty());
    test::writeFile(environmentValue(kCopiedFileVariable), "copied\n");
    // The clipboard is this process's to give while the other pastes.
    const std::filesystem::path done = environmentValue(kDoneFileVariable);
    const auto until = std::chrono::steady_clock::now() + test::kPatience;
    while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < until) {
        (void)platform::desktop::Pump::waitForInput(std::chrono::milliseconds(20));
        desk.run();
    }
}

TEST_F(RuntimeOnDisplay, PastesThemIntoAWindowAndAReport) {
    if (!started()) GTEST_SKIP() << "a half of ItemsCopiedInOneRuntimePasteInAnother";
    open(kTarget, "Target", WindowLayoutView::kOpenCode);
    ASSERT_NE(shown, nullptr);
    click(20, 20);
    editEvent(kUiPaste);
    ASSERT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    EXPECT_EQ(shown->regionOf(1) != nullptr ? shown->regionOf(1)->columns.size() : 0u, 2u) << "the grid's columns";

    ASSERT_TRUE(openClassByCode({&library, library.findClass("Sheet", {})->number}, ReportLayoutView::kOpenCode, -1));
    desk.run();
    auto* report = ReportLayoutView::findFor(library, library.findClass("Sheet", {})->number);
    ASSERT_NE(report, nullptr);
    shown = report;
    click(20, report->lineTop(1) + 4);
    editEvent(kUiPaste);
    ASSERT_TRUE(alerts.texts.empty()) << alerts.texts.front();
    EXPECT_GT(ItemList(library, report->classNumber(), true).itemCount(), 0);
    EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
    test::writeFile(environmentValue(kPastedFileVariable), library_text::dump(library));
}

TEST(DesignClipboard, ItemsCopiedInOneRuntimePasteInAnotherWithTheirMethodsAndVariables) {
    const test::VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "no virtual display";
    const test::TempDir folder;
    const std::filesystem::path copied = folder / "copied", pasted = folder / "pasted", done = folder / "done";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::map<std::string, std::string> environment{{"DISPLAY", display.name()},
                                                         {"QT_QPA_PLATFORM", "xcb"},
                                                         {kCopiedFileVariable, copied.string()},
                                                         {kPastedFileVariable, pasted.string()},
                                                         {kDoneFileVariable, done.string()}};
    test::Subprocess copying({{self, "--gtest_filter=RuntimeOnDisplay.CopiesTheItemsOfAWindow"}, environment, {}});
    ASSERT_TRUE(test::eventually([&] { return std::filesystem::exists(copied) || !copying.isRunning(); }));
    ASSERT_TRUE(std::filesystem::exists(copied)) << copying.output() << copying.errors();
    const test::Outcome pasting =
        test::run({{self, "--gtest_filter=RuntimeOnDisplay.PastesThemIntoAWindowAndAReport"}, environment, {}});
    test::writeFile(done, "done\n");
    const test::Outcome copier = copying.wait();
    EXPECT_EQ(copier.exitCode, 0) << copier.output;
    ASSERT_EQ(pasting.exitCode, 0) << pasting.output << pasting.errors;
    // The library as the second runtime saved it: the report's class first, then the window's.
    const std::string text = platform::readFile(pasted);
    const size_t windowAt = text.find("class 2 Target\n");
    ASSERT_NE(windowAt, std::string::npos) << text;
    const std::string report = text.substr(0, windowAt), window = text.substr(windowAt);
    const auto count = [](const std::string& in, std::string_view what) {
        size_t found = 0;
        for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++found;
        return found;
    };
    const std::string_view variable = "        Class variable clicks (Long integer) = 0\n";
    // In the window: the grid with its two columns, the pair still a group of its own, and the field with its method.
    EXPECT_EQ(count(window, variable), 1u) << window;
    EXPECT_EQ(count(window, "    method 6 6 Count\n        Calculate clicks as clicks+1\n"), 1u) << window;
    EXPECT_EQ(count(window, "    item 12 "), 1u) << window;
    EXPECT_EQ(count(window, " in 1\n"), 2u) << window;
    EXPECT_EQ(count(window, " group 1\n"), 2u) << window;
    EXPECT_EQ(count(window, "    item 0 "), 5u) << window;
    // In the report the fields are report fields, the grid's columns among them, which a report has no grid for.
    EXPECT_EQ(count(report, variable), 1u) << report;
    EXPECT_EQ(count(report, "    item 0 "), 5u) << report;
    // They keep the window's font, which is not a report's.
    EXPECT_EQ(count(report, " group 1 look 5=4 6=12\n"), 2u) << report;
    EXPECT_EQ(count(report, "item 12"), 0u) << report;
}

}  // namespace
}  // namespace pardo
