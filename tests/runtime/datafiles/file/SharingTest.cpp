#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <thread>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/core/Host.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using namespace test;
using Sharing = DataFileTest;
using enum DataFileError;

constexpr OpenOptions kShared{.shared = true};

// While it exists, every question whether the user wants to break off gets a yes, so a wait for a
// lock ends with an error instead of going on.
struct ImpatientUser : Host {
    bool checkUserBreak(bool) override { return true; }
    Service<Host>::Scope installed{*this};
};

/// From here on the process sees a file system without byte locks.
bool refuseByteLocks() {
    // Jump counts are relative to the next step, so adding or removing a step means recounting
    // them. Calls other than fcntl skip four steps to the final ALLOW. For fcntl the command is
    // loaded: below F_OFD_GETLK or above F_OFD_SETLKW it is allowed, and the commands between them
    // fail with ENOLCK.
    sock_filter steps[] = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                           BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fcntl, 0, 4),
                           BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
                           BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, F_OFD_GETLK, 0, 2),
                           BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, F_OFD_SETLKW, 1, 0),
                           BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
                           BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
    const sock_fprog filter{std::size(steps), steps};
    // Without PR_SET_NO_NEW_PRIVS an unprivileged process may not install a filter. A filter
    // cannot be taken off again, so this must be called in a forked child and not in the test
    // process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

/// Runs with byte locks and with the locked-record list.
class RecordLocking : public DataFileTest, public testing::WithParamInterface<bool> {
protected:
    void fill(int count) {
        Session session(path);
        ASSERT_TRUE(session.customers->beginChange(session.context));
        // The method is kept in the class's descriptor in the file, so sessions opened later, in
        // other processes too, lock in the same way.
        session.customers->changeDescriptor().usesLockedRecordList = GetParam();
        session.fill(count);
    }

    // Points the buffer at a record by number, without looking it up in an index, and turns a
    // failed lock into the error that the context holds.
    static DataFileError lock(Session& session, RecordBuffer& buffer, int32_t number, Wait wait = Wait::No) {
        buffer.setPendingRecord(number);
        return buffer.lockRecord(session.context, wait) ? None : session.context.takeError();
    }

    /// Raises shared balances, and tries to be the one who adds each of the contested ids. Gives how often it was.
    int compete(int rounds) {
        Session session(path, kShared);
        int wins = 0;
        for (int round = 0; round < rounds; ++round) {
            if (!session.findId(round % 2 + 1) || !session.buffer->lockRecord(session.context, Wait::Yes)) return -1;
            // The balance is read while the lock is held. A value taken earlier could miss a raise
            // that another process has committed since, and that raise would be lost.
            session.buffer->setCellInt(kBalance, session.buffer->getCellInt(kBalance) + 1);
            require(session.customers->saveIfChanged(session.context, *session.buffer));
            session.commit();

            // All processes try the same id in the same round, so one add succeeds and the rest
            // should get DuplicateKey. The 600 characters do not fit into one block of 512 bytes,
            // so the add takes more than one block.
            const DataFileError added = session.add({100 + round, "contested", 0, std::string(600, 'x')});
            if (added != DuplicateKey) require(added);
            wins += added == None;
            session.commit();
        }
        return wins;
    }
};

INSTANTIATE_TEST_SUITE_P(Methods, RecordLocking, testing::Bool(),
                         [](const auto& info) { return info.param ? "List" : "Bytes"; });

TEST_P(RecordLocking, FourProcessesLoseNoUpdateAndOneWinsEachKey) {
    constexpr int kRounds = 150;
    fill(2);
    std::vector<ForkedProcess> processes;
    // All four are started before the first wait; waiting inside this loop would run them one
    // after another, without any contest.
    for (int count = 0; count < 4; ++count) processes.emplace_back([&] { return compete(kRounds); });
    int wins = 0;
    for (ForkedProcess& process : processes) wins += process.wait();
    EXPECT_EQ(wins, kRounds);

    Session session(path);
    EXPECT_EQ(session.idsBy(kName).size(), 2U + kRounds);
    for (const int32_t id : {1, 2}) {
        ASSERT_TRUE(session.findId(id));
        // Four processes raise a balance 150 times each, alternating between two records: 600
        // raises, 300 for each record.
        EXPECT_EQ(session.buffer->getCellInt(kBalance), 4 * kRounds / 2);
    }
}

