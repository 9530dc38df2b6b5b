/*
 * Damages a file of customers on purpose and checks that the checker reports it and that a repair
 * either mends the file or refuses. SetUp fills the file, notes the addresses worth damaging and
 * closes it; the tests then change raw blocks on disk and open a new Session. Findings travel
 * through the shared maintenance report, which checkAll empties before it runs, so a test has to
 * read them before its next check. The later tests use seeded random bytes, half-written commits
 * and a killed process in place of chosen damage.
 */
#include <random>
#include <thread>

#include "runtime/datafiles/maintenance/ClassDeletion.h"
#include "runtime/datafiles/maintenance/FileCheck.h"
#include "runtime/datafiles/maintenance/MaintenanceReport.h"
#include "runtime/datafiles/maintenance/Redefinition.h"
#include "runtime/foundation/core/Host.h"
#include "tests/runtime/datafiles/support/CustomerModel.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/datafiles/support/ForkedProcess.h"

namespace pardo {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using enum DataFileError;
using enum Finding;

// The renumbering test spells out 301, the number after the last of these, so the two must change
// together.
constexpr int kCustomers = 300;

// The report is emptied first, so that findings() afterwards tells of this run alone.
DataFileError checkAll(Session& session, bool repair = false) {
    maintenanceReport().clearReport();
    return check(session.context, session.file(), {.slots = {session.customers->number()}, .repair = repair});
}

// Gives the types in report order. An entry that a repair has dealt with is no longer open and is
// left out by default, as are the title and the closing line: a clean check yields nothing here,
// but Title and EndOfCheck with `onlyOpen` false.
std::vector<Finding> findings(bool onlyOpen = true) {
    std::vector<Finding> types;
    for (const MaintenanceReportEntry& entry : maintenanceReport().entries()) {
        if (entry.isOpen() || !onlyOpen) types.push_back(entry.type);
    }
    return types;
}

// Runs a fresh check without repair, so a repair is judged by the file it leaves and not by its
// own result. This empties the report; whatever a test wants to know of the repair's entries it
// must read before calling this.
void expectClean(Session& session) {
    EXPECT_EQ(checkAll(session), None);
    EXPECT_THAT(findings(), IsEmpty());
    EXPECT_EQ(checkDirectories(session.context, session.file()), None);
}

/// A closed file of customers, and the places in it that the tests damage.
class Repair : public DataFileTest {
protected:
    // The session ends with this function, which leaves the file closed for edit(). The addresses
    // stay valid because the tests reopen the same file.
    void SetUp() override {
        Session session(path);
        session.fill(kCustomers);
        session.findId(100);
        record = session.buffer->address();
        // findId moves the buffer on, which is why `record` was saved before the loop. Ids are
        // tried in ascending order, so `untouched` is sorted, as std::ranges::includes later
        // requires.
        for (int32_t id = 1; id <= kCustomers && session.findId(id); ++id) {
            if (session.buffer->address().block != record.block) untouched.push_back(id);
        }
        // On the first entry, the path runs from the root down to the page that holds it; its last
        // element is that page.
        IndexCursor cursor(session.indexOn(kName));
        cursor.first();
        leaf = cursor.path().back().page;
        directoryIndex = session.file().indexDirectory().findIndex(index_directory::kClassNumberIndex)->header().root;
        nameIndex = session.file().slotDirectory().findIndex(slot_directory::kNameIndex)->header().root;
        slotRecord = session.customers->directoryAddress();
    }

    // Works on the file itself and not through a session, so it belongs before a Session is
    // opened: an open one could hold its own copy of the block.
    void edit(BlockAddress address, const std::function<void(Block&)>& change) {
        Block block = readBlockOf(path, address.block);
        change(block);
        writeBlockOf(path, address.block, block);
    }

    // The view refers to the block it is given, so changes made through it end up in the block
    // that edit() writes back.
    static RecordBlock view(Block& block) { return {block, AddressLayout::Current}; }

