/*
 * Walks the block chains of a class, tests the records in them and compares the totals with the
 * descriptor. A repair first empties blocks with damaged slot tables, then walks, empties fields
 * whose large values are lost, and walks again to count what is left. The tally and the soundness
 * of the chains are shared by these steps and decide at the end whether the descriptor may be
 * corrected. The result tells the caller whether sequence numbers or records have changed in a way
 * that matters to the indexes.
 */
#include "runtime/datafiles/maintenance/RecordCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/format/BlockSet.h"
#include "runtime/datafiles/format/CycleGuard.h"
#include "runtime/datafiles/format/StoredFields.h"
#include "runtime/datafiles/maintenance/Bracket.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {
namespace {

/// A packed row begins with the length of its header, whose first word is the sequence number.
constexpr size_t kSequenceNumberOffset = 1;

/// Calls `visit` with every block in the chains of a class. Where a chain leads to a block that is not the class's, or
/// back into itself, `broken` is called and the next chain is taken up.
void forEachBlock(FileClass& fileClass, const std::function<bool(const BlockRef&)>& visit,
                  const std::function<void(BlockAddress)>& broken) {
    // One set serves all the chains, so a block that hangs in two of them counts as a break in the
    // second, and no block is visited twice.
    BlockSet seen;
    for (const BlockAddress head : std::array(fileClass.descriptor().chainHeads)) {
        for (BlockAddress address = head; !address.isNull();) {
            const BlockRef block = fileClass.dataFile().tryReadBlock(address);
            if (!block || !fileClass.blocks().view(block).belongsTo(fileClass.number()) || !seen.insert(address)) {
                broken(address);
                break;
            }
            // The next address is taken before the visit, which may change the block. A visit that
            // gives false ends the whole walk, not just this chain.
            address = fileClass.blocks().view(block).next();
            if (!visit(block)) return;
        }
    }
}

class RecordCheck {
public:
    // The buffer must belong to a class, since that is where the class and the file are taken
    // from.
    RecordCheck(Operation& operation, Findings& findings, RecordBuffer& buffer)
        : m_operation(operation),
          m_findings(findings),
          m_class(*buffer.fileClass()),
          m_file(m_class.dataFile()),
          m_buffer(buffer) {}

    RecordCheckResult run() {
        // The findings may already hold problems of other classes, so only the increase counts for
        // this one.
        const size_t earlier = m_findings.problemCount();
        // Records lose their later pieces with the blocks that are dropped, so those go first.
        if (m_findings.repairs()) dropDamagedBlocks();
        walk();
        // The lost values are emptied after the walk, so that no record is rewritten while its
        // block is being read. Rewriting changes the amount of data, and hence the tally is made
        // anew.
        if (!m_lostValues.empty() && m_findings.repairs()) {
            emptyLostValues();
            if (m_chainsSound) walk();
        }
        // Behind a break in a chain nothing was looked at, so earlier findings can be settled only
        // when the chains are sound.
        if (m_findings.repairs() && m_chainsSound && !m_operation.failed()) settleEarlierFindings();
        const bool foundProblems = m_findings.problemCount() > earlier;
        // After a failure or a break by the user the tally is partial and must not reach the
        // descriptor. A mere check corrects the counts too, but only if it found no problem, since
        // records that were rejected are missing from the tally.
        if (!m_operation.failed()) checkDescriptor(m_chainsSound && (m_findings.repairs() || !foundProblems));
        return m_result;
    }

private:
    struct Tally {
        uint32_t records = 0;
        uint32_t dataBytes = 0;
        int32_t highestNumber = 0;
    };

    RecordBlock view(const BlockRef& block) const { return m_class.blocks().view(block); }

    // The user can break off a check but not a repair, which would otherwise stop with half its
    // changes made. False also stops the walk after an earlier error.
    bool advance() {
        if (m_progress.advance() && !m_findings.repairs()) m_operation.setError(DataFileError::UserBreak);
        return !m_operation.failed();
    }

    MaintenanceReportEntry entry(Finding type, BlockAddress address, int32_t number = 0) const {
        return {.type = type, .slot = m_class.number(), .number = number, .address = address};
    }

