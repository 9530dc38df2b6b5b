// What ordinary work leaves in a file, and which of its bytes it locks, seen from outside.

#include "platform/File.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAreArray;
using Data = std::vector<uint8_t>;

Data operator+(Data left, const Data& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

Data half(size_t number) {
    return {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
}

Data word(size_t number) {
    return half(number >> 16) + half(number);
}

/// For an address in the first 65,536 blocks of segment 1.
Data packed(BlockAddress address) {
    // The slot is shifted by 7 bits and the 1 is the segment: block 9, slot 2 gives 0, 9, 1, 1.
    return half(address.block) + half(address.slot * 128U + 1);
}

// The type fills the last two bytes, and zeros fill the gap. Front and back together must not
// exceed 510 bytes, or the unsigned size of the gap wraps round.
Data blockOf(const Data& front, const Data& back, uint8_t type) {
    return front + Data(510 - front.size() - back.size()) + back + Data{type, type};
}

class StoredBytes : public DataFileTest {
protected:
    bool isLocked(uint32_t block, size_t position) const {
        // Opens the file anew for the question, so that locks held by the session in this same
        // process count as those of others.
        return platform::File(path, platform::File::Access::Read).isLockedByOthers(block * 512 + position, 1);
    }
    Data stored(BlockAddress address) const {
        const Block block = readBlockOf(path, address.block);
        return {block.begin(), block.end()};
    }
};

TEST_F(StoredBytes, OfRecordsAndTheirIndex) {
    Session session(path);
    const auto add = [&](int32_t id) {
        require(session.add({id, "ab"}));
        const Bytes row = session.buffer->packedData();
        return std::pair(session.buffer->address(), Data{0xC0} + Data(row.begin(), row.end()));
    };
    const auto [first, firstPiece] = add(9);
    const auto [second, secondPiece] = add(-2);
    session.commit();

    const size_t dataStart = 510 - firstPiece.size() - secondPiece.size();
    // The head takes 14 bytes and the two slots 2 each, so 18 are in use before the free space.
    // The free space is counted in steps of 32 bytes, and the result shares a half word with the
    // slot count 2.
    const size_t chain = (dataStart - 18) / 32;
    EXPECT_EQ(stored(first),
              blockOf(word(513) + Data(8) + half(chain << 11 | 2) + half(510 - firstPiece.size()) + half(dataStart),
                      secondPiece + firstPiece, 129));

    // An entry is a byte 1, the id, the record number and the address. Id -2 comes before 9
    // although it was added later and its bytes are larger, so the order is a signed one.
    const FileIndex& index = session.indexOn(kId);
    const Data entries =
        Data{1} + word(0xFFFFFFFE) + word(2) + packed(second) + Data{1} + word(9) + word(1) + packed(first);
    EXPECT_EQ(stored(index.header().root), blockOf(word(16642) + half(2) + entries, {}, 130));

    IndexRecord description(session.file());
    ASSERT_TRUE(description.read(session.context, index.directoryAddress(), 16642));
    // The key has 1 + 4 + 4 = 9 bytes, an entry with its address 13. After the 6 bytes of page
    // head 504 are left, enough for 38 entries.
    EXPECT_THAT(description.cellBytes(4),
                ElementsAreArray(half(kId) + Data{1, 0, 0, 0, 0, 0} + packed(index.header().root) + word(1) +
                                 Data{9, 13} + half(38) + half(0) + Data{0}));
}

TEST_F(StoredBytes, OfAConnectionsKey) {
    Session session(path);
    DefinitionList definitions = customerDefinitions();
    definitions.addConnectionName("Customers");
    FileClass* orders = session.file().createClass(session.context, "Orders", definitions, NameCase::Exact);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->indexOnColumn(connectionColumn(1))->key().writeStored(),
              (Data{0, 2, 0xFF, 0xFE, 4, 0, 4, 0, 0, 1, 0xFF, 0xFF, 6, 0, 4, 0, 0, 1}));
}

TEST_F(StoredBytes, OfUsersAndRecordLocks) {
    Session session(path, {.shared = true});
    session.fill(20);
    const FileHeader& header = session.file().header();
    // The table stays all zeros with a user present: users show only as locked bytes, here byte 1
    // for user 1.
    EXPECT_EQ(stored(header.userTable), blockOf({}, {}, 253));
    EXPECT_FALSE(isLocked(header.userTable.block, 0));
    EXPECT_TRUE(isLocked(header.userTable.block, 1));

    const BlockAddress record = session.buffer->address();
    ASSERT_TRUE(session.buffer->lockRecord(session.context, Wait::No));
    const BlockAddress lockBlock = session.customers->descriptor().lockBlock;
    EXPECT_EQ(stored(lockBlock), blockOf(word(513), {}, 250));
    // Records are folded onto 510 bytes, so two of them can share one: in slot 1, blocks 5 and 515
    // both give 37.
    EXPECT_TRUE(isLocked(lockBlock.block, (record.block + 32 * record.slot) % 510));

    ASSERT_EQ(session.file().lockedRecords().add(session.context, {1, 2, 0x70003}), DataFileError::None);
    ASSERT_EQ(session.file().lockedRecords().add(session.context, {15, 256, 1}), DataFileError::None);
    // The keys are block * 16 + segment with the slot from bit 23 on. Slot 256 makes the second
    // one negative, so it is stored ahead of the first: the list is sorted by signed value.
    EXPECT_EQ(stored(header.lockedRecordList), blockOf(word(2) + word(0x8000001F) + word(0x01700031), {}, 250));
}

}  // namespace
}  // namespace pardo
