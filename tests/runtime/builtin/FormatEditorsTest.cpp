/*
 * Drives the format table and date format editors as a user would: a test opens one on the
 * fixture's library, types into the entry field, picks another line and ends with OK or Cancel.
 * Leaving the entry, by choosing a line or tabbing out, is what checks the typed text and puts it
 * into the list; OK then writes the table and Cancel drops the edits. Stored results are read back
 * after a reload or compared as bytes, so a change that lives only in the window does not pass for
 * a saved one.
 */
#include <gtest/gtest.h>

#include "runtime/builtin/formats/FormatEditors.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/systemtables/DateFormats.h"
#include "support/TableWindowTesting.h"

namespace pardo {
namespace {

constexpr int kNumbers = 1;

/// Answers every question as it was told to.
class Answering final : public AlertPresenter {
public:
    explicit Answering(bool yes) : m_yes(yes) {}
    std::optional<bool> present(const AlertRequest& /*alert*/) override {
        ++asked;
        return m_yes;
    }
    // Counts the questions, so a test can tell that one was put at all and that accepting the
    // window puts no second one.
    int asked = 0;

private:
    bool m_yes;
};

/// The editors with the field framework's own list and entry fields.
class FormatEditors : public builtin_test::TableWindowTest {
protected:
    FormatEditors() : TableWindowTest("Formats.df1") {}

    // Looks the window up afresh at each call and gives null once it has closed, which is how the
    // tests notice that OK or Cancel took effect.
    FormatEditorWindow* editor() { return shown<FormatEditorWindow>(editorId); }
    // Needs an open editor: both the window and the cast result are dereferenced unchecked, so
    // check editor() first.
    ListField& lines() { return *dynamic_cast<ListField*>(editor()->findChild(FormatEditorWindow::kList)); }
    void type(std::string_view text) { typeInto(*editor(), FormatEditorWindow::kEntry, text); }
    /// The user makes another line current.
    void choose(int line) { pressLine(lines(), line); }

    /// The window of the table that the test edits.
    int32_t editorId = 661;
};

TEST_F(FormatEditors, ListTheThirtyEntriesAndStoreWhatWasTypedOnOk) {
    ASSERT_EQ(openFormatTableEditor(kNumbers, &library), 0);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(lines().lineCount(), 30);
    EXPECT_EQ(editor()->currentEntry(), 1);
    type("0.00");
    choose(3);
    EXPECT_EQ(editor()->currentEntry(), 3);
    EXPECT_EQ(lines().lineText(1), "1\t0.00");
    type("#,##0");
    clickOk(*editor());
    EXPECT_EQ(editor(), nullptr);
    // The reload makes the next two reads come from what OK stored in the library. Entry 3 was
    // still in the entry field when OK was clicked, so OK has to take the pending text as well.
    system_tables::reloadSystemTable(library, "#NFORMS");
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, kNumbers, 1), "0.00");
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, kNumbers, 3), "#,##0");
}

TEST_F(FormatEditors, CancelLeavesTheStoredTableByteForByte) {
    const std::vector<uint8_t> before = stored("#NFORMS");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(openFormatTableEditor(kNumbers, &library), 0);
    type("0.000");
    choose(2);
    type("0.0");
    clickCancel(*editor());
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(stored("#NFORMS"), before);
    EXPECT_NE(system_tables::getFormatTableEntry(&library, kNumbers, 1), "0.000") << "the edits are dropped";
}

TEST_F(FormatEditors, AnInvalidFormatKeepsItsLineCurrent) {
    ASSERT_EQ(openFormatTableEditor(kNumbers, &library), 0);
    const std::string kept = system_tables::getFormatTableEntry(&library, kNumbers, 1);
    type("0.0.0.0x");
    choose(4);
    EXPECT_EQ(editor()->currentEntry(), 1);
    EXPECT_EQ(lines().currentLine(), 1);
    // A second attempt must be refused like the first: the bad text is still in the entry field,
    // and one refusal must not let the next move through.
    choose(4);
    EXPECT_EQ(editor()->currentEntry(), 1);
    clickCancel(*editor());
    EXPECT_EQ(system_tables::getFormatTableEntry(&library, kNumbers, 1), kept);
}

