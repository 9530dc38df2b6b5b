/*
 * Tests creating, renaming, duplicating, deleting, designing and listing the classes of a library,
 * through doClassOperation with an operation code or runClassCommand with a command number and a
 * text parameter. Operations reach windows, menus and design mode through a ClassOperationHost
 * found as a service; the recording host here answers from fields that a test sets and logs calls
 * as strings. The fixtures therefore install the host before a test runs an operation, and open a
 * new library in the constructor. A second fixture adds a current data file, so that renames can
 * be checked in the stored records, read back through a separate server and client.
 */
#include "runtime/library/views/ClassOperations.h"

#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryErrors.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/Session.h"

namespace pardo {
namespace {

namespace op = class_operation;
namespace err = class_operation_error;
using Kind = LibraryClassKind;

/// Plays the windows, menus and design mode, and keeps what the operations asked of them.
class RecordingOperations : public ClassOperationHost {
public:
    // The number alone is compared, not the library, so one class at a time can have open windows
    // here.
    bool hasOpenWindows(const ClassRef& ref) override { return ref.number == openWindowsOf; }
    // Clearing the field makes a later hasOpenWindows answer no for that class, as it would once
    // real windows are gone.
    void closeAllWindows(const ClassRef& ref) override {
        log.push_back("close " + std::to_string(ref.number));
        openWindowsOf = 0;
    }
    void closeInstances(const ClassRef& ref) override { log.push_back("close instances " + named(ref)); }
    void closeDesignWindows(const ClassRef& ref) override { log.push_back("close design " + named(ref)); }
    // The position is left out of the log. Class 7 opened with code 600 is logged as "open 7 600",
    // the form that the design test compares with.
    void postOpenClass(const ClassRef& ref, int code, int /*position*/) override {
        log.push_back("open " + std::to_string(ref.number) + " " + std::to_string(code));
    }
    bool isMenuInstalled(const ClassRef& ref) override { return ref.number == installedMenu; }
    void installMenu(const ClassRef& ref) override { installedMenu = ref.number; }
    // The installed menu is forgotten whichever reference is passed and whatever the flag says;
    // the two show up in the log text alone.
    void removeInstalledMenu(const ClassRef& ref, bool all) override {
        log.push_back("remove menu " + named(ref) + (all ? " all" : ""));
        installedMenu = 0;
    }
    ClassRef currentFileClass() override { return search; }
    void setCurrentFileClass(const ClassRef& ref) override { search = ref; }
    bool designPermitted(const Library& /*library*/) override { return design; }
    // Without a matching instance the output is left untouched. The bytes are copied, so one
    // prepared instance serves several commands in a row.
    bool captureOpenInstance(const ClassRef& ref, std::vector<uint8_t>& packed) override {
        if (!instance || ref.number != instanceOf) return false;
        packed = *instance;
        return true;
    }
    void notifyWindows(int notice, const ClassRef& ref) override {
        log.push_back("notice " + std::to_string(notice) + " " + std::to_string(ref.number));
    }
    int16_t printClassListing(const ClassRef& ref) override {
        log.push_back("listing " + std::to_string(ref.number));
        return 0;
    }
    void showMessage(int16_t number, std::string_view text) override {
        log.push_back("message " + std::to_string(number) + " " + std::string(text));
    }

    /// The class's number, or "every" for a reference without a library.
    static std::string named(const ClassRef& ref) { return ref.library ? std::to_string(ref.number) : "every"; }

