/*
 * Checks how an application opens, names, switches and closes libraries and data files, using real
 * files that the fixture creates in the test folder. Tests open them through the fixture's helper,
 * which keeps the error code of the last attempt. What the application tells others is caught by
 * small recording services, each installed for the length of a scope, and by editor windows that
 * write to the desk's log. Several tests then read a library file directly, after the application
 * has closed it, to see what was really stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/NotedAlerts.h"

namespace pardo {
namespace {

// The name comes from the file name without its extension, in capitals, and each candidate is
// offered to the callback until one is free. With MAIN and MAIN1 taken the result is MAIN2. A
// final 9 carries over, so LIB9 becomes LIB10 and not LIB91.
TEST(InternalNames, CountUpTheLastCharacterWhileTheNameIsTaken) {
    struct Case {
        const char* path;
        std::set<std::string> taken;
        const char* name;
    };
    const Case cases[] = {
        {"/a/Main.lbs", {}, "MAIN"},
        {"/a/Main.lb2", {"MAIN"}, "MAIN1"},
        {"/a/Main.lb3", {"MAIN", "MAIN1"}, "MAIN2"},
        {"/a/Lib9.lbs", {"LIB9"}, "LIB10"},
        {"/a/Lib.lbs", {"LIB", "LIB1", "LIB2"}, "LIB3"},
    };
    for (const auto& [path, taken, name] : cases) {
        const auto isTaken = [&](std::string_view candidate) { return taken.contains(std::string(candidate)); };
        EXPECT_EQ(deriveInternalName(path, isTaken), name) << path;
    }
}

// The constructor creates the library files and closes each one again, so a test starts with files
// on disk and no library open in the application.
class Libraries : public test::DataFileTest {
protected:
    Libraries() {
        for (const char* name : {"MAIN.lbs", "MAIN.lb2", "MAIN.lb3", "LIB9.lbs", "LIB9.lb2", "Locked.lbs"}) {
            LibraryFile library(dataClient());
            EXPECT_EQ(library.open((folder / name).native(), {}, {.create = true}), DataFileError::None);
            // Header name 0 acts as the password: a later test is refused with WRONG and let in
            // with "secret", so case does not matter.
            if (std::string_view(name) == "Locked.lbs") {
                EXPECT_EQ(library.setHeaderName(0, "SECRET"), DataFileError::None);
            }
            (void)library.close();
        }
    }

    // Returns null when the open fails; the reason is then in lastError. The path is always built
    // from the name, so one set in the request is overwritten.
    OpenLibrary* open(const char* name, LibraryOpenRequest request = {}) {
        request.path = (folder / name).native();
        OpenLibrary* opened = nullptr;
        lastError = app.openLibrary(request, &opened);
        return opened;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& library : app.libraries()) result.push_back(library->name());
        return result;
    }

    // The hosts are built on the application, so they must be declared after it: members are
    // destroyed in reverse order, and the hosts then go first.
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    int16_t lastError = 0;
};

/// Notes the libraries that close and that become current, and the resets of the run state and the closing of the
/// last library.
class Closings final : public LibraryLifecycle {
public:
    void libraryClosing(LibraryFile& library) override { closed.push_back(&library); }
    void libraryBecameCurrent(LibraryFile& library) override { current.push_back(&library); }
    void runStateReset() override { ++resets; }
    void lastLibraryClosed() override { ++lastClosed; }
    // The tests compare these addresses and never look through them, so an entry may outlast the
    // library it stood for.
    std::vector<const LibraryFile*> closed;
    std::vector<const LibraryFile*> current;
    int resets = 0;
    int lastClosed = 0;
};

TEST_F(Libraries, OpenUnderDerivedNamesAndReopeningAFileReplacesItsLibrary) {
    Closings closings;
    const Service<LibraryLifecycle>::Scope scope(closings);
    for (const char* name : {"MAIN.lbs", "MAIN.lb2", "MAIN.lb3", "LIB9.lbs", "LIB9.lb2"})
        ASSERT_TRUE(open(name)) << name;
    EXPECT_EQ(names(), (std::vector<std::string>{"MAIN", "MAIN1", "MAIN2", "LIB9", "LIB10"}));
    // Opening further libraries leaves the first one current.
    EXPECT_EQ(app.currentLibrary()->name(), "MAIN");

    // The lookup ignores case. The address is taken now because reopening the file puts another
    // library in this one's place.
    const LibraryFile* before = &app.findByName("main1")->file();
    ASSERT_TRUE(open("MAIN.lb2"));
    EXPECT_EQ(app.libraries().size(), 5u);
    EXPECT_EQ(closings.closed, (std::vector<const LibraryFile*>{before}));
    // The old library's name no longer counts as taken, so the file gets MAIN1 again, but the
    // library now stands last in the list.
    EXPECT_EQ(app.libraries().back()->name(), "MAIN1");

    // With failIfOpen set, a file that is already open is refused instead of replaced.
    EXPECT_FALSE(open("MAIN.lbs", {.failIfOpen = true}));
    EXPECT_EQ(lastError, static_cast<int16_t>(LibraryOpenError::NameTaken));
}

/// A window that edits classes of one library, and says when it is told to save.
class EditorWindow final : public kit::KitWindow {
public:
    EditorWindow(std::string name, const Library& library, kit::Log& log)
        : KitWindow(std::move(name), kit::KitField::kFocusFrame, log), m_library(library), m_log(log) {}
    // Compares by address, so an editor belongs to the one open library it was made for, not to
    // another of the same name.
    bool belongsToLibrary(const Library& library) const override { return &library == &m_library; }
    void notify(int32_t code, int32_t a, int32_t b) override {
        if (code == kSaveNotification) m_log.add(name() + " saves");
        // The callback is optional: calling an empty std::function would throw, so it is tested
        // first. It runs during the notification, which lets a test look at the application's
        // state at that very moment.
        if (code == kLibrariesChanged && heard) heard(*this);
        if (code == kLibraryOpened) m_log.add(name() + " hears of an opened library");
        if (code == kCurrentLibraryChanged) m_log.add(name() + " hears of another current library");
        KitWindow::notify(code, a, b);
    }
    static constexpr int32_t kSaveNotification = 9;
    static constexpr int32_t kLibrariesChanged = 28;
    static constexpr int32_t kLibraryOpened = 29;
    static constexpr int32_t kCurrentLibraryChanged = 30;
    std::function<void(EditorWindow&)> heard;

private:
    const Library& m_library;
    kit::Log& m_log;
};

class LibraryEditors : public Libraries {
protected:
    // The display has to be open before a desk is made, and this runs once ahead of the fixtures
    // of the whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }
    // The reference is taken before the window is handed over to the desk, because the pointer is
    // null after the move. It stays usable for as long as the desk keeps the window open.
    EditorWindow& openEditor(std::string name, const OpenLibrary& library) {
        auto editor = std::make_unique<EditorWindow>(std::move(name), library.file(), desk.log);
        EditorWindow& opened = *editor;
        (void)desk.open(std::move(editor), {10, 10, 200, 100}, 0);
        return opened;
    }
    // As a member of the derived class the desk is destroyed before the application in the base,
    // whose libraries the editors refer to.
    kit::Desk desk;
};

TEST_F(LibraryEditors, EveryEditorIsToldToSaveLibraryByLibrary) {
    OpenLibrary* main = open("MAIN.lbs");
    OpenLibrary* other = open("LIB9.lbs");
    ASSERT_TRUE(main && other);
    openEditor("main editor", *main);
    openEditor("other editor", *other);
    openEditor("second main editor", *main);
    (void)desk.open(std::make_unique<kit::KitWindow>("no editor", 0xFFFFFF, desk.log), {20, 20, 90, 90}, 0);
    // Drops what opening the windows wrote, so the lines that follow come from the notification.
    desk.log.clear();

    app.notifyAllLibraries();
    std::vector<std::string> saved;
    for (const std::string& line : desk.log.lines())
        if (line.ends_with(" saves")) saved.push_back(line);
    // Libraries are taken in the order they were opened, and within one library the window opened
    // last comes first. That is why the second editor of MAIN leads, and the editor of LIB9 comes
    // last although it was opened between the two.
    EXPECT_EQ(saved, (std::vector<std::string>{"second main editor saves", "main editor saves", "other editor saves"}));
}

TEST_F(LibraryEditors, EveryWindowHearsThatALibraryHasGoneOnceItIsNoLongerOpen) {
    OpenLibrary* main = open("MAIN.lbs");
    OpenLibrary* other = open("LIB9.lbs");
    ASSERT_TRUE(main && other);
    std::vector<std::vector<std::string>> openWhenHeard;
    EditorWindow& editor = openEditor("main editor", *main);
    editor.heard = [&](EditorWindow& /*window*/) { openWhenHeard.push_back(names()); };
    app.closeLibrary(other);
    // One notice was heard, and at that moment LIB9 had already left the list. A window that
    // rebuilds its own list on this notice can therefore rely on what the application reports.
    EXPECT_EQ(openWhenHeard, (std::vector<std::vector<std::string>>{{"MAIN"}}));

    desk.log.clear();
    ASSERT_TRUE(open("LIB9.lbs"));
    // The prefix matches both kinds of line an editor can write here, so this also shows that
    // opening a second library does not announce a change of the current one.
    EXPECT_EQ(desk.log.starting("main editor hears"),
              (std::vector<std::string>{"main editor hears of an opened library"}));
}

