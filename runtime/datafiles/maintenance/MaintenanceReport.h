#pragma once

#include <functional>
#include <vector>

#include "runtime/datafiles/file/MaintenanceObserver.h"
#include "runtime/datafiles/maintenance/MaintenanceReportEntry.h"

namespace pardo {

/// The findings of the checks of all data files, in the order in which they were made. A problem stays open until a
/// repair marks it; the lines of a data file go when it is closed.
class MaintenanceReport final : public MaintenanceObserver {
public:
    /// Hears of a row (from 1) that was added or changed, or with 0 that rows have gone. It may be called in the midst
    /// of a repair, when the data file is not fit to be read: the texts are to be asked for later.
    using Listener = std::function<void(size_t row)>;

    void setListener(Listener listener) { m_listener = std::move(listener); }
    const std::vector<MaintenanceReportEntry>& entries() const { return m_entries; }

    /// Puts a title before the first entry of another data file, and an explanation after one about lost records.
    void addReportEntry(MaintenanceReportEntry entry);
    /// Settles the open entries of that data file and type which concern the same class, index or address.
    void markReportEntriesRepaired(const MaintenanceReportEntry& mended);
    /// The next entry of the data file behind `row`, which starts at 0. At the end null, and `row` is 0 again.
    const MaintenanceReportEntry* nextReportEntry(size_t& row, const DataFile& file) const;
    bool hasNoOpenProblems(const DataFile& file) const;

    void deleteRow(size_t row);
    void clearReport();
    void removeReportEntries(const DataFile& closing) override;

    /// Marks the open problems of a class that has been deleted as removed.
    void slotDeleted(const DataFile& file, uint32_t slot);

private:
    void recordRenumbered(const FileClass& fileClass, int32_t from, int32_t to) override;
    void recordUnreadable(const FileClass& fileClass, BlockAddress record) override;
    void recordChainsBroken(const FileClass& fileClass) override;
    void indexRebuilt(const FileIndex& index) override;

    void append(MaintenanceReportEntry entry);
    void tell(size_t row) const;

    std::vector<MaintenanceReportEntry> m_entries;
    Listener m_listener;
};

/// The process's one report.
MaintenanceReport& maintenanceReport();

}  // namespace pardo