TEST_P(RecordLocking, TheLocksOfAKilledProcessAreFreed) {
    fill(2);
    // The child locks record 1, waits until the parent has its own session open, then adds a
    // record without committing it and sleeps. It is thus killed with both a record lock and an
    // unfinished change.
    ForkedProcess holder([&] {
        Session session(path, kShared);
        const auto held = session.buffer->duplicate();
        require(lock(session, *held, 1));
        writeFile(folder / "locked", "");
        if (eventually([&] { return exists(folder / "go on"); })) require(session.add({3}));
        writeFile(folder / "writing", "");
        return ::pause();
    });
    ASSERT_TRUE(eventually([&] { return exists(folder / "locked"); }));
    Session session(path, kShared);
    writeFile(folder / "go on", "");
    ASSERT_TRUE(eventually([&] { return exists(folder / "writing"); }));
    EXPECT_EQ(lock(session, *session.buffer, 1), Locked);
    EXPECT_FALSE(session.file().lockFile(session.context, Wait::No));
    // Even ending the operation is refused as long as the child is in the middle of its change.
    EXPECT_EQ(session.context.endOperation(false), Locked);

    holder.kill();
    EXPECT_EQ(lock(session, *session.buffer, 1), None);
    // The child's record with the same id was not committed, so this add must not meet a duplicate
    // key.
    EXPECT_EQ(session.add({3}), None);
    session.commit();
    EXPECT_EQ(session.client.lockDataFiles(nullptr), None);
}

TEST_P(RecordLocking, TheFirstLockOfAClassOutlastsAnOperationThatIsTakenBack) {
    fill(1);
    Session holder(path, kShared);
    Session other(path, kShared);
    require(holder.add({2}));
    ASSERT_EQ(lock(holder, *holder.buffer, 1), None);
    // Takes back the added record, but whatever the first lock stored in the file during the same
    // operation has to stay. The next add needs at least four blocks for its 2000 characters and
    // would overwrite a place that had been given back.
    holder.context.endOperation(false);
    require(other.add({3, "takes the free blocks", 0, std::string(2000, 'x')}));
    other.commit();
    EXPECT_EQ(lock(other, *other.buffer, 1), Locked);
}

TEST_P(RecordLocking, ManyLocksHoldUntilEachIsReleased) {
    // The list's count and 260 entries of 4 bytes make 1,044 bytes, more than the 1,020 that two
    // blocks can hold, so the list has to grow twice.
    constexpr int32_t kLocks = 260;
    fill(kLocks);
    Session holder(path, kShared);
    Session other(path, kShared);
    std::vector<std::unique_ptr<RecordBuffer>> buffers;
    for (int32_t number = 1; number <= kLocks; ++number) {
        // The second growth of the list falls into an operation that is taken back.
        if (number == 200) require(holder.add({1000}));
        // A lock belongs to its buffer, so holding 260 at once takes 260 buffers; clearing the
        // vector below is what releases them.
        buffers.push_back(RecordBuffer::forFileClass(holder.context, *holder.customers));
        ASSERT_EQ(lock(holder, *buffers.back(), number), None) << number;
    }
    holder.context.endOperation(false);
    const Block list = readBlockOf(path, holder.file().header().lockedRecordList.block);
    EXPECT_EQ(loadBig<int32_t>(list), GetParam() ? kLocks : 0);
    // A clash within one session is told apart from one with another user, which gives Locked.
    EXPECT_EQ(lock(holder, *holder.buffer, 5), LockedByOtherBuffer);
    for (int32_t number = 1; number <= kLocks; ++number)
        ASSERT_EQ(lock(other, *other.buffer, number), Locked) << number;
    {
        const ImpatientUser user;
        EXPECT_EQ(lock(other, *other.buffer, 1, Wait::Yes), Locked);
    }
    buffers.clear();
    for (int32_t number = 1; number <= kLocks; ++number) ASSERT_EQ(lock(other, *other.buffer, number), None) << number;
}

TEST_F(Sharing, ReadersSeeWhatOthersCommitAndNothingElse) {
    Session writer(path, kShared);
    writer.fill(10);
    Session reader(path, {.readOnly = true}, 1 << 20);
    ASSERT_TRUE(reader.findId(5));
    for (int32_t id = 11; id <= 500; ++id) ASSERT_EQ(writer.add({id}), None);
    EXPECT_FALSE(reader.findId(11));
    ASSERT_TRUE(reader.findId(5));
    ASSERT_TRUE(writer.findId(6));
    ASSERT_EQ(writer.customers->deleteRecord(writer.context, *writer.buffer), None);
    writer.commit();

    // The reader still stands on 5, and record 6 is gone with the commit, so the next one is 7. Of
    // the 500 records 499 are left.
    EXPECT_EQ(reader.indexOn(kId).find(reader.context, FindOperation::Next, *reader.buffer), None);
    EXPECT_EQ(reader.buffer->getCellInt(kId), 7);
    EXPECT_EQ(reader.idsBy(kId).size(), 499U);
}