    void dropDamagedBlocks() {
        // The blocks are collected and dropped after the walk, because dropping them changes the
        // chains that are being followed.
        std::vector<BlockRef> emptied;
        const auto emptyIfDamaged = [&](const BlockRef& block) {
            if (view(block).hasSoundSlotTable()) return advance();
            // With no slots left, the block holds nothing that the later walk could take for a
            // record, even if it cannot be dropped below.
            view(block).setSlotCount(0);
            m_file.markDirty(block);
            emptied.emplace_back(block.slot());
            m_findings.addMended(entry(Finding::SlotTableDamaged, block.address()));
            m_result.recordsChanged = true;
            return advance();
        };
        bool chainsSound = true;
        forEachBlock(m_class, emptyIfDamaged, [&](BlockAddress /*address*/) { chainsSound = false; });
        // A broken chain may lead to a block twice; repairing the structure frees those without slots.
        if (!chainsSound) return;
        for (const BlockRef& block : emptied) m_class.blocks().dropBlock(m_operation, block);
    }

    void walk() {
        // Without this the second walk of a repair would count everything twice.
        m_tally = {};
        const auto check = [this](const BlockRef& block) {
            checkRecordBlock(block);
            return advance();
        };
        forEachBlock(m_class, check, [this](BlockAddress address) {
            m_chainsSound = false;
            m_findings.add(entry(Finding::ForeignBlockInChain, address));
        });
    }

    void checkRecordBlock(const BlockRef& block) {
        if (!view(block).hasSoundSlotTable()) return m_findings.add(entry(Finding::SlotTableDamaged, block.address()));
        // Slots are numbered from 1, so the loop ends before 0.
        for (size_t slot = view(block).slotCount(); slot > 0; --slot) {
            const Piece piece = view(block).piece(slot);
            if (piece.size() > 0 && piece.startsRecord()) checkRecord(block, slot);
            // The bytes of all well-formed pieces count, those of later pieces and large values
            // included, and not just those that start a record.
            if (piece.isWellFormed()) m_tally.dataBytes += piece.data().size();
        }
    }

    void checkRecord(const BlockRef& block, size_t slot) {
        const Piece piece = view(block).piece(slot);
        const BlockAddress address = block.address().withSlot(slot);
        // This test must come before the sequence number is read from the header, which a shorter
        // piece might not hold.
        if (piece.size() < piece.headerSize() + Piece::kMinData) {
            return giveUp(block, entry(Finding::RecordTooShort, address));
        }
        int32_t number = 0;
        FieldReader(piece.data(), m_file.layout())(kSequenceNumberOffset, number);
        if (!isWhole({address})) return giveUp(block, entry(Finding::PiecesBroken, address, number));

        // The record is counted before its large values are looked at, since one that has lost a
        // value stays in the class with an empty field. Records given up above are not counted.
        ++m_tally.records;
        m_tally.highestNumber = std::max(m_tally.highestNumber, number);
        if (m_class.readRecord(m_operation, m_buffer, address) != DataFileError::None) return;
        if (std::ranges::all_of(m_buffer.externalReferences(), [this](auto value) { return isWhole(value); })) return;
        // A check reports the record here. A repair reports it in emptyLostValues(), once the
        // field has really been emptied.
        m_lostValues.push_back(address);
        if (!m_findings.repairs()) m_findings.add(entry(Finding::RecordDamaged, address));
    }

    /// Unlike reading the chain, this does not mark the class damaged.
    bool isWhole(Chain chain) const {
        // The first piece must be marked as the first and no later one may be, so a chain that
        // runs into the start of another is not whole. A foreign tag, a missing block or a circle
        // ends in false as well.
        for (CycleGuard guard; guard.visit(chain.address); chain.startsHere = false) {
            const BlockRef block = m_class.blocks().readRecordBlock(chain.address);
            const Piece piece = block ? view(block).piece(chain.address.slot) : Piece();
            if (!piece.isWellFormed() || piece.tag() != chain.tag || piece.isFirst() != chain.startsHere) return false;
            if (piece.isLast()) return true;
            chain.address = piece.next(m_file.layout());
        }
        return false;
    }

    bool isWhole(ExternalReference value) const {
        const BlockAddress address = unpackAddress(m_file.layout(), value);
        // A null address stands for no stored value, and so nothing is lost.
        return address.isNull() || isWhole(Chain{address, PieceTag::LargeValue});
    }

    // The address in `finding` must carry the slot of the record's first piece within `block`. A
    // check merely reports it.
    void giveUp(const BlockRef& block, const MaintenanceReportEntry& finding) {
        if (!m_findings.repairs()) return m_findings.add(finding);
        // Only the head of the first piece is rewritten; the later pieces stay as they are.
        view(block).piece(finding.address.slot).setHead(PieceTag::Abandoned, true, false);
        m_file.markDirty(block);
        m_findings.addMended(finding);
        m_result.recordsChanged = true;
    }