    // Entries are in call order and pile up over a test. Tests that compare the whole log, or its
    // size, clear it first if earlier steps may have written to it.
    std::vector<std::string> log;
    ClassNumber openWindowsOf = 0;
    ClassNumber installedMenu = 0;
    // Works as the current search class: a null library in it means that there is none.
    ClassRef search;
    bool design = false;
    /// The class data that the open instance of the class shows.
    ClassNumber instanceOf = 0;
    // Packed class data in the form that packClassData produces; without a value no instance
    // counts as open.
    std::optional<std::vector<uint8_t>> instance;
};

/// A library whose descriptions can be kept from reaching the disk, the library preparing its message for that.
class RefusingLibrary final : public LibraryFile {
public:
    using LibraryFile::LibraryFile;
    DataFileError setClassDescription(ClassNumber number, std::string_view description) override {
        constexpr TextId kDidNotGrow{13013};
        // The refusing branch does not call the base class, so the description stays as it was.
        // "4096" is the text put into the message, which the message test finds again as "its 4096
        // bytes".
        return refuses ? prepareMessage(kDidNotGrow, "4096") : LibraryFile::setClassDescription(number, description);
    }
    bool refuses = false;
};

// Gives a test an empty library with its own server and client, so file classes registered by one
// test are not seen by the next.
class ClassOperations : public test::DataFileTest {
protected:
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    // The body runs after the members below exist, so the library already has its client.
    ClassOperations() { EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None); }

    // The reference is passed on by reference because creating and duplicating write the new
    // class's number into it. A missing name differs from an empty one: creating with "" is
    // answered with kNoName.
    int16_t run(ClassRef& ref, int code, std::optional<std::string> name = std::nullopt) {
        return doClassOperation(ref, code, name);
    }
    // The code for creating is the base plus the kind's value, which is why some tests write
    // kCreateBase + 1 for a file class directly. The number starts at 0 and stays 0 if creating
    // fails.
    ClassRef create(Kind kind, const std::string& name) {
        ClassRef ref{&library, 0};
        EXPECT_EQ(run(ref, op::kCreateBase + static_cast<int>(kind), name), 0) << name;
        return ref;
    }
    // Asking for all classes keeps a filter of the lookup from making an existing class look
    // deleted.
    bool exists(std::string_view name) { return library.findClass(name, {.includeAll = true}).has_value(); }