TEST_F(LibraryEditors, EveryWindowHearsWhenAnotherLibraryBecomesCurrent) {
    OpenLibrary* main = open("MAIN.lbs");
    OpenLibrary* other = open("LIB9.lbs");
    ASSERT_TRUE(main && other);
    openEditor("main editor", *main);
    // Narrows the log to the notices of a changed current library; opening and closing write other
    // lines.
    const auto heard = [&] { return desk.log.starting("main editor hears of another"); };
    desk.log.clear();
    app.setCurrentLibrary(other, true);
    EXPECT_EQ(heard().size(), 1u);
    app.setCurrentLibrary(other, true);  // already current: nothing to tell
    EXPECT_EQ(heard().size(), 1u);
    app.closeLibrary(other);  // the first becomes current again
    EXPECT_EQ(heard().size(), 2u);
}

TEST_F(Libraries, ARefusedOpenLeavesTheOtherLibrariesOpen) {
    ASSERT_TRUE(open("MAIN.lbs"));
    ASSERT_TRUE(open("LIB9.lbs"));
    // The request asks for the others to be closed, but the password is checked before that
    // happens, so a refusal costs the user nothing that was open.
    EXPECT_FALSE(open("Locked.lbs", {.closeOthers = true, .password = "WRONG", .passwordRequired = true}));
    EXPECT_EQ(lastError, static_cast<int16_t>(LibraryOpenError::WrongPassword));
    // A name given in the request is not counted up as a derived one would be: it clashes with
    // LIB9, whatever its case, and the open fails.
    EXPECT_FALSE(open("MAIN.lb2", {.closeOthers = false, .internalName = "lib9"}));
    EXPECT_EQ(lastError, static_cast<int16_t>(LibraryOpenError::NameTaken));
    EXPECT_EQ(names(), (std::vector<std::string>{"MAIN", "LIB9"}));

    // With the right password the others close once the new library is in.
    const OpenLibrary* locked =
        open("Locked.lbs", {.closeOthers = true, .password = "secret", .passwordRequired = true});
    ASSERT_TRUE(locked);
    EXPECT_EQ(names(), (std::vector<std::string>{"LOCKED"}));
    // MAIN was current until it closed; the library just opened takes over.
    EXPECT_EQ(app.currentLibrary(), locked);
}

