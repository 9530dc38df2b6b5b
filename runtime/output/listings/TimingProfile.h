#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/values/Value.h"
#include "runtime/output/destinations/DestinationCode.h"

namespace pardo {

class OutputRuntime;

/// The timing profile: how often named sections of the run were entered and how long they took, in ticks of a
/// sixtieth of a second. Methods switch it on and off and print it through the system function; the time that the
/// timing itself costs is kept apart and taken off what it measures.
class TimingProfile {
public:
    static constexpr int32_t kTicksPerSecond = 60;

    struct Record {
        std::string name;
        uint8_t level = 0;
        uint32_t calls = 0;
        uint32_t ticks = 0;
        uint32_t start = 0;
        uint32_t overhead = 0;  ///< the timing's own cost while the outermost call runs
        int active = 0;         ///< calls of the record not yet ended
    };

    /// The one profile of the run.
    static TimingProfile& instance();

    bool isOn() const { return m_on; }
    bool isRunning() const { return m_running; }
    /// Forgets every record and starts timing afresh.
    void restart();
    /// Starts timing unless it runs.
    void resume();
    /// Adds the time since the start, less the timing's own cost, to the overall total.
    void stop();

    const std::vector<Record>& records() const { return m_records; }
    /// What the records of level 0 took together.
    uint32_t topLevelTicks() const;
    uint32_t overallTicks() const { return m_overall; }

    /// The tick count of the clock the profile reads.
    static uint32_t now();

private:
    friend class TimingScope;
    Record& recordNamed(std::string_view name, uint8_t level);
    /// The timing's own cost is taken off the overall time and off every section that runs.
    void addOverhead(uint32_t cost);

    std::vector<Record> m_records;
    uint32_t m_overall = 0;
    uint32_t m_start = 0;
    uint32_t m_overhead = 0;
    /// Grows with every restart, which forgets the records that open scopes point to.
    uint32_t m_generation = 0;
    bool m_on = false;
    bool m_running = false;
};

/// Counts one call of a named section while timing is on and, when the scope ends, adds the ticks it took. Nested
/// scopes of one name count each call but time only the outermost.
class TimingScope {
public:
    TimingScope(std::string_view name, uint8_t level);
    TimingScope(const TimingScope&) = delete;
    TimingScope& operator=(const TimingScope&) = delete;
    ~TimingScope();

private:
    bool m_timed = false;
    size_t m_index = 0;
    uint32_t m_generation = 0;
};

/// The timing functions of the system function: 2000 stops timing, 2001 starts it afresh, 2002 starts it unless it
/// runs and 2003 prints the profile to the current report destination (showing an error that has a message). The
/// result is 1, or 0 for a number that is not one of them; false then.
bool runTimingFunction(OutputRuntime& output, int32_t function, Value& result);

/// Prints the profile: each section at its level with its calls, ticks, seconds and the average microseconds of a
/// call, then the time of the top level and the overall time. False when it could not be printed or was cancelled.
bool listTimingProfile(OutputRuntime& output, DestinationCode code);

}  // namespace pardo
