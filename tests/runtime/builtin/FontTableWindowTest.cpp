/*
 * Drives the font table window as a user would: cells are chosen in the grid, fonts in the list
 * and slots moved by the slot menu, then OK or Cancel ends the window. `shownFace` tells what the
 * open window holds and `storedFace` what the library holds, so a test can compare the two around
 * a click. Grid rows count from 1 but stored entries from 0, so row 6 is stored as entry 5. Grid
 * column 1 is platform 0 of `shownFace` and column 2 is platform 1. The choice between window and
 * report tables outlives a window, so it also decides what the next one shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/builtin/BuiltInWindows.h"
#include "runtime/builtin/fonts/FontTableWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/objects/TextCapture.h"
#include "support/TableWindowTesting.h"

namespace pardo {
namespace {

// These two tables are missing from the library at the start. An entry in grid column 2 is what
// brings one into being.
constexpr std::string_view kOtherWindowFonts = "#MAWFONTS";
constexpr std::string_view kOtherReportFonts = "#MARFONTS";

/// Answers every question with No.
class Refusing final : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& /*alert*/) override { return false; }
};

/// The font table window.
class FontTables : public builtin_test::TableWindowTest {
protected:
    FontTables() : TableWindowTest("Fonts.df1") {}

    // Looked up anew on each call, so it gives null once the window has closed. `grid` and `fonts`
    // go through it and need the window open.
    FontTableWindow* window() { return shown<FontTableWindow>(FontTableWindow::kWindowId); }
    ColumnListField& grid() { return *dynamic_cast<ColumnListField*>(window()->findChild(FontTableWindow::kGrid)); }
    ListField& fonts() { return *dynamic_cast<ListField*>(window()->findChild(FontTableWindow::kFontList)); }
    /// The user makes a cell of the grid current, then chooses line `line` of the font list.
    void chooseFont(int32_t row, size_t column, int32_t line) {
        grid().setCurrentLine(row);
        // Editing is begun only to make the column current and is cancelled at once, so that the
        // press on the list goes to the cell and not to an open editor.
        ASSERT_TRUE(grid().beginEditing(column));
        grid().cancelEdit();
        pressLine(fonts(), line);
    }
    // `n` counts from 0. A missing table and one that cannot be read give different marks, so a
    // failed comparison shows which it was.
    std::string storedFace(std::string_view table, int n) {
        const auto block = table_class::read(library, table);
        if (!block) return "(none)";
        LibraryFontTable fonts(FontTableKind::Window);
        return fonts.read(*block) ? fonts.faceName(n) : "(invalid)";
    }
};

TEST_F(FontTables, ShowTheDefaultsAndStoreAChosenFontOnOk) {
    ASSERT_EQ(openFontTableWindow(&library), 0);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(grid().lineCount(), FontTableWindow::kSlots);
    EXPECT_EQ(window()->shownFace(0, 1), "Arial");
    EXPECT_EQ(window()->shownFace(1, 1), "");
    EXPECT_NE(fonts().lineText(1).find(font_faces::kSystemFixed), std::string::npos);

    chooseFont(6, 1, 1);
    EXPECT_EQ(window()->shownFace(0, 6), font_faces::kSystemFixed);
    // Saves a picture only if the environment names a folder; the events are run first so that the
    // window is drawn.
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) {
        desk.run();
        desk.grab().savePng(std::string(folder) + "/font-tables.png");
    }
    clickOk(*window());
    EXPECT_EQ(window(), nullptr);
    // Row 6 of the grid is entry 5 here, and the untouched row 1 is entry 0.
    EXPECT_EQ(storedFace("#WIWFONTS", 5), font_faces::kSystemFixed);
    EXPECT_EQ(storedFace("#WIWFONTS", 0), "Arial");
    // The same entry through the lookup by table kind, which must agree with the table read
    // directly.
    EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Window, 5), font_faces::kSystemFixed);
    // The other platform's tables had no entries, so none was made.
    EXPECT_EQ(table_class::presence(library, kOtherWindowFonts), table_class::Presence::Missing);
    EXPECT_EQ(table_class::presence(library, kOtherReportFonts), table_class::Presence::Missing);
}

