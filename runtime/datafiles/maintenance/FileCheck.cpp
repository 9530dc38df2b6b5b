/*
 * Runs the checks and repairs of a data file and turns what they find into one result. check() and
 * checkDirectories() write to the report between a title and a closing entry, while
 * repairFromReport() reads the open entries back and sorts them into a RepairPlan. Where several
 * stages run, the order is structure, records, indexes, since the later ones read through what the
 * earlier ones have put in order. Failures travel in the operation and problems in a Findings
 * object, and Declined is given only when the work itself did not fail.
 */
#include "runtime/datafiles/maintenance/FileCheck.h"

#include <map>
#include <set>

#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/maintenance/Bracket.h"
#include "runtime/datafiles/maintenance/DirectoryListing.h"
#include "runtime/datafiles/maintenance/IndexCheck.h"
#include "runtime/datafiles/maintenance/RecordCheck.h"
#include "runtime/datafiles/maintenance/SlotCatalog.h"
#include "runtime/datafiles/maintenance/StructureCheck.h"

namespace pardo {
namespace {

/// Runs a check between its title and its closing entry.
DataFileError runReported(Operation& caller, DataFile& file, Findings::Mode mode,
                          const std::function<void(Operation&, Findings&)>& work) {
    // Tested ahead of changeFile(), which does the same, so that a read-only file gets no title in
    // the report.
    if (file.isReadOnly()) return DataFileError::ReadOnly;
    Findings findings(file, mode, Findings::Reporting::Yes);
    findings.add({.type = Finding::Title});
    const DataFileError result = changeFile(caller, file, [&](Operation& operation) {
        work(operation, findings);
        return DataFileError::None;
    });
    // A break gets an entry of its own; the closing entry follows whatever the result was.
    if (result == DataFileError::UserBreak) findings.add({.type = Finding::Interrupted});
    findings.add({.type = Finding::EndOfCheck});
    return result == DataFileError::None && findings.hasOpenProblems() ? DataFileError::Declined : result;
}

/// The indexes are also looked at when what was found in the records bears on them.
void checkClass(Operation& operation, Findings& findings, uint32_t slot, bool records, bool indexes,
                Renumber renumber = Renumber::No) {
    RecordCheckResult found;
    if (records) checkClassRecords(operation, findings, slot, found);
    // Overrides a caller that asked for no renumbering, and brings in the indexes even if they
    // were not wanted. In a mere check, checkClassIndexes() ignores the renumbering but still
    // walks them.
    if (found.numbersTooHigh) renumber = Renumber::Yes;
    if (indexes || renumber == Renumber::Yes || found.recordsChanged) {
        checkClassIndexes(operation, findings, slot, renumber);
    }
}

/// What the open entries of the report call for.
struct RepairPlan {
    bool structure = false;
    std::set<uint32_t> records;                      ///< slots
    std::set<uint32_t> renumbered;                   ///< slots
    std::map<uint32_t, std::set<uint32_t>> indexes;  ///< by slot

    explicit RepairPlan(const DataFile& file) {
        // nextReportEntry() moves `row` on by itself, which is why the loop has no step.
        for (size_t row = 0; const MaintenanceReportEntry* entry = maintenanceReport().nextReportEntry(row, file);) {
            if (entry->isOpen()) add(*entry);
        }
    }

