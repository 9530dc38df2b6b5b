/*
 * Compares what a data file's directories say with a census of its blocks, and either reports the
 * differences or rebuilds the links. checkStructure() reads the directory listing and hands it to
 * StructureCheck or StructureRepair, which share the census and the count corrections through
 * Survey. The check goes from free space to record chains to directory indexes, and stores
 * corrected counts only where the parts they rest on proved sound. The repair drops the free
 * chains, relinks the record chains from the census, rebuilds the directory indexes before it
 * reaches the other classes, and clears the damaged mark last.
 */
#include "runtime/datafiles/maintenance/StructureCheck.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/format/BlockSet.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/maintenance/BlockCensus.h"
#include "runtime/datafiles/maintenance/Bracket.h"
#include "runtime/datafiles/maintenance/IndexCheck.h"

namespace pardo {
namespace {

/// What the check and the repair have in common: the directories as listed, the blocks as found, and bringing the
/// counts of the one in line with the other. Each step gives false with the error recorded.
class Survey {
protected:
    Survey(Operation& operation, Findings& findings, const DirectoryListing& listing)
        : m_operation(operation),
          m_findings(findings),
          m_file(findings.file()),
          m_listing(listing),
          m_census(operation, findings, listing) {}

    bool change(uint32_t slot, const std::function<void(FileClass&)>& work) {
        return visitClass(m_operation, m_file, slot, [&](Operation& /*operation*/, FileClass& fileClass) {
                   work(fileClass);
                   return DataFileError::None;
               }) == DataFileError::None;
    }

    // Stores the census's number of pages in each index header that says otherwise. An index whose
    // slot is not in the listing is passed over, as there is no class to open for it.
    bool correctPageCounts() {
        for (const auto& entry : m_listing.indexes) {
            const uint32_t slot = entry.second.slot;
            const int32_t pages = m_census.pagesOf(entry.first);
            // During a repair the indexes of the two directories were rebuilt after the census, so
            // its page counts no longer describe them.
            const bool wasRebuilt = m_findings.repairs() && isDirectory(slot);
            if (entry.second.header.pageCount == pages || wasRebuilt || !m_listing.slots.contains(slot)) continue;
            const auto correct = [&](FileClass& fileClass) {
                if (FileIndex* index = fileClass.findIndex(entry.first)) index->changeHeader().pageCount = pages;
            };
            if (!change(slot, correct)) return false;
        }
        return true;
    }

    Operation& m_operation;
    Findings& m_findings;
    DataFile& m_file;
    const DirectoryListing& m_listing;
    BlockCensus m_census;
};

class StructureCheck : Survey {
public:
    StructureCheck(Operation& operation, Findings& findings, const DirectoryListing& listing)
        : Survey(operation, findings, listing) {}

    // False stands for a failed operation, not for problems in the file; those go into the
    // findings.
    bool run() {
        // Counted before the census, so that a problem reported by take() also keeps the free
        // counts from being stored.
        const size_t earlier = m_findings.problemCount();
        if (!m_census.take() || !checkFreeSpace()) return false;
        const bool freeSpaceSound = m_findings.problemCount() == earlier;
        const std::vector<uint32_t> soundSlots = checkChains();
        // On a failure checkChains() stops early and its list is incomplete, so this test comes
        // before the list is used.
        if (m_operation.failed()) return false;
        if (freeSpaceSound) correctFreeCounts();

        // Counted afresh, so that broken chains are not taken for problems of the directory
        // indexes.
        const size_t beforeDirectories = m_findings.problemCount();
        checkDirectoryIndexes(m_file.slotDirectory());
        checkDirectoryIndexes(m_file.indexDirectory());
        // Counts are stored through the directories, so not while those are in doubt.
        if (m_findings.problemCount() > beforeDirectories || std::ranges::count_if(soundSlots, isDirectory) < 2) {
            // Both directories must be among the sound slots: if the chains of just one are
            // intact, the count is 1 and no block or page count is written.
            return !m_operation.failed();
        }
        return correctBlockCounts(soundSlots) && correctPageCounts();
    }

private:
    // True means go on. When the user breaks off, fail() records UserBreak and gives false, which
    // ends the walking loops.
    bool advance() { return !m_progress.advance() || m_operation.fail(DataFileError::UserBreak); }

    // Walks the header's own free chain and that of each segment, from 1 up to the first that does
    // not exist. A recorded high-water mark of 100 is a problem if the census has 120; one above
    // the census is accepted.
    bool checkFreeSpace() {
        const FileHeader& header = m_file.header();
        checkFreeChain(header.freeChain);
        for (uint16_t segment = 1; header.hasSegment(segment); ++segment) {
            const uint32_t recorded = header.segment(segment).highWaterMark;
            if (recorded < m_census.highWaterMark(segment)) {
                m_findings.add({.type = Finding::FreeSpaceWrong, .address = {segment, 0, recorded}});
            }
            checkFreeChain(header.segment(segment).freeChain);
        }
        return !m_operation.failed();
    }

