/*
 * Drives a library file through creation, changes and reopening: its class directory, its header,
 * the cache of loaded class data, and what happens on damage, on a full disk or with a second
 * user. Class data is changed in a cached row and reaches the file when the class is written, when
 * changed classes are saved or when the library closes. Tests therefore forget a class or reopen
 * the library before they check what was stored. A second server stands for another user, and a
 * forked child for another process.
 */
#include "runtime/library/file/LibraryFile.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/classes/ClassBlockEditor.h"
#include "runtime/library/classes/ClassData.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;
using Kind = LibraryClassKind;

// Each test starts with a library newly created at `path` and left open. The server is declared
// before the library, which uses a client of it and so must be destroyed first.
class Libraries : public DataFileTest {
protected:
    Libraries() { require(library.open(path.native(), {}, {.create = true})); }

    ClassNumber create(std::string_view name, Kind kind = Kind::Window) {
        ClassNumber number = 0;
        require(library.createClass(name, kind, number));
        return number;
    }

    // Gives 0 when nothing matches, a number that the classes here do not get.
    ClassNumber find(std::string_view name, ClassFilter filter = {}) {
        return library.findClass(name, filter).value_or(Library::ListedClass()).number;
    }

    // Tests call this with the library still open as well; changes made before are then expected
    // to be in the file.
    void reopen(const LibraryOpenOptions& options = {}) { require(library.open(path.native(), {}, options)); }

    // Changes the cached row and marks the class as changed. The file keeps its earlier content
    // until the class is written.
    void setContent(ClassNumber number, const std::string& content) {
        ClassDataUse(library, number).row().setCell(root_column::kItemBlock, Value::ofBinary(asBytes(content)));
    }

    std::string contentOf(ClassNumber number) {
        return std::string(asText(ClassDataUse(library, number).row().cellBytes(root_column::kItemBlock)));
    }

    // Asks the cache alone, so that the question does not itself load the class.
    bool isLoaded(ClassNumber number) { return classCache().find({&library, number}) != nullptr; }

    DataFileServer server;
    LibraryFile library{server.connect()};
};

// File classes get the numbers up to 99 first. Of 300 classes the even ones are file classes, so
// those from n = 2 to 198 use up these 99 numbers and the file classes from n = 200 on get higher
// ones, as the menus do.
TEST_F(Libraries, ThreeHundredClassesReadBackTheSameInAnotherProcess) {
    using Classes = std::map<ClassNumber, std::tuple<std::string, Kind, std::string>>;
    Classes expected;
    for (int n = 1; n <= 300; ++n) {
        std::string name = fmt::format("Class with a long name {}", n);
        const Kind kind = n % 2 == 0 ? Kind::File : Kind::Menu;
        const ClassNumber number = create(name, kind);
        EXPECT_EQ(number <= 99, kind == Kind::File && n <= 198) << n;
        // Contents grow from 7 to 2100 bytes, so the longer ones cannot fit into one block of 512.
        const std::string content(n * 7, static_cast<char>(n));
        setContent(number, content);
        // The new name is assigned within the call, so the model below records the renamed class.
        if (n % 3 == 0) require(library.renameClass(number, name = fmt::format("{} renamed", n)));
        expected[number] = {name, kind, content};
        // Saving now and then spreads the writes over several batches; the last 20 classes are
        // left for close().
        if (n % 40 == 0) require(library.saveChangedClasses());
    }
    // An entry leaves the model only if its deletion succeeded, so a failed one shows up in the
    // count. 59 classes go: 19 of the numbers 1 to 99 divide by 5, and 40 of the higher ones.
    std::erase_if(expected,
                  [&](const auto& entry) { return entry.first % 5 == 0 && library.deleteClass(entry.first) == None; });
    EXPECT_EQ(expected.size(), 241);
    // Closing writes what is still pending, and the child must find all of it in the file.
    require(library.close());

    // The child answers by its exit code: 1 when the classes differ from the model, 2 when a
    // look-up by name gives another number than the walk did.
    ForkedProcess reader([&] {
        reopen({.readOnly = true});
        Classes found;
        // The walk begins behind number 0 and goes on from the number found last, so it needs no
        // position kept in the library.
        for (auto next = library.nextClass(0, {}); next; next = library.nextClass(next->number, {})) {
            if (next->number % 8 == 0 && find(next->name) != next->number) return 2;
            found[next->number] = {std::string(next->name.view()), next->kind, contentOf(next->number)};
        }
        return found == expected ? 0 : 1;
    });
    EXPECT_EQ(reader.wait(), 0);

    reopen();
    uint32_t freeBlocks = 0;
    Library::Usage usage;
    EXPECT_EQ(library.checkAndRepair(freeBlocks), None);
    EXPECT_EQ(library.usage(usage), None);
    EXPECT_EQ(usage.used + usage.free, usage.size);
    // Usage counts blocks of 512 bytes while ensureSize() takes bytes. A single byte more than the
    // present size therefore adds a whole block: 10 blocks and 1 byte would make 11.
    EXPECT_EQ(library.ensureSize(int64_t{usage.size} * 512 + 1), None);
    EXPECT_EQ(file_size(path), (usage.size + 1) * 512);
}

