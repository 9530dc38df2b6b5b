/*
 * Plays a user's clicks and typing into the export window and checks the exported file and the
 * alerts. The window edits the current column, so a test selects a line in the column list before
 * it types the item for it. The save dialog takes its answer from an environment variable, which
 * must be set before OK is clicked. The output runtime is installed for the fixture's lifetime
 * because the export writes through it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../support/UserHand.h"
#include "../engine/ExchangeFixture.h"
#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/exchange/dialogs/ExportWindow.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/output/OutputRuntime.h"

namespace test {
namespace {

using pardo::ExportWindow;
using pardo::ListField;

/// Window 1700 on an offscreen desk over the orders of a data file, with the runtime's output for the export.
class ExportDialog : public ExchangeFixture {
protected:
    ExportDialog() { EXPECT_TRUE(pardo::kit::openOffscreenDisplay()); }
    // The window closes before the desk and the output are destroyed. The file choices are removed
    // as well, because the environment belongs to the whole process and would answer a dialog in a
    // later test.
    ~ExportDialog() override {
        if (ExportWindow* shown = window()) shown->closeWindow();
        desk.run();
        pardo::discardExchangeState();
        ::unsetenv("QUELVANE_FILE_CHOICES");
    }

    ExportWindow* window() { return pardo::BuiltInWindow::find<ExportWindow>(ExportWindow::kWindowId); }
    // The window must be open and the id must be that of a list; neither is checked before use.
    ListField& listOf(int32_t id) { return dynamic_cast<ListField&>(*window()->findChild(id, true)); }
    // A person's input at the controls' pixels.
    void click(int32_t control) { hand.click(*window(), control); }
    void clickOk() { hand.click(*window(), pardo::WindowAction::kDefaultButton); }
    void chooseLine(int32_t list, int32_t line) { hand.clickLine(listOf(list), line); }
    void typeInto(int32_t control, std::string_view text) { hand.typeOver(*window(), control, text); }
    std::string nameOf(int16_t field) { return std::string(pardo::itemNames().getItemName(order(field)).view()); }

    static constexpr int kDeskWidth = 640, kDeskHeight = 480;
    pardo::kit::Desk desk{kDeskWidth, kDeskHeight, pardo::kit::Desk::Road::Desktop};
    pardo::kit::UserHand hand{desk};
    pardo::ControlFieldFactory fields;
    pardo::Service<pardo::FieldFactory>::Scope fieldScope{fields};
    // The output must be declared before the scope that installs it, so that it is removed from
    // use before it is destroyed.
    pardo::OutputRuntime output{destinationHost};
    pardo::OutputRuntime::Scope outputScope{output};
};

TEST_F(ExportDialog, TheWindowShowsTheFormatsAndFourHundredColumns) {
    ASSERT_EQ(pardo::openExportDialog(&library), 0);
    desk.run();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->nativeWindow()->getTitle(), "Export");
    ListField& formats = listOf(ExportWindow::kFormats);
    ASSERT_EQ(formats.lineCount(), 8);
    EXPECT_EQ(formats.lineText(1), "DIF");
    EXPECT_EQ(formats.lineText(8), "TRANSFER");
    EXPECT_EQ(formats.currentLine(), 1);
    // Every column has a line from the start, even though none is filled yet.
    EXPECT_EQ(listOf(ExportWindow::kColumns).lineCount(), 400);
    EXPECT_EQ(window()->currentColumn(), 1);
}

TEST_F(ExportDialog, ColumnsChosenInTheWindowAreExportedThroughTheSaveDialog) {
    // The orders are added with number 2 first, so that the export can show that it sorts and does
    // not keep the order of entry.
    addOrders({{2, "Bob", 20}, {1, "Ann", 1.5}});
    ASSERT_EQ(pardo::openExportDialog(&library), 0);
    desk.run();
    ASSERT_NE(window(), nullptr);
    chooseLine(ExportWindow::kFormats, 5);
    typeInto(ExportWindow::kFileClass, "Orders");

    typeInto(ExportWindow::kColumnItem, nameOf(kOrderName));
    // Column 1 is current when the window opens, so the first item needed no selection. The second
    // does, or it would replace the first.
    chooseLine(ExportWindow::kColumns, 2);
    typeInto(ExportWindow::kColumnItem, nameOf(kOrderNumber));
    click(ExportWindow::kSortColumn);
    EXPECT_EQ(listOf(ExportWindow::kColumns).lineText(2), "2  *" + nameOf(kOrderNumber));
    EXPECT_EQ(listOf(ExportWindow::kColumns).lineText(1), "1   " + nameOf(kOrderName));
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/export.png");

    const auto chosen = folder / "chosen.txt";
    ::setenv("QUELVANE_FILE_CHOICES", (chosen.string() + "\n").c_str(), 1);
    clickOk();
    // Rows follow the sort column, the number, although it is the second column: Ann with 1 comes
    // before Bob with 2. The amounts are absent because no column was chosen for them.
    EXPECT_EQ(wholeFile(chosen), "Ann,1\r\nBob,2\r\n");
    EXPECT_NE(window(), nullptr) << "the window stays open";
    EXPECT_EQ(alerts.texts.back(), "2 records were exported.");
}

TEST_F(ExportDialog, AnUnknownFileClassIsRefusedAndNothingIsExported) {
    ASSERT_EQ(pardo::openExportDialog(&library), 0);
    desk.run();
    typeInto(ExportWindow::kFileClass, "Nothing");
    clickOk();
    // The class name is checked before the columns: none is chosen here either, yet the one alert
    // is about the class.
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"There is no file class of that name in this library."});
    typeInto(ExportWindow::kFileClass, "Orders");
    // The next check compares the whole list, so the first alert must be cleared.
    alerts.texts.clear();
    clickOk();  // no column yet
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"Choose at least one column to export."});
}

}  // namespace
}  // namespace test
