/*
 * Keeps one list of findings for the whole process and tells a listener which row has changed.
 * Checks add entries and repairs settle them, while calls through the MaintenanceObserver
 * interface end in the same list. Outsiders number the rows from 1, the vector from 0. Additions
 * pass through append(), which sets the state itself, so a state given by the caller is
 * overwritten.
 */
#include "runtime/datafiles/maintenance/MaintenanceReport.h"

#include <algorithm>

#include "platform/Immortal.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/indexes/FileIndex.h"

namespace pardo {

MaintenanceReport& maintenanceReport() {
    // Data files that are closed at exit still come here.
    static platform::Immortal<MaintenanceReport> report;
    return report.value;
}

MaintenanceObserver& maintenanceObserver() {
    return maintenanceReport();
}

void MaintenanceReport::addReportEntry(MaintenanceReportEntry entry) {
    // The search runs backwards to the latest row that has a file, so a row without one does not
    // cause a second title. After rows for A and for no file, a new entry for A gets no title, but
    // one for B does.
    const auto last = std::find_if(m_entries.rbegin(), m_entries.rend(), [](const auto& row) { return row.file; });
    if (entry.file && entry.type != Finding::Title && (last == m_entries.rend() || last->file != entry.file)) {
        append({.file = entry.file, .type = Finding::Title});
    }
    append(entry);
    // An explanation directly follows its finding and names no class or address. The range test
    // below relies on RecordTooShort, PiecesBroken and RecordDamaged being neighbours in the enum.
    if (entry.type == Finding::SlotTableDamaged) {
        append({.file = entry.file, .type = Finding::SlotTableExplanation});
    } else if (entry.type >= Finding::RecordTooShort && entry.type <= Finding::RecordDamaged) {
        append({.file = entry.file, .type = Finding::RecordExplanation});
    }
}

void MaintenanceReport::append(MaintenanceReportEntry entry) {
    entry.state = entry.isProblem() ? FindingState::Open : FindingState::Information;
    m_entries.push_back(entry);
    // The size after the insertion is the number of the new row, counted from 1.
    tell(m_entries.size());
}

void MaintenanceReport::markReportEntriesRepaired(const MaintenanceReportEntry& mended) {
    for (size_t row = 1; row <= m_entries.size(); ++row) {
        MaintenanceReportEntry& entry = m_entries[row - 1];
        // The loop goes on after a match, since one repair can settle several rows. Rows that are
        // already settled keep their state and are not told again.
        if (!entry.isOpen() || !entry.isSettledBy(mended)) continue;
        entry.state = entry.stateAfterRepair();
        tell(row);
    }
}

const MaintenanceReportEntry* MaintenanceReport::nextReportEntry(size_t& row, const DataFile& file) const {
    // `row` counts the entries already passed, so it is also the number of the one returned. With
    // rows for A, B and A, a search for A gives 1, then 3, then null.
    while (row < m_entries.size()) {
        const MaintenanceReportEntry& entry = m_entries[row++];
        if (entry.file == &file) return &entry;
    }
    row = 0;
    return nullptr;
}

bool MaintenanceReport::hasNoOpenProblems(const DataFile& file) const {
    return std::ranges::none_of(m_entries, [&](const auto& entry) { return entry.file == &file && entry.isOpen(); });
}

void MaintenanceReport::deleteRow(size_t row) {
    if (row < 1 || row > m_entries.size()) return;
    m_entries.erase(m_entries.begin() + static_cast<ptrdiff_t>(row - 1));
    tell(0);
}

void MaintenanceReport::clearReport() {
    m_entries.clear();
    tell(0);
}

void MaintenanceReport::removeReportEntries(const DataFile& closing) {
    // The listener hears nothing when the closing file had no rows.
    if (std::erase_if(m_entries, [&](const auto& entry) { return entry.file == &closing; }) > 0) tell(0);
}

void MaintenanceReport::slotDeleted(const DataFile& file, uint32_t slot) {
    for (size_t row = 1; row <= m_entries.size(); ++row) {
        MaintenanceReportEntry& entry = m_entries[row - 1];
        // Only open rows change, so what was repaired before the class was deleted still reads as
        // repaired.
        if (!entry.isOpen() || entry.file != &file || entry.slot != slot) continue;
        entry.state = FindingState::Removed;
        tell(row);
    }
}

void MaintenanceReport::recordRenumbered(const FileClass& fileClass, int32_t from, int32_t to) {
    addReportEntry({.file = &fileClass.dataFile(),
                    .type = Finding::RecordRenumbered,
                    .slot = fileClass.number(),
                    .number = from,
                    .secondNumber = to});
}

void MaintenanceReport::recordUnreadable(const FileClass& fileClass, BlockAddress record) {
    addReportEntry(
        {.file = &fileClass.dataFile(), .type = Finding::RecordDamaged, .slot = fileClass.number(), .address = record});
}

void MaintenanceReport::recordChainsBroken(const FileClass& fileClass) {
    addReportEntry({.file = &fileClass.dataFile(), .type = Finding::ChainsBroken, .slot = fileClass.number()});
}

void MaintenanceReport::indexRebuilt(const FileIndex& index) {
    using enum Finding;
    // A rebuilt index settles all four kinds of index finding. They are matched by index number,
    // so the class need not be given here.
    for (const Finding type : {IndexMarkedDamaged, IndexPageFault, EntryWithoutRecord, RecordNotIndexed}) {
        markReportEntriesRepaired({.file = &index.fileClass().dataFile(), .type = type, .index = index.number()});
    }
}

void MaintenanceReport::tell(size_t row) const {
    if (m_listener) m_listener(row);
}

}  // namespace pardo
