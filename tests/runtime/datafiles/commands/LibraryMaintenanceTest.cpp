// The maintenance commands over the file classes of a library built with pardolib, in the data files of the
// application: the names of a line are classes, and each class is maintained in the data file that keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../windows/WindowTestbed.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/MaintenanceCommands.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace maintenance_command;

/// Four orders, numbered 4 down to 1, of one customer; each order names its customer's class.
constexpr const char* kShop = R"(class 1 Customers
    field customerNo (Long integer) indexed
class 1 Orders
    field orderNo (Long integer) indexed
    linked Customers
class 1 Scratch
    field note (Character 20)
class 5 Fill
    variables
        Class variable n (Long integer) = 0
    method 1 1
        Set main file {Customers}
        Prepare for insert
        Calculate customerNo as 1
        Update files
        Set main file {Orders}
        For n from 1 to 4 step 1
            Prepare for insert
            Calculate orderNo as 5-n
            Update files
        End for
)";

// Calls the command handlers directly and tells two kinds of failure apart. A handler that refuses
// its line returns an error number; one that accepts the line but cannot do the work returns 0,
// clears the command flag and leaves the number in the current runtime error. Tests therefore
// check the result and the flag separately.
class LibraryMaintenance : public WindowTestbed {
protected:
    // The record commands are registered first because the Fill method runs them, and the library
    // and data file must be open before it does. Fill leaves Orders as the main file, which is
    // cleared so that tests start without one.
    LibraryMaintenance() {
        registerRecordCommands();
        openLibrary(kShop, "shop");
        EXPECT_EQ(openApplicationDataFile((folder / "shop.df1").string(), true, false, "SHOP"), 0);
        shop = applicationCurrentDataFile();
        runMethod("Fill", 1);
        setApplicationMainFile({});
    }
    // Main file, data files and report belong to the application and would outlive the fixture.
    // The main file is cleared before the data files are closed.
    ~LibraryMaintenance() override {
        setApplicationMainFile({});
        (void)closeApplicationDataFile({});
        maintenanceReport().clearReport();
    }

    ItemScope scope() const { return {.library = library}; }
    // Puts the text into the line as its name parameter, sets the given options and returns what
    // the handler returns. The text is not split or trimmed here; that is left to the command.
    int16_t run(CommandNumber command, std::string_view text, std::initializer_list<int> options = {}) {
        EditableCommandLine line(command);
        EXPECT_FALSE(line.setParameterFromText(scope(), 0, kindByte(ParameterKind::NameText), text)) << text;
        for (const int option : options) line.setOption(option);
        return commandHandler(command)(line, scope());
    }
    static bool flag() { return execution().commandFlag; }
    // Slot numbers start above 0, and 0 means that the name was not found.
    static bool hasSlot(DataFileHandle* file, std::string_view name) {
        return dataFileFindSlotByName(*file, name) != 0;
    }
    /// The order numbers in the order of their index, as finds step through it.
    std::vector<int32_t> orderNumbers() {
        const std::optional<ItemRef> orders = resolveClassReference(scope(), "Orders");
        EXPECT_TRUE(orders);
        const ItemRef number(orders->scope(), orders->groupCode(), 1);
        // Finds work on the main file, so Orders is set for the walk and cleared again after it.
        setApplicationMainFile(*orders);
        std::vector<int32_t> numbers;
        // The first pass finds the first record and later ones the next. The walk ends when a find
        // clears the flag, which is also how an empty index gives an empty list.
        for (CommandNumber command = find_command::kFirst;; command = find_command::kNext) {
            EditableCommandLine line(command);
            line.setValue(number);
            if (commandHandler(command)(line, scope()) != 0 || !flag()) break;
            Value value;
            currentRecordContext().getItemValue(number, DataType::AsStored, kNoSubtype, value);
            numbers.push_back(value.getInt());
        }
        setApplicationMainFile({});
        return numbers;
    }
    // Makes a slot directly in the data file, without a library class or an attachment between the
    // two.
    static void defineSlot(DataFileHandle* file, std::string_view name) {
        EXPECT_EQ(dataFileDefineClass(*file, name, test::namedDefinitions({{"note", {DataType::Character, 0, 20}}})),
                  DataFileError::None);
    }

    DataFileHandle* shop = nullptr;
};

