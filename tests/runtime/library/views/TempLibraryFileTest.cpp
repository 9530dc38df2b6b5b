/*
 * Edits libraries through working copies and checks when those edits reach the source file. The
 * fixture writes a one-class library, closes it and leaves it on disk, so a test begins with a
 * file that nothing holds open. What the file contains is read back through a second data file
 * server, which shows what was written and not what the client under test has in memory. The cases
 * go through saving, reverting, untitled documents, saving over an open library, a process killed
 * while it saves, and the session name stored with a library.
 */
#include "runtime/library/views/TempLibraryFile.h"

#include <chrono>
#include <thread>

#include "platform/Path.h"
#include "runtime/datafiles/client/DataClient.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;
namespace fs = std::filesystem;

class WorkingCopies : public test::DataFileTest {
protected:
    // The members are initialised before this body runs, so client is ready here although it is
    // declared further down. Failures are reported with EXPECT because an ASSERT returns from its
    // function, which a constructor does not allow.
    WorkingCopies() {
        LibraryFile library(client);
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
        ClassNumber number = 0;
        EXPECT_EQ(library.createClass("Orders", Kind::Window, number), DataFileError::None);
        (void)library.close();
        // Mode 0640 differs from the 0644 that a usual umask of 022 gives a new file, so the first
        // test can tell whether a save kept the permissions or left default ones.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    /// The classes of the library's file, as another opening of it sees them.
    std::vector<std::string> classesInFile() {
        DataFileServer otherServer;
        LibraryFile library(otherServer.connect());
        std::vector<std::string> names;
        // An unreadable file gives this one odd name instead of an empty list, so a damaged
        // library is not mistaken for one without classes.
        if (library.open(path.native(), {}, {.readOnly = true}) != DataFileError::None) return {"(not a library)"};
        // The walk starts from number 0 and goes on from the class found last. Names are expected
        // in alphabetical order, not in order of creation: Added is listed before the older
        // Orders.
        for (auto listed = library.nextClass(0, {.includeAll = true}); listed;
             listed = library.nextClass(listed->number, {.includeAll = true}))
            names.emplace_back(listed->name.view());
        return names;
    }

    static void add(Library& library, const std::string& name) {
        ClassNumber number = 0;
        ASSERT_EQ(library.createClass(name, Kind::Menu, number), DataFileError::None);
    }

    // client refers to a connection of server, so server has to be declared first.
    DataFileServer server;
    DataClient& client = server.connect();
};

TEST_F(WorkingCopies, ChangesReachTheFileOnlyWhenSavedAndRevertingDropsThem) {
    TempLibraryFile copy(client);
    ASSERT_EQ(copy.openCopy(path), DataFileError::None);
    EXPECT_EQ(copy.copyPath().filename().string().substr(0, 2), "ZR");
    EXPECT_EQ(copy.copyPath().parent_path(), *platform::homeFolder() / "temp");
    add(copy, "Added");
    // The new class is in the copy alone until save() runs.
    EXPECT_EQ(classesInFile(), std::vector<std::string>{"Orders"});

    ASSERT_EQ(copy.save(), DataFileError::None);
    EXPECT_EQ(classesInFile(), (std::vector<std::string>{"Added", "Orders"}));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    add(copy, "Dropped");
    // Reverting goes back to the last save and not to the state at opening: Dropped disappears
    // while Added, saved before it, stays.
    ASSERT_EQ(copy.revert(), DataFileError::None);
    EXPECT_FALSE(copy.findClass("Dropped", {.includeAll = true}));
    EXPECT_TRUE(copy.findClass("Added", {.includeAll = true}));

    // The path is kept before closing so that the copy's removal can be checked afterwards.
    const fs::path used = copy.copyPath();
    (void)copy.close();
    EXPECT_FALSE(fs::exists(used));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);  // nothing beside it
}

TEST_F(WorkingCopies, FileClassesAreMadeAndRenamedThroughTheClassOperations) {
    TempLibraryFile copy(client);
    ASSERT_EQ(copy.createUntitled(1), DataFileError::None);
    // The result is the number of the new class, and 0 when none was made, as for the second
    // Stores below.
    const ClassNumber number = copy.createFileClass("my stock");
    EXPECT_NE(number, 0U);
    EXPECT_EQ(copy.className(number).view(), "my stock");  // the name is taken as it is given
    EXPECT_EQ(copy.renameFileClass("my stock", "Stores"), DataFileError::None);
    EXPECT_EQ(copy.className(number).view(), "Stores");
    EXPECT_EQ(copy.renameFileClass("Nothing", "Other"), DataFileError::Declined);
    EXPECT_EQ(copy.createFileClass("Stores"), 0U);
}

TEST_F(WorkingCopies, AnUntitledLibraryIsSavedUnderAName) {
    TempLibraryFile copy(client);
    ASSERT_EQ(copy.createUntitled(4), DataFileError::None);
    EXPECT_EQ(copy.displayName(), "Untitled 4");
    EXPECT_TRUE(copy.isUntitled());
    add(copy, "Menu");
    // An untitled document has no source file to write to or read again, so both calls are
    // declined until saveTo() gives it one.
    EXPECT_EQ(copy.save(), DataFileError::Declined);
    EXPECT_EQ(copy.revert(), DataFileError::Declined);
    const fs::path named = folder / "Named.lbs";
    ASSERT_EQ(copy.saveTo(named), DataFileError::None);
    EXPECT_FALSE(copy.isUntitled());
    EXPECT_EQ(copy.sourcePath(), named);
    LibraryFile saved(client);
    ASSERT_EQ(saved.open(named.native(), {}, {.readOnly = true}), DataFileError::None);
    EXPECT_TRUE(saved.findClass("Menu", {.includeAll = true}));
}

