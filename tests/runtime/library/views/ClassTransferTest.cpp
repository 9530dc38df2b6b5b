/*
 * Tests moving a window's class data between two libraries, directly with copyClassAcross or as a
 * block of bytes through classToTransfer and classFromTransfer. Both libraries are built from text
 * before each test. Success is judged by the names that the target's fields display, as the
 * numbers behind them differ between the libraries; refused and failed transfers must leave the
 * target's data unmarked as changed.
 */
#include "runtime/library/views/ClassTransfer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../LibraryTesting.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

// The window's fields show a library variable and a file class's field; the target library has both, under other
// numbers: another variable and another file class come first there. A file class keeps its fields' order.
constexpr std::string_view kSourceText =
    "library variables\n"
    "    Library variable userName (Character 100) = \"guest\"\n"
    "class 1 Customers\n"
    "    field code (Character 10)\n"
    "    field name (Character 40)\n"
    "class 2 Orders\n"
    "    item 0 10 10 15 80 data userName\n"
    "    item 0 30 10 15 80 data Customers.name\n";
// Orders has no items here, so names read from it after a transfer must have come from the source.
// Sales is of another kind and serves the refusals.
constexpr std::string_view kTargetText =
    "library variables\n"
    "    Library variable counter (Long integer) = 0\n"
    "    Library variable userName (Character 100) = \"guest\"\n"
    "class 1 Accounts\n"
    "    field number (Long integer)\n"
    "class 1 Customers\n"
    "    field code (Character 10)\n"
    "    field name (Character 40)\n"
    "class 2 Orders\n"
    "class 3 Sales\n";

using library_test::FailingLibrary;

class Transfers : public testing::Test {
protected:
    void SetUp() override {
        build(source, folder / "Source.lbs", kSourceText);
        build(target, folder / "Target.lbs", kTargetText);
    }
    static void build(LibraryFile& into, const std::filesystem::path& file, std::string_view text) {
        library_test::buildLibrary(into, file, text);
    }
    // A missing class is reported and yields number 0, since ASSERT cannot be used in a function
    // that returns a value.
    static ClassRef named(Library& library, std::string_view name) {
        const auto found = library.findClass(name, {});
        EXPECT_TRUE(found) << name;
        return {&library, found ? found->number : 0};
    }
    /// The names that the fields of a window show, in order.
    static std::vector<std::string> dataNames(const ClassRef& ref) {
        ItemList items(*ref.library, ref.number, false);
        std::vector<std::string> names;
        // Items count from 1, and selectItem returning false past the last one ends the loop; a
        // window without items gives an empty list.
        for (int item = 1; items.selectItem(item); ++item)
            names.emplace_back(items.itemDisplayText(ItemList::DisplayMode::Name).view());
        return names;
    }

    // Declared first and so destroyed last, after the libraries whose files lie in it.
    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    FailingLibrary source{client};
    FailingLibrary target{client};
};

TEST_F(Transfers, ACopyToAnotherLibraryFindsWhatItShowsByName) {
    const std::vector<std::string> shown{"userName", "name"};
    ASSERT_EQ(dataNames(named(source, "Orders")), shown);
    ASSERT_EQ(copyClassAcross(named(source, "Orders"), named(target, "Orders")), DataFileError::None);
    EXPECT_EQ(dataNames(named(target, "Orders")), shown);
    EXPECT_EQ(copyClassAcross(named(source, "Orders"), named(target, "Sales")), DataFileError::Declined)
        << "classes of another kind";
}

TEST_F(Transfers, AFailedWriteLeavesTheTargetAsStored) {
    const ClassRef orders = named(target, "Orders");
    target.failWrites = true;
    EXPECT_EQ(copyClassAcross(named(source, "Orders"), orders), DataFileError::DiskFull);
    target.failWrites = false;
    // The failed copy must not leave its data in memory marked as changed, because the save on the
    // next line would then write it after all.
    EXPECT_FALSE(target.isClassDataChanged(orders.number));
    EXPECT_EQ(target.saveChangedClasses(), DataFileError::None);
    EXPECT_TRUE(dataNames(orders).empty()) << "the target keeps its own items";
}

TEST_F(Transfers, PastingChecksTheBlockBeforeItChangesAnything) {
    std::vector<uint8_t> block;
    ASSERT_EQ(classToTransfer(named(source, "Orders"), block), 0);
    const ClassRef orders = named(target, "Orders");
    const ClassRef sales = named(target, "Sales");
    // The first half of a valid block: it begins like class data but ends too early.
    std::vector<uint8_t> damaged(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(block.size() / 2));
    struct Case {
        ClassRef into;
        std::vector<uint8_t> bytes;
        int16_t error;
    };
    const Case refused[] = {
        {orders, {}, transfer_error::kRefused},
        {sales, block, transfer_error::kRefused},  // a window's data into a report
        {orders, damaged, transfer_error::kNotClassData},
    };
    // Saving first clears the changed marks left by building the library, so a mark found in the
    // loop could only come from a refused paste.
    ASSERT_EQ(target.saveChangedClasses(), DataFileError::None);
    for (const Case& c : refused) {
        EXPECT_EQ(classFromTransfer(c.into, c.bytes), c.error);
        EXPECT_FALSE(target.isClassDataChanged(c.into.number)) << c.error;
    }
    // The undamaged block is accepted by the same class, so the refusals above were due to the
    // bytes or the kind, not to the target.
    ASSERT_EQ(classFromTransfer(orders, block), 0);
    EXPECT_EQ(dataNames(orders), (std::vector<std::string>{"userName", "name"}));
}

}  // namespace
}  // namespace pardo