    /// The keys are left alone, since the old ones cannot be built; the indexes are made anew afterwards.
    void emptyLostValues() {
        // The mark is saved first and put back at the end, so that this repair neither sets nor
        // clears it.
        const bool wasMarked = m_class.descriptor().recordsDamaged;
        for (const BlockAddress record : std::exchange(m_lostValues, {})) {
            if (m_class.readRecord(m_operation, m_buffer, record) != DataFileError::None) continue;
            m_buffer.trimPackedRow();
            for (int column = 1; column <= m_buffer.columnCount(); ++column) {
                // Only columns whose value is not whole are emptied; the other large values of the
                // record keep their references.
                const std::optional<ExternalReference> value = m_buffer.externalReference(column);
                if (value && !isWhole(*value)) m_buffer.setCell(column, Value::ofBinary({}), CellAccess::Direct);
            }
            if (m_class.updateRecord(m_operation, m_buffer, UpdateKeys::No) != DataFileError::None) return;
            m_findings.addMended(entry(Finding::RecordDamaged, record));
            m_result.recordsChanged = true;
        }
        // Freeing what was left of the values has marked the class once more.
        m_class.changeDescriptor().recordsDamaged = wasMarked;
    }

    /// What an earlier check reported may have gone another way, as with a block that the structure's repair freed.
    void settleEarlierFindings() const {
        // This works on a copy of the list, as marking entries while running through the report
        // itself would change it underfoot.
        std::vector<MaintenanceReportEntry> earlier = maintenanceReport().entries();
        std::erase_if(earlier, [this](const MaintenanceReportEntry& finding) {
            return !finding.isOpen() || finding.file != &m_file || finding.slot != m_class.number() ||
                   finding.type < Finding::SlotTableDamaged || finding.type > Finding::RecordDamaged;
        });
        for (const MaintenanceReportEntry& finding : earlier) m_findings.markRepaired(finding);
    }

    /// The tally leaves out the records in an older layout, and those behind a break in a chain.
    void checkDescriptor(bool mayCorrect) {
        const SlotDescriptor& stored = m_class.descriptor();
        // This is set before the return for an older layout, so the caller learns of it in that
        // case as well.
        m_result.numbersTooHigh = stored.lastSequenceNumber < m_tally.highestNumber;
        if (stored.hasOlderLayout) return;

        const MaintenanceReportEntry tooHigh = entry(Finding::NumbersTooHigh, {});
        // An earlier finding is settled even if the number is right by now. If it is still too
        // low, it is raised and reported as mended: with 40 stored and 57 found, it becomes 57.
        if (m_findings.repairs()) m_findings.markRepaired(tooHigh);
        if (m_result.numbersTooHigh) {
            if (!m_findings.repairs()) return m_findings.add(tooHigh);
            m_class.changeDescriptor().lastSequenceNumber = m_tally.highestNumber;
            m_findings.addMended(tooHigh);
        }
        if (!mayCorrect || (stored.recordCount == m_tally.records && stored.dataBytes == m_tally.dataBytes)) return;
        // Only a wrong record count is reported. A difference in the bytes alone is corrected
        // without a line.
        if (stored.recordCount != m_tally.records) m_findings.add(entry(Finding::CountsCorrected, {}));
        m_class.changeDescriptor().recordCount = m_tally.records;
        m_class.changeDescriptor().dataBytes = m_tally.dataBytes;
    }

    Operation& m_operation;
    Findings& m_findings;
    FileClass& m_class;
    DataFile& m_file;
    RecordBuffer& m_buffer;
    WorkProgress m_progress;
    Tally m_tally;
    std::vector<BlockAddress> m_lostValues;  ///< the records that name one
    bool m_chainsSound = true;
    RecordCheckResult m_result;
};

}  // namespace

DataFileError checkClassRecords(Operation& caller, Findings& findings, uint32_t slot, RecordCheckResult& result) {
    result = {};
    DataFile& file = findings.file();
    return changeFile(caller, file, [&](Operation& operation) {
        // A slot that is not found gives whatever error the search left, so a class that merely
        // does not exist is no failure, and `result` stays at its defaults.
        if (SlotRecord record(file); !findSlot(operation, record, slot)) return operation.error();
        return visitClass(operation, file, slot, [&](Operation& /*same*/, FileClass& fileClass) {
            if (const auto buffer = RecordBuffer::forFileClass(operation, fileClass)) {
                result = RecordCheck(operation, findings, *buffer).run();
            }
            return operation.error();
        });
    });
}

}  // namespace pardo
