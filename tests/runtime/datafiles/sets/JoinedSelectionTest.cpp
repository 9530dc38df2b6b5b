/*
 * Joins clients and orders into rows and checks which rows appear and in what order, with
 * searches, sorting, distinct columns and calculated columns. The fixture writes the records; join
 * fills in the two classes where a test names none and creates the cursor. Moving the cursor loads
 * the records of a row into the buffers of the classes, from where rows reads a client's name and
 * an order's number. Expected texts such as "Ann1 Bob2" therefore show both the rows and their
 * order.
 */
#include "runtime/datafiles/sets/JoinedSelection.h"

#include <fmt/format.h>

#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;
using enum FindOperation;

/// Ann has the orders 1 and 3, Bob order 2 and Cy none; order 4 has no client.
class Joins : public ShopTest {
protected:
    Joins() {
        for (const char* name : {"Ann", "Bob", "Cy"}) addClient(name);
        // Orders 1 to 4 get the amounts 3, 1, 2 and 9. The buyer 0 stands for no client.
        for (const auto& [buyer, amount] : {std::pair(1, 3), std::pair(2, 1), std::pair(1, 2), std::pair(0, 9)})
            writeOrder({.client = buyer, .amount = amount});
    }

    std::unique_ptr<RecordCursor> join(JoinOptions options) {
        if (options.sources.empty()) options.sources = both;
        std::unique_ptr<RecordCursor> cursor;
        require(createJoinedSelection(context(), std::move(options), cursor));
        return cursor;
    }

    std::string rows(RecordCursor& cursor, FindOperation how = First) {
        std::string found;
        // Starts at the given end and goes on towards the other until navigate reports something
        // other than None.
        for (const FindOperation onward = how == First ? Next : Previous; cursor.navigate(how) == None; how = onward)
            found += fmt::format("{}{} ", textOf(client(kClientName)), intOf(order(kOrderNumber)));
        return found;
    }

    const ItemRef both[2] = {client(), order()};
    const SortField byName[1] = {{client(kClientName)}};
    const SortField byQuantityAndAmount[2] = {{order(kQuantity)}, {order(kAmount)}};
};

TEST_F(Joins, ConnectedRecordsFormTheRows) {
    const auto cursor = join({});
    EXPECT_EQ(rows(*cursor), "Ann1 Bob2 Ann3 ");
    EXPECT_EQ(cursor->navigate(Next), EndOfRecords);
    // An unsorted join can't be entered from its end.
    EXPECT_EQ(cursor->navigate(Last), EndOfRecords);
    // On a cursor that has not moved yet, Next finds the first row.
    EXPECT_EQ(join({})->navigate(Next), None);
    // The rows come in the order of the amounts, 1 for Bob's order and 3 for Ann's, not in that of
    // the order numbers.
    EXPECT_EQ(rows(*join({.search = searchFor("a = 3 | a = 1")})), "Bob2 Ann1 ");
    // Without the connection each client is paired with each order that passes the search, so
    // order 4 appears too: 3 clients times 2 orders.
    EXPECT_EQ(rows(*join({.joinConnected = false, .search = searchFor("a > 2")})), "Ann1 Bob1 Cy1 Ann4 Bob4 Cy4 ");
    EXPECT_EQ(rows(*join({.search = searchFor("l = 1")})), "");
}

TEST_F(Joins, ACalculatedValueIsWorkedOutOnceForTheInnerLoop) {
    auto search = std::make_unique<SearchSpec>();
    require(search->addTerm(context(), SearchOperation::Equal, order(kAmount),
                            {calculator.compile("k"), CalculationKind::Tokens}));
    require(search->addTerm(context(), SearchOperation::Finish));
    EXPECT_EQ(rows(*join({.joinConnected = false, .search = std::move(search)})), "Ann2 Bob3 Cy1 ");
    // One evaluation for each client, not one for each of the 12 pairs: the value depends on the
    // client alone and is kept while the orders are gone through.
    EXPECT_EQ(calculator.evaluations, 3);
    EXPECT_EQ(rows(*join({.search = searchFor("@'a') + k = 3")})), "Bob2 Ann3 ");
}

TEST_F(Joins, AnOptionalClassMayTakePartWithoutARecord) {
    auto search = std::make_unique<SearchSpec>();
    require(search->addConnection(SearchOperation::ChildOf, order(1), kClients));
    require(search->addTerm(context(), SearchOperation::Or));
    require(search->addTerm(context(), SearchOperation::NoRecord, order()));
    require(search->addTerm(context(), SearchOperation::Finish));
    // Cy gets a row without an order, shown as number 0. Order 4 gets none, since only the orders
    // may be absent.
    EXPECT_EQ(rows(*join({.search = std::move(search)})), "Ann1 Ann3 Bob2 Cy0 ");
}

