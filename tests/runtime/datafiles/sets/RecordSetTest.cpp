/*
 * Checks the cursors that createRecordSet() gives over a small file of orders: which keys they
 * read, when they sort, and how they act when records, files or contexts change under them. The
 * fixture is itself the data-file host and the application host, so a test steers memory limits
 * and user breaks through plain members and reads back the alerts. Most tests add numbered orders,
 * open a cursor and compare the numbers that a walk yields.
 */
#include <algorithm>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/core/Host.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;
using enum FindOperation;
using testing::ElementsAre;
using testing::IsEmpty;

/// Order n has the amount n mod 10 and the quantity -n.
class Sets : public ShopTest, public DataFileHost, public Host {
protected:
    void addOrders(int32_t count) {
        // As the quantity is the negated number, sorting by it gives the orders backwards, which
        // no walk by number does by chance.
        for (int32_t number = 1; number <= count; ++number) writeOrder({.amount = number % 10, .quantity = -number});
    }

    DataFileError tryToOpen(const ItemRef& fileClass, RecordSetOptions options = {}) {
        std::unique_ptr<RecordCursor> cursor;
        const DataFileError result = createRecordSet(context(), fileClass, std::move(options), cursor);
        // A cursor must be handed out exactly when opening succeeds.
        EXPECT_EQ(cursor != nullptr, result == None);
        return result;
    }

    uint64_t sortMemory() const override { return memory; }
    void alert(std::string_view message) override { alerts.emplace_back(message); }
    // Answers true once, at the poll that brings the counter to 0: a value of 50 breaks at the
    // 50th poll. Starting from 0, the first poll makes it -1 and no break comes.
    bool checkUserBreak(bool /*breakable*/) override { return --pollsUntilBreak == 0; }

    const SortField byQuantity[1] = {{.item = order(kQuantity)}};
    uint64_t memory = 1 << 20;
    int pollsUntilBreak = 0;
    std::vector<std::string> alerts;
    // The scopes stand last, so the members that the host functions use are built before them and
    // destroyed after them.
    Service<DataFileHost>::Scope dataFileHostInstalled{*this};
    Service<Host>::Scope hostInstalled{*this};
};

TEST_F(Sets, OpeningNeedsAFileClassAndAReachableIndex) {
    EXPECT_EQ(tryToOpen({scope, 77, 0}), NoRecordBuffer);
    EXPECT_EQ(tryToOpen(variable(0)), NotADataFileClass);
    // An index that merely has the quantity behind another field does not count as one on the
    // quantity.
    EXPECT_EQ(tryToOpen(order(), {.indexField = order(kQuantity)}), NoSuchIndex);
    // Orders can be walked by an index of their client, but not clients by an index of the orders.
    EXPECT_EQ(tryToOpen(client(), {.indexField = order(kAmount)}), NoSuchIndex);
    EXPECT_THAT(walk(*open(order()), order(kOrderNumber), Last), IsEmpty());
}

TEST_F(Sets, OnlyTheKeysThatCanMatchAreRead) {
    addOrders(100);
    // The calculation comes first, so it counts the records that are tested: those that match, and one behind each run.
    const std::tuple<const char*, FindOperation, size_t, int> cases[] = {{"q+0 < 0 & a = 5", First, 10, 11},
                                                                         {"q+0 < 0 & (a = 1 | a = 7)", First, 20, 22},
                                                                         {"q+0 < 0 & a < 2", Last, 20, 20},
                                                                         {"q+0 < 0 & a > 3 & a { 4", Last, 10, 11},
                                                                         {"q+0 < 0 & !a = 1)", First, 90, 100}};
    for (const auto& [calculation, start, found, tested] : cases) {
        const auto cursor = open(order(), {.search = searchFor(calculation)});
        // Counts only the walk, not what opening may have evaluated.
        calculator.evaluations = 0;
        EXPECT_EQ(walk(*cursor, order(kOrderNumber), start).size(), found) << calculation;
        EXPECT_EQ(calculator.evaluations, tested) << calculation;
    }
}