    // The order of these members matters: they are destroyed from last to first, so the library
    // goes while its client and server still exist, and the host outlives the scope that installed
    // it.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    RecordingOperations host;
    // doClassOperation takes no host as an argument; this scope is what lets it find the recording
    // one.
    Service<ClassOperationHost>::Scope installed{host};
    RefusingLibrary library{client};
};

// File-class names follow stricter rules than those of other kinds: the blank becomes "_", a
// leading "_" is accepted, but a leading digit or a hyphen is refused. A window may be called "1
// window".
TEST_F(ClassOperations, CreatingChecksNamesAndFileClassNames) {
    EXPECT_NE(create(Kind::File, "my class").number, 0U);
    EXPECT_TRUE(exists("my_class"));
    EXPECT_NE(client.findClassByName("my_class"), nullptr);
    EXPECT_NE(create(Kind::File, "_first").number, 0U);
    EXPECT_NE(create(Kind::Window, "1 window").number, 0U);

    ClassRef ref{&library, 0};
    EXPECT_EQ(run(ref, op::kCreateBase + 1, "1file"), err::kBadFileClassName);
    EXPECT_EQ(run(ref, op::kCreateBase + 1, "a-b"), err::kBadFileClassName);
    // The code is for another kind than the existing file class, so names must be unique across
    // kinds and not just within one.
    EXPECT_EQ(run(ref, op::kCreateBase + 2, "my_class"), err::kNameExists);
    EXPECT_EQ(run(ref, op::kCreateBase + 2, ""), err::kNoName);
    // One reference served all four refused attempts; a refusal must not leave a number in it.
    EXPECT_EQ(ref.number, 0U);
}

TEST_F(ClassOperations, RenamingDescribingAndDuplicating) {
    ClassRef orders = create(Kind::Window, "Orders");
    create(Kind::Window, "Other");
    // Renaming onto another class's name has its own error, kNameTaken, whereas creating and
    // duplicating answer kNameExists.
    EXPECT_EQ(run(orders, op::kRename, "Other"), err::kNameTaken);
    EXPECT_EQ(run(orders, op::kRename, "Sales"), 0);
    EXPECT_TRUE(exists("Sales"));
    EXPECT_EQ(run(orders, op::kRenameWithReferences, "Again"), ClassOperationHost::kNotAvailable);

    ClassRef file = create(Kind::File, "Stock");
    EXPECT_EQ(run(file, op::kRename, "Stores"), 0);
    // Renaming a file class must also rename it at the data client, not just in the library.
    EXPECT_NE(client.findClassByName("Stores"), nullptr);

    // The copy starts out naming the original, and a successful duplication redirects it to the
    // new class. After the refused attempt it must still name the original, or the second attempt
    // would have the wrong source.
    ClassRef copy = file;
    EXPECT_EQ(run(copy, op::kDuplicate, "Stores"), err::kNameExists);
    EXPECT_EQ(run(copy, op::kDuplicate, "Stores2"), 0);
    EXPECT_NE(copy.number, file.number);
    EXPECT_EQ(library.classDescription(copy.number).view(), "Copy of Stores");
    EXPECT_NE(library.fileClassRecord(copy.number), library.fileClassRecord(file.number))
        << "the copy's records are its own";
    // This has to be established first: a null result would also differ from the original's class
    // and let the next check pass for the wrong reason.
    ASSERT_NE(client.findClassByName("Stores2"), nullptr);
    EXPECT_NE(client.findClassByName("Stores2"), client.findClassByName("Stores"));
    EXPECT_EQ(run(copy, op::kDescribe, "Second store"), 0);
    EXPECT_EQ(library.classDescription(copy.number).view(), "Second store");

    ClassRef missing{&library, 9999};
    EXPECT_EQ(run(missing, op::kRename, "x"), err::kNoClass);
    // The host does not permit design here, yet the answer is kNoClass, so the class is looked up
    // before permission is considered.
    EXPECT_EQ(run(missing, op::kDesign), err::kNoClass);
}

/// The application's current data file, which file classes are bound to as they are registered.
class CurrentDataFile : public ApplicationLayer {
public:
    DataFileHandle* currentDataFile() override { return handle; }
    // Null until FileClassRenames::openData has it filled. Since classes are bound as they are
    // registered, the data file has to be opened before the file class is created.
    DataFileHandle* handle = nullptr;
};

/// The ids of the records of a class of the data file, as another process finds them; empty without the class.
std::vector<int32_t> storedIds(const std::filesystem::path& path, std::string_view className) {
    // A server and client of its own keep the fixture's in-memory state out of the answer: what is
    // found here has to come from the file.
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = client.createContext();
    DataFileHandle* handle = nullptr;
    // Shared, because the fixture still has the same file open when this is called.
    test::require(client.openDataFile(handle, path.native(), {}, {.shared = true, .readOnly = true}));
    // Case is ignored, so after a rename from "Clients" to "clients" either spelling would find
    // the class. The result shows that the records are still reachable, not how the name is
    // spelled.
    FileClass* fileClass = handle->dataFile().findClassByName(context, className, NameCase::Ignore);
    // A class without records gives the same empty result as a missing class, so callers that
    // expect an empty result cannot tell the two apart.
    if (!fileClass) return {};
    const auto buffer = RecordBuffer::forFileClass(context, *fileClass);
    FileIndex& index = *fileClass->indexOnColumn(test::kId);
    std::vector<int32_t> ids;
    // First positions on the lowest id, and Next goes on from the record in the buffer. Any result
    // but None ends the loop: with three customers the fourth search finds nothing and the ids are
    // 1, 2, 3.
    for (auto found = index.find(context, FindOperation::First, *buffer); found == DataFileError::None;
         found = index.find(context, FindOperation::Next, *buffer))
        ids.push_back(buffer->getCellInt(test::kId));
    return ids;
}

/// A library on the runtime's data client, and a data file of three customers that is the current one.
class FileClassRenames : public test::DataFileTest {
protected:
    FileClassRenames() {
        // The session is a temporary that ends with this statement, so it is gone before a test
        // opens the same data file.
        test::Session(dataPath).fill(3);
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
    }
    // Runs before the members are destroyed, so the library is closed and the record contexts are
    // stopped while the services are still installed. The result of closing is ignored because a
    // test may have closed the library already.
    ~FileClassRenames() override {
        (void)library.close();
        stopRecordContexts();
    }