TEST_F(Joins, RowsAreSortedUnlessTheOuterIndexHasTheOrder) {
    const ItemRef clientsInside[] = {order(), client()};
    const auto sorted = join({.sortFields = byQuantityAndAmount});
    // The quantities are all alike, so the amounts 1, 2 and 3 decide.
    EXPECT_EQ(rows(*sorted), "Bob2 Ann3 Ann1 ");
    EXPECT_EQ(rows(*sorted, Last), "Ann1 Ann3 Bob2 ");
    EXPECT_EQ(sorted->navigate(AtOrAfter), EndOfRecords);
    EXPECT_EQ(rows(*join({.sources = clientsInside, .sortFields = byName})), "Ann1 Ann3 Bob2 ");
    // The limit applies before sorting: Ann1 and Bob2 are the first two rows found and are then
    // put in order. Ann3 is left out, though its amount would place it second.
    EXPECT_EQ(rows(*join({.sortFields = byQuantityAndAmount, .maxRows = 2})), "Bob2 Ann1 ");

    const SortField downwards[] = {{.item = order(kAmount), .descending = true}};
    const auto walked = join({.sortFields = downwards});
    // An index on the amount, walked backwards, already gives this order, so the rows need not be
    // collected. With alwaysSort they are, which is what makes Last possible below.
    EXPECT_FALSE(dynamic_cast<JoinedSelection&>(*walked).isSorted());
    EXPECT_EQ(rows(*walked), "Ann1 Ann3 Bob2 ");
    EXPECT_EQ(rows(*join({.sortFields = downwards, .alwaysSort = true}), Last), "Bob2 Ann3 Ann1 ");
}

TEST_F(Joins, DistinctDropsOnlyNeighbours) {
    const ItemRef names[] = {client(kClientName)};
    // Ann's two rows are kept apart by Bob's, so neither is dropped. Sorting by name brings them
    // together, and the row met first stays: Ann1 forwards, Ann3 backwards.
    EXPECT_EQ(rows(*join({.distinctColumns = names})), "Ann1 Bob2 Ann3 ");
    const auto sorted = join({.distinctColumns = names, .sortFields = byName});
    EXPECT_EQ(rows(*sorted), "Ann1 Bob2 ");
    EXPECT_EQ(rows(*sorted, Last), "Bob2 Ann3 ");
}

TEST_F(Joins, CalculatedColumnsCanBeSearchedAndSorted) {
    const ItemScope query = makeScopeRef(scope.library, 9);
    const ItemRef total(query, item_group::kClassVariables, 1);
    instanceVariables = definitionsOf({{DataType::Integer}});
    instanceVariables.setCalculation(1, {CalculationKind::Tokens, calculator.compile("a * 10 + k").bytes()});
    auto search = std::make_unique<SearchSpec>();
    // The column gives 31, 12 and 21 for orders 1 to 3, so the search drops 12 and the sort puts
    // 21 before 31.
    require(search->addTerm(context(), SearchOperation::Greater, total, {Value::ofInt(12)}));
    require(search->addTerm(context(), SearchOperation::Finish));
    const SortField byTotal[] = {{total}};
    const auto cursor =
        join({.calculatedColumns = true, .columnScope = query, .search = std::move(search), .sortFields = byTotal});
    EXPECT_THAT(walk(*cursor, total), testing::ElementsAre(21, 31));
}

TEST_F(Joins, AColumnIsCalculatedAfterWhatItReadsWhateverTheSearchAndTheSortWouldLike) {
    const ItemScope query = makeScopeRef(scope.library, 9);
    const ItemRef rest(query, item_group::kClassVariables, 1);
    const ItemRef twice(query, item_group::kClassVariables, 2);
    // Needed before "z * 2" is compiled, as the letter has to be known by then. It makes the
    // second column depend on the first.
    calculator.items['z'] = rest;
    instanceVariables = definitionsOf({{DataType::Integer}, {DataType::Integer}});
    instanceVariables.setCalculation(1, {CalculationKind::Tokens, calculator.compile("4 - a").bytes()});
    instanceVariables.setCalculation(2, {CalculationKind::Tokens, calculator.compile("z * 2").bytes()});
    const ItemRef orders[] = {order()};

    auto search = std::make_unique<SearchSpec>();
    search->calculatePerRecord();
    require(search->addTerm(context(), SearchOperation::Greater, {query, kOrders, kAmount},
                            {calculator.compile("z"), CalculationKind::Tokens}));
    require(search->addTerm(context(), SearchOperation::Finish));
    const auto searched =
        join({.sources = orders, .calculatedColumns = true, .columnScope = query, .search = std::move(search)});
    // The search asks for amount > 4 - amount: 3 > 1 and 9 > -5 hold, 1 > 3 and 2 > 2 don't.
    EXPECT_THAT(walk(*searched, order(kOrderNumber)), testing::ElementsAre(1, 4));

    const SortField byColumn[] = {{twice}, {order(kAmount)}};
    const auto sorted =
        join({.sources = orders, .calculatedColumns = true, .columnScope = query, .sortFields = byColumn});
    // For the amounts 3, 1, 2 and 9 the second column is 2, 6, 4 and -10. Sorting by it needs the
    // first column calculated beforehand.
    EXPECT_THAT(walk(*sorted, twice), testing::ElementsAre(-10, 2, 4, 6));
}

TEST_F(Joins, AFindUsesTheClassesThatWereSelected) {
    fileClassSearchState(order())->selection = {order(), false, 2, {client(), order()}};
    // The find names only the orders, yet the selection stored in their search state makes it run
    // over both classes.
    EXPECT_EQ(rows(*open(order(), {.sortFields = byName})), "Ann1 Ann3 Bob2 ");

    const std::vector<ItemRef> tooMany(256, order());
    std::unique_ptr<RecordCursor> cursor;
    EXPECT_EQ(createJoinedSelection(context(), {.sources = tooMany}, cursor), TooManyJoinSources);
}

}  // namespace
}  // namespace pardo
