/*
 * Walks through an import as a user does: window 1820 takes the format and the file, then window
 * 1800 takes the file class, the columns and the mode, and its OK button reads the rows. The file
 * dialog answers from an environment variable set before OK is clicked, one line for each time it
 * is shown. Questions raised during the import are answered from the fixture's alerts. The tests
 * then compare the stored orders and the texts shown, or which of the windows is open.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../../support/UserHand.h"
#include "../engine/ExchangeFixture.h"
#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/exchange/dialogs/ImportWindows.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/output/OutputRuntime.h"

namespace test {
namespace {

using pardo::BuiltInWindow;
using pardo::ImportFormatWindow;
using pardo::ImportWindow;
using pardo::ListField;

/// Windows 1820 and 1800 on an offscreen desk over the orders of a data file.
class ImportDialogs : public ExchangeFixture {
protected:
    ImportDialogs() { EXPECT_TRUE(pardo::kit::openOffscreenDisplay()); }
    // Either window may still be open, depending on where a test stopped, so both are looked up
    // and closed if found. The desk then runs to finish the closing before the shared exchange
    // state is discarded and the file choices are cleared.
    ~ImportDialogs() override {
        for (const int32_t id : {ImportWindow::kWindowId, ImportFormatWindow::kWindowId}) {
            if (BuiltInWindow* shown = pardo::BuiltInWindow::find<BuiltInWindow>(id)) shown->closeWindow();
        }
        desk.run();
        pardo::discardExchangeState();
        ::unsetenv("QUELVANE_FILE_CHOICES");
    }

    template <class Window>
    Window* window() {
        // The window's own type supplies the id, so the type and the number cannot be mismatched.
        // The result is null when that window is not open.
        return BuiltInWindow::find<Window>(Window::kWindowId);
    }
    // A person's input at the controls' pixels.
    void click(BuiltInWindow& window, int32_t control) { hand.click(window, control); }
    void clickOk(BuiltInWindow& window) { hand.click(window, pardo::WindowAction::kDefaultButton); }
    void chooseLine(BuiltInWindow& window, int32_t list, int32_t line) { hand.clickLine(listOf(window, list), line); }
    void typeInto(BuiltInWindow& window, int32_t control, std::string_view text) {
        hand.typeOver(window, control, text);
    }
    // The id must belong to a control of the window, as the result is dereferenced unchecked.
    pardo::ScreenObject& field(BuiltInWindow& window, int32_t id) { return *window.findChild(id, true); }
    ListField& listOf(BuiltInWindow& window, int32_t id) { return dynamic_cast<ListField&>(field(window, id)); }
    std::string nameOf(int16_t item) { return std::string(pardo::itemNames().getItemName(order(item)).view()); }

    /// Window 1820 chooses the delimited format and the file, and window 1800 opens on it.
    ImportWindow* openFile(const std::filesystem::path& file) {
        EXPECT_EQ(pardo::openImportFormatDialog(&library), 0);
        desk.run();
        ImportFormatWindow* formats = window<ImportFormatWindow>();
        // The fixture's helper cannot use a fatal assertion because it returns a value, so it
        // returns null and the caller asserts on that.
        if (!formats) return nullptr;
        chooseLine(*formats, ImportFormatWindow::kFormats, kDelimited);
        ::setenv("QUELVANE_FILE_CHOICES", (file.string() + "\n").c_str(), 1);
        clickOk(*formats);
        EXPECT_EQ(window<ImportFormatWindow>(), nullptr) << "window 1820 closes once 1800 is open";
        return window<ImportWindow>();
    }

    static constexpr int kDeskWidth = 640, kDeskHeight = 480;
    pardo::kit::Desk desk{kDeskWidth, kDeskHeight, pardo::kit::Desk::Road::Desktop};
    pardo::kit::UserHand hand{desk};
    pardo::ControlFieldFactory fields;
    pardo::Service<pardo::FieldFactory>::Scope fieldScope{fields};
    pardo::OutputRuntime output{destinationHost};
    pardo::OutputRuntime::Scope outputScope{output};
};

TEST_F(ImportDialogs, TheSecondModeAsksAboutAnExistingValueAndTheAnswerPassesTheRowOver) {
    addOrders({{1, "Ann", 1}});
    const auto file = folder / "rows.txt";
    // The first row repeats the number of the stored order under another name, and the second is
    // new, so one file covers both outcomes.
    std::ofstream(file, std::ios::binary) << "1,Again\r\n2,Bob\r\n";
    ImportWindow* import = openFile(file);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(std::string(field(*import, ImportWindow::kPath).text()), file.string());
    EXPECT_EQ(std::string(field(*import, ImportWindow::kFormatName).text()), "DELIMITED");

    typeInto(*import, ImportWindow::kFileClass, "Orders");
    typeInto(*import, ImportWindow::kColumnItem, nameOf(kOrderNumber));
    chooseLine(*import, ImportWindow::kColumns, 2);
    typeInto(*import, ImportWindow::kColumnItem, nameOf(kOrderName));
    click(*import, ImportWindow::kByIndexedValue);
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/import.png");

    // The answer must be in place before OK, as the question comes up while the rows are being
    // read. True agrees to pass over the row.
    alerts.answers = {true};
    clickOk(*import);
    EXPECT_EQ(window<ImportWindow>(), nullptr);
    // Order 1 keeps the name Ann, since its row was passed over. Order 2 is new and has just the
    // two imported fields, so its amount is 0.00 and its last field is empty, where Ann's record
    // has No. One row is therefore counted.
    EXPECT_EQ(storedOrders(), (std::vector<std::string>{"1|Ann|1.00||No", "2|Bob|0.00||"}));
    EXPECT_EQ(alerts.texts,
              (std::vector<std::string>{
                  "A record with the value 1 exists already. Do you want to pass over this row and go on?",
                  "1 rows were imported."}));
}

TEST_F(ImportDialogs, AFileThatIsNotOfTheFormatIsRefusedAndTheDialogComesBack) {
    const auto notDif = folder / "rows.dif";
    // A DIF file begins with the line TABLE, which this text does not, so the file is refused when
    // it is opened.
    std::ofstream(notDif, std::ios::binary) << "not a table\r\n";
    ASSERT_EQ(pardo::openImportFormatDialog(&library), 0);
    desk.run();
    ImportFormatWindow* formats = window<ImportFormatWindow>();
    ASSERT_NE(formats, nullptr);
    chooseLine(*formats, ImportFormatWindow::kFormats, kDif);
    ::setenv("QUELVANE_FILE_CHOICES", (notDif.string() + "\n\n").c_str(), 1);
    // The choices hold the path and then an empty line. The first showing of the dialog picks the
    // refused file, and the second reads the empty line as a cancel.
    clickOk(*formats);
    EXPECT_EQ(window<ImportWindow>(), nullptr);
    EXPECT_NE(window<ImportFormatWindow>(), nullptr) << "cancelled the second time: 1820 stays";
}

}  // namespace
}  // namespace test