TEST_F(FormatEditors, AMaskThatDoesNotReadKeepsItsLineCurrent) {
    constexpr int kMasks = 4;
    editorId = 664;
    ASSERT_EQ(openFormatTableEditor(kMasks, &library), 0);
    ASSERT_NE(editor(), nullptr);
    for (const char* refused : {"99\\", "--"}) {  // an escape with nothing behind it; nothing to type
        type(refused);
        choose(2);
        EXPECT_EQ(editor()->currentEntry(), 1) << refused;
    }
    type("(999) 999");
    choose(2);
    EXPECT_EQ(editor()->currentEntry(), 2);
    clickCancel(*editor());
}

TEST_F(FormatEditors, TheDateFormatsOpenOnlyWhenTheUserAgrees) {
    editorId = FormatEditorWindow::kDateFormats;
    {
        Answering no(false);
        // The refusing presenter is in force only inside this block; the agreeing one below is
        // installed after this scope has ended.
        const Service<AlertPresenter>::Scope scope(no);
        EXPECT_EQ(openDateFormatEditor(&library), 1);
        EXPECT_EQ(no.asked, 1);
        EXPECT_EQ(editor(), nullptr);
    }
    Answering yes(true);
    const Service<AlertPresenter>::Scope scope(yes);
    ASSERT_EQ(openDateFormatEditor(&library), 0);
    ASSERT_NE(dynamic_cast<DateFormatEditorWindow*>(editor()), nullptr);
    EXPECT_EQ(lines().lineCount(), 30);
    // Any text is a date format; one that is longer than a format can be is cut.
    type("D.M.Y and far too long for a date format");
    tabOut();
    EXPECT_TRUE(FormatEditorWindow::lastEntryValid());
    // Compared before OK is clicked: the list line and the entry must agree as soon as the field
    // is left.
    EXPECT_EQ(lines().lineText(1), "1\t" + system_tables::dateFormatEntry(&library, 1, true));
    clickOk(*editor());
    EXPECT_EQ(editor(), nullptr);
    system_tables::reloadSystemTable(library, std::string(DateFormatTable::kClassName));
    const std::string stored = system_tables::dateFormatEntry(&library, 1, true);
    EXPECT_FALSE(stored.empty());
    EXPECT_LE(stored.size(), size_t{DateFormatEditorWindow::kMaxTextLength});
    EXPECT_EQ(yes.asked, 1) << "accepting asks nothing more";
}

TEST_F(FormatEditors, AnEditedEntryIsKeptOnlyWhenItIsValid) {
    ASSERT_EQ(openFormatTableEditor(kNumbers, &library), 0);
    auto* table = dynamic_cast<FormatTableEditorWindow*>(editor());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableType(), kNumbers);
    type("0.0.0.0x");
    tabOut();
    EXPECT_FALSE(FormatEditorWindow::lastEntryValid());
    EXPECT_NE(lines().lineText(1), "1\t0.0.0.0x");
    type("0.0");
    tabOut();
    EXPECT_TRUE(FormatEditorWindow::lastEntryValid());
    EXPECT_EQ(lines().lineText(1), "1\t0.0");
    clickCancel(*editor());
}

TEST_F(FormatEditors, AnEditorOfAnotherLibraryClosesFirst) {
    LibraryFile other{client};
    ASSERT_EQ(other.open((folder / "Other.df1").native(), {}, {.create = true}), DataFileError::None);
    system_tables::loadSystemTables(other);
    ASSERT_EQ(openFormatTableEditor(kNumbers, &library), 0);
    FormatEditorWindow* first = editor();
    // Opening again for the same library hands back the window already there; only another library
    // makes it give way.
    ASSERT_EQ(openFormatTableEditor(kNumbers, &library), 0);
    EXPECT_EQ(editor(), first);
    ASSERT_EQ(openFormatTableEditor(kNumbers, &other), 0);
    // The first editor goes away while the desk runs, so the library is compared after this.
    desk.run();
    EXPECT_EQ(editor()->library(), &other);
    // The window is closed and the desk run before the tables of the other library are forgotten,
    // because that library is a local of this test and ends with it.
    editor()->closeWindow();
    desk.run();
    system_tables::forget(other);
}

}  // namespace
}  // namespace pardo
