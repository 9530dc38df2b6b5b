/*
 * Counts the problems of one run and passes entries on to the report under the run's file; the
 * counting goes on even when reporting is off.
 */
#include "runtime/datafiles/maintenance/Findings.h"

namespace pardo {

void Findings::add(MaintenanceReportEntry entry) {
    entry.file = &m_file;
    if (entry.isProblem()) countProblem();
    if (m_reporting == Reporting::Yes) maintenanceReport().addReportEntry(entry);
}

void Findings::addMended(const MaintenanceReportEntry& entry) {
    add(entry);
    // Comes after add(), so that the entry just made is settled together with older ones.
    markRepaired(entry);
    ++m_mended;
}

void Findings::markRepaired(MaintenanceReportEntry entry) const {
    entry.file = &m_file;
    maintenanceReport().markReportEntriesRepaired(entry);
}

}  // namespace pardo
