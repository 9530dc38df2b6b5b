/*
 * Makes many random changes to a file and to a model in memory and compares the two: after the
 * changes, after reopening, after deleting everything and after refilling. It also checks that
 * emptied space is returned and used again.
 */
#include <algorithm>

#include "runtime/datafiles/maintenance/FileCheck.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "tests/runtime/datafiles/support/CustomerModel.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using RandomChanges = DataFileTest;

// Takes the ids by value because it reverses them for the backward walk.
void expectBothWalks(Session& session, int column, std::vector<int32_t> ids) {
    EXPECT_TRUE(session.idsBy(column) == ids) << column;
    std::ranges::reverse(ids);
    EXPECT_TRUE(session.idsBy(column, Direction::Backward) == ids) << column;
}

void expectSameAs(Session& session, const CustomerModel& model) {
    expectBothWalks(session, kId, model.idsById());
    expectBothWalks(session, kName, model.idsByName());
    EXPECT_EQ(session.customers->descriptor().recordCount, model.entries().size());
    for (const auto& [id, entry] : model.entries()) {
        // Comparing through the id index also proves that each entry leads to the right record,
        // not just that the order is right.
        ASSERT_TRUE(session.findId(id) && Customer::of(*session.buffer) == entry.customer) << id;
    }
    // Not even a count is corrected: the report has only its title and its closing line.
    maintenanceReport().clearReport();
    EXPECT_EQ(check(session.context, session.file(), {.slots = {session.customers->number()}}), DataFileError::None);
    EXPECT_EQ(maintenanceReport().entries().size(), 2U);
}

// Free blocks still belong to the segment, so they are taken off its size.
uint32_t blocksInUse(const FileHeader& header) {
    return header.segment(1).size - header.freeBlocks;
}

TEST_F(RandomChanges, MatchAModelThroughReopeningEmptyingAndRefilling) {
    CustomerModel model(2024, 6000);
    {
        Session session(path, {}, 256 * kBlockSize);
        model.change(session, 200000);
        expectSameAs(session, model);
    }
    // The first session has closed, so this one sees what reached the file.
    Session session(path);
    expectSameAs(session, model);

    model.deleteAll(session);
    expectSameAs(session, model);
    const SlotDescriptor& descriptor = session.customers->descriptor();
    EXPECT_EQ(descriptor.blockCount, 0);
    EXPECT_EQ(descriptor.dataBytes, 0U);
    EXPECT_FALSE(descriptor.recordsDamaged);
    for (const FileIndex* index : session.customers->indexes()) EXPECT_EQ(index->header().pageCount, 0);
    Session fresh(folder / "fresh.df1");
    // An emptied file may use no more blocks than a new one; anything above that would be blocks
    // nobody gave back.
    EXPECT_LE(blocksInUse(session.file().header()), blocksInUse(fresh.file().header()));

    const uint32_t size = session.file().header().segment(1).size;
    model.change(session, 3000);
    expectSameAs(session, model);
    // The refill must fit into the freed blocks, so the file may not grow.
    EXPECT_EQ(session.file().header().segment(1).size, size);
}

}  // namespace
}  // namespace pardo