    void openData(OpenOptions options) {
        // Forced for every test, as storedIds opens the file a second time while this handle is in
        // use.
        options.shared = true;
        // A failed ASSERT leaves this helper but not the test that called it; the test would go on
        // with a null handle.
        ASSERT_EQ(dataClient().openDataFile(application.handle, dataPath.native(), {}, options), DataFileError::None);
    }
    int16_t rename(ClassRef& ref, const std::string& name) { return doClassOperation(ref, op::kRename, name); }
    ClassRef create(const std::string& name) {
        ClassRef ref{&library, 0};
        EXPECT_EQ(doClassOperation(ref, op::kCreateBase + static_cast<int>(Kind::File), name), 0) << name;
        return ref;
    }
    bool exists(std::string_view name) { return library.findClass(name, {.includeAll = true}).has_value(); }

    // Declared ahead of the members that call dataClient(), so the record contexts are started
    // before their initializers run.
    struct Started {
        Started() { startRecordContexts(); }
    } started;
    const std::filesystem::path dataPath = folder / "Stock.df1";
    // The ids that fill(3) stores, in index order.
    const std::vector<int32_t> customers{1, 2, 3};
    MethodEngineServices services{dataClient()};
    RecordingOperations host;
    Service<ClassOperationHost>::Scope installed{host};
    CurrentDataFile application;
    Service<ApplicationLayer>::Scope current{application};
    LibraryFile library{dataClient()};
};

// The data file already has a class Customers with records, and the library's new class of that
// name is bound to it. Renaming the library class must take the stored records along, so they are
// found under the new name and no longer under the old.
TEST_F(FileClassRenames, TheRecordsOfTheDataFileFollowTheNewName) {
    openData({});
    ClassRef renamed = create("Customers");
    ASSERT_EQ(rename(renamed, "Clients"), 0);
    EXPECT_EQ(storedIds(dataPath, "Clients"), customers);
    EXPECT_TRUE(storedIds(dataPath, "Customers").empty());
    // A change of case alone must not be refused as a clash of the class with itself.
    ASSERT_EQ(rename(renamed, "clients"), 0);
    EXPECT_EQ(storedIds(dataPath, "clients"), customers);

    ClassRef other = create("Other");
    EXPECT_EQ(rename(other, "Elsewhere"), 0);  // no slot of its own: the data file is left alone
    EXPECT_EQ(storedIds(dataPath, "clients"), customers);

    // Closing and opening again with another object shows that the new name reached the disk, and
    // that the class kept its number through two renames.
    ASSERT_EQ(library.close(), DataFileError::None);
    LibraryFile reopened{dataClient()};
    ASSERT_EQ(reopened.open(path.native(), {}, {}), DataFileError::None);
    const auto found = reopened.findClass("clients", {.includeAll = true});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->number, renamed.number);
}

// The data file is opened read-only, so it cannot take the new name. Its error becomes the result
// of the operation, and the library must not be left with a name that the data file does not
// share.
TEST_F(FileClassRenames, ARenameThatTheDataFileRefusesLeavesTheClassAsItWas) {
    openData({.readOnly = true});
    ClassRef refused = create("Customers");
    EXPECT_EQ(rename(refused, "Clients"), static_cast<int16_t>(DataFileError::ReadOnly));
    EXPECT_TRUE(exists("Customers"));
    EXPECT_FALSE(exists("Clients"));
    EXPECT_EQ(storedIds(dataPath, "Customers"), customers);
}