// The failed open in the middle is followed by a reopen, since the header must be reached through
// an open library.
TEST_F(Libraries, OnlyLibrariesOpenAndNoneIsOverwritten) {
    EXPECT_TRUE(library.isSameFile(path.native(), {}));
    EXPECT_EQ(library.deleteClass(class_number::kHeader), Declined);
    EXPECT_EQ(library.open(path.native(), {}, {.create = true}), FileExists);
    reopen();
    {
        const ClassDataUse header(library, class_number::kHeader);
        // Flips the lowest bit of byte 156, as 4 * 167 is 668 and 668 % 512 is 156. One wrong bit
        // in the header is enough for the next open to refuse the file.
        header.row().cellValue(root_column::kHeaderBlock, true)->mutableBytes()[4 * 167 % 512] ^= 1;
    }
    EXPECT_EQ(library.open(path.native()), NotALibrary);
    writeFile(path, std::string(2000, 'x'));
    EXPECT_EQ(library.open(path.native()), NotALibrary);
    std::shared_ptr<RowValue> data;
    // After a refused open there is no file behind the library, and reading says so.
    EXPECT_EQ(library.readClassData(1, data), FileNotOpen);
}

TEST_F(Libraries, ADirectoryOfAnEarlierVersionIsBroughtUpToDate) {
    const ClassNumber number = create("Window");
    // The session below opens the file by itself, so the library has to let go of it first.
    require(library.close());
    {
        Session session(path);
        const uint32_t slot = findSlotByName(session.context, session.file(), "Class directory");
        const auto earlier = session.file().findClassByNumber(session.context, slot)->readDefinitions(session.context);
        // A directory without this field passes for one of an earlier version. Opening must add
        // the field again, which brings the count back to 12, and must keep the classes already
        // listed.
        earlier->deleteDefinition(class_field::kDataSize);
        require(changeDefinitions(session.context, session.file(), slot, {*earlier}));
    }
    reopen();
    EXPECT_EQ(find("Window"), number);
    require(library.close());
    Session session(path);
    const uint32_t slot = findSlotByName(session.context, session.file(), "Class directory");
    EXPECT_EQ(slotInfo(session.context, session.file(), {}, slot).value().fieldCount, 12);
}

// Two things are wrong at once: the header is damaged and the directory lacks a field. The header
// has to be checked before the directory is converted, or a refused file would have been changed
// all the same.
TEST_F(Libraries, ARefusedOpenLeavesTheFileAsItWasEvenWhereItsDirectoryIsOfAnEarlierVersion) {
    create("Window");
    {
        const ClassDataUse header(library, class_number::kHeader);
        header.row().cellValue(root_column::kHeaderBlock, true)->mutableBytes()[4 * 167 % 512] ^= 1;
    }
    // Closing writes the damaged header; the directory is then altered in the closed file.
    require(library.close());
    {
        Session session(path);
        const uint32_t slot = findSlotByName(session.context, session.file(), "Class directory");
        const auto earlier = session.file().findClassByNumber(session.context, slot)->readDefinitions(session.context);
        earlier->deleteDefinition(class_field::kDataSize);
        require(changeDefinitions(session.context, session.file(), slot, {*earlier}));
    }
    const std::string before = readFile(path);
    EXPECT_EQ(library.open(path.native()), NotALibrary);
    EXPECT_FALSE(library.isOpen());
    // Comparing inside EXPECT_TRUE prints the message on failure and not the two whole files.
    EXPECT_TRUE(readFile(path) == before) << "the directory was converted before the header was read";
}

