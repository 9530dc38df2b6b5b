#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// Prints each run as the console does and keeps its time per iteration, for the ratios that a benchmark states.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    /// The time of one benchmark over that of another; 0 when either did not run.
    double ratio(const std::string& measured, const std::string& peer) const {
        const auto a = m_times.find(measured);
        const auto b = m_times.find(peer);
        return a != m_times.end() && b != m_times.end() && a->second > 0 && b->second > 0 ? a->second / b->second : 0;
    }

private:
    std::map<std::string, double> m_times;
};