TEST_F(ClassOperations, DeletingRespectsWindowsMenusAndFileClasses) {
    ClassRef file = create(Kind::File, "Stock");
    // Plain deletion is refused for a file class even though no window is open; the closing
    // variant is required.
    EXPECT_EQ(run(file, op::kDelete), err::kFileClassNeedsClosing);
    EXPECT_EQ(run(file, op::kDeleteClosingWindows), 0);
    EXPECT_FALSE(exists("Stock"));
    // The class must also be gone from the data client, or its name would still resolve there.
    EXPECT_EQ(client.findClassByName("Stock"), nullptr);

    ClassRef window = create(Kind::Window, "Orders");
    // Set by hand, since the recording host opens no windows itself. The first deletion is then
    // refused, and the second closes the windows before it deletes.
    host.openWindowsOf = window.number;
    EXPECT_EQ(run(window, op::kDelete), err::kWindowOpen);
    EXPECT_EQ(run(window, op::kDeleteClosingWindows), 0);
    EXPECT_EQ(host.log.back(), "close " + std::to_string(window.number));

    ClassRef menu = create(Kind::Menu, "Main");
    EXPECT_EQ(run(menu, op::kInstallMenu), 0);
    // An installed menu blocks plain deletion just as an open window does, and the check on the
    // next line shows that the refusal came before any change. The closing variant takes the menu
    // down first.
    EXPECT_EQ(run(menu, op::kDelete), err::kMenuInstalled);
    EXPECT_TRUE(exists("Main"));
    EXPECT_EQ(run(menu, op::kDeleteClosingWindows), 0);
    EXPECT_EQ(host.installedMenu, 0U);
    EXPECT_FALSE(exists("Main"));

    ClassRef search = create(Kind::RowTable, "Finder");
    EXPECT_EQ(run(search, op::kMakeSearchClass), 0);
    // Being the search class does not block deletion. The host's reference has to be cleared with
    // it, as it would otherwise name a class that no longer exists.
    EXPECT_EQ(run(search, op::kDelete), 0);
    EXPECT_EQ(host.search.library, nullptr);
}

// The operations on every class, or on the application's state alone, need neither a class nor a library.
TEST_F(ClassOperations, OperationsOnEveryClassNeedNoLibrary) {
    const std::pair<int, std::string> cases[] = {
        {op::kCloseAllInstances, "close instances every"},
        {op::kCloseAllDesign, "close design every"},
        {op::kRemoveLastMenu, "remove menu every"},
        {op::kRemoveAllMenus, "remove menu every all"},
    };
    for (const auto& [code, effect] : cases) {
        ClassRef none{};
        EXPECT_EQ(run(none, code), 0) << code;
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was logged.
        ASSERT_FALSE(host.log.empty()) << code;
        EXPECT_EQ(host.log.back(), effect) << code;
    }
    host.search = create(Kind::RowTable, "Finder");
    ClassRef none{};
    EXPECT_EQ(run(none, op::kClearSearchClass), 0);
    EXPECT_EQ(host.search.library, nullptr);
    // Operations on one class still need a library: without it they answer kNoClass, and so does
    // creating.
    EXPECT_EQ(run(none, op::kDelete), err::kNoClass);
    EXPECT_EQ(run(none, op::kCreateBase + 2, "Orders"), err::kNoClass);

    host.log.clear();
    // The command is given a library, but the entry reads "every", so the reference that reaches
    // the host has none.
    const ClassCommandResult closed = runClassCommand(387, "", false, {&library, 0}, {.library = &library});
    EXPECT_EQ(closed.error, 0);
    EXPECT_TRUE(closed.flag);
    EXPECT_EQ(host.log, std::vector<std::string>{"close design every"});
}

// 101 means that the message was shown: the one that the library prepared is shown by the operation, and a message
// of the operation's own leaves no prepared one behind.
TEST_F(ClassOperations, AMessageThatTheLibraryPreparedIsShownByTheOperation) {
    ClassRef orders = create(Kind::Window, "Orders");
    // Describing now fails inside the library, which has prepared its message by then. The
    // operation shows it through the host and returns kShown instead of the library's error.
    library.refuses = true;
    EXPECT_EQ(run(orders, op::kDescribe, "Sales"), err::kShown);
    EXPECT_EQ(host.log,
              std::vector<std::string>{"message 13013 The library could not be made larger than its 4096 bytes."});
    library.refuses = false;
    (void)prepareMessage(TextId{13013}, "1");
    // Hiding the class makes the duplication below fail with the operation's own message, while
    // the one prepared just above is still pending. One logged message and an empty prepared text
    // show that the pending one was dropped, neither shown nor left for a later operation.
    ASSERT_EQ(library.setClassFlags(orders.number, class_flag::kHidden), DataFileError::None);
    host.log.clear();
    EXPECT_EQ(run(orders, op::kDuplicate, "Copy"), err::kShown);
    EXPECT_EQ(host.log.size(), 1u);
    EXPECT_TRUE(preparedMessage().text.empty());
}