TEST_F(FontTables, APressOnAFontPutsItIntoTheCurrentCell) {
    ASSERT_EQ(openFontTableWindow(&library), 0);
    ASSERT_NE(window(), nullptr);
    // The steps of `chooseFont` are written out here to read the old face just before the press.
    grid().setCurrentLine(3);
    ASSERT_TRUE(grid().beginEditing(1));
    grid().cancelEdit();
    ASSERT_GT(fonts().lineCount(), 1);
    const std::string before = window()->shownFace(0, 3);
    pressLine(fonts(), 2);
    EXPECT_EQ(fonts().currentLine(), 2);
    const std::string face = window()->shownFace(0, 3);
    EXPECT_NE(face, before);
    EXPECT_FALSE(face.empty());
    // The text of a line may have more in front of the face, but the cell takes the face alone.
    EXPECT_TRUE(fonts().lineText(2).ends_with(face)) << fonts().lineText(2);
    clickCancel(*window());
}

TEST_F(FontTables, TheFontListShowsTheFacesAlone) {
    ASSERT_EQ(openFontTableWindow(&library), 0);
    ASSERT_NE(window(), nullptr);
    desk.run();
    const ScreenRect shown = fonts().visibleRect();
    // The point lies 10 to the right and 4 below the top left corner of the list's content. The
    // content's offset within the field is added to the field's place on the screen: with content
    // top 60, field top 50 and screen top 200, it is 214.
    beginTextCapture({shown.left + 10, fonts().getContentRect().top - fonts().rect().top + shown.top + 4},
                     *fonts().drawing());
    fonts().paint(shown);
    // Copied before the capture ends, so the comparison does not depend on the capture's own
    // storage.
    const std::string drawn = capturedText().text;
    endTextCapture();
    EXPECT_EQ(drawn, font_faces::kSystemFixed);
    clickCancel(*window());
}

TEST_F(FontTables, AnEntryForTheOtherPlatformMakesOnlyItsTable) {
    ASSERT_EQ(openFontTableWindow(&library), 0);
    // Row 2 in column 2 is entry 1 of the other platform's window table.
    chooseFont(2, 2, 1);
    clickOk(*window());
    EXPECT_EQ(storedFace(kOtherWindowFonts, 1), font_faces::kSystemFixed);
    EXPECT_EQ(table_class::presence(library, kOtherReportFonts), table_class::Presence::Missing);

    // Opened again, the window shows what was stored.
    ASSERT_EQ(openFontTableWindow(&library), 0);
    EXPECT_EQ(window()->shownFace(1, 2), font_faces::kSystemFixed);
}

TEST_F(FontTables, CancelLeavesTheTablesByteForByte) {
    // Read before the window opens, so that changes made by opening it would show up as well.
    const std::vector<uint8_t> before = stored("#WIWFONTS");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(openFontTableWindow(&library), 0);
    chooseFont(1, 1, 1);
    // A second kind of change, which moves slots, so Cancel has to drop more than a chosen font.
    window()->editSlot(3, FontTableWindow::SlotEdit::Delete);
    clickCancel(*window());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(stored("#WIWFONTS"), before);
    EXPECT_EQ(system_tables::fontTableFontName(&library, FontTableKind::Window, 0), "Arial");
}

