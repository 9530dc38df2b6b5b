#pragma once

#include "runtime/datafiles/maintenance/MaintenanceReport.h"

namespace pardo {

/// One run of a check or a repair. It hands findings to the report, if they are wanted there, and remembers whether any
/// was a problem.
class Findings {
public:
    enum class Mode { Check, Repair };
    enum class Reporting : bool { No, Yes };

    Findings(DataFile& file, Mode mode, Reporting reporting) : m_file(file), m_mode(mode), m_reporting(reporting) {}

    DataFile& file() const { return m_file; }
    bool repairs() const { return m_mode == Mode::Repair; }
    size_t problemCount() const { return m_problems; }
    /// Whether a problem was found and left as it is.
    bool hasOpenProblems() const { return m_problems > m_mended; }

    /// The entries need not name the file.
    void add(MaintenanceReportEntry entry);
    /// A problem that was put right as soon as it was found.
    void addMended(const MaintenanceReportEntry& entry);
    /// Settles what earlier checks have reported.
    void markRepaired(MaintenanceReportEntry entry) const;
    /// A problem that is in the report already.
    void countProblem() { ++m_problems; }

private:
    DataFile& m_file;
    Mode m_mode;
    Reporting m_reporting;
    size_t m_problems = 0;
    size_t m_mended = 0;
};

}  // namespace pardo