TEST_F(Sets, AnEqualKeyWalkStaysOnItsKey) {
    addOrders(40);
    const auto cursor = open(order(), {.indexField = order(kAmount), .equalKey = true, .search = searchFor("o < 30")});
    set(order(kAmount), 3);
    // Amount 3 belongs to orders 3, 13, 23 and 33, and the search drops the last one. The walk
    // takes its key from the record, so the amount is set before each start.
    EXPECT_THAT(walk(*cursor, order(kOrderNumber), AtOrAfter), ElementsAre(3, 13, 23));
    set(order(kAmount), 3);
    EXPECT_THAT(walk(*cursor, order(kOrderNumber), LastEqual), ElementsAre(23, 13, 3));
    // First does not start an equal-key walk that follows an index.
    EXPECT_EQ(cursor->navigate(First), EndOfRecords);
    set(order(kAmount), -1);
    EXPECT_EQ(cursor->navigate(AtOrAfter), EndOfRecords);

    set(order(kOrderNumber), 7);
    // Without a named index, the order number is the key.
    EXPECT_THAT(walk(*open(order(), {.equalKey = true}), order(kOrderNumber), AtOrAfter), ElementsAre(7));
    set(order(kAmount), 4);
    // Here the key is taken while the set is opened, so a walk from First works. Quantity -34 is
    // the lowest and comes first.
    EXPECT_THAT(walk(*open(order(), {.indexField = order(kAmount), .equalKey = true, .sortFields = byQuantity}),
                     order(kOrderNumber)),
                ElementsAre(34, 24, 14, 4));
}

TEST_F(Sets, AWalkSeesChangesAndSurvivesDeletingItsRecord) {
    addOrders(4);
    const auto cursor = open(order(), {.indexField = order(kAmount), .search = searchFor("a > 0")});
    // Order 5 is written after the cursor was opened, yet the walk meets it between orders 3 and
    // 4, where its amount puts it.
    writeOrder({.amount = 3});
    std::vector<int32_t> deleted;
    for (FindOperation how = First; cursor->navigate(how) == None; how = Next) {
        deleted.push_back(intOf(order(kOrderNumber)));
        // Next has to find its way on from a record that is no longer there.
        require(context().deleteRecord(order(), Wait::No));
        require(context().endOperation(true));
    }
    EXPECT_THAT(deleted, ElementsAre(1, 2, 3, 5, 4));
}

TEST_F(Sets, AnIndexTakesThePlaceOfSortingWhereItCan) {
    addOrders(3);
    // True means that the set had to be sorted, false that walking an index already gives the
    // wanted order.
    const auto isSorted = [&](std::vector<SortField> fields, std::unique_ptr<SearchSpec> search = nullptr) {
        return dynamic_cast<RecordSet&>(*open(order(), {.search = std::move(search), .sortFields = fields})).isSorted();
    };
    EXPECT_FALSE(isSorted({{}}));
    EXPECT_FALSE(isSorted({{order(kRegion)}, {order(kQuantity)}}));
    // Search and sort agree on the index by amount. In the next case the search is on another
    // field, and the matches are sorted afterwards.
    EXPECT_FALSE(isSorted({{order(kAmount)}}, searchFor("a > 1")));
    EXPECT_TRUE(isSorted({{order(kAmount)}}, searchFor("p = 1")));
    // The index on the code knows only the beginning of the text, so it cannot settle the full
    // order.
    EXPECT_TRUE(isSorted({{order(kCode)}}));
    EXPECT_TRUE(isSorted({{.item = order(kRegion), .upperCase = true}}));
    // Opposite directions cannot be had from one walk, though the same two fields both ascending
    // can.
    EXPECT_TRUE(isSorted({{order(kRegion)}, {.item = order(kQuantity), .descending = true}}));

    const SortField downwards[] = {{.item = order(kAmount), .descending = true}};
    const auto cursor = open(order(), {.sortFields = downwards});
    // One descending field needs no sort: the index is walked backwards.
    EXPECT_FALSE(dynamic_cast<RecordSet&>(*cursor).isSorted());
    EXPECT_THAT(walk(*cursor, order(kOrderNumber)), ElementsAre(3, 2, 1));
}

TEST_F(Sets, ASelectionIsFixedWhenItIsOpened) {
    addOrders(3);
    const auto cursor = open(order(), {.sortFields = byQuantity});
    deleteRecord(order(kOrderNumber), 2);
    writeOrder({});  // takes the place of the deleted one
    // The selection holds orders 3, 2 and 1. The place of order 2 now has a new record, which is
    // reported as RecordNotFound rather than shown, and the walk can go on past it. Once the end
    // is reached, Previous does not lead back in.
    const std::pair<FindOperation, DataFileError> steps[] = {
        {First, None},        {Next, RecordNotFound},   {Next, None},
        {Next, EndOfRecords}, {Previous, EndOfRecords}, {Last, None}};
    for (const auto& [how, result] : steps) EXPECT_EQ(cursor->navigate(how), result);
    EXPECT_EQ(intOf(order(kOrderNumber)), 1);
}

