#include <random>

#include "tests/runtime/datafiles/support/CustomerModel.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;

class Damage : public DataFileTest {
protected:
    /// Reads, changes and rebuilds whatever can be reached. Errors are fine; crashes and hangs are not.
    void exercise() {
        try {
            Session session(path, {.shared = true});
            for (FileIndex* index : std::vector(session.customers->indexes()))
                tolerate(session, [&] { walk(session, *index); });
            for (int32_t id = 0; id < 10; ++id) {
                tolerate(session, [&] { session.add({5000 + id, "new", 0, std::string(id * 150, 'n')}); });
            }
            tolerate(session, [&] { session.customers->rebuildAllIndexes(session.context, {true, true}); });
        } catch (const std::runtime_error&) {
            // The file or the class was refused.
        }
    }

    static void tolerate(Session& session, const std::function<void()>& work) {
        try {
            work();
        } catch (const FatalError&) {
            session.context.setError(RecordGone);
        }
        session.context.endOperation(true);
    }

    static void walk(Session& session, FileIndex& index) {
        int count = 0;
        for (auto how = FindOperation::First; index.find(session.context, how, *session.buffer) == None;
             how = FindOperation::Next) {
            if (++count % 7 == 0) session.customers->deleteRecord(session.context, *session.buffer);
            if (count % 7 != 3) continue;
            session.buffer->setCell(
                kNotes, Value::ofBinary(asBytes(Customer::of(*session.buffer).notes + std::string(200, '+'))));
            session.customers->saveIfChanged(session.context, *session.buffer);
        }
    }

    template <class Find>
    uint32_t zeroBlock(Find find) {
        uint32_t block = 0;
        {
            Session session(path);
            session.fill(300);
            block = find(session).block;
        }
        writeBlockOf(path, block, {});
        return block;
    }
};

TEST_F(Damage, AZeroedIndexPageIsAnErrorAndIsRemembered) {
    zeroBlock([](Session& session) { return session.indexOn(kId).header().root; });
    {
        Session session(path);
        EXPECT_EQ(session.indexOn(kId).find(session.context, FindOperation::First, *session.buffer), IndexDamaged);
        EXPECT_EQ(session.context.takeError(), IndexDamaged);
        EXPECT_EQ(session.customers->addRecord(session.context, *session.buffer), IndexDamaged);
        EXPECT_EQ(session.context.endOperation(true), IndexDamaged);
    }
    Session session(path);
    EXPECT_TRUE(session.indexOn(kId).header().pageFault && session.indexOn(kId).header().insertionFailed);
    EXPECT_EQ(session.customers->descriptor().recordCount, 300U);
    EXPECT_EQ(session.customers->rebuildAllIndexes(session.context), None);
    EXPECT_EQ(session.idsBy(kId).size(), 300U);
    EXPECT_FALSE(session.indexOn(kId).header().pageFault);
}

TEST_F(Damage, BrokenDirectoryIndexesDoNotHideTheClasses) {
    for (const uint32_t number : {index_directory::kClassNumberIndex, slot_directory::kNameIndex}) {
        const auto indexOf = [&](Session& session) {
            FileIndex* index = session.file().indexDirectory().findIndex(number);
            return index ? index : session.file().slotDirectory().findIndex(number);
        };
        remove(path);
        zeroBlock([&](Session& session) { return indexOf(session)->header().root; });
        Session session(path);
        EXPECT_EQ(session.idsBy(kName).size(), 300U);
        EXPECT_TRUE(indexOf(session)->header().pageFault);
    }
}

TEST_F(Damage, AnUnreadableRecordBlockIsRememberedButAnOutdatedAddressIsNot) {
    Session session(path);
    session.fill(1);
    const std::pair<BlockAddress, bool> cases[] = {{session.buffer->address().withSlot(2), false},
                                                   {{1, 1, 9000}, true}};
    for (const auto& [address, damaged] : cases) {
        EXPECT_EQ(session.customers->readRecord(session.context, *session.buffer, address), RecordNotFound);
        EXPECT_EQ(session.customers->descriptor().recordsDamaged, damaged);
    }
}