using Alerts = ::test::NotedAlerts;

TEST_F(Libraries, AFileThatDoesNotOpenIsReportedWithItsPath) {
    Alerts alerts;
    const Service<AlertPresenter>::Scope scope(alerts);
    EXPECT_FALSE(open("Missing.lbs"));
    EXPECT_NE(lastError, 0);
    ASSERT_EQ(alerts.texts.size(), 1u);
    // Position 0 means that the text begins with the path, a colon and a space.
    EXPECT_EQ(alerts.texts[0].find((folder / "Missing.lbs").native() + ": "), 0u);
    // The 2 stands for the colon and the space, so something must follow them: the reason for the
    // failure.
    EXPECT_GT(alerts.texts[0].size(), (folder / "Missing.lbs").native().size() + 2);
    EXPECT_TRUE(app.libraries().empty());
}

TEST_F(Libraries, DataFilesTakeDerivedNamesAndRefuseATakenOne) {
    const std::string sales = (folder / "Sales.df1").native();
    const std::string stock = (folder / "Sales.df2").native();
    // The second argument creates the file; the third, when true, lets it take the place of those
    // already open.
    ASSERT_EQ(app.openDataFile(sales, true, false), 0);
    ASSERT_EQ(app.openDataFile(stock, true, false), 0);
    EXPECT_EQ(app.dataFiles()[0].name, "SALES");
    EXPECT_EQ(app.dataFiles()[1].name, "SALES1");
    // Unlike a library, a data file becomes current as soon as it is opened, even when another one
    // is open.
    EXPECT_EQ(app.currentDataFile(), app.dataFiles()[1].handle);
    // The name asked for belongs to the other open file, and names are compared without regard to
    // case. A given name is refused where a derived one would be counted up.
    EXPECT_EQ(app.openDataFile(sales, false, false, "sales1"),
              static_cast<int16_t>(LibraryOpenError::DataFileNameTaken));
    // Opening a file that is open already replaces it; creating one of its name is refused and leaves it open.
    ASSERT_EQ(app.openDataFile(stock, false, false), 0);
    EXPECT_EQ(app.dataFiles().size(), 2u);
    {
        Alerts alerts;
        const Service<AlertPresenter>::Scope presenting(alerts);
        EXPECT_EQ(app.openDataFile(stock, true, false), static_cast<int16_t>(DataFileError::FileExists));
        // With the last argument set the same request fails with DeleteFailed instead of
        // FileExists. Either way an alert goes up and the open file keeps its place.
        EXPECT_EQ(app.openDataFile(stock, true, false, {}, true), static_cast<int16_t>(DataFileError::DeleteFailed));
        EXPECT_EQ(alerts.texts.size(), 2u);
        ASSERT_EQ(app.dataFiles().size(), 2u);
        EXPECT_EQ(app.dataFiles()[1].path, stock);
    }
    // A file that cannot be opened leaves the open ones open, even when it was to replace them all.
    Alerts alerts;
    const Service<AlertPresenter>::Scope presenting(alerts);
    // The third argument asks for the open files to go, yet they stay, because the new file has to
    // open first.
    EXPECT_NE(app.openDataFile((folder / "Missing.df1").native(), false, true), 0);
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(app.dataFiles().size(), 2u);
    EXPECT_TRUE(app.isDataFileOpen());
    ASSERT_EQ(app.openDataFile(sales, false, true, "books"), 0);
    ASSERT_EQ(app.dataFiles().size(), 1u);
    // A name given by the caller is put in capitals just like a derived one.
    EXPECT_EQ(app.dataFiles()[0].name, "BOOKS");
    EXPECT_EQ(app.currentDataFile(), app.dataFiles()[0].handle);
}