TEST_F(FontTables, TheSlotMenuMovesSlotsOfBothPlatforms) {
    ASSERT_EQ(openFontTableWindow(&library), 0);
    // Hides the fixture's `fonts()` in this test; `chooseFont` still uses the list.
    FontTableWindow& fonts = *window();
    chooseFont(16, 1, 1);
    chooseFont(1, 2, 1);
    using Edit = FontTableWindow::SlotEdit;
    // Both columns move down by one from slot 1: Arial goes from 1 to 2, the other platform's font
    // likewise, and slot 16 falls off the end.
    fonts.editSlot(1, Edit::InsertBefore);
    EXPECT_EQ(fonts.shownFace(0, 1), "");
    EXPECT_EQ(fonts.shownFace(0, 2), "Arial");
    EXPECT_EQ(fonts.shownFace(1, 2), font_faces::kSystemFixed);
    EXPECT_EQ(fonts.shownFace(0, 16), "") << "inserting drops the old slot 16";
    // Closes the gap again, so both columns are back at slot 1; the dropped slot 16 does not
    // return.
    fonts.editSlot(1, Edit::Delete);
    EXPECT_EQ(fonts.shownFace(0, 1), "Arial");
    EXPECT_EQ(fonts.shownFace(1, 1), font_faces::kSystemFixed);
    // Slot 1 stays, slot 2 becomes empty and Courier moves from 2 to 3.
    fonts.editSlot(1, Edit::InsertAfter);
    EXPECT_EQ(fonts.shownFace(0, 1), "Arial");
    EXPECT_EQ(fonts.shownFace(0, 2), "");
    EXPECT_EQ(fonts.shownFace(0, 3), "Courier");
    // Clearing empties a slot without moving the others, so Courier remains at 3.
    fonts.editSlot(2, Edit::Clear);
    fonts.editSlot(1, Edit::Clear);
    EXPECT_EQ(fonts.shownFace(0, 1), "");
    EXPECT_EQ(fonts.shownFace(0, 3), "Courier");
    // Deleting slot 16 only empties it, and nothing goes after it.
    chooseFont(16, 1, 1);
    fonts.editSlot(16, Edit::InsertAfter);
    EXPECT_EQ(fonts.shownFace(0, 16), font_faces::kSystemFixed);
    fonts.editSlot(16, Edit::Delete);
    EXPECT_EQ(fonts.shownFace(0, 16), "");
    EXPECT_EQ(fonts.shownFace(0, 3), "Courier");
}

TEST_F(FontTables, TheRadioButtonsShowTheReportTablesAcrossOpenings) {
    ASSERT_EQ(openFontTableWindow(&library), 0);
    clickControl(*window(), FontTableWindow::kReportTables);
    // Asked of the class and not of a window, as the choice is kept after the window closes.
    EXPECT_TRUE(FontTableWindow::showsReportFonts());
    EXPECT_EQ(window()->shownFace(0, 5), "Times");
    chooseFont(5, 1, 1);
    clickOk(*window());
    EXPECT_EQ(storedFace("#WIRFONTS", 4), font_faces::kSystemFixed);
    // The same slot of the window table is untouched; only the report table took the font.
    EXPECT_EQ(storedFace("#WIWFONTS", 4), "System");

    ASSERT_EQ(openFontTableWindow(&library), 0);
    // Opens on the report tables without a click, since the earlier choice still holds.
    EXPECT_EQ(window()->shownFace(0, 5), font_faces::kSystemFixed);
    // Also sets the shared choice back, as the other tests expect to open on the window tables.
    clickControl(*window(), FontTableWindow::kWindowTables);
    EXPECT_FALSE(FontTableWindow::showsReportFonts());
    EXPECT_EQ(window()->shownFace(0, 5), "System");
    clickCancel(*window());
}

TEST_F(FontTables, AWindowIsMadeOnlyWhenTheUserAgrees) {
    Refusing no;
    {
        // Limited to this block, so the next opening is no longer refused.
        const Service<AlertPresenter>::Scope scope(no);
        // The result 1 stands for no new window, here after a refusal and below when one is
        // already open.
        EXPECT_EQ(openFontTableWindow(&library), 1);
        EXPECT_EQ(window(), nullptr);
    }
    ASSERT_EQ(openFontTableWindow(&library), 0);
    FontTableWindow* first = window();
    // The window of the same library comes to the front; no second one is made.
    EXPECT_EQ(openFontTableWindow(&library), 1);
    EXPECT_EQ(window(), first);
    clickCancel(*window());

    // Application command 630 has asked already.
    const Service<AlertPresenter>::Scope scope(no);
    // Opens although every question would be answered with No, so this way in does not ask.
    EXPECT_EQ(openBuiltInWindow(FontTableWindow::kWindowId, &library), 0);
    EXPECT_NE(window(), nullptr);
}

}  // namespace
}  // namespace pardo