TEST_F(Libraries, TheHeaderKeepsNamesNumbersPropertiesAndTheLock) {
    // Header names keep 15 characters, so the text is cut behind "that".
    require(library.setHeaderName(8, "a password that is too long"));
    require(library.setHeaderNumber(8, 0xBEEF));
    // Number 8 is accepted and number 9 is refused, while reading number 0 below gives 0.
    EXPECT_EQ(library.setHeaderNumber(9, 1), Declined);
    require(library.lockLibrary());
    require(library.setLibraryProperty(1, Value::ofText("Sales.df1"), false));
    require(library.setLibraryProperty(3, Value::ofInt(1980), false));
    reopen();
    EXPECT_EQ(library.headerName(8), "a password that");
    EXPECT_EQ(library.headerNumber(8), 0xBEEF);
    EXPECT_EQ(library.headerNumber(0), 0);
    // A column that the properties row cannot have leaves those that it has.
    for (const int column : {-1, INT16_MAX + 1}) {
        EXPECT_EQ(library.setLibraryProperty(column, Value::ofInt(1), true), Declined) << column;
        EXPECT_EQ(library.libraryProperty(column).toText(), "") << column;
    }
    EXPECT_TRUE(library.isLibraryLocked());
    EXPECT_EQ(library.libraryProperty(1).toText(), "Sales.df1");
    EXPECT_EQ(library.libraryProperty(3).getInt(), 1980);
    // The name must not stand in the file as readable text.
    EXPECT_EQ(readFile(path).find("a password"), std::string::npos);
}

// Setting a property must not write back a header read earlier, or the name that the other user
// stored in between would be lost.
TEST_F(Libraries, APropertyDoesNotUndoWhatAnotherUserPutIntoTheHeader) {
    reopen({.shared = true});
    DataFileServer otherServer;
    LibraryFile other(otherServer.connect());
    require(other.open(path.native(), {}, {.shared = true}));
    // Reading the name makes the library look at the header before the other user changes it; the
    // order of these steps is what the test is about.
    EXPECT_EQ(library.headerName(1), "");
    require(other.setHeaderName(1, "secret"));
    require(library.setLibraryProperty(1, Value::ofInt(7), true));
    reopen({.shared = true});
    EXPECT_EQ(library.headerName(1), "secret");
}

// Deleting a file class or repairing the library needs it to oneself, while a window may go at any
// time. The deletion by one user shows at once to the other.
TEST_F(Libraries, AFileClassGoesOnlyWhileNoOtherUserHasTheLibrary) {
    const ClassNumber file = create("Customers", Kind::File);
    const ClassNumber window = create("Orders");
    reopen({.shared = true});
    DataFileServer otherServer;
    LibraryFile other(otherServer.connect());
    require(other.open(path.native(), {}, {.shared = true}));
    uint32_t freeBlocks = 0;
    EXPECT_EQ(other.deleteClass(file), LibraryInUse);
    EXPECT_EQ(other.checkAndRepair(freeBlocks), LibraryInUse);
    EXPECT_TRUE(library.classExists(file));
    require(other.deleteClass(window));
    EXPECT_FALSE(library.classExists(window));
    require(library.close());
    // The same call that was refused above succeeds once the first user has closed the library.
    require(other.deleteClass(file));
    EXPECT_FALSE(other.classExists(file));
}

TEST_F(Libraries, DamagedClassDataIsRefusedAndLeftAsItIs) {
    const ClassNumber number = create("Window");
    setContent(number, std::string(100, 'b'));
    require(library.saveChangedClasses());
    // Taken from the directory after the save, so it is the packed form as stored and can be cut
    // at chosen places.
    const std::string whole(asText(library.directoryField(number, class_field::kData).bytes()));
    // Cut within the item block, behind it, and within the header of the row.
    for (const std::string& damaged : {std::string(40, '\xFF'), whole.substr(0, whole.size() - 1),
                                       whole.substr(0, whole.size() - 2), whole.substr(0, 60), whole.substr(0, 1)}) {
        // Without forgetting the class, its use below could be served from the cache and the
        // damaged bytes would not be read.
        library.forgetClass(number);
        require(library.setDirectoryField(number, class_field::kData, Value::ofBinary(asBytes(damaged))));
        EXPECT_EQ(ClassDataUse(library, number).error(), LibraryDamaged) << damaged.size();
        // The failed load must not replace or empty the stored bytes.
        EXPECT_EQ(asText(library.directoryField(number, class_field::kData).bytes()), damaged);
    }
}