/// Counts what the class browser is told of the libraries and the data files.
class BrowserNotices final : public LibraryLifecycle {
public:
    void librariesChanged() override { ++libraryChanges; }
    void dataFilesChanged() override { ++dataFileChanges; }
    int libraryChanges = 0;
    int dataFileChanges = 0;
};

TEST_F(Libraries, TheBrowserHearsOfEveryLibraryThatOpensClosesOrBecomesCurrent) {
    BrowserNotices notices;
    const Service<LibraryLifecycle>::Scope scope(notices);
    OpenLibrary* first = open("MAIN.lbs");
    OpenLibrary* second = open("LIB9.lbs");
    ASSERT_TRUE(first && second);
    // One notice for each open. The first library also becomes current, but that adds no notice of
    // its own.
    EXPECT_EQ(notices.libraryChanges, 2);
    app.setCurrentLibrary(second, false);
    app.setCurrentLibrary(second, false);  // already current: nothing to tell
    EXPECT_EQ(notices.libraryChanges, 3);
    app.closeLibrary(second);  // the first becomes current again, then the second has gone
    EXPECT_EQ(notices.libraryChanges, 5);
    EXPECT_FALSE(open("Missing.lbs"));
    // The failed open changed nothing, so the count stays at 5: two opens, one switch, and two for
    // the close.
    EXPECT_EQ(notices.libraryChanges, 5);
}