TEST_F(Sets, SortingMakesDoWithLittleMemory) {
    addOrders(100);
    // Walking back by number gives the same order as ascending quantities, without a sort.
    const std::vector<int32_t> expected = walk(*open(order()), order(kOrderNumber), Last);
    memory = 1750;
    EXPECT_EQ(walk(*open(order(), {.sortFields = byQuantity}), order(kOrderNumber)), expected);
    memory = 0;
    EXPECT_EQ(tryToOpen(order(), {.sortFields = byQuantity}), UserBreak);
    // Exactly one alert is expected, so the sort with 1750 must have passed without any.
    EXPECT_THAT(alerts, ElementsAre(testing::HasSubstr("memory")));
}

TEST_F(Sets, TheUserCanBreakOffCollectingAndSorting) {
    addOrders(100);
    // The early break is meant for the collecting of the 100 orders, the later one for the
    // sorting. The counter is set anew each time, since it has run down to 0.
    for (const int polls : {50, 105}) {
        pollsUntilBreak = polls;
        EXPECT_EQ(tryToOpen(order(), {.sortFields = byQuantity, .step = {.eagerBreak = true}}), UserBreak);
    }
}

TEST_F(Sets, ASetMovesOnlyItsOwnContextAndMayOutliveIt) {
    addOrders(3);
    useSpareRecordContext();
    const auto cursor = open(order(), {.sortFields = byQuantity});
    EXPECT_THAT(walk(*cursor, order(kOrderNumber)), ElementsAre(3, 2, 1));
    useMainRecordContext();
    // The main context still has order 3, the last one written, although the walk in the spare
    // context ended on order 1.
    EXPECT_EQ(intOf(order(kOrderNumber)), 3);
    // The set answers with an error instead of moving the context that is now in use.
    EXPECT_EQ(cursor->navigate(First), NoRecordBuffer);

    const auto overClosedFile = open(order());
    // One cursor has not moved yet and the other stands on a record, since closing the file must
    // be noticed from both states.
    const auto steppedOverClosedFile = open(order());
    EXPECT_EQ(steppedOverClosedFile->navigate(First), None);
    closeDataFile(*handle);
    EXPECT_EQ(overClosedFile->navigate(First), NoRecordBuffer);
    EXPECT_EQ(steppedOverClosedFile->navigate(Next), NoRecordBuffer);
}

TEST_F(Sets, AnIndexOnWholeNumbersWalksThemInOrderWhateverTheirStoredSize) {
    // Stored as the cell's class alone, in one byte, in two and in four.
    const int32_t amounts[] = {40'000, 256, -1, 1, 32'767, -40'000, 0, 255, -32'767, 2, 65'536};
    for (const int32_t amount : amounts) writeOrder({.amount = amount});
    std::vector<int32_t> sorted(std::begin(amounts), std::end(amounts));
    // The expected order is by value, so -40'000 comes before -32'767 however either is stored.
    std::ranges::sort(sorted);
    EXPECT_EQ(walk(*open(order(), {.indexField = order(kAmount)}), order(kAmount)), sorted);
    for (const int32_t amount : amounts) {
        set(order(kAmount), amount);
        const auto cursor = open(order(), {.indexField = order(kAmount), .equalKey = true});
        // The amounts are all different, so each key leads to a single order.
        EXPECT_THAT(walk(*cursor, order(kAmount), AtOrAfter), ElementsAre(amount));
    }
}

TEST_F(Sets, AWalkGoesOnInTheDataFileThatItsClassIsSwitchedTo) {
    addOrders(3);
    DataFileHandle* other = nullptr;
    const std::filesystem::path otherPath = path.parent_path() / "other.df1";
    require(createDataFile(otherPath.native()));
    require(openDataFile(other, otherPath.native()));
    setFileClassDataFile(scope, kOrders, other);
    for (int32_t number = 1; number <= 3; ++number) writeOrder({.quantity = -100 - number});
    // Leaves the other file's record at order 1, from which Next later goes on to orders 2 and 3.
    goTo(order(kOrderNumber), 1);

    setFileClassDataFile(scope, kOrders, handle);
    const auto cursor = open(order());
    ASSERT_EQ(cursor->navigate(First), None);
    // Quantity -1 shows that the walk began in the first file, as the other one starts at -101.
    EXPECT_EQ(intOf(order(kQuantity)), -1);
    // From here on the class's record is the other file's, and so is every record the walk finds.
    setFileClassDataFile(scope, kOrders, other);
    std::vector<int32_t> found;
    while (cursor->navigate(Next) == None) found.push_back(intOf(order(kQuantity)));
    EXPECT_THAT(found, ElementsAre(-102, -103));
}

}  // namespace
}  // namespace pardo