// Two copies of one class are in use at once, the forgotten one and the one loaded after it.
// Ending the use of the old copy must not count against the new one, or the purge would throw out
// a class still in use.
TEST_F(Libraries, AClassInUseSurvivesTheReleaseOfAForgottenCopy) {
    const ClassNumber number = create("Window");
    // The optional lets this use end before that of the later copy, against the order of
    // declaration.
    std::optional<ClassDataUse> earlier(std::in_place, library, number);
    forgetClassInUse({&library, number});
    const ClassDataUse current(library, number);
    earlier.reset();
    classCache().purgeCache();
    EXPECT_TRUE(isLoaded(number));
}

TEST_F(Libraries, NamesAndFlagsDecideWhatIsFound) {
    const ClassNumber file = create("Customers", Kind::File);
    const ClassNumber window = create("Orders");
    const ClassNumber table = create("#LIBVARS", Kind::SystemTable);
    // File classes number from 1 and the other kinds here from 257.
    EXPECT_EQ(std::pair(file, window), std::pair(1, 257));
    EXPECT_EQ(find("CUSTOMERS"), file);
    // Only the file class is found in another case; window names must match exactly, and the
    // setting below makes file names do so too.
    EXPECT_EQ(find("ORDERS"), 0);
    EXPECT_EQ(library.findClassOfKind(0, Kind::Window, {}).value().number, window);
    library.settings().caseSensitiveFileNames = true;
    EXPECT_EQ(find("CUSTOMERS"), 0);

    const ClassDataUse loaded(library, table);
    require(library.setClassFlags(table, class_flag::kHidden));
    require(library.setClassFlags(table, 0));
    // The flags are cleared in the directory and in the class data alike, yet the table stays out
    // of an ordinary search.
    loaded.row().setCellInt(root_column::kFlags, 0);
    require(library.writeClassData(table, std::nullopt));
    EXPECT_EQ(find("#LIBVARS"), 0);
    EXPECT_EQ(library.checkSystemTable("#LIBVARS"), PreparedMessage);

    // Writes the stored flag directly, past setClassFlags(), and classFlags() then answers with
    // kHidden.
    require(library.setDirectoryField(window, class_field::kFlags, Value::ofInt(class_flag::kAlwaysListed)));
    EXPECT_EQ(library.classFlags(window), class_flag::kHidden);
    EXPECT_EQ(find("Orders", {.includeAll = true}), window);
    EXPECT_EQ(library.renameClass(999, "Nobody"), Declined);
    // The directory has fields 1 to 12, so these lie just outside it or below zero: reading gives
    // an empty value and writing is declined.
    for (const int field : {-1, 0, 13}) {
        EXPECT_EQ(library.directoryField(window, field).toText(), "") << field;
        EXPECT_EQ(library.setDirectoryField(window, field, Value::ofInt(1)), Declined) << field;
    }
}

// The change counter tells holders of item places that items may have moved. Look-ups must leave
// it alone, and a rename must raise it.
TEST_F(Libraries, ReadingTheDirectoryMovesNoItemButChangingItDoes) {
    const ClassNumber window = create("Orders");
    const uint64_t before = item_places::changeCount();
    EXPECT_EQ(library.classKind(window), Kind::Window);
    EXPECT_EQ(find("Orders", {.includeAll = true}), window);
    EXPECT_EQ(library.nextClass(0, {.includeAll = true}).value().number, window);
    EXPECT_EQ(item_places::changeCount(), before);
    require(library.renameClass(window, "Bills"));
    EXPECT_GT(item_places::changeCount(), before);
}

/// Notes what the library tells the user of failures that no caller hears of.
class NotedAlerts : public DataFileHost {
public:
    // The text is copied into a string because the view need not outlive the call.
    void alert(std::string_view message) override { texts.emplace_back(message); }
    std::vector<std::string> texts;
};

