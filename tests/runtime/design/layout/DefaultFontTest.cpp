#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LayoutFixture.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/output/windows/DeviceWindows.h"

namespace pardo {
namespace {

using namespace layout_test;

/// A class opened in its view after the library's font tables were loaded with their stored defaults.
class LibraryFonts : public LayoutFixture {
protected:
    static constexpr int kFontAttribute = 5, kSizeAttribute = 6;
    static constexpr int32_t kOtherSize = 53;
};

TEST_F(LibraryFonts, AViewStartsInTheDefaultFontOfItsKindWhichOtherSizeAndNewItemsTake) {
    // The default font is the first entry that holds the table's fallback font: for windows "System" (entry 4 of
    // Arial, Courier, Helv, MS Sans Serif, System) at 12 points, for reports "Courier" (entry 1) at 10.
    struct Case {
        const char* text;
        const char* name;
        int openCode;
        int32_t commandBase;
        int index;
        int size;
        const char* face;
    };
    const Case cases[] = {
        {"class 2 Form\n", "Form", WindowLayoutView::kOpenCode, WindowLayoutView::kCommandBase, 4, 12, "System"},
        {"class 3 Listing\n", "Listing", ReportLayoutView::kOpenCode, ReportLayoutView::kCommandBase, 1, 10, "Courier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        open(c.text, c.name, c.openCode, true);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->appearance(kFontAttribute).fontIndex(), c.index);
        EXPECT_EQ(shown->appearance(kSizeAttribute).fontSize(), c.size);

        shown->runCommand(c.commandBase + kOtherSize);
        desk.run();
        auto* sizes = BuiltInWindow::find<FontSizeWindow>(FontSizeWindow::kWindowId);
        ASSERT_NE(sizes, nullptr);
        EXPECT_EQ(sizes->nativeWindow()->getTitle(), std::string("Font Size: ") + c.face);
        EXPECT_EQ(sizes->findChild(FontSizeWindow::kSizeEntry, true)->text(), std::to_string(c.size));
        hand.cancel();

        // A new field takes the same font.
        shown->setTool(DesignTool::Field);
        drag({{20, 20}, {80, 60}});
        ItemList list = items();
        ASSERT_TRUE(list.selectItem(shown->selectedItemNumber()));
        EXPECT_EQ(list.getStyleAttribute(kFontAttribute).fontIndex(), c.index);
        EXPECT_EQ(list.getStyleAttribute(kSizeAttribute).fontSize(), c.size);

        shown->nativeWindow()->closeWindow(false);
        desk.run();
        system_tables::forget(library);
        (void)library.close();
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace pardo