TEST_F(Libraries, TheFirstDataFileBecomesTheDefaultOfEveryOpenLibraryAndTheBrowserHearsOfEachChange) {
    OpenLibrary* first = open("MAIN.lbs");
    OpenLibrary* second = open("LIB9.lbs");
    ASSERT_TRUE(first && second);
    BrowserNotices notices;
    const Service<LibraryLifecycle>::Scope scope(notices);
    // Property 1 holds the path of the default data file. The text is copied into a string because
    // the view points into a temporary that is gone when the lambda returns.
    const auto defaultOf = [](OpenLibrary* library) {
        return std::string(library->file().libraryProperty(1).toText().view());
    };
    const std::string sales = (folder / "Sales.df1").native();
    ASSERT_EQ(app.openDataFile(sales, true, false), 0);
    EXPECT_EQ(defaultOf(first), sales);
    EXPECT_EQ(defaultOf(second), sales);
    EXPECT_EQ(notices.dataFileChanges, 1);

    ASSERT_EQ(app.openDataFile((folder / "Stock.df1").native(), true, false), 0);
    EXPECT_EQ(defaultOf(first), sales) << "only the first data file sets it";
    EXPECT_EQ(defaultOf(second), sales);
    EXPECT_EQ(notices.dataFileChanges, 2);
    // Stock became current when it was opened, so going back to the first file is a real change
    // and counts once.
    app.setCurrentGlobalContext(app.dataFiles()[0].handle);
    app.setCurrentGlobalContext(app.dataFiles()[0].handle);  // already current: nothing to tell
    EXPECT_EQ(notices.dataFileChanges, 3);
    // Null closes all data files. Two were open and each one is told separately, which takes the
    // count from 3 to 5.
    app.closeDataFile(nullptr);
    EXPECT_EQ(notices.dataFileChanges, 5);

    // The default is stored in the library at once.
    app.closeLibrary(first);
    // Reads the file without the application, which shows that the path is on disk and not just in
    // the memory of the open library.
    LibraryFile file(dataClient());
    ASSERT_EQ(file.open((folder / "MAIN.lbs").native(), {}, {}), DataFileError::None);
    EXPECT_EQ(file.libraryProperty(1).toText().view(), sales);
    (void)file.close();

    // The library opens its default data file again, from whatever folder the program runs in.
    ASSERT_EQ(app.openCompanionDataFile(second), 0);
    ASSERT_EQ(app.dataFiles().size(), 1u);
    EXPECT_EQ(app.dataFiles()[0].path, sales);
}

TEST_F(Libraries, ADefaultDataFileNamedWithoutItsFolderIsLookedForBesideTheLibrary) {
    OpenLibrary* main = open("MAIN.lbs");
    ASSERT_TRUE(main);
    const std::filesystem::path sales = folder / "Sales.df1";
    ASSERT_EQ(app.openDataFile(sales.native(), true, false), 0);
    app.closeDataFile(nullptr);
    // If the program ran in this folder, a bare name would be found there anyway and the test
    // would prove nothing about looking beside the library.
    ASSERT_NE(std::filesystem::current_path(), folder.path());
    for (const std::string_view named : {"Sales.df1", "./Sales.df1"}) {
        SCOPED_TRACE(named);
        ASSERT_EQ(main->file().setLibraryProperty(1, Value::ofText(named), true), DataFileError::None);
        ASSERT_EQ(app.openCompanionDataFile(main), 0);
        ASSERT_EQ(app.dataFiles().size(), 1u);
        // The path may still contain the "./" of the second name; normalising removes it before
        // the comparison.
        EXPECT_EQ(std::filesystem::path(app.dataFiles()[0].path).lexically_normal(), sales);
        // Leaves no data file open, so the next name again has to produce exactly one.
        app.closeDataFile(nullptr);
    }
}

/// Notes how many libraries are still open when the SQL sessions are logged off.
class SessionEnds final : public ClassLibraries {
public:
    explicit SessionEnds(const Application& app) : m_app(app) {}
    // Notes the count at the moment of the call, since after the quit it would be zero in any
    // case.
    void closeSqlSessions() override { openWhenLoggedOff.push_back(m_app.libraries().size()); }
    std::vector<size_t> openWhenLoggedOff;

private:
    const Application& m_app;
};