/// Every look-up of a library whose file another program has overwritten fails; the user is told of it once.
TEST_F(Libraries, ALibraryOverwrittenWhileOpenIsNamedOnceForAllTheLookUpsThatMeetIt) {
    create("Orders");
    require(library.close());
    reopen();
    NotedAlerts alerts;
    // Installed after the reopening, so the list holds just what the look-ups below report.
    const Service<DataFileHost>::Scope installed(alerts);
    {
        // Opening for both reading and writing does not truncate, so the file keeps its size and
        // is overwritten beneath the open library.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::string noise(file_size(path), '\x5A');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    // Each look-up answers as if nothing were found; the failure itself reaches the user through
    // the alert, and just once for the four of them.
    EXPECT_EQ(find("Orders"), 0);
    EXPECT_EQ(find("Customers"), 0);
    EXPECT_FALSE(library.nextClass(0, {}));
    EXPECT_FALSE(library.findClassOfKind(0, Kind::Window, {}));
    EXPECT_THAT(alerts.texts, ::testing::ElementsAre("The library is damaged."));
}

TEST_F(Libraries, TheCacheEvictsTheLeastRecentlyUsedAndNothingInUse) {
    std::vector<ClassNumber> numbers;
    while (numbers.size() < 100) numbers.push_back(create(fmt::format("C{}", numbers.size())));
    // Fills the cache in order, so that class 0 is the one used longest ago until it is read
    // again.
    for (size_t n = 0; n < ClassCache::kCapacity; ++n) contentOf(numbers[n]);
    contentOf(numbers[0]);
    setContent(numbers[1], "changed");
    // This class needs a place. Classes 0 and 1 have been used since the filling, which leaves
    // class 2 as the oldest.
    contentOf(numbers[50]);
    EXPECT_TRUE(isLoaded(numbers[0]) && isLoaded(numbers[1]));
    EXPECT_FALSE(isLoaded(numbers[2]));

    std::shared_ptr<RowValue> data;
    // These reads are not released, so all hundred classes stay in use, beyond what the cache
    // would otherwise hold.
    for (const ClassNumber number : numbers) require(library.readClassData(number, data));
    library.forgetClass(numbers.back());
    // The shared pointer keeps the data alive although the cache has forgotten the class.
    EXPECT_EQ(kindOfClassData(*data), Kind::Window);
    classCache().purgeCache();
    ListValue report;
    classCache().cacheReport(report);
    // The purge removes nothing in use, so the hundred less the forgotten one remain.
    EXPECT_EQ(report.rowCount(), 99);
    EXPECT_EQ(report.copyOfCell(2, 2).toText(), "*LA");
}

// A failed write must not clear the mark of the change, or the user's work would be dropped
// without a word. Closing reports the same failure again.
TEST_F(Libraries, AClassThatCannotBeWrittenStaysChanged) {
    const ClassNumber number = create("Window");
    reopen({.readOnly = true});
    setContent(number, "precious");
    EXPECT_EQ(library.saveChangedClasses(), ReadOnly);
    EXPECT_TRUE(library.isClassDataChanged(number));
    EXPECT_EQ(library.close(), ReadOnly);
}

// The limit is set in a child, so the test process itself can go on writing. The child checks that
// the new content survives in memory, the parent that the file still holds the old one.
TEST_F(Libraries, AFullDiskLeavesTheClassChangedAndTheFileAsItWas) {
    const ClassNumber number = create("Window");
    setContent(number, "stored");
    require(library.close());
    ForkedProcess limited([&] {
        reopen();
        setContent(number, std::string(200000, 'x'));
        // Leaves room for one more block, which is less than the 200000 bytes need, so the write
        // fails part of the way through.
        const rlimit limit{file_size(path) + kBlockSize, file_size(path) + kBlockSize};
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write fail with an error that the library can report.
        std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool kept = library.writeClassData(number, std::nullopt) == LibraryFull &&
                          library.isClassDataChanged(number) && contentOf(number).size() == 200000;
        return kept && library.close() == LibraryFull ? 0 : 1;
    });
    EXPECT_EQ(limited.wait(), 0);
    reopen();
    EXPECT_EQ(contentOf(number), "stored");
    uint32_t freeBlocks = 0;
    // The broken write must not leave the block structure damaged either.
    EXPECT_EQ(library.checkAndRepair(freeBlocks), None);
}

TEST_F(Libraries, OwnersStoreTheirChangesAndTheLastOneWritesTheClass) {
    struct Editor : ClassOwner {
        // Counts the requests and stores nothing, as the content is already in the class data.
        void storePendingChanges(Library& /*library*/, ClassNumber /*number*/) override { ++asked; }
        int asked = 0;
    } editor;
    const ClassNumber number = create("Window");
    require(library.setClassOwner(number, OwnerRole::Second, &editor));
    setContent(number, "first");
    require(library.saveChangedClasses());
    // Saving asks the owner first, so that changes it still holds can go into the same write.
    EXPECT_EQ(editor.asked, 1);
    setContent(number, "second");
    require(library.notifyClassOwners(&editor));
    // Once notified, the owner is no longer registered. It was the last one, so the class has been
    // written without a separate save.
    EXPECT_EQ(library.classOwner(number, OwnerRole::Second), nullptr);
    // Drops the copy in memory, so that the next line shows what the file holds.
    library.forgetClass(number);
    EXPECT_EQ(contentOf(number), "second");
}

TEST_F(Libraries, ABlockReplacesTheClassDataAndTheFileCopiesWhole) {
    const ClassNumber number = create("Window");
    const auto earlier = newClassData(Kind::Window);
    earlier->setCell(root_column::kItemBlock, Value::ofBinary(asBytes(std::string_view("earlier"))));
    // The row is saved before it is packed, so that the cell set above is part of the block.
    earlier->saveRow();
    setContent(number, "later");
    // The block takes the place of the pending "later" and counts as a change itself, so it still
    // has to be written.
    library.setClassDataFromBlock(number, earlier->packedData());
    EXPECT_TRUE(library.isClassDataChanged(number));
    require(library.writeClassData(number, std::nullopt));
    library.forgetClass(number);
    EXPECT_EQ(contentOf(number), "earlier");
    setContent(number, "dropped");
    // Taking the mark away before forgetting the class discards the change, and the stored content
    // comes back.
    library.markClassDataChanged(number, false);
    library.forgetClass(number);
    EXPECT_EQ(contentOf(number), "earlier");

    FileObject copy;
    require(copy.create((folder / "Copy.df1").native(), {}, OpenMode::Exclusive));
    require(library.copyFileTo(copy));
    // Lets go of the copy before its bytes are read. Closing the library must then add nothing, as
    // both files have to be equal.
    copy = {};
    require(library.close());
    EXPECT_TRUE(readFile(folder / "Copy.df1") == readFile(path));
}

TEST_F(Libraries, TemporaryClassesLiveOnlyInMemory) {
    const auto data = newClassData(Kind::Report);
    data->setCell(root_column::kItemBlock, Value::ofBinary(asBytes(std::string_view("query"))));
    data->saveRow();
    const ClassNumber first = library.newTemporaryClass(data->packedData());
    // Temporary classes number from a range of their own and count up, and their kind comes from
    // the packed data.
    EXPECT_EQ(first, 0x0FF00000);
    EXPECT_EQ(library.newTemporaryClass(data->packedData()), first + 1);
    EXPECT_EQ(library.classKind(first), Kind::Report);
    EXPECT_EQ(library.className(first), "Temporary class");
    // Unused and unchanged, it stays all the same: nothing could load it again.
    library.releaseClassData(first);
    // Loads one class more than the cache holds, which would push out an ordinary class that is
    // unused and unchanged.
    for (int n = 0; n <= int{ClassCache::kCapacity}; ++n) contentOf(create(fmt::format("C{}", n)));
    classCache().purgeCache();
    ASSERT_TRUE(isLoaded(first));
    EXPECT_EQ(contentOf(first), "query");
    setContent(first, "never written");
    // The pending change of a temporary class is neither written nor reported as a failure;
    // closing simply lets the class go.
    EXPECT_EQ(library.close(), None);
    EXPECT_FALSE(isLoaded(first));
}

TEST_F(Libraries, SystemTablesAreStoredBigEndianAndOldVersionsAreUpgraded) {
    const ClassNumber number = create("#TABLE", Kind::SystemTable);
    {
        ClassBlockEditor editor(library, number, 6);
        // Setting item 2 in an empty block makes item 1 as well, hence the count of 2 after the
        // reopening.
        require(editor.setItem(2, asBytes(std::string_view("ab"))));
        editor.block().data()[0] = 0x40;
        // Gives the stored table an older version number, which the next load raises to 3 and
        // writes back.
        ClassDataUse(library, number).row().setCellInt(root_column::kVersion, 2);
        require(editor.commit());
    }
    reopen();
    EXPECT_EQ(ClassBlockEditor(library, number, 6).itemCount(), 2);
    // Unpacks the directory's bytes directly, since the row in the cache would not show the byte
    // order in the file.
    const auto stored = classDataFromBlock(library.directoryField(number, class_field::kData).bytes());
    // The number at offset 8 is the length of the items, 2 of 6 bytes each. Stored the other way
    // round, it would read as 0x0C000000 and not as 12.
    EXPECT_EQ(loadBig<uint32_t>(stored->cellBytes(root_column::kItemBlock), 8), 12);
    EXPECT_EQ(stored->getCellInt(root_column::kVersion), 3);
}

}  // namespace
}  // namespace pardo