    // Reports the first bad block of a chain and stops, since the link in such a block cannot be
    // relied on. The set of blocks seen is shared by the chains, so it catches a circle as well as
    // a block that hangs in two chains: in A, B, A the second A is refused by insert().
    void checkFreeChain(BlockAddress head) {
        for (BlockAddress address = head; !address.isNull() && advance();) {
            const BlockRef block = m_file.tryReadBlock(address);
            if (!block || !isFreeBlock(*block) || !m_chainedFreeBlocks.insert(address)) {
                return m_findings.add({.type = Finding::FreeSpaceWrong, .address = address});
            }
            address = unpackAddress(m_file.layout(), *block, kNextBlockOffset);
        }
    }

    void correctFreeCounts() {
        const FileHeader& header = m_file.header();
        if (header.freeBlocks == m_census.freeBlocks() && header.slotlessBlocks == m_census.slotlessBlocks()) return;
        m_file.changeHeader().freeBlocks = m_census.freeBlocks();
        m_file.changeHeader().slotlessBlocks = m_census.slotlessBlocks();
        m_findings.add({.type = Finding::FreeCountCorrected});
    }

    /// Gives the slots whose chains hold exactly their blocks.
    std::vector<uint32_t> checkChains() {
        std::vector<uint32_t> sound;
        for (const auto& [slot, entry] : m_listing.slots) {
            // The walk accepts only blocks that name this slot, so an equal count means that none
            // is left out. If the census has 7 blocks, chains holding 6 are broken.
            const bool whole = countChainedBlocks(slot, entry.descriptor) == m_census.blocksOf(slot).records;
            // A break by the user cuts the count short, which must not be reported as a broken
            // chain.
            if (m_operation.failed()) break;
            if (whole) {
                sound.push_back(slot);
            } else {
                m_findings.add({.type = Finding::ChainsBroken, .slot = slot});
            }
        }
        return sound;
    }

    /// -1 when a chain is broken. A circle shows as a block that names another one as the one before it.
    int32_t countChainedBlocks(uint32_t slot, const SlotDescriptor& descriptor) {
        int32_t count = 0;
        for (size_t chain = 0; chain < descriptor.chainHeads.size(); ++chain) {
            // Null for the head, which has no block before it. In a circle A, B, C, A the second
            // visit to A expects C as its previous block but reads null, so the walk ends.
            BlockAddress previous;
            for (BlockAddress address = descriptor.chainHeads[chain]; !address.isNull() && advance(); ++count) {
                const BlockRef block = m_file.tryReadBlock(address);
                if (!block) return -1;
                const RecordBlock view(*block, m_file.layout());
                if (!view.belongsTo(slot) || view.chainNumber() != chain || view.previous() != previous) return -1;
                previous = std::exchange(address, view.next());
            }
        }
        return count;
    }

    /// An index that the directory's own index does not list would otherwise go unchecked.
    void checkDirectoryIndexes(FileClass& directory) {
        for (const auto& [number, index] : m_listing.indexes) {
            if (index.slot != directory.number() || directory.findIndex(number)) continue;
            m_findings.add({.type = Finding::IndexMarkedDamaged, .slot = index.slot, .index = number});
        }
        checkClassIndexes(m_operation, m_findings, directory.number());
    }

    bool correctBlockCounts(const std::vector<uint32_t>& slots) {
        for (const uint32_t slot : slots) {
            const SlotDescriptor& listed = m_listing.slots.at(slot).descriptor;
            const int32_t found = m_census.blocksOf(slot).records;
            // For an older layout `found` leaves out the fixed-length blocks, which relink() does
            // add to the count, so the two numbers cannot be compared.
            if (listed.hasOlderLayout || listed.blockCount == found) continue;
            if (!change(slot, [&](FileClass& fileClass) { fileClass.changeDescriptor().blockCount = found; }))
                return false;
            m_findings.add({.type = Finding::CountsCorrected, .slot = slot});
        }
        return true;
    }

    WorkProgress m_progress;
    BlockSet m_chainedFreeBlocks;
};

class StructureRepair : Survey {
public:
    StructureRepair(Operation& operation, Findings& findings, const DirectoryListing& listing)
        : Survey(operation, findings, listing) {}