// A file-class name is stored with "_" for its blanks: a class of that stored name is an existing one.
TEST_F(ClassOperations, AFileClassNameIsCheckedAsItIsStored) {
    create(Kind::File, "my_class");
    ClassRef ref{&library, 0};
    EXPECT_EQ(run(ref, op::kCreateBase + 1, "my class"), err::kNameExists);
    EXPECT_EQ(ref.number, 0U);
    int named = 0;
    // Starts from 0 and continues after the number last returned until nothing is returned. A
    // count of 1 shows that the refused attempt added no second class, which a lookup by name
    // could not reveal.
    for (auto listed = library.nextClass(0, {}); listed; listed = library.nextClass(listed->number, {}))
        named += listed->name.view() == "my_class" ? 1 : 0;
    EXPECT_EQ(named, 1);
}

// The host's design flag is off until late in the test, so the successes before that come from the
// two exceptions: a row table, and a class in a temporary library. The code passed to the host
// depends on the kind and the operation: 400 for designing a window, 600 for a row table, 700 for
// a window's default operation.
TEST_F(ClassOperations, DesignNeedsPermissionExceptForSearchClasses) {
    ClassRef window = create(Kind::Window, "Orders");
    EXPECT_EQ(run(window, op::kDesign), ClassOperationHost::kNotAvailable);
    ClassRef search = create(Kind::RowTable, "Finder");
    EXPECT_EQ(run(search, op::kDesign), 0);
    EXPECT_EQ(host.log.back(), "open " + std::to_string(search.number) + " 600");
    TempLibraryFile working(client);
    ASSERT_EQ(working.createUntitled(1), DataFileError::None);
    ClassRef draft{&working, 0};
    ASSERT_EQ(run(draft, op::kCreateBase + 3, "Draft"), 0);
    EXPECT_EQ(run(draft, op::kDesign), 0) << "a temporary library is designed whatever the runtime permits";
    EXPECT_EQ(host.log.back(), "open " + std::to_string(draft.number) + " 500");
    host.design = true;
    EXPECT_EQ(run(window, op::kDesign), 0);
    EXPECT_EQ(host.log.back(), "open " + std::to_string(window.number) + " 400");
    ClassRef file = create(Kind::File, "Stock");
    // Design is permitted by now, so this refusal is due to the kind: a file class has no methods
    // to design.
    EXPECT_EQ(run(file, op::kMethodDesign), err::kNoMethodDesign);
    EXPECT_EQ(run(window, op::kDefault), 0);
    EXPECT_EQ(host.log.back(), "open " + std::to_string(window.number) + " 700");
    EXPECT_EQ(run(file, op::kOpenInstance), 0);  // not for this kind: nothing happens
}

TEST(ClassParameters, SplitAtTheLastSingleSlash) {
    using Parts = std::optional<std::pair<std::string, std::string>>;
    // Slashes are paired from the left, and a pair never splits. In "a///b" the first two form a
    // pair and the third stands alone, giving "a//" and "b"; "a//b" has no single slash and gives
    // nothing. Pairs stay doubled in the parts, and blanks around a part are trimmed.
    const std::pair<std::string_view, Parts> cases[] = {
        {"Orders / Sales ", std::pair{"Orders", "Sales"}},
        {"a//b/c", std::pair{"a//b", "c"}},
        {"a/b//c", std::pair{"a", "b//c"}},
        {"a///b", std::pair{"a//", "b"}},
        {"a//b", std::nullopt},
        {"plain", std::nullopt},
    };
    for (const auto& [text, parts] : cases) EXPECT_EQ(splitClassParameter(text), parts) << text;
}

