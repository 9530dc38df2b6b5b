/*
 * Checks how a data file hands out and takes back its blocks, and what happens when the free chain
 * is damaged, the segment is full or the disk refuses to grow the file. Tests allocate through a
 * session's operation and compare the header's counts with the block addresses they got. Changes
 * reach the disk at commit, so tests that read the file directly commit first.
 */
#include <sys/resource.h>

#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;

class FreeBlocks : public DataFileTest {
protected:
    // Fails at once on an allocation error. Only the address is returned; the reference to the
    // block ends here.
    static BlockAddress take(Session& session) {
        const BlockRef block = session.file().allocateBlock(session.context);
        require(session.context.error());
        setBlockType(*block, BlockType::Locks);
        return block.address();
    }
};

TEST_F(FreeBlocks, ComeFromChainsThenFromAboveTheMarkThenFromGrowth) {
    Session session(path);
    const FileHeader& header = session.file().header();
    ASSERT_EQ(header.segment(1).size, 50U);
    const BlockAddress first = take(session);
    const BlockAddress second = take(session);
    const uint32_t freeBlocks = header.freeBlocks;

    // Freeing `first` a second time and freeing the header must have no effect, so the count rises
    // by 2, not 4. `first` goes to the chain, while `second`, the topmost block in use, lowers the
    // high-water mark instead.
    for (const BlockAddress address : {first, first, second, kHeaderAddress})
        session.file().freeBlock(session.context, address);
    EXPECT_EQ(header.freeBlocks, freeBlocks + 2);
    EXPECT_EQ(header.segment(1).freeChain, first);
    EXPECT_EQ(header.segment(1).highWaterMark, second.block);
    EXPECT_EQ(take(session), first);
    EXPECT_EQ(take(session), second);

    while (header.freeBlocks > 0) take(session);
    // Blocks 0 to 49 are used up, so the file grows by 40 to 90 blocks; one is taken and 39 stay
    // free.
    EXPECT_EQ(take(session).block, 50U);
    EXPECT_EQ(header.freeBlocks, 39U);
    EXPECT_EQ(file_size(path), 90 * kBlockSize);
}

TEST_F(FreeBlocks, ADamagedChainIsGivenUp) {
    Session session(path);
    ASSERT_TRUE(session.file().lockFile(session.context));
    // Points the chain at a block that is in use; allocation must notice and not hand it out.
    session.file().changeHeader().freeChain = session.file().header().sortOrder;
    EXPECT_NE(take(session), session.file().header().sortOrder);
    session.commit();
    const FileHeader stored = FileHeader::decode(readBlockOf(path, 0));
    EXPECT_TRUE(stored.damaged);
    EXPECT_TRUE(stored.freeChain.isNull());
}

TEST_F(FreeBlocks, ASegmentGrowsNoFurtherThanItsLimit) {
    Session session(path);
    ASSERT_TRUE(session.file().lockFile(session.context));
    // Leaves room for exactly eight more blocks, so the ninth request fails.
    session.file().changeHeader().segment(1) = {kMaxSegmentBlocks - 8, kMaxSegmentBlocks - 8, {}};
    for (int block = 0; block < 8; ++block) take(session);
    EXPECT_FALSE(session.file().allocateBlock(session.context));
    EXPECT_EQ(session.context.error(), DiskFull);
}

TEST_F(FreeBlocks, AFailedGrowthLeavesTheContentsAsTheyWere) {
    Session(path).fill(50);
    const std::string before = readFile(path);
    ForkedProcess limited([&] {
        const rlimit limit{before.size() + 3 * kBlockSize, before.size() + 3 * kBlockSize};
        // Ignored so that a write past the limit returns an error instead of ending the process.
        // The fork keeps the limit away from the other tests.
        std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Session session(path);
        require(session.add({51, "too large", 0, std::string(100000, 'x')}), DiskFull);
        require(session.context.endOperation(true), DiskFull);
        return session.idsBy(kName).size() == 50 ? 0 : 1;
    });
    EXPECT_EQ(limited.wait(), 0);
    EXPECT_TRUE(readFile(path) == before + std::string(3 * kBlockSize, '\0'));
    EXPECT_EQ(Session(path).add({51}), None);
}

TEST_F(FreeBlocks, ASecondOperationIsKeptOutUntilTheFirstEnds) {
    Session session(path);
    ASSERT_EQ(session.add({1}), None);
    Operation other;
    EXPECT_FALSE(session.file().lockFile(other));
    // Taking the error clears it; otherwise the operation would keep Locked and hide the next one.
    EXPECT_EQ(other.takeError(), Locked);
    EXPECT_FALSE(session.file().readBlock(other, kHeaderAddress));
    EXPECT_EQ(other.takeError(), BlockInUse);
    session.commit();
    EXPECT_TRUE(session.file().lockFile(other));
}

}  // namespace
}  // namespace pardo