    // The damaged mark is committed first and cleared in the last commit, so a repair that stops
    // in between leaves the file marked.
    bool run() {
        if (!giveUpFreeChains() || !m_census.take()) return false;
        m_findings.markRepaired({.type = Finding::FreeSpaceWrong});
        m_findings.markRepaired({.type = Finding::UnknownBlock});

        // The other classes are reached through the directories, which are therefore put right first.
        relink(m_file.slotDirectory());
        relink(m_file.indexDirectory());
        if (!rebuildDirectoryIndexes()) return false;
        for (const auto& entry : m_listing.slots) {
            if (isDirectory(entry.first)) continue;
            // An open class may hold what it loaded before the directories were put right, so it
            // is invalidated before change() works on it.
            if (FileClass* open = m_file.findOpenClass(entry.first)) open->invalidate();
            if (!change(entry.first, [this](FileClass& fileClass) { relink(fileClass); })) return false;
        }
        if (!correctPageCounts()) return false;
        m_file.changeHeader().damaged = false;
        return m_operation.commit(Flush::Yes) == DataFileError::None;
    }

private:
    bool giveUpFreeChains() {
        FileHeader& header = m_file.changeHeader();
        header.damaged = true;
        header.freeChain = {};
        for (SegmentEntry& segment : header.segments) segment.freeChain = {};
        return m_operation.commit(Flush::Yes) == DataFileError::None;
    }

    // Takes the chains from the census, whatever the old links said. A chain without blocks gets a
    // null head.
    void relink(FileClass& fileClass) {
        const BlockCensus::ClassBlocks& found = m_census.blocksOf(fileClass.number());
        SlotDescriptor& descriptor = fileClass.changeDescriptor();
        for (size_t chain = 0; chain < found.chains.size(); ++chain) {
            descriptor.chainHeads[chain] = link(found.chains[chain], chain);
        }
        descriptor.blockCount = found.records + found.fixedLength;
        descriptor.recordsDamaged = false;
        m_findings.markRepaired({.type = Finding::ChainsBroken, .slot = fileClass.number()});
        m_findings.markRepaired({.type = Finding::ForeignBlockInChain, .slot = fileClass.number()});
    }

    /// Gives the head, which is the last of the blocks.
    BlockAddress link(const std::vector<BlockAddress>& blocks, size_t chain) {
        // For blocks A, B, C the head is C, its next is B and B's next is A. C gets no previous
        // and A no next, which is the order countChainedBlocks() expects.
        for (size_t place = 0; place < blocks.size(); ++place) {
            const BlockRef block = m_file.readBlock(m_operation, blocks[place]);
            if (!block) break;
            // The copy shows whether a link really changed, so that blocks already right are not
            // written again.
            const Block before = *block;
            RecordBlock view(*block, m_file.layout());
            view.setNext(place > 0 ? blocks[place - 1] : BlockAddress{});
            view.setPrevious(place + 1 < blocks.size() ? blocks[place + 1] : BlockAddress{});
            view.setChainNumber(chain);
            if (*block != before) m_file.markDirty(block);
        }
        return blocks.empty() ? BlockAddress{} : blocks.back();
    }

    bool rebuildDirectoryIndexes() {
        if (m_operation.commit() != DataFileError::None || !distrustIndexOfIndexes()) return false;
        // The index directory comes first, because the index records of the slot directory are
        // found through it. Each directory is invalidated so that it does not go on with indexes
        // loaded before the mark was set.
        for (FileClass* directory : {&m_file.indexDirectory(), &m_file.slotDirectory()}) {
            directory->invalidate();
            if (checkClassIndexes(m_operation, m_findings, directory->number()) != DataFileError::None) return false;
        }
        return true;
    }

    /// The index that lists the indexes of each class may have lost entries unnoticed. While it is marked, they are
    /// listed from the records.
    bool distrustIndexOfIndexes() {
        const auto listed = m_listing.indexes.find(index_directory::kClassNumberIndex);
        if (listed == m_listing.indexes.end()) return m_operation.fail(DataFileError::DirectoryIndexDamaged);
        IndexRecord record(m_file);
        if (!record.read(m_operation, listed->second.record, listed->first)) return false;
        IndexHeader header = record.header();
        header.pageFault = true;
        record.setHeader(header);
        m_file.changeHeader().classNumberIndexRecord = record.address();
        return record.write(m_operation) && m_operation.commit() == DataFileError::None;
    }
};

}  // namespace

// The listing is read before either class is made, so an unreadable directory ends the work before
// a block is changed. Pending stands for an error that a step has already recorded in the
// operation.
DataFileError checkStructure(Operation& caller, Findings& findings) {
    return changeFile(caller, findings.file(), [&](Operation& operation) {
        DirectoryListing listing;
        const bool done = listing.read(operation, findings.file()) &&
                          (findings.repairs() ? StructureRepair(operation, findings, listing).run()
                                              : StructureCheck(operation, findings, listing).run());
        return done ? DataFileError::None : DataFileError::Pending;
    });
}

}  // namespace pardo