TEST_F(Libraries, TheQuitLogsOffTheSqlSessionsBeforeTheLibrariesClose) {
    ASSERT_TRUE(open("MAIN.lbs"));
    ASSERT_TRUE(open("LIB9.lbs"));
    SessionEnds sessions(app);
    const Service<ClassLibraries>::Scope scope(sessions);
    EXPECT_EQ(app.shutdown(true), 0);
    // A single entry of 2: the sessions were logged off once, while both libraries were still
    // open.
    EXPECT_EQ(sessions.openWhenLoggedOff, (std::vector<size_t>{2}));
    EXPECT_TRUE(app.libraries().empty());
}

TEST_F(Libraries, ClosingTheCurrentMakesTheNextCurrentAndTheLastClosesTheDataFiles) {
    Closings closings;
    const Service<LibraryLifecycle>::Scope scope(closings);
    OpenLibrary* first = open("MAIN.lbs");
    OpenLibrary* second = open("LIB9.lbs");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(closings.resets, 1);  // only the first library resets the run state
    ASSERT_EQ(app.openDataFile((folder / "Sales.df1").native(), true, false), 0);
    EXPECT_TRUE(app.isDataFileOpen());
    EXPECT_FALSE(app.modeFlag());  // the first library lets methods run

    // Taken before the close, because the library object must not be used to find its file
    // afterwards.
    const LibraryFile* firstFile = &first->file();
    EXPECT_EQ(closings.current, (std::vector<const LibraryFile*>{firstFile})) << "the first library is current";
    app.closeLibrary(first);
    EXPECT_EQ(closings.closed, (std::vector<const LibraryFile*>{firstFile}));
    // The next library is announced as current in the course of the close, with no call to switch.
    EXPECT_EQ(closings.current, (std::vector<const LibraryFile*>{firstFile, &second->file()}));
    EXPECT_EQ(closings.lastClosed, 0);
    EXPECT_EQ(app.currentLibrary(), second);
    // Data files stay open while any library does; they close together with the last one.
    EXPECT_TRUE(app.isDataFileOpen());
    EXPECT_FALSE(app.modeFlag());

    app.closeLibrary(second);
    EXPECT_EQ(app.currentLibrary(), nullptr);
    EXPECT_FALSE(app.isLibraryOpen());
    EXPECT_TRUE(app.modeFlag());  // the last library's close event sets it
    EXPECT_EQ(closings.lastClosed, 1);
    EXPECT_FALSE(app.isDataFileOpen());
    EXPECT_EQ(app.currentDataFile(), nullptr);
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

// Values are written to the file first and then read through the application. Flags such as 2, 4
// and 6 are stored inverted, while 3 and 5 are read as they stand. Flag 3 is therefore on from a
// stored 5, and flag 5 is off because nothing is stored for it.
TEST_F(Libraries, PreferencesAreReadOnOpeningAndAChangedOneIsWrittenBackOnClosing) {
    {
        LibraryFile file(dataClient());
        ASSERT_EQ(file.open((folder / "MAIN.lbs").native(), {}, {}), DataFileError::None);
        for (const auto& [column, value] : {std::pair{2, 0}, {3, 5}, {6, 1}, {12, 70000}})
            ASSERT_EQ(file.setLibraryProperty(column, Value::ofInt(value), false), DataFileError::None);
        ASSERT_EQ(file.setLibraryProperty(0, {}, true), DataFileError::None);
        (void)file.close();
    }
    OpenLibrary* library = open("MAIN.lbs");
    ASSERT_TRUE(library);
    EXPECT_TRUE(app.prefFlag2(library));  // a flag is stored inverted: 0 is set
    EXPECT_FALSE(app.prefFlag6(library));
    EXPECT_TRUE(app.prefFlag4(library));  // nothing stored reads as 0
    EXPECT_TRUE(app.prefFlag3(library));  // a bool is whether it is not 0
    EXPECT_FALSE(app.prefFlag5(library));
    // Preference 12 has 16 bits, so 70000 is cut down to 70000 - 65536 = 4464.
    EXPECT_EQ(app.prefValue12(library), static_cast<int16_t>(70000));
    RuntimeApplicationLayer services(app);
    EXPECT_TRUE(services.hasPreference(&library->file(), LibraryPreference::PrefixNames));
    EXPECT_FALSE(services.hasPreference(&library->file(), LibraryPreference::ExactFieldNames));
    EXPECT_FALSE(services.hasPreference(nullptr, LibraryPreference::PrefixNames)) << "no library is open there";

    // Sets the flag's own value, not the stored one: flag 4 is turned off here, and because of the
    // inversion the file holds 1 for it after the close.
    library->preferences().set(4, 0);
    app.closeLibrary(library);
    EXPECT_FALSE(app.prefFlag4(library));  // not open: zero
    LibraryFile file(dataClient());
    ASSERT_EQ(file.open((folder / "MAIN.lbs").native(), {}, {}), DataFileError::None);
    EXPECT_EQ(file.libraryProperty(4).getInt(), 1);
    // Flag 2 was not touched and is still stored as 0, which means on.
    EXPECT_EQ(file.libraryProperty(2).getInt(), 0);
    // The file now gives the 16-bit value 4464, no longer the 70000 written at the start.
    EXPECT_EQ(file.libraryProperty(12).getInt(), static_cast<int16_t>(70000));
    (void)file.close();

    OpenLibrary* created = open("New.lbs", {.create = true});
    ASSERT_TRUE(created);
    // A library that has just been created begins with some flags on and others off, so its
    // preferences cannot be taken to be all zero.
    EXPECT_TRUE(app.prefFlag17(created));
    EXPECT_TRUE(app.prefFlag31(created));
    EXPECT_FALSE(app.prefFlag16(created));
}

TEST_F(Libraries, ANegativeOpenModeQueuesTheLibrarysCloseAndASuspendedOneAllowsNothing) {
    ASSERT_TRUE(open("MAIN.lbs"));
    OpenLibrary* second = open("LIB9.lbs");
    ASSERT_TRUE(second);
    EXPECT_TRUE(app.isDesignAllowed());
    // Removes whatever opening the libraries may have queued, so that the first event found below
    // is the one the negative mode posts.
    mainEventQueue().clear();

    // The library is not closed inside this call. A menu command is queued instead, and it names
    // the library by its position in the list, counted from 1.
    app.setOpenMode(*second, -1);
    ASSERT_FALSE(mainEventQueue().isEmpty());
    const auto* close = dynamic_cast<const MenuCommandEvent*>(mainEventQueue().first());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->command(), 22);
    EXPECT_EQ(close->second(), 2);  // the second open library
    EXPECT_FALSE(app.commandFlag());
    // The queued close is thrown away unrun, so both libraries stay open for the steps that
    // follow.
    mainEventQueue().clear();

    app.setOpenMode(*app.currentLibrary(), 1);  // bit 1 of the mask keeps design away
    EXPECT_TRUE(app.commandFlag());
    EXPECT_FALSE(app.isDesignAllowed());
    app.setOpenMode(*app.currentLibrary(), 0);
    EXPECT_TRUE(app.isDesignAllowed());
    app.suspendLibraryAccess(*app.currentLibrary());
    EXPECT_FALSE(app.isDesignAllowed());
    // Suspended access reads back as mode -1, with every bit set, so the bit that keeps design
    // away is among them.
    EXPECT_EQ(app.openModeFlags(*app.currentLibrary()), -1);
    // The method queue is shared by all tests in the process, so nothing may stay behind in it.
    methodQueue().clear();
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST_F(Libraries, NamesOfAnotherLibrarysItemsBeginWithItsNameAndTheSeparator) {
    OpenLibrary* main = open("MAIN.lbs");
    OpenLibrary* other = open("LIB9.lbs");
    ASSERT_TRUE(main && other);
    // The separator is taken from the settings, so the expectation follows whatever is configured
    // there.
    EXPECT_EQ(libraryPrefix(other, main), "LIB9" + std::string(1, settings().pathSeparator));
    // Items of the library being worked in need no prefix, and neither do those that belong to no
    // library.
    EXPECT_EQ(libraryPrefix(main, main), "");
    EXPECT_EQ(libraryPrefix(nullptr, main), "");
}

}  // namespace
}  // namespace pardo