/// A document saved over a library that the run has open would take the file from under it: the save is refused
/// and the library keeps its file and classes, whether the document came from that file or was saved to it by name.
TEST_F(WorkingCopies, ASaveOverALibraryThatIsOpenIsRefusedAndTheLibraryKeepsItsFile) {
    LibraryFile inUse(client);
    ASSERT_EQ(inUse.open(path.native(), {}, {.shared = true}), DataFileError::None);
    TempLibraryFile document(client);
    ASSERT_EQ(document.openCopy(path), DataFileError::None);
    add(document, "Added");
    EXPECT_EQ(document.save(), DataFileError::FileInUse);
    TempLibraryFile untitled(client);
    ASSERT_EQ(untitled.createUntitled(1), DataFileError::None);
    EXPECT_EQ(untitled.saveTo(path), DataFileError::FileInUse);
    EXPECT_TRUE(inUse.findClass("Orders", {.includeAll = true}));
    // The open library is closed before the file is read, and the list without Added shows that
    // neither refused save wrote to it.
    ASSERT_EQ(inUse.close(), DataFileError::None);
    EXPECT_EQ(classesInFile(), std::vector<std::string>{"Orders"});

    // A refused save does not cost the document its changes: the same copy, still holding Added,
    // is saved once the file is free.
    ASSERT_EQ(document.save(), DataFileError::None);
    EXPECT_EQ(classesInFile(), (std::vector<std::string>{"Added", "Orders"}));
}

TEST_F(WorkingCopies, AKillDuringTheSaveLeavesTheFileWhole) {
    // The last kill waits for a finished save, which a busy machine may not reach within any of the delays.
    constexpr int kAfterTheFirstSave = -1;
    const fs::path firstSaved = folder / "saved";
    bool savedBeforeAKill = false;
    for (const int delayMs : {0, 5, 20, 60, 150, 300, kAfterTheFirstSave}) {
        // A marker left by the previous round would end the wait of the last round at once.
        fs::remove(firstSaved);
        // The child has its own server and saves in a loop until it is killed, so the kill can
        // fall at any stage of a save. Rounds share the library file, so Class0 may exist already;
        // that result is ignored and the save still runs.
        test::ForkedProcess saver([&] {
            DataFileServer childServer;
            TempLibraryFile copy(childServer.connect());
            if (copy.openCopy(path) != DataFileError::None) std::abort();
            for (int n = 0;; ++n) {
                ClassNumber number = 0;
                (void)copy.createClass("Class" + std::to_string(n), Kind::Menu, number);
                if (copy.save() != DataFileError::None) return 2;
                if (n == 0) test::writeFile(firstSaved, "");
            }
        });
        if (delayMs == kAfterTheFirstSave)
            ASSERT_TRUE(test::eventually([&] { return fs::exists(firstSaved); }));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        saver.kill();
        const std::vector<std::string> names = classesInFile();
        ASSERT_FALSE(names.empty()) << delayMs;
        EXPECT_NE(names.front(), "(not a library)") << delayMs;
        EXPECT_NE(std::ranges::find(names, "Orders"), names.end()) << delayMs;
        // Orders alone means that no save has finished yet; a second name proves that one has.
        // Without this flag the test could pass with kills that all came before the first save.
        savedBeforeAKill |= names.size() > 1;
    }
    EXPECT_TRUE(savedBeforeAKill);
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST_F(WorkingCopies, ALibraryOfAnSqlSessionOpensAndSavesBoundToIt) {
    {
        TempLibraryFile copy(client);
        ASSERT_EQ(copy.openCopy(path), DataFileError::None);
        EXPECT_FALSE(copy.isSqlMode());
        const Value before = copy.libraryProperty(1);
        ASSERT_EQ(copy.save(), DataFileError::None);
        EXPECT_EQ(copy.libraryProperty(1).toText().view(), before.toText().view())
            << "without a current data file the location stays";
        // Of the name given, "sales-and-" takes 10 bytes and "invoic" the other 6, so "es-session"
        // is cut off.
        copy.setSqlMode(true, "sales-and-invoices-session");
        EXPECT_EQ(copy.sqlSession(), "sales-and-invoic") << "the name keeps its first 16 bytes";
        ASSERT_EQ(copy.save(), DataFileError::None);
    }
    TempLibraryFile reopened(client);
    ASSERT_EQ(reopened.openCopy(path), DataFileError::None);
    EXPECT_TRUE(reopened.isSqlMode());
    EXPECT_EQ(reopened.sqlSession(), "sales-and-invoic");
    // For a library bound to a session, property 1 reads as a tab followed by the shortened
    // session name.
    EXPECT_EQ(reopened.libraryProperty(1).toText().view(), "\tsales-and-invoic");
    reopened.setSqlMode(false);
    ASSERT_EQ(reopened.revert(), DataFileError::None);
    EXPECT_TRUE(reopened.isSqlMode()) << "reverting reads the session again";
}

}  // namespace
}  // namespace pardo