    // Broken chains in class 5 set `structure` and put 5 into `records`. A page fault in index 12
    // of class 5 gives only indexes[5] = {12}. Numbers that are too high put 5 into `renumbered`
    // and `records` but leave the structure alone. An entry about free space, which names no slot,
    // sets `structure` only.
    void add(const MaintenanceReportEntry& entry) {
        // Repairing the structure is also what rebuilds the directories' indexes and takes the mark off a class.
        if (entry.index != 0 && !isDirectory(entry.slot)) {
            indexes[entry.slot].insert(entry.index);
        } else if (entry.type == Finding::NumbersTooHigh) {
            renumbered.insert(entry.slot);
        } else {
            structure = true;
        }
        if (entry.index == 0 && entry.slot != 0) records.insert(entry.slot);
    }
};

void rebuildListed(Operation& operation, DataFile& file, uint32_t slot, const std::set<uint32_t>& numbers) {
    // The class may have been deleted since the report was written; its entries are then passed
    // over.
    if (SlotRecord record(file); !findSlot(operation, record, slot)) return;
    visitClass(operation, file, slot, [&](Operation& /*same*/, FileClass& fileClass) {
        std::vector<FileIndex*> indexes = fileClass.indexes();
        // The choice is made among the indexes that the class has now, so a reported number that
        // no longer exists is ignored.
        std::erase_if(indexes, [&](const FileIndex* index) { return !numbers.contains(index->number()); });
        return fileClass.rebuildIndexes(operation, indexes, {.recreate = true});
    });
}

}  // namespace

DataFileError check(Operation& caller, DataFile& file, const CheckRequest& request) {
    const Findings::Mode mode = request.repair ? Findings::Mode::Repair : Findings::Mode::Check;
    return runReported(caller, file, mode, [&](Operation& operation, Findings& findings) {
        if (request.structure) checkStructure(operation, findings);
        for (const uint32_t slot : request.slots)
            checkClass(operation, findings, slot, request.records, request.indexes);
    });
}

DataFileError checkDirectories(Operation& caller, DataFile& file) {
    return runReported(caller, file, Findings::Mode::Check, [&](Operation& operation, Findings& findings) {
        if (file.header().damaged) findings.add({.type = Finding::FreeSpaceWrong});
        DirectoryListing listing;
        // What was found so far stays in the report; the failure is left in the operation.
        if (!listing.read(operation, file)) return;
        for (const auto& [number, slot] : listing.slots) {
            if (slot.descriptor.recordsDamaged) findings.add({.type = Finding::ChainsBroken, .slot = number});
        }
        for (const auto& [number, index] : listing.indexes) {
            if (!index.header.needsRebuilding && !index.header.pageFault) continue;
            // An index gets one entry at most: with both marks set, the need for rebuilding is
            // what is reported.
            const Finding type = index.header.needsRebuilding ? Finding::IndexMarkedDamaged : Finding::IndexPageFault;
            findings.add({.type = type, .slot = index.slot, .index = number});
        }
    });
}

DataFileError repairFromReport(Operation& caller, DataFile& file) {
    return changeFile(caller, file, [&](Operation& operation) {
        // The problems are in the report already, so this run counts them without entering them
        // again. markRepaired() reaches the report all the same.
        Findings findings(file, Findings::Mode::Repair, Findings::Reporting::No);
        const RepairPlan plan(file);
        if (plan.structure) checkStructure(operation, findings);
        for (const uint32_t slot : plan.records) {
            // Records added since the check may have caught up with the numbers that were too high, and repeat them.
            const Renumber renumber = plan.renumbered.contains(slot) ? Renumber::Yes : Renumber::No;
            // The indexes are not asked for, so they are made anew only where records were changed
            // or numbers have to be renewed.
            checkClass(operation, findings, slot, true, false, renumber);
        }
        // Planned again, because some of the indexes have just been made anew.
        for (const auto& [slot, numbers] : RepairPlan(file).indexes) rebuildListed(operation, file, slot, numbers);
        if (operation.failed()) return DataFileError::Pending;
        // Judged by the report and not by `findings`, so an open entry that this run did not
        // settle also gives Declined.
        return maintenanceReport().hasNoOpenProblems(file) ? DataFileError::None : DataFileError::Declined;
    });
}

DataFileError repairStructure(Operation& caller, DataFile& file, uint32_t& freeBlocks) {
    Findings findings(file, Findings::Mode::Repair, Findings::Reporting::No);
    const DataFileError result = checkStructure(caller, findings);
    // Set after a failure too, so the result has to be looked at before the number is used.
    freeBlocks = file.header().freeBlocks;
    return result;
}

}  // namespace pardo
