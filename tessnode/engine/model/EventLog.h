#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tessnode/engine/Export.h"

class CKesTable;

namespace QRNClasses {

enum class Phase : int32_t { Init = 0, Perform = 1, Finish = 2 };

enum class Operation : int32_t {
    Create = 0,
    Configure = 1,
    Prepare = 2,
    Wait = 3,
    DataIn = 4,
    DataOut = 5,
    Read = 6,
    Process = 7,
    Write = 8,
    Finish = 9,
    Close = 10,
    Destroy = 11,
    Current = 13,  ///< Only for asking: the operation of the latest event.
};

enum class Result : int32_t { None = 0, Succeeded = 1, Failure = 2, Cancelled = 3 };

struct EventCounters {
    int64_t rowsIn = 0;
    int64_t rowsOut = 0;
    int64_t blocksIn = 0;
    int64_t blocksOut = 0;
};

/// One step in the life of a dataflow object. The text of a read or write is the number of its port.
struct Event {
    using Clock = std::chrono::steady_clock;

    Phase phase = Phase::Init;
    Operation operation = Operation::Create;
    Result result = Result::Succeeded;
    std::string text;
    EventCounters counters;
    Clock::time_point time;
};

/// All events of one phase and operation, added up.
struct EventTotal {
    Event first;  ///< with the first text that was not empty
    Event latest;
    EventCounters counters;
    int64_t eventsWithRows = 0;
    Event::Clock::duration duration{};  ///< Each event accounts for the time since the one before it.
};

/// The events of one dataflow object: totals over all of them, and the most recent ones singly, so that its size does
/// not depend on the length of a run. One thread may record while others read.
class TESS_API EventLog {
public:
    static constexpr size_t kRecentEvents = 1000;

    void record(Event event);

    Event latest() const;
    /// In the order in which each pair of phase and operation first occurred.
    std::vector<EventTotal> totals() const;
    /// The recent events, a row each: phase, operation, result, four counters, text, tick in milliseconds.
    void copyTo(CKesTable& table) const;

private:
    EventTotal& totalFor(const Event& event);

    mutable std::mutex m_mutex;
    std::deque<Event> m_recent;
    std::vector<EventTotal> m_totals;
};

}  // namespace QRNClasses