    BlockAddress record, leaf, directoryIndex, nameIndex, slotRecord;
    std::vector<int32_t> untouched;  ///< the customers outside the block of `record`
};

TEST_F(Repair, ReportsAndMendsEachKindOfDamage) {
    const auto zero = [](Block& block) { block.fill(0); };
    // Leaves its own block as it is and damages the following one, whose link is turned back to
    // the first. The nested edit() is harmless to the outer one because the two write different
    // blocks.
    const auto closeCircle = [&](Block& block) {
        edit(view(block).next(), [&](Block& next) { view(next).setNext(record.wholeBlock()); });
    };
    // One kind of damage: the block it hits, the change, and a finding that the check must report
    // among others. `losesBlock` says that the records in the block cannot be recovered, so that
    // just the `untouched` customers remain.
    struct Case {
        const char* name;
        BlockAddress place;
        std::function<void(Block&)> damage;
        Finding expected;
        bool losesBlock = false;
    };
    // Damage to an index loses no customer, since the records are still there to rebuild it from.
    // The cycle loses none either, because it changes a link and no record.
    const Case cases[] = {
        {"zeroed index page", leaf, zero, IndexPageFault},
        {"cycle of two blocks", record, closeCircle, ChainsBroken},
        {"slot offsets out of order", record, [](Block& block) { block[16] = 9; }, SlotTableDamaged, true},
        {"slot count above 510", record, [](Block& block) { view(block).setSlotCount(600); }, SlotTableDamaged, true},
        {"zeroed record block", record, zero, ForeignBlockInChain, true},
        {"block of no kind", record, [](Block& block) { block[510] = 99; }, UnknownBlock, true},
        {"zeroed index of indexes", directoryIndex, zero, IndexPageFault},
        {"zeroed index of names", nameIndex, zero, IndexPageFault},
        {"emptied index of indexes", directoryIndex, [](Block& block) { block[5] = 0; }, IndexMarkedDamaged},
    };
    // Each run starts again from these bytes, so damage and repairs do not add up from case to
    // case.
    const std::string sound = readFile(path);
    for (const Case& each : cases) {
        // Both ways to a repair are tried: from the entries the check has just left, and by a
        // second check that finds the damage anew and mends it on the way.
        for (const bool fromReport : {false, true}) {
            SCOPED_TRACE(testing::Message() << each.name << (fromReport ? ", from the report" : ""));
            writeFile(path, sound);
            edit(each.place, each.damage);
            Session session(path);
            EXPECT_EQ(checkAll(session), Declined);
            EXPECT_THAT(findings(), Contains(each.expected));

            // repairFromReport needs the entries of the check above, whereas checkAll throws them
            // away and collects its own.
            EXPECT_EQ(fromReport ? repairFromReport(session.context, session.file()) : checkAll(session, true), None);
            EXPECT_THAT(findings(), IsEmpty());
            expectClean(session);
            const std::vector<int32_t> ids = session.idsBy(kId);
            // Either all 300 customers are left, or exactly those outside the damaged block: a
            // repair may not give up more than that block.
            EXPECT_EQ(ids.size(), each.losesBlock ? untouched.size() : kCustomers);
            EXPECT_TRUE(std::ranges::includes(ids, untouched));
            // Both indexes and the stored count must agree on the number of records, or the repair
            // has mended one at the cost of another.
            EXPECT_EQ(session.idsBy(kName).size(), ids.size());
            EXPECT_EQ(session.customers->descriptor().recordCount, ids.size());
            // A repaired file must also take new records, which a check alone would not show.
            require(session.add({1000, "new"}));
            session.commit();
            expectClean(session);
        }
    }
}

// A repair of a sound file must not disturb it: the order by name still equals the model's. After
// everything is deleted, even the closed entries are just title and end, so the check found
// nothing to correct.
TEST_F(Repair, LeavesASoundFileAsGoodAsItWas) {
    Session session(folder / "Busy.df1");
    CustomerModel model(7, 400);
    model.change(session, 1500);
    EXPECT_EQ(checkAll(session, true), None);
    EXPECT_EQ(session.idsBy(kName), model.idsByName());
    model.deleteAll(session);
    EXPECT_EQ(checkAll(session), None);
    EXPECT_THAT(findings(false), ElementsAre(Title, EndOfCheck));
}

// Breaks one long value and one record, and expects the loss to stop there: customer 500 keeps all
// but the notes, and customer 100 disappears.
TEST_F(Repair, GivesUpOnlyTheRecordOrTheValueThatIsBroken) {
    BlockAddress value;
    {
        Session session(path);
        require(session.add({500, "with notes", 7, std::string(2000, 'n')}));
        session.commit();
        // The 2000 characters are stored outside the record, which holds a reference to them. It
        // is read while the buffer is still on customer 500.
        value = unpackAddress(AddressLayout::Current, session.buffer->externalReference(kNotes).value());
    }
    // The value now continues in an index page, where no piece of a value can be.
    edit(value, [&](Block& block) { view(block).piece(value.slot).setNext(AddressLayout::Current, leaf); });
    edit(record, [&](Block& block) { view(block).piece(record.slot).setHead(PieceTag::Record, true, false); });

    Session session(path);
    EXPECT_EQ(checkAll(session), Declined);
    EXPECT_THAT(findings(false), testing::IsSupersetOf({PiecesBroken, RecordDamaged, RecordExplanation}));
    EXPECT_EQ(repairFromReport(session.context, session.file()), None);
    expectClean(session);
    EXPECT_FALSE(session.findId(100));
    ASSERT_TRUE(session.findId(500));
    // The notes are missing from the expected customer, so the broken value must have become empty
    // and the other fields must have survived.
    EXPECT_EQ(Customer::of(*session.buffer), (Customer{500, "with notes", 7}));
    // 300 customers, one added and one given up, make 300 again.
    EXPECT_EQ(session.idsBy(kId).size(), kCustomers);
}

// Sets the last number given out back to 6, so the next record gets 7, which an earlier record
// already has. The repair leaves the first 7 alone and gives the second the next number above the
// highest, 301.
TEST_F(Repair, RenumbersRecordsWhoseNumbersWereGivenOutTwice) {
    Session session(path);
    require(
        session.file().changeClass(session.context, session.customers->number(), [](Operation&, FileClass& fileClass) {
            fileClass.changeDescriptor().lastSequenceNumber = 6;
            return None;
        }));
    require(session.add({1000, "a second number 7"}));
    session.commit();
    EXPECT_EQ(checkAll(session), Declined);
    ASSERT_THAT(findings(), Contains(NumbersTooHigh));
    EXPECT_EQ(repairFromReport(session.context, session.file()), None);

    // The lines are copied before expectClean empties the report.
    std::vector<std::string> lines;
    for (const auto& entry : maintenanceReport().entries()) lines.emplace_back(entry.text().view());
    EXPECT_THAT(lines, ElementsAre("Check of data file Sales.df1",
                                   "Repaired   Records of Customers have sequence numbers that were never given out",
                                   "", "           In Customers, a second record number 7 is now number 301"));
    expectClean(session);
}

// The check sees record 300 while the last number given out is 299. The record added afterwards
// takes 300 as well and brings the counter back to 300, so by the time of the repair the counter
// looks right and just the duplicate is left to find.
TEST_F(Repair, RenumbersAlsoWhenNewRecordsHaveCaughtUpSinceTheCheck) {
    Session session(path);
    require(
        session.file().changeClass(session.context, session.customers->number(), [](Operation&, FileClass& fileClass) {
            --fileClass.changeDescriptor().lastSequenceNumber;
            return None;
        }));
    EXPECT_EQ(checkAll(session), Declined);
    require(session.add({1000, "a second number 300"}));
    session.commit();
    EXPECT_EQ(repairFromReport(session.context, session.file()), None);
    EXPECT_THAT(findings(false), Contains(RecordRenumbered));
    expectClean(session);
}

// The report is not emptied between the check and the deletion, so its entries can have gone only
// through deleteSlots.
TEST_F(Repair, TheProblemsOfAClassGoWithIt) {
    edit(leaf, [](Block& block) { block.fill(0); });
    Session session(path);
    const uint32_t slot = session.customers->number();
    EXPECT_EQ(check(session.context, session.file(), {.slots = {slot}, .structure = false}), Declined);
    // The buffer belongs to the class about to be deleted and is given up before it.
    session.buffer.reset();
    require(deleteSlots(session.context, session.file(), std::array{slot}));
    EXPECT_THAT(findings(), IsEmpty());
}

// A conversion has to reach every record. Two ways of losing some are tried in turn, a zeroed
// record block and an emptied sequence index, with a repair after each so that the next attempt
// meets one obstacle at a time.
TEST_F(Repair, RecordsAreNotConvertedWhileSomeAreOutOfReach) {
    DefinitionList fields = customerDefinitions();
    fields.setType(kBalance, {DataType::Number});
    // Expects all or nothing: the stored type is Number after a success and still Integer after
    // any failure.
    const auto convert = [&](Session& session) {
        const DataFileError result =
            changeDefinitions(session.context, session.file(), session.customers->number(), {fields});
        // The error of a refused change is taken from the context before the same context is used
        // to read the definitions.
        session.context.takeError();
        const DataType stored = session.customers->readDefinitions(session.context)->getType(kBalance).type;
        EXPECT_EQ(stored, result == None ? DataType::Number : DataType::Integer);
        return result;
    };
    edit(record, [](Block& block) { block.fill(0); });
    Session session(path);
    EXPECT_EQ(convert(session), RecordGone);
    require(checkAll(session, true));

    // The records are whole this time, but the index that leads to them by number has no pages.
    require(session.file().changeClass(session.context, session.customers->number(),
                                       [](Operation& operation, FileClass& fileClass) {
                                           fileClass.sequenceIndex()->dropPages(operation);
                                           return None;
                                       }));
    EXPECT_EQ(convert(session), IndexDamaged);
    require(checkAll(session, true));
    EXPECT_EQ(convert(session), None);
}

// With the name index emptied, all 300 records are missing from it, yet the walk leaves 21
// findings, so a badly damaged index cannot flood the report.
TEST_F(Repair, LimitsTheFindingsOfOneWalkAndForgetsThemWithTheFile) {
    {
        Session session(path);
        require(session.file().changeClass(session.context, session.customers->number(),
                                           [&](Operation& operation, FileClass&) {
                                               session.indexOn(kName).dropPages(operation);
                                               return None;
                                           }));
        EXPECT_EQ(checkAll(session), Declined);
        EXPECT_EQ(findings(), std::vector(21, RecordNotIndexed));
        // Entry 0 is the title, so the first finding is entry 1.
        EXPECT_THAT(maintenanceReport().entries()[1].text().cStr(), testing::HasSubstr("(Name) of Customers"));
    }
    // Even the title is gone once the session has closed the file.
    EXPECT_THAT(findings(false), IsEmpty());
}

// When a directory record is lost, the repair must refuse and leave the file as it is, byte for
// byte.
TEST_F(Repair, ChangesNothingWhenADirectoryRecordIsLost) {
    {
        Session session(path);
        for (int number = 0; number < 5; ++number) {
            const std::string name = "Class " + std::to_string(number);
            // Each round overwrites the address, so the record of the last class is the one lost.
            slotRecord = session.file()
                             .createClass(session.context, name, customerDefinitions(), NameCase::Ignore)
                             ->directoryAddress();
        }
    }
    edit(slotRecord, [](Block& block) { block.fill(0); });
    Session session(path);
    // Read after the session is open, so the comparison covers the check alone and not what
    // opening may write.
    const std::string before = readFile(path);
    EXPECT_EQ(checkAll(session, true), DirectoryIndexDamaged);
    EXPECT_TRUE(readFile(path) == before);
}

// The host asks for a break whenever it is polled. A plain check gives in and notes the
// interruption between title and end; a repair under the same host runs to its end.
TEST_F(Repair, TheUserCanBreakOffACheckButNotARepair) {
    struct Impatient : Host {
        bool checkUserBreak(bool /*breakable*/) override { return true; }
        // Each look at the clock moves it on by a second, so code that polls the user at intervals
        // gets its turn without real waiting. The method is const, hence the mutable clock.
        uint64_t milliseconds() const override { return clock += 1000; }
        mutable uint64_t clock = 0;
    } user;
    const Service<Host>::Scope installed(user);
    Session session(path);
    EXPECT_EQ(checkAll(session), UserBreak);
    EXPECT_THAT(findings(false), ElementsAre(Title, Interrupted, EndOfCheck));
    EXPECT_EQ(checkAll(session, true), None);
}

/// Opens a file that may be in any state. True when it could be repaired, and is then clean and fit for use.
bool isRepairedOrRefused(const std::filesystem::path& path) {
    // Optional, so that the session can be opened inside the try block and still be there after
    // it.
    std::optional<Session> session;
    try {
        session.emplace(path);
    } catch (const std::runtime_error&) {
        // A file that cannot even be opened counts as refused.
        return false;
    }
    // The result does not matter here: the check must merely come to an end whatever the damage,
    // before the repair is tried.
    checkAll(*session);
    if (checkAll(*session, true) != None) return false;
    expectClean(*session);
    return true;
}

TEST_F(Repair, SeededDamageIsRepairedOrRefused) {
    const std::string sound = readFile(path);
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    std::mt19937 random(11);
    int repaired = 0;
    constexpr int kRounds = 80;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = sound;
        for (int hit = 0; hit < 4; ++hit) {
            // Most of the structure lies at the start of a block.
            const size_t start = random() % (bytes.size() / kBlockSize) * kBlockSize;
            // The first two hits fall within the first 24 bytes of a block, the other two anywhere
            // in one. The right side of an assignment is evaluated first, so the value is drawn
            // before the offset and the sequence does not depend on the compiler.
            bytes[start + random() % (hit < 2 ? 24 : kBlockSize)] = static_cast<char>(random());
        }
        writeFile(path, bytes);
        repaired += isRepairedOrRefused(path) ? 1 : 0;
    }
    // Refusing is allowed, but more than 40 of the 80 files must be repaired; otherwise a repair
    // that always refused would pass.
    EXPECT_GT(repaired, kRounds / 2);
}