TEST_F(Damage, CirclesOfPagesAndPiecesEnd) {
    Session session(path);
    session.fill(100);
    ASSERT_TRUE(session.customers->beginChange(session.context));
    Chain chain;
    ASSERT_EQ(session.customers->chains().writeChain(session.context, chain, std::vector<uint8_t>(2000)), None);
    const auto pieceAt = [&](BlockAddress address) {
        return session.customers->blocks().view(session.file().tryReadBlock(address)).piece(address.slot);
    };
    const BlockAddress second = pieceAt(chain.address).next(AddressLayout::Current);
    pieceAt(pieceAt(second).next(AddressLayout::Current)).setNext(AddressLayout::Current, second);
    EXPECT_EQ(session.customers->readRecord(session.context, *session.buffer, chain.address), RecordNotFound);
    EXPECT_TRUE(session.customers->descriptor().recordsDamaged);

    FileIndex& index = session.indexOn(kId);
    const BlockRef root = index.readPage(index.header().root);
    index.view(root).setAddress(0, root.address().withSlot(IndexPage::kChildSlot));
    EXPECT_EQ(index.find(session.context, FindOperation::First, *session.buffer), IndexDamaged);
}

/// A file of a few hundred changes, and random damage to it, round after round.
class DamageSource {
public:
    explicit DamageSource(const std::filesystem::path& path) {
        {
            Session session(path, {.shared = true});
            CustomerModel(3, 120).change(session, 300);
        }
        m_sound = readFile(path);
        m_usedBlocks = FileHeader::decode(readBlockOf(path, 0)).segment(1).highWaterMark;
    }

    std::string damaged(std::mt19937& random, int round) const {
        std::string damaged = m_sound;
        for (int hit = 0; hit <= round % 4; ++hit) {
            char* block = &damaged[random() % m_usedBlocks * kBlockSize];
            if (round % 5 == 0) std::copy_n(&m_sound[random() % m_usedBlocks * kBlockSize], kBlockSize, block);
            // Most of what steers the code lies at the front of a block.
            for (int byte = 0; byte < 3; ++byte)
                block[random() % (round % 2 == 0 ? 32 : kBlockSize)] = static_cast<char>(random() >> (random() % 32));
        }
        return damaged;
    }

private:
    std::string m_sound;
    size_t m_usedBlocks = 0;
};

TEST_F(Damage, SeededDamageNeverCrashesOrHangs) {
    const DamageSource source(path);
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        writeFile(path, source.damaged(random, round));
        exercise();
    }
}

/// Rounds of other seeds: one in which renumbering found every new number taken, and one in which a damage mark met
/// an unreadable directory record while a failed opening let go of the file.
TEST_F(Damage, DamageThatOnceHungOrCrashed) {
    const DamageSource source(path);
    for (const int round : {1421, 2471}) {
        std::mt19937 random(1);
        for (int passed = 0; passed < round; ++passed) source.damaged(random, passed);
        writeFile(path, source.damaged(random, round));
        exercise();
    }
}

TEST_F(Damage, ACommitCutShortAnywhereLeavesAFileThatOpensOrIsRefused) {
    CustomerModel model(5, 120);
    std::string before;
    {
        Session session(path, {.shared = true});
        model.change(session, 150);
        before = readFile(path);
        model.change(session, 100);
    }
    // A commit writes its blocks in file order, into space that was filled with zeros beforehand.
    const std::string after = readFile(path);
    before.resize(after.size());
    for (size_t cut = 0; cut < after.size(); cut += kBlockSize) {
        if (before.compare(cut, kBlockSize, after, cut, kBlockSize) == 0) continue;
        writeFile(path, after.substr(0, cut) + before.substr(cut));
        exercise();
    }
}

TEST_F(Damage, AProcessKilledBetweenOperationsLosesNothing) {
    ForkedProcess victim([&] {
        Session session(path);
        CustomerModel(9, 400).change(session, 1000);
        for (int32_t id = 1000; id < 1200; ++id) require(session.add({id, "never committed"}));
        return std::raise(SIGKILL);
    });
    ASSERT_EQ(victim.wait(), ForkedProcess::kKilled);

    CustomerModel model(9, 400);
    Session twin(folder / "twin.df1");
    model.change(twin, 1000);
    Session session(path);
    EXPECT_EQ(session.idsBy(kId), model.idsById());
    EXPECT_EQ(session.idsBy(kName), model.idsByName());
    model.change(session, 500);
    EXPECT_FALSE(session.file().header().damaged);
}

}  // namespace
}  // namespace pardo
