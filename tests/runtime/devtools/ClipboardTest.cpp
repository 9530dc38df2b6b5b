/*
 * Copies, cuts and pastes lines and whole methods in method editors and checks what reaches the
 * lists, the edit buffer, the desktop clipboard and the alerts. The fixture opens a second library
 * beside the shop, so that a copy can leave the library it came from. A test first clicks a line
 * to set the place, then fixes the selection with selectLines, then sends the edit event to the
 * editor. Text set directly on the desktop clipboard plays the part of another program's copy.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "platform/desktop/Clipboard.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

using namespace editor_control;

constexpr const char* kStock = R"(class 2 Stock
    variables
        Class variable count (Number) = 0
    method 1 1 Count
        Calculate count as 1
)";

/// A second library with its own class, open beside the shop.
class EditorClipboard : public editor_test::EditorFixture {
protected:
    EditorClipboard() {
        alerts.answer = true;
        EXPECT_EQ(stock.open((folder / "Stock.df1").native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(stock, kStock);
    }
    // The base destructor closes windows too, but it runs after stock is destroyed, so the windows
    // that show stock have to close here, ahead of the file.
    ~EditorClipboard() override {
        closeAll();
        (void)stock.close();
    }
    MethodEditorWindow* openStock() {
        const auto found = stock.findClass("Stock", {});
        EXPECT_EQ(openMethodEditor(stock, found->number, 1), 0);
        desk.run();
        return MethodEditorWindow::findFor(stock, found->number);
    }
    // Lines count from 1. All of them are deselected first, so a selection that a click left
    // behind does not take part, and an empty list leaves nothing selected.
    void selectLines(MethodEditorWindow& editor, int32_t list, std::initializer_list<int32_t> lines) {
        ListField& shown = field(editor, list);
        for (int32_t line = 1; line <= shown.lineCount(); ++line) shown.selectLine(line, false);
        for (const int32_t line : lines) shown.selectLine(line, true);
    }

    LibraryFile stock{client};
    editor_test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alertsScope{alerts};
};

TEST_F(EditorClipboard, LinesGoFromOneLibraryToAnother) {
    MethodEditorWindow* orders = openEditor("Orders", 1);
    ASSERT_NE(orders, nullptr);
    clickLine(*orders, kLineList, 2);
    selectLines(*orders, kLineList, {2, 3});
    orders->editEvent(kUiCopy, kLineList);
    const auto text = platform::desktop::Clipboard::get("text/plain");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::string(text->begin(), text->end()), "Calculate total as step\nCalculate total as total+step")
        << "the text form, with the desktop's line ends";

    MethodEditorWindow* counts = openStock();
    ASSERT_NE(counts, nullptr);
    clickLine(*counts, kLineList, 1);
    selectLines(*counts, kLineList, {});
    const auto pasteOffered = [&](int32_t list) {
        constexpr int32_t kPasteCommand = 4;
        // The menu state follows the current field, so the field is set before the opening event
        // runs, and the state is read after it.
        setCurrentField(&field(*counts, list));
        Event::run(std::make_unique<UiEvent>(kUiMenuOpening));
        return editMenuState().isEnabled(kPasteCommand);
    };
    EXPECT_FALSE(pasteOffered(kMethodList)) << "lines are no methods";
    EXPECT_TRUE(pasteOffered(kLineList));
    counts->editEvent(kUiPaste, kLineList);
    EXPECT_EQ(shownLine(*counts, 1), "Calculate total as step");
    EXPECT_EQ(shownLine(*counts, 2), "Calculate total as total+step");
    EXPECT_EQ(shownLine(*counts, 3), "Calculate count as 1");
    EXPECT_TRUE(field(*counts, kLineList).isLineSelected(1) && field(*counts, kLineList).isLineSelected(2));
}

TEST_F(EditorClipboard, CutLinesLeaveTheMethodAndMethodsPasteIntoEmptyNumbers) {
    MethodEditorWindow* orders = openEditor("Orders", 1);
    ASSERT_NE(orders, nullptr);
    clickLine(*orders, kLineList, 3);
    selectLines(*orders, kLineList, {3});
    orders->editEvent(kUiCut, kLineList);
    EXPECT_EQ(shownLine(*orders, 3), "");
    EXPECT_EQ(orders->edited().buffer().lastLine(), 2);

    clickLine(*orders, kMethodList, 3);
    // Rows run one ahead of method numbers: rows 2 and 3 are methods 1 and 2, and row 6 is the
    // empty method 5, so the copies land in 5 and 6.
    selectLines(*orders, kMethodList, {2, 3});
    orders->editEvent(kUiCopy, kMethodList);
    clickLine(*orders, kMethodList, 6);
    orders->editEvent(kUiPaste, kMethodList);
    EXPECT_EQ(orders->edited().methodName(5), "First");
    EXPECT_EQ(orders->edited().methodName(6), "Second");
}

TEST_F(EditorClipboard, PlainTextIsCompiledAndTooManyLinesAreRefused) {
    std::string many = "class 2 Long\n    method 1 1 Long\n";
    // 115 lines leave room for 5 more up to 120, so the ten lines pasted below cannot fit.
    for (int n = 1; n <= 115; ++n) many += "        Calculate #1 as " + std::to_string(n) + "\n";
    addClasses(many);
    // Text from another program: a line that does not compile does not stop the rest.
    const std::string text = "Calculate total as 7\nnot a command at all\nCalculate total as 8\n";
    platform::desktop::Clipboard::set({{"text/plain", {text.begin(), text.end()}}});
    MethodEditorWindow* orders = openEditor("Orders", 2);
    ASSERT_NE(orders, nullptr);
    clickLine(*orders, kLineList, 2);
    selectLines(*orders, kLineList, {});
    orders->editEvent(kUiPaste, kLineList);
    EXPECT_EQ(shownLine(*orders, 1), "Calculate total as 2");
    EXPECT_EQ(shownLine(*orders, 2), "Calculate total as 7");
    EXPECT_EQ(shownLine(*orders, 4), "Calculate total as 8");

    std::string ten;
    for (int n = 1; n <= 10; ++n) ten += "Calculate #1 as 0\n";
    platform::desktop::Clipboard::set({{"text/plain", {ten.begin(), ten.end()}}});
    MethodEditorWindow* full = openEditor("Long", 1);
    ASSERT_NE(full, nullptr);
    clickLine(*full, kLineList, 1);
    selectLines(*full, kLineList, {});
    alerts.texts.clear();
    full->editEvent(kUiPaste, kLineList);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "10 lines cannot be pasted: the method has room for 5 more.");
    // The refusal covers the whole paste: not even the five lines that would fit go in.
    EXPECT_EQ(full->edited().buffer().lastLine(), 115);
}

}  // namespace
}  // namespace pardo