// Imitates a commit cut short: the file's start is taken from after the commit and the rest from
// before it, with the cut moved on by three blocks each time.
TEST_F(Repair, ACommitThatStoppedAtAnyBlockIsRepairedOrRefused) {
    std::string before = readFile(path);
    {
        Session session(path);
        // Replaces customers 10, 20 and so on up to 300 with newcomers whose notes grow from 30 to
        // 900 characters, so the commit touches many blocks.
        for (int32_t id = 1; id <= 30 && session.findId(id * 10); ++id) {
            require(session.customers->deleteRecord(session.context, *session.buffer));
            require(session.add({1000 + id, "newcomer", 0, std::string(id * 30, 'x')}));
        }
        session.commit();
    }
    // Growth is written first, and then the changed blocks in the order of the file.
    const std::string after = readFile(path);
    // Zeros fill the older image up to the new length, so that both can be cut at the same place.
    before.resize(after.size());
    int repaired = 0;
    for (size_t end = kBlockSize; end < after.size(); end += 3 * kBlockSize) {
        SCOPED_TRACE(end / kBlockSize);
        // With `end` at four blocks, blocks 0 to 3 are new and all others old.
        writeFile(path, after.substr(0, end) + before.substr(end));
        if (!isRepairedOrRefused(path)) continue;
        ++repaired;
        // Customer 101 was neither deleted nor added, so every repaired file must still have it.
        EXPECT_TRUE(Session(path).findId(101));
    }
    EXPECT_GT(repaired, 20);
}

TEST_F(Repair, AProcessKilledWhileItCommitsLeavesAFileThatIsRepairedOrRefused) {
    const std::string sound = readFile(path);
    for (int round = 0; round < 3; ++round) {
        writeFile(path, sound);
        // Taken before the writer starts; read later, it could already be the changed header, and
        // the loop below would wait for another change.
        const auto header = readBlockOf(path, 0);
        ForkedProcess writer([&] {
            Session session(path);
            for (int32_t id = 1000;; ++id) {
                require(session.add({id, "newcomer", 0, std::string(100000, 'x')}));
                session.commit();
            }
            // Not reached, as the loop above has no end; the writer stops when it is killed.
            return 0;
        });
        // The header is the first block of a commit.
        while (readBlockOf(path, 0) == header) std::this_thread::yield();
        writer.kill();
        if (isRepairedOrRefused(path)) {
            // Newcomers may or may not have got into the file, but none of the first 300 customers
            // may be missing.
            EXPECT_GE(Session(path).idsBy(kId).size(), kCustomers);
        }
    }
}

}  // namespace
}  // namespace pardo
