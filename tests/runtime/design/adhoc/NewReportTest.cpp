/*
 * Drives the making of new reports end to end: from the text of a command, through the dialog of
 * templates, and from a frame that is already open, against data files and against an SQLite
 * database. The fixture builds a template library, points ZARNO at its folder and opens windows on
 * an offscreen desk. A test issues a command, runs the desk so that the windows appear, acts on
 * them with a simulated hand, and then reads back the document's classes, the query's rows or the
 * spooled pages. Expected class data is read from the template file itself, so a comparison shows
 * that the document received the template's bytes unchanged.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/support/ReportDataFile.h"
#include "../../support/UserHand.h"
#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/AddFieldsPane.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/adhoc/EditorParts.h"
#include "runtime/design/adhoc/NewReportDialog.h"
#include "runtime/design/adhoc/QueryPart.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/output/jobs/PageSpool.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/window/SelectTextWindow.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/runtime/methods/support/RecordedAlerts.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// Two templates, one with a text item that describes it, over the file class that both share.
constexpr std::string_view kTemplateTexts =
    "class 1 #LIBNAME\n"
    "    field title (Character 40)\n"
    "class 3 Columns of the fields\n"
    "    item 24 0 0 -1 3000\n"
    "        One column a field\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 500 -1 1000 data #LIBNAME.title\n"
    "class 3 Labels\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n";

/// The template library on the search path, and frames on the offscreen desk.
class NewReports : public test::ReportDataFile {
protected:
    NewReports() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        // The path is kept because templateData opens the same file again, and because one test
        // removes the library and builds another in its place.
        templatesPath = build(kTemplateTexts, "adhoc-templates");
        ::setenv("ZARNO", folder.path().c_str(), 1);
    }
    // The windows are collected first and closed afterwards, since closing one during the walk
    // would take away the window from which nextWindow goes on. The desk then runs once more, so
    // that pending work of the closed windows is played while the fixture's members still exist.
    ~NewReports() override {
        std::vector<NativeWindow*> open;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(true);
        desk.run();
        ::unsetenv("ZARNO");
    }

    // The walk starts from null and hands nextEditorWindow the frame found last until it returns
    // false. The newest frame comes first: after a second document is made, front() is that
    // document and not the first one.
    std::vector<ClassEditorFrame*> frames() {
        std::vector<ClassEditorFrame*> found;
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) found.push_back(frame);
        return found;
    }
    /// The class's data as another library would receive it; empty when there is none.
    static std::vector<uint8_t> dataOf(Library& library, std::string_view name) {
        std::vector<uint8_t> block;
        if (const auto found = library.findClass(name, TempLibraryFile::kEveryClass))
            (void)classToTransfer({&library, found->number}, block);
        return block;
    }
    // Opens the template file through a LibraryFile of its own, so the expected data does not
    // depend on whatever library object the command under test used.
    std::vector<uint8_t> templateData(std::string_view name) {
        LibraryFile templates(dataClient());
        EXPECT_EQ(templates.open(templatesPath.string(), {}, {}), DataFileError::None);
        std::vector<uint8_t> block = dataOf(templates, name);
        (void)templates.close();
        return block;
    }
    // Writes a picture of the desk only when the environment variable names a folder for it; an
    // ordinary run leaves no files behind.
    void shoot(std::string_view name) {
        if (const char* shots = std::getenv("QUELVANE_DESIGN_SHOTS"))
            desk.grab().savePng(fmt::format("{}/{}.png", shots, name));
    }
    // Null while no such window is open, which is how a test sees that the dialog has closed.
    NewReportDialog* dialog() { return BuiltInWindow::find<NewReportDialog>(NewReportDialog::kWindowId); }

    /// The presses go straight to the window manager: a report printed to the screen waits for its window by
    /// looking for the platform's input, which the desktop road plays only from the test's own loop.
    kit::Desk desk{1000, 800};
    kit::UserHand hand{desk};
    ControlFieldFactory fields;
    // Installs the factory as the service that makes fields. It is declared after the factory and
    // so is destroyed before it; the service never refers to a factory that has gone.
    Service<FieldFactory>::Scope fieldScope{fields};
    std::filesystem::path templatesPath;
};

/// The current library: staff with six fields, of whom the data file holds 25.
constexpr std::string_view kStaff =
    "class 1 Staff\n"
    "    field code (Character 6)\n"
    "    field surname (Character 12)\n"
    "    field town (Character 12)\n"
    "    field grade (Character 3)\n"
    "    field room (Character 4)\n"
    "    field phone (Character 8)\n";
constexpr int kStaffCount = 25;
constexpr int kStaffFields = 6;
// The first five of the six fields are chosen, which leaves the phone as the one whose absence
// from the pages shows that unchosen fields stay out.
constexpr int kChosen = 5;
constexpr int kVirtualControl = 0x11;

/// A layout whose heading and record sections take a column for each field of the query.
constexpr std::string_view kColumnsTemplate =
    "class 1 #LIBNAME\n"
    "    field title (Character 40)\n"
    "class 3 Columns\n"
    "    item 32 0 0 -1 30000 section 18 0 0 0 0\n"
    "    item 16 1 0 -1 1000\n"
    "        #1\n"
    "    item 32 2 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 3 0 -1 1000 data #LIBNAME.title\n";

/// The process-wide default for new documents while it lives; off again after it.
struct DefaultSqlListOption {
    // The destructor switches the option off whatever it was before, so two of these must not be
    // nested: the end of the inner one would also end the outer one's effect.
    explicit DefaultSqlListOption(bool on) { setDefaultSqlListOption(on); }
    ~DefaultSqlListOption() { setDefaultSqlListOption(false); }
    // A copy would switch the option off at its own end while the first object still lives.
    DefaultSqlListOption(const DefaultSqlListOption&) = delete;
    DefaultSqlListOption& operator=(const DefaultSqlListOption&) = delete;
};

// Goes the whole way from the menu command to the printed page, so a failure early on makes the
// later checks meaningless; that is why the steps on which others rest are assertions that end the
// test.
TEST_F(NewReports, ADocumentFromTheDialogTakesFiveFieldsInTheAddFieldsPaneAndPrintsTheirRecords) {
    // With the fixture's library gone, the columns template is the only one left to offer, so OK
    // can be pressed below without choosing a line first.
    std::filesystem::remove(templatesPath);
    templatesPath = build(kColumnsTemplate, "adhoc-templates");
    LibraryFile staff(dataClient());
    ASSERT_EQ(staff.open(build(kStaff, "staff").string(), {}, {}), DataFileError::None);
    useFileClasses(staff, "Staff");
    writeRecords(kStaffCount, [this](RecordContext& context, int n) {
        // The letter names the field and the digits the record: field 1 of record 7 holds c07 and
        // field 6 holds p07. No two cells share a value, so finding one in the output identifies
        // the cell that was printed.
        for (int16_t field = 1; field <= kStaffFields; ++field)
            context.setItemValue(records(field), Value::ofText(fmt::format("{}{:02}", "cstgrp"[field - 1], n)));
    });
    // The pane offers the file classes of the application's library, here Staff alone.
    application.library = &staff;
    OutputRuntime::Scope outputScope(output);
    // The device and the library are local to the test, so the jobs and windows that use them have
    // to be gone before it ends.
    ScreenDevice screen(output);
    output.setScreenDevice(&screen);

    ASSERT_EQ(runEditorCommand(editor_application::kNewDocument, false), 0);
    desk.run();
    ASSERT_NE(dialog(), nullptr);
    shoot("new-report");
    hand.click(*dialog(), NewReportDialog::kOk);
    ASSERT_EQ(frames().size(), 1u);
    ClassEditorFrame& frame = *frames().front();
    auto* pane = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(pane, nullptr) << "a new report asks for its fields";

    ListField& files = pane->files();
    ASSERT_EQ(files.lineCount(), 1) << "the template's own file class is not offered";
    EXPECT_EQ(files.lineText(1), "Staff");
    EXPECT_EQ(files.currentLine(), 1) << "the first file is current";
    ASSERT_EQ(pane->fields().lineCount(), kStaffFields) << "and its fields are listed";
    // A press on the first field, one with Shift on the fourth and one with Control on the fifth choose five.
    hand.clickLine(pane->fields(), 1);
    hand.shiftClickLine(pane->fields(), kChosen - 1);
    hand.controlClickLine(pane->fields(), kChosen);
    desk.run();
    shoot("add-fields");
    hand.click(*pane, AddFieldsPane::kAddAndClose);
    EXPECT_EQ(BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId), nullptr);
    EXPECT_TRUE(frame.document().findClass("Staff", TempLibraryFile::kEveryClass)) << "the document took the class";
    const HeadedListField& rows = frame.queryPart()->editor().list();
    ASSERT_EQ(rows.lineCount(), kChosen);
    constexpr std::string_view kChosenNames[kChosen] = {"code", "surname", "town", "grade", "room"};
    for (int line = 1; line <= kChosen; ++line)
        EXPECT_NE(rows.lineText(line).find(kChosenNames[line - 1]), std::string::npos) << "in the order chosen";

    frame.doCommand(editor_view::kRunToOutput, 0, 0);
    desk.run();
    ReportWindow* shown = frame.outputPart()->report();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->job(), nullptr);
    std::string text;
    Page page;
    // The text of each page is taken from its arena and joined into one string, so a value is
    // found on whichever page it landed. A page that cannot be read adds nothing, and its values
    // then fail the search below.
    for (int32_t n = 0; n < shown->job()->spool()->pageCount(); ++n)
        if (shown->job()->spool()->read(n, page)) text += page.arena();
    // Records count from 0, so the values looked for run from c00 to r24, 125 in all.
    for (int n = 0; n < kStaffCount; ++n) {
        for (int field = 1; field <= kChosen; ++field)
            EXPECT_NE(text.find(fmt::format("{}{:02}", "cstgrp"[field - 1], n)), std::string::npos) << field << n;
        // None of the field names holds a digit, so a p followed by two digits could only be a
        // phone value.
        EXPECT_EQ(text.find(fmt::format("p{:02}", n)), std::string::npos) << "the sixth field is not printed";
    }
    // The order matters: the job on the screen goes first, then the frame, and the library last,
    // while the objects they were made from still exist.
    output.jobs().deleteJobsOn(DestinationCode::Screen);
    frame.nativeWindow()->closeWindow(true);
    desk.run();
    (void)staff.close();
}

TEST_F(NewReports, Command356MakesADocumentFromTheTemplateOfThatNameInAFrame) {
    // The name is trimmed and matched without regard to case, so this text finds the template
    // "Columns of the fields". What follows the slash would name an SQL session.
    ASSERT_EQ(runCreateReportCommand(" columns OF the fields / "), 0);
    // The flag carries the outcome beside the returned code: true here, false after the refusal in
    // the next test.
    EXPECT_TRUE(record_command::flag());
    desk.run();
    ASSERT_EQ(frames().size(), 1u);
    ClassEditorFrame& frame = *frames().front();
    EXPECT_TRUE(frame.isDataFileDocument()) << "nothing after the slash";
    EXPECT_TRUE(frame.document().isUntitled());
    // The file class is copied under its own name, while the template's report class arrives in
    // the document as #LAYOUT. The document has a #REPORT class as well.
    EXPECT_EQ(dataOf(frame.document(), "#LIBNAME"), templateData("#LIBNAME"));
    EXPECT_TRUE(frame.document().findClass("#LAYOUT", TempLibraryFile::kEveryClass));
    EXPECT_TRUE(frame.document().findClass("#REPORT", TempLibraryFile::kEveryClass));

    EXPECT_FALSE(listsEveryTable(frame.document())) << "the default lists the user's own tables";

    {
        // The option is read while the command makes the document. It is off again before the desk
        // runs, and the second document still lists every table.
        const DefaultSqlListOption everyTable(true);
        ASSERT_EQ(runCreateReportCommand("labels"), 0);
    }
    desk.run();
    ASSERT_EQ(frames().size(), 2u);
    EXPECT_EQ(frames().front()->document().untitledNumber(), 2) << "the next untitled number";
    EXPECT_TRUE(listsEveryTable(frames().front()->document())) << "a new document takes the default of its time";
    // This reference is still the first document, which the later default has not touched.
    EXPECT_FALSE(listsEveryTable(frame.document()));
}

TEST_F(NewReports, Command356RefusesAnUnknownTemplateAndAMissingTemplateLibrary) {
    EXPECT_EQ(runCreateReportCommand("Sales"), template_error::kNoSuchTemplate);
    EXPECT_FALSE(record_command::flag());
    ::setenv("ZARNO", "/nonexistent", 1);
    // The current folder is moved away for the one call, so that a template library lying where
    // the tests run cannot be picked up. It belongs to the whole process and is therefore put
    // back.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // The fixture's library does hold this template, so the refusal can only come from the library
    // not being found, and it has an error code of its own.
    EXPECT_EQ(runCreateReportCommand("Columns of the fields"), template_error::kNoTemplateLibrary);
    std::filesystem::current_path(here);
    EXPECT_TRUE(frames().empty());
}

TEST_F(NewReports, TheDialogListsTheTemplatesShowsTheirTextAndMakesADocumentOnOk) {
    ASSERT_EQ(runEditorCommand(editor_application::kNewDocument, false), 0);
    desk.run();
    NewReportDialog* shown = dialog();
    ASSERT_NE(shown, nullptr);
    // The cast is to a reference, so a control of another kind throws and fails the test here
    // instead of passing on a null pointer.
    auto& list = dynamic_cast<ListField&>(*shown->findChild(NewReportDialog::kTemplates, true));
    ASSERT_EQ(list.lineCount(), 2);
    EXPECT_EQ(list.lineText(1), "Columns of the fields");
    EXPECT_EQ(list.lineText(2), "Labels");
    // The first template is current as soon as the dialog opens, so its describing text item shows
    // without a press. Labels has no such item, and choosing it empties the text.
    EXPECT_EQ(shown->findChild(NewReportDialog::kTemplateText, true)->text(), "One column a field");
    hand.clickLine(list, 2);
    EXPECT_EQ(shown->findChild(NewReportDialog::kTemplateText, true)->text(), "");

    hand.click(*shown, NewReportDialog::kOk);
    EXPECT_EQ(dialog(), nullptr) << "closed on success";
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(dataOf(frames().front()->document(), "#LAYOUT"), templateData("Labels"));
}

TEST_F(NewReports, FromAFrameTheFirstLineKeepsTheLayout) {
    // The document starts from Labels so that taking the other template later makes a visible
    // difference to its layout.
    ASSERT_EQ(runCreateReportCommand("labels"), 0);
    desk.run();
    ClassEditorFrame& frame = *frames().front();
    ASSERT_EQ(newReportFromTemplate(&frame), 0);
    desk.run();
    NewReportDialog* shown = dialog();
    ASSERT_NE(shown, nullptr);
    auto& list = dynamic_cast<ListField&>(*shown->findChild(NewReportDialog::kTemplates, true));
    ASSERT_EQ(list.lineCount(), 3);
    EXPECT_EQ(list.getLineDatum(1), NewReportDialog::kKeepLayout);
    EXPECT_TRUE(shown->findChild(NewReportDialog::kDataFiles, true)->isDisabled());

    hand.clickLine(list, 2);
    hand.click(*shown, NewReportDialog::kOk);
    EXPECT_EQ(frames().size(), 1u) << "the frame's document takes the template";
    EXPECT_EQ(dataOf(frame.document(), "#LAYOUT"), templateData("Columns of the fields"));
}

/// Modules are found among the installed externals.
class GateHost : public sql::SqlHost {
public:
    std::filesystem::path externalsFolder() const override { return test::installedPath("external"); }
};

/// A session that a test opens holds its module's memory until it is closed.
struct SessionsClosedAtTheEnd {
    // A destructor also runs when an assertion leaves the test early, so the session does not stay
    // open for the tests that follow.
    ~SessionsClosedAtTheEnd() { sql::sqlCursors().closeAllSqlSessions(); }
};

TEST_F(NewReports, InSqlModeATableBecomesAFileClassOfItsColumnsAndASecondUseAddsOnlyNewColumns) {
    GateHost host;
    const Service<sql::SqlHost>::Scope hostScope(host);
    // Declared after the host's scope and so destroyed before it: the sessions close while their
    // host is still installed.
    const SessionsClosedAtTheEnd sessionsClosed;
    const std::filesystem::path server = folder / "people.sqlite";
    // Changes the database from a separate process, outside the session under test. An assertion
    // inside a lambda returns from the lambda only, so after a failed statement the test itself
    // goes on.
    const auto sqlite = [&](const std::string& statement) {
        ASSERT_EQ(test::run({.arguments = {"sqlite3", server.string(), statement}}).exitCode, 0) << statement;
    };
    sqlite("CREATE TABLE people (name VARCHAR(20), age INTEGER)");
    // The cursor is selected first because the lookup of the session goes through the selected
    // one. The host name has to be set before the connect, which needs it to reach the database
    // file.
    ASSERT_EQ(sql::sqlCursors().selectSqlCursor(false, "GATE", false), 0);
    ASSERT_EQ(sql::logon("kesgate"), 0);
    sql::SqlSession& session = *sql::sqlCursors().selected()->session();
    session.setHostName("dqsqlite:" + server.string());
    ASSERT_EQ(sql::connect(session, sql::ConnectKeyword::Reconnect), 0);

    // The document lists every table that the session sees.
    const DefaultSqlListOption everyTable(true);
    ASSERT_EQ(runEditorCommand(editor_application::kNewDocument, false), 0);
    desk.run();
    ASSERT_NE(dialog(), nullptr);
    hand.click(*dialog(), NewReportDialog::kSql);
    hand.click(*dialog(), NewReportDialog::kOk);
    ASSERT_EQ(frames().size(), 1u);
    TempLibraryFile& document = frames().front()->document();
    EXPECT_TRUE(listsEveryTable(document));
    auto* pane = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(document.isSqlMode()) << "the dialog offers the session, which the document takes";
    EXPECT_EQ(document.sqlSession(), "GATE");
    ASSERT_EQ(pane->files().lineCount(), 1);
    EXPECT_EQ(pane->files().lineText(1), "people");
    ASSERT_EQ(pane->fields().lineCount(), 2) << "the table's columns";
    EXPECT_EQ(pane->fields().lineText(1), "name");
    EXPECT_EQ(pane->fields().lineText(2), "age");
    // Only age goes into the query, yet the class made from the table receives a definition for
    // each column, name included.
    hand.clickLine(pane->fields(), 2);
    hand.click(*pane, AddFieldsPane::kAdd);

    const auto people = document.findClass("people", TempLibraryFile::kEveryClass);
    ASSERT_TRUE(people) << "the table became a file class of the document";
    // Builds a new ClassDefinitions at each call, so the names are those the class has at that
    // moment. Definitions are counted from 1.
    const auto definitionsOfPeople = [&] {
        ClassDefinitions definitions(document, people->number);
        std::vector<std::string> found;
        for (int n = 1; n <= definitions.count(); ++n)
            if (definitions.select(n)) found.push_back(definitions.getName(false));
        return found;
    };
    EXPECT_EQ(definitionsOfPeople(), (std::vector<std::string>{"name", "age"})) << "a definition a column";
    {
        ClassDefinitions definitions(document, people->number);
        ASSERT_TRUE(definitions.selectByName("name", false));
        // The declared size carries over: VARCHAR(20) becomes a Character definition of length 20,
        // and INTEGER becomes an Integer.
        EXPECT_EQ(definitions.getType().type, (TypeDesc{DataType::Character, 0, 20}));
        ASSERT_TRUE(definitions.selectByName("age", false));
        EXPECT_EQ(definitions.getType().type.type, DataType::Integer);
    }

    // The table gains a column; using it again adds that one alone.
    sqlite("ALTER TABLE people ADD COLUMN town VARCHAR(30)");
    hand.clickLine(pane->fields(), 1);
    hand.click(*pane, AddFieldsPane::kAdd);
    // The line pressed is name, which the class already has. The definitions present stay in their
    // order without a duplicate, and town is appended.
    EXPECT_EQ(definitionsOfPeople(), (std::vector<std::string>{"name", "age", "town"}));

    // Run with Control held, the query shows its statement in its own window and runs nothing.
    desk.key(kVirtualControl, 0, true);
    desk.run();
    frames().front()->doCommand(editor_view::kRunToOutput, 0, 0);
    desk.key(kVirtualControl, 0, false);
    desk.run();
    auto* statement = BuiltInWindow::find<SelectTextWindow>(SelectTextWindow::kWindowId);
    ASSERT_NE(statement, nullptr);
    const std::string text(statement->textField()->text());
    EXPECT_TRUE(text.starts_with("Select")) << text;
    // Columns are written with the table's name before them.
    EXPECT_NE(text.find("people.name"), std::string::npos) << text;
    EXPECT_NE(text.find("from"), std::string::npos) << text;
    EXPECT_EQ(frames().front()->outputPart()->report(), nullptr) << "no run";
    frames().front()->nativeWindow()->closeWindow(true);
    desk.run();
}

TEST_F(NewReports, ADocumentOfASessionThatIsNotThereSaysSoAndKeepsTheSession) {
    // The recorder takes the place of the alert presenter, so the message is kept for the check
    // below and nothing waits for an answer.
    test::RecordedAlerts alerts;
    const Service<AlertPresenter>::Scope shown(alerts);
    // A missing session does not make the command fail: it returns 0, the document opens with the
    // session's name in it, and a single alert tells the user.
    ASSERT_EQ(runCreateReportCommand("labels / NOWHERE"), 0);
    desk.run();
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames().front()->document().sqlSession(), "NOWHERE");
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts.front().find("NOWHERE has no SQL cursor"), std::string::npos) << alerts.texts.front();
}

}  // namespace
}  // namespace pardo