TEST_F(Sharing, AReaderNeverMeetsAHalfWrittenCommit) {
    Session(path, kShared).fill(200);
    ForkedProcess writer([&] {
        Session session(path, kShared);
        for (int32_t id = 1000; id < 2500; ++id) {
            // The remainder spreads the new names over 200 values, so the changes hit many places
            // of the name index that the reader is walking.
            require(session.add({id, "customer " + std::to_string(id % 200)}));
            if (id % 5 == 0) session.commit();
        }
        writeFile(folder / "done", "");
        return 0;
    });
    Session reader(path, kShared);
    ASSERT_TRUE(eventually([&] {
        const std::vector<int32_t> ids = reader.idsBy(kName);
        // Checked on every pass until the writer is done. A page split seen halfway would make
        // some of the first 200 records vanish or turn up twice.
        EXPECT_EQ(std::ranges::count_if(ids, [](int32_t id) { return id <= 200; }), 200);
        return exists(folder / "done");
    }));
    EXPECT_EQ(writer.wait(), 0);
}

TEST_F(Sharing, AFileWithoutLocksIsOpenedUnshared) {
    Session(path).fill(1);
    ForkedProcess user([&] {
        if (!refuseByteLocks()) return 1;
        DataFile* file = nullptr;
        // The server reports that sharing is unsupported, yet the Session below can still work
        // with the file, alone.
        require(DataFileServer().openDataFile(file, path.native(), {}, kShared), SharingUnsupported);
        Session session(path, kShared);
        require(session.add({2}));
        session.commit();
        return session.handle->isShared() || session.handle->setShared(true) ? 2 : 0;
    });
    EXPECT_EQ(user.wait(), 0);
    EXPECT_THAT(Session(path).idsBy(kId), testing::ElementsAre(1, 2));
}

TEST_F(Sharing, TheUserMayGiveUpWaitingForTheLockedRecordList) {
    struct WearyUser : Host, DataFileHost {
        bool checkUserBreak(bool) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return true;
        }
        // The first question gets a no, so the waiting goes on; the second gets a yes and ends it.
        // The test below counts on exactly these two.
        bool confirm(std::string_view) override { return ++questions == 2; }

        int questions = 0;
        Service<Host>::Scope breaking{*this};
        Service<DataFileHost>::Scope asked{*this};
    };
    Session holder(path, kShared);
    Session other(path, kShared);
    const BlockAddress record{1, 1, 9};
    const uint64_t listByte = other.file().header().lockedRecordList.bytePosition();
    ASSERT_EQ(holder.file().lockedRecords().add(holder.context, record), None);
    // Holds the byte that guards the list, so that the holder's remove cannot get at it.
    ASSERT_TRUE(other.file().segments().file(1).lockByte(listByte));

    WearyUser user;
    holder.file().lockedRecords().remove(holder.context, record);
    EXPECT_EQ(holder.context.takeError(), Locked);
    EXPECT_EQ(user.questions, 2);
    EXPECT_EQ(other.file().lockedRecords().add(other.context, record), None);
}

TEST_F(Sharing, ExclusiveUseNeedsAndKeepsOthersAway) {
    Session first(path, kShared);
    EXPECT_EQ(first.file().userNumber(), 1);
    {
        Session second(path, kShared);
        EXPECT_EQ(second.file().userNumber(), 2);
        EXPECT_EQ(first.client.lockDataFiles(first.handle), Declined);
        // True means that the file is still shared: exclusive use is not granted while the second
        // session has it open.
        EXPECT_TRUE(first.handle->setShared(false));
        second.fill(3);
    }
    const ImpatientUser user;
    DataFileServer server;
    DataFile* file = nullptr;
    ASSERT_EQ(first.client.lockDataFiles(first.handle), None);
    ASSERT_EQ(first.client.lockDataFiles(nullptr), None);
    first.client.unlockDataFiles(first.handle);
    // Locks for one handle and for all files are separate. Releasing the first leaves the second
    // in force, and the impatient user ends the wait for it.
    EXPECT_EQ(server.openDataFile(file, path.native(), {}, kShared), Locked);

    EXPECT_FALSE(first.handle->setShared(false));
    EXPECT_EQ(first.idsBy(kId).size(), 3U);
    EXPECT_EQ(server.openDataFile(file, path.native(), {}, kShared), FileInUse);
    EXPECT_TRUE(first.handle->setShared(true));
    ASSERT_EQ(server.openDataFile(file, path.native(), {}, kShared), None);
    EXPECT_EQ(file->userNumber(), 2);
}

TEST_F(Sharing, TheUserTableGrowsWhenItsSlotsAreTaken) {
    Session first(path, kShared);
    FileObject crowd;
    ASSERT_EQ(crowd.open(path.native(), {}, OpenMode::Shared), None);
    // Takes the places of 450 users from the second on. The newcomer gets 513, which is 512 + 1:
    // the first place one block further on.
    ASSERT_TRUE(crowd.lockRange(first.file().header().userTable.withSlot(2).bytePosition(), 450));
    Session late(path, kShared);
    EXPECT_EQ(late.file().userNumber(), 513);
    crowd.close();
    // The crowd is gone but the late user is not, so the check for others has to cover the added
    // block as well.
    EXPECT_EQ(first.client.lockDataFiles(nullptr), Declined);
}

}  // namespace
}  // namespace pardo
