/*
 * Compares queries on a customer file with a model in memory after a long run of changes, after
 * reopening, after deleting everything and after filling it again. CustomerModel applies its
 * changes to the session and keeps its own picture of the records. expectQueriesMatch then derives
 * the expected ids from the model and reads the same ones through a searched set, a sorted set and
 * a join. The model outlives the sessions, so it must be changed together with the file.
 */
#include <algorithm>

#include "runtime/datafiles/sets/JoinedSelection.h"
#include "runtime/datafiles/sets/RecordSet.h"
#include "tests/runtime/datafiles/support/CustomerModel.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using enum SearchOperation;
using LongHistory = DataFileTest;
using Ids = std::vector<int32_t>;

constexpr int32_t kLeft = 5;
constexpr int32_t kRight = 6;

ItemRef field(int32_t group, int16_t number) {
    return {{}, group, number};
}

/// For each class, the ids from `low` on and below `high`.
std::unique_ptr<SearchSpec> idsBetween(RecordContext& context, std::initializer_list<int32_t> groups, int32_t low,
                                       int32_t high) {
    auto search = std::make_unique<SearchSpec>();
    // Starting with a term that always holds lets each bound be added as "And" plus a test, with
    // no special case for the first.
    require(search->addTerm(context, True));
    for (const int32_t group : groups) {
        for (const auto& [operation, bound] : {std::pair(GreaterOrEqual, low), std::pair(Less, high)}) {
            require(search->addTerm(context, And));
            require(search->addTerm(context, operation, field(group, kId), {Value::ofInt(bound)}));
        }
    }
    require(search->addTerm(context, Finish));
    return search;
}

Ids idsOf(RecordCursor& cursor, RecordContext& context, std::initializer_list<int32_t> groups) {
    Ids ids;
    for (auto how = FindOperation::First; cursor.navigate(how) == DataFileError::None; how = FindOperation::Next) {
        // Adds one id for each class, so a row of a join leaves a left and a right id next to each
        // other in the list.
        for (const int32_t group : groups) ids.push_back(context.recordBuffer(field(group, kId))->getCellInt(kId));
    }
    return ids;
}

/// The customers appear as two classes, so that they can be joined with themselves.
void expectQueriesMatch(Session& session, const CustomerModel& model) {
    RecordContext& context = session.context;
    for (const int32_t group : {kLeft, kRight}) {
        require(session.client.setClassName({}, group, "Customers"));
        session.client.setClassDataFile({}, group, session.handle);
    }
    const auto modelBetween = [&](int32_t low, int32_t high) {
        Ids ids = model.idsById();
        // Keeps the half-open range of idsBetween, and the order by id that the sort below relies
        // on.
        std::erase_if(ids, [&](int32_t id) { return id < low || id >= high; });
        return ids;
    };
    std::unique_ptr<RecordCursor> cursor;
    Ids expected = modelBetween(-700, 900);
    require(createRecordSet(context, field(kLeft, 0), {.search = idsBetween(context, {kLeft}, -700, 900)}, cursor));
    EXPECT_EQ(idsOf(*cursor, context, {kLeft}), expected);

    const SortField byBalance[] = {{.item = field(kLeft, kBalance), .descending = true}, {.item = field(kLeft, kId)}};
    // The sort is stable and starts from ascending ids, so customers with equal balances stay in
    // the order that the second sort field asks for.
    std::ranges::stable_sort(expected, std::greater(),
                             [&](int32_t id) { return model.entries().at(id).customer.balance; });
    require(createRecordSet(context, field(kLeft, 0),
                            {.search = idsBetween(context, {kLeft}, -700, 900), .sortFields = byBalance}, cursor));
    EXPECT_EQ(idsOf(*cursor, context, {kLeft}), expected);

    const ItemRef sources[] = {field(kLeft, 0), field(kRight, 0)};
    const SortField byIds[] = {{field(kLeft, kId)}, {field(kRight, kId)}};
    expected.clear();
    // The right ids change fastest, as in a sort by left and then right id. At most 40 ids on each
    // side give up to 1600 pairs.
    for (const int32_t left : modelBetween(-20, 20)) {
        for (const int32_t right : modelBetween(-20, 20)) expected.insert(expected.end(), {left, right});
    }
    require(createJoinedSelection(
        context, {.sources = sources, .search = idsBetween(context, {kLeft, kRight}, -20, 20), .sortFields = byIds},
        cursor));
    EXPECT_EQ(idsOf(*cursor, context, {kLeft, kRight}), expected);
}

TEST_F(LongHistory, QueriesMatchAModelThroughReopeningEmptyingAndRefilling) {
    CustomerModel model(7, 6000);
    {
        // The long run of changes has a session of its own with a cache of 256 blocks. It is
        // closed before the first comparison, which thus reads what reached the file.
        Session session(path, {}, 256 * kBlockSize);
        model.change(session, 200000);
    }
    Session session(path);
    expectQueriesMatch(session, model);
    model.deleteAll(session);
    // The model is empty now, so all three queries must end without a row.
    expectQueriesMatch(session, model);
    model.change(session, 3000);
    expectQueriesMatch(session, model);
}

}  // namespace
}  // namespace pardo