// The reference has number 0, so the class comes from the text parameter. The steps build on one
// another: 380 creates Orders, 381 renames it to Sales, 384 deletes Sales.
TEST_F(ClassOperations, ClassCommandsReachTheOperations) {
    const ClassRef none{&library, 0};
    const ItemScope scope{.library = &library};
    EXPECT_EQ(runClassCommand(380, "Window/Orders", false, none, scope).error, 0);
    EXPECT_TRUE(exists("Orders"));
    // The errors tell bad parameters apart: 8183 for an unknown kind, 8181 for a missing second
    // part, 8180 for no name at all. A well-formed name that matches no class gives kShown
    // instead.
    EXPECT_EQ(runClassCommand(380, "Gadget/Thing", false, none, scope).error, 8183);
    EXPECT_EQ(runClassCommand(381, "Orders", false, none, scope).error, 8181);
    EXPECT_EQ(runClassCommand(384, "", false, none, scope).error, 8180);
    const ClassCommandResult renamed = runClassCommand(381, "Orders/Sales", false, none, scope);
    EXPECT_TRUE(renamed.flag);
    EXPECT_TRUE(exists("Sales"));
    EXPECT_EQ(runClassCommand(384, "Nothing", false, none, scope).error, err::kShown);
    EXPECT_EQ(runClassCommand(384, "Sales", false, none, scope).error, 0);
    EXPECT_FALSE(exists("Sales"));
}

// Command 444 prints the class's listing, but not a hidden class's.
TEST_F(ClassOperations, TheListingCommandPassesOverHiddenClasses) {
    const ClassRef none{&library, 0};
    const ItemScope scope{.library = &library};
    const ClassRef orders = create(Kind::Window, "Orders");
    const ClassRef secret = create(Kind::Report, "Secret");
    // Set directly on the library, so nothing is logged and the log still starts empty for the
    // command.
    ASSERT_EQ(library.setClassFlags(secret.number, class_flag::kHidden), DataFileError::None);
    const ClassCommandResult printed = runClassCommand(444, "Orders", false, none, scope);
    EXPECT_EQ(printed.error, 0);
    EXPECT_TRUE(printed.flag);
    EXPECT_EQ(host.log, std::vector<std::string>{"listing " + std::to_string(orders.number)});
    // Passing over a hidden class counts as success, unlike a name that no class has.
    EXPECT_EQ(runClassCommand(444, "Secret", false, none, scope).error, 0);
    EXPECT_EQ(host.log.size(), 1u) << "a hidden class prints nothing";
    EXPECT_EQ(runClassCommand(444, "Nothing", false, none, scope).error, err::kShown);
}

// Command 428 stores what the open instance of a window shows as a class: the window's own or another.
TEST_F(ClassOperations, TheOpenInstanceOfAWindowIsWrittenAsAClass) {
    const ClassRef none{&library, 0};
    const ItemScope scope{.library = &library};
    const ClassRef orders = create(Kind::Window, "Orders");
    const ClassRef copy = create(Kind::Window, "Copy");
    // The host holds no instance yet, so there is nothing to store, although the window class
    // itself exists.
    EXPECT_EQ(runClassCommand(428, "Orders", false, none, scope).error, 8214) << "no instance is open";

    {
        // Gives Orders two fields, at 20 and 40, and packs its data as what the open instance
        // shows. The block ends the item list's life before the commands write class data.
        ItemList shown(library, orders.number, false);
        for (int16_t n = 1; n <= 2; ++n)
            ASSERT_EQ(shown.addItem(item_kind::kEntry, true, static_cast<int16_t>(20 * n), 10, 15, 80, true),
                      ItemList::Error::None);
        std::vector<uint8_t> packed;
        ASSERT_EQ(packClassData(orders, packed), DataFileError::None);
        host.instance = packed;
        host.instanceOf = orders.number;
    }
    // The part before the slash names the window whose instance is read, the part after it the
    // class that is written. Copy had no items, so the two counted next must come from the
    // instance.
    EXPECT_EQ(runClassCommand(428, "Orders/Copy", false, none, scope).error, 0);
    EXPECT_EQ(ItemList(library, copy.number, false).foregroundCount(), 2);
    // The notice carries the number of the class that was written, not of the window that was
    // read.
    EXPECT_EQ(host.log.back(), "notice 31 " + std::to_string(copy.number));
    EXPECT_EQ(runClassCommand(428, "Orders/Nothing", false, none, scope).error, err::kShown);
    // Without a second part the window's class is both source and destination.
    EXPECT_EQ(runClassCommand(428, "Orders", false, none, scope).error, 0) << "into the window class itself";
    EXPECT_EQ(host.log.back(), "notice 31 " + std::to_string(orders.number));
}

}  // namespace
}  // namespace pardo
