/*
 * Counts the calls of named sections, measures their time in ticks and prints the profile as a
 * listing. A TimingScope enters its section in the one shared TimingProfile when it is built and
 * adds the elapsed ticks when it is destroyed; what this bookkeeping costs goes to addOverhead,
 * and elapsed takes it off again. A scope keeps its record's index and the generation, so a
 * restart while it is open makes it end without effect.
 */
#include "runtime/output/listings/TimingProfile.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/foundation/core/Host.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {
namespace {

namespace timing_function {
enum : int32_t { kStop = 2000, kRestart = 2001, kResume = 2002, kPrint = 2003 };
}

constexpr TextId kTitle{25040};
constexpr TextId kHeadings{25042};
constexpr TextId kMarks{25041};
constexpr size_t kColumns = 7;
constexpr TextId kTopLevelTotal{25043};
constexpr TextId kOverallTotal{25044};
/// Each level moves a section's name this many columns in.
constexpr int kColumnsPerLevel = 3;
constexpr int32_t kMillisecondsPerSecond = 1000;
constexpr double kMicrosecondsPerTick = 16666.67;

// Positions in the stops that useColumns returns; a record's line fills the first five of the
// seven.
enum Column : size_t { kName, kCalls, kTicks, kSeconds, kAverage };

std::string seconds(uint32_t ticks) {
    return fmt::format("{:.2f}", static_cast<double>(ticks) / TimingProfile::kTicksPerSecond);
}

/// A total's text, its "$"s taken by the ticks and the seconds.
std::string totalLine(TextId text, uint32_t ticks) {
    CountedString line(resourceText(text));
    line.substituteDollar(std::to_string(ticks));
    line.substituteDollar(seconds(ticks));
    return std::string(line.view());
}

std::string recordLine(const TimingProfile::Record& record, const std::vector<uint8_t>& stops) {
    // For example, 3 ticks over 5 calls give 50000.01 / 5, printed as 10000.00 microseconds. A
    // record without calls gives 0 in place of a division by zero.
    const double average = record.calls == 0 ? 0.0 : record.ticks * kMicrosecondsPerTick / record.calls;
    TabbedLine line;
    line.at(stops[kName] + kColumnsPerLevel * record.level, record.name)
        .endingAt(stops[kCalls], std::to_string(record.calls))
        .endingAt(stops[kTicks], std::to_string(record.ticks))
        .endingAt(stops[kSeconds], seconds(record.ticks))
        .endingAt(stops[kAverage], fmt::format("{:.2f}", average));
    return std::string(line.view());
}

/// What has passed since `start`, less what the timing cost meanwhile; never below nothing.
uint32_t elapsed(uint32_t start, uint32_t overhead) {
    const uint32_t passed = TimingProfile::now() - start;
    // Compared first because the difference is unsigned: 10 ticks less 3 give 7, but 2 less 3
    // would wrap to a huge number.
    return passed > overhead ? passed - overhead : 0;
}

}  // namespace

TimingProfile& TimingProfile::instance() {
    static TimingProfile profile;
    return profile;
}

uint32_t TimingProfile::now() {
    return static_cast<uint32_t>(host().milliseconds() * kTicksPerSecond / kMillisecondsPerSecond);
}

void TimingProfile::restart() {
    m_records.clear();
    ++m_generation;
    m_overall = 0;
    // resume keeps the old start time while timing runs, so the flag is cleared before the call.
    m_running = false;
    resume();
}

void TimingProfile::resume() {
    m_on = true;
    if (m_running) return;
    m_running = true;
    m_start = now();
    m_overhead = 0;
}

void TimingProfile::stop() {
    if (!m_running) return;
    // The overall time grows only here, so a printed total covers the stretches already stopped.
    m_overall += elapsed(m_start, m_overhead);
    m_running = false;
}

uint32_t TimingProfile::topLevelTicks() const {
    uint32_t total = 0;
    for (const Record& record : m_records)
        if (record.level == 0) total += record.ticks;
    return total;
}

// A section keeps the level of its first entry. The reference holds only until the next record is
// added, which may move the vector's contents; scopes therefore keep an index.
TimingProfile::Record& TimingProfile::recordNamed(std::string_view name, uint8_t level) {
    const auto found = std::ranges::find(m_records, name, &Record::name);
    if (found != m_records.end()) return *found;
    return m_records.emplace_back(Record{.name = std::string(name), .level = level});
}

void TimingProfile::addOverhead(uint32_t cost) {
    m_overhead += cost;
    for (Record& record : m_records)
        if (record.active > 0) record.overhead += cost;
}

TimingScope::TimingScope(std::string_view name, uint8_t level) {
    TimingProfile& profile = TimingProfile::instance();
    if (!profile.isOn()) return;
    // Read before the record is looked up, so that the search and a possible insertion count as
    // overhead.
    const uint32_t entered = TimingProfile::now();
    TimingProfile::Record& record = profile.recordNamed(name, level);
    m_index = static_cast<size_t>(&record - profile.m_records.data());
    ++record.calls;
    // Only the outermost call sets the start: a section that enters itself once more counts 2
    // calls but one stretch of time.
    if (record.active++ == 0) {
        record.start = entered;
        record.overhead = 0;
    }
    m_timed = true;
    m_generation = profile.m_generation;
    // Comes after the record is marked active, so the cost is taken off this section as well as
    // those around it.
    profile.addOverhead(TimingProfile::now() - entered);
}

TimingScope::~TimingScope() {
    TimingProfile& profile = TimingProfile::instance();
    // A restart meanwhile leaves nothing to add to.
    if (!m_timed || m_generation != profile.m_generation) return;
    TimingProfile::Record& record = profile.m_records[m_index];
    const uint32_t left = TimingProfile::now();
    if (--record.active == 0) record.ticks += elapsed(record.start, record.overhead);
    // By now the call is off the active count, so a section that has just ended gets none of this
    // cost, while those still open do.
    profile.addOverhead(TimingProfile::now() - left);
}

bool runTimingFunction(OutputRuntime& output, int32_t function, Value& result) {
    // Printing leaves the result at 1 even when the listing fails.
    result.setInt(1);
    TimingProfile& profile = TimingProfile::instance();
    switch (function) {
        case timing_function::kStop: profile.stop(); return true;
        case timing_function::kRestart: profile.restart(); return true;
        case timing_function::kResume: profile.resume(); return true;
        case timing_function::kPrint:
            (void)listTimingProfile(output, output.destinations().settings().code);
            return true;
        default: result.setInt(0); return false;
    }
}

bool listTimingProfile(OutputRuntime& output, DestinationCode code) {
    OutputError error = OutputError::None;
    ListingJob* job = output.beginListing(code, kTitle, {}, error);
    if (!job) {
        if (hasMessage(error)) output.destinations().host().showError(error);
        return false;
    }
    const std::vector<uint8_t> stops = job->useColumns(kHeadings, kMarks, kColumns);
    const TimingProfile& profile = TimingProfile::instance();
    bool printed = true;
    for (const TimingProfile::Record& record : profile.records())
        if (printed) printed = job->printLine(recordLine(record, stops));
    printed = printed && job->printLine("") && job->printLine(totalLine(kTopLevelTotal, profile.topLevelTicks())) &&
              job->printLine(totalLine(kOverallTotal, profile.overallTicks()));
    return output.endListing(*job) && printed;
}

}  // namespace pardo