TEST_F(LibraryMaintenance, AClassIsMaintainedInTheDataFileThatKeepsIt) {
    ASSERT_EQ(run(430, "Orders"), 0);  // attached to the shop's file for good
    ASSERT_EQ(openApplicationDataFile((folder / "other.df1").string(), true, false, "OTHER"), 0);
    // The file opened last is the current one. Giving it an Orders slot as well would expose a
    // command that looked in the current file instead of the one the class is attached to.
    DataFileHandle* other = applicationCurrentDataFile();
    ASSERT_NE(other, shop);
    defineSlot(other, "Orders");

    ASSERT_EQ(run(kCheckClasses, "Orders", {3, 4}), 0);
    EXPECT_TRUE(flag()) << "the records and index of the shop's orders are sound";
    ASSERT_EQ(run(kDeleteSlot, "Orders"), 0);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(hasSlot(shop, "Orders"));
    EXPECT_TRUE(hasSlot(other, "Orders")) << "the current data file's slot of that name is no slot of the class";
}

TEST_F(LibraryMaintenance, ANameOfNoClassIsASlotOfTheCurrentDataFileOnlyToDeleteOrRename) {
    defineSlot(shop, "Junk");
    // Junk exists as a slot but not as a class, so index maintenance refuses the name, while
    // renaming and deleting accept it below.
    EXPECT_EQ(run(kClearIndexes, "Junk"), 25209);
    // Blanks around both names are dropped: the slot becomes "Trash", not " Trash ".
    ASSERT_EQ(run(kRenameSlot, " Junk / Trash "), 0);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(hasSlot(shop, "Trash"));
    ASSERT_EQ(run(kDeleteSlot, "Trash"), 0);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(hasSlot(shop, "Trash"));
    EXPECT_EQ(run(kRenameSlot, "Trash/"), 25212) << "a text that ends with its only slash has no new name";
    // The form is right here, but "Nothing" is neither a class nor a slot, so the error is the one
    // for an unknown name.
    EXPECT_EQ(run(kRenameSlot, "Nothing/Else"), 25209);
    EXPECT_EQ(run(kDeleteSlot, ""), 25209);
}

TEST_F(LibraryMaintenance, RenamingAClassesSlotAtTheLastInnerSlash) {
    // Orders is a class this time, and its slot in the shop's file takes the new name in the same
    // way.
    ASSERT_EQ(run(kRenameSlot, " Orders / Sales "), 0);
    EXPECT_TRUE(flag());
    EXPECT_TRUE(hasSlot(shop, "Sales"));
    EXPECT_FALSE(hasSlot(shop, "Orders"));
}

TEST_F(LibraryMaintenance, IndexesAreClearedAndRebuilt) {
    ASSERT_EQ(run(kClearIndexes, "Orders"), 0);
    EXPECT_TRUE(flag());
    ASSERT_EQ(run(kRebuildIndexes, "Orders"), 0);
    EXPECT_TRUE(flag());
    // Fill stored the orders as 4, 3, 2, 1, so the ascending result comes from the rebuilt index
    // and not from the order of the records.
    EXPECT_EQ(orderNumbers(), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(LibraryMaintenance, AClassThatAnotherNamesIsNotDeletedAndEachDeleteNamesOneClass) {
    // Orders is linked to Customers, so the slot stays. The line itself is valid, hence the result
    // 0 with a cleared flag and error 25211.
    ASSERT_EQ(run(kDeleteSlot, "Customers"), 0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(currentRuntimeError().number, 25211);
    EXPECT_TRUE(hasSlot(shop, "Customers"));
    EXPECT_EQ(run(kDeleteSlot, "Orders,Customers"), 25209) << "the whole text is the one name";
    ASSERT_EQ(run(kDeleteSlot, "Orders"), 0);
    // The same command succeeds once Orders, which named the class, has gone.
    ASSERT_EQ(run(kDeleteSlot, "Customers"), 0);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(hasSlot(shop, "Orders"));
    EXPECT_FALSE(hasSlot(shop, "Customers"));
}

TEST_F(LibraryMaintenance, NamedClassesAreCheckedAndAClassKeptInNoDataFileIsRefused) {
    // Checking takes a list of names parted by commas, with blanks allowed, unlike deleting.
    ASSERT_EQ(run(kCheckClasses, "Orders, Customers", {2, 3, 4}), 0);
    EXPECT_TRUE(flag());
    // One unknown name is enough to have the line refused, although Orders is a class.
    EXPECT_EQ(run(kReorganise, "Orders,Nothing"), 25209);

    // A memory-only class has no data file to be reorganised in.
    ASSERT_EQ(setFileClassMode(*library, library->findClass("Scratch", {})->number, ClassKind::MemoryOnly),
              DataFileError::None);
    // Set beforehand, so that the cleared flag below can only be the work of the command.
    execution().commandFlag = true;
    EXPECT_EQ(run(kReorganise, "Scratch"), 0);
    EXPECT_FALSE(flag());
    EXPECT_EQ(currentRuntimeError().number, 25210);
}

}  // namespace
}  // namespace pardo
