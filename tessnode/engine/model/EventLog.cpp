#include "tessnode/engine/model/EventLog.h"

#include <algorithm>

#include "kesbase/table/CKesMemTable.h"

namespace QRNClasses {

void EventLog::record(Event event) {
    const std::lock_guard lock(m_mutex);
    EventTotal& total = totalFor(event);
    if (total.first.text.empty()) total.first.text = event.text;
    if (!m_recent.empty()) total.duration += event.time - m_recent.back().time;
    if (event.counters.rowsIn != 0) ++total.eventsWithRows;
    total.counters.rowsIn += event.counters.rowsIn;
    total.counters.rowsOut += event.counters.rowsOut;
    total.counters.blocksIn += event.counters.blocksIn;
    total.counters.blocksOut += event.counters.blocksOut;
    total.latest = event;

    if (m_recent.size() == kRecentEvents) m_recent.pop_front();
    m_recent.push_back(std::move(event));
}

EventTotal& EventLog::totalFor(const Event& event) {
    const auto found = std::find_if(m_totals.begin(), m_totals.end(), [&](const EventTotal& total) {
        return total.first.phase == event.phase && total.first.operation == event.operation;
    });
    return found != m_totals.end() ? *found : m_totals.emplace_back(EventTotal{.first = event});
}

Event EventLog::latest() const {
    const std::lock_guard lock(m_mutex);
    return m_recent.empty() ? Event{} : m_recent.back();
}

std::vector<EventTotal> EventLog::totals() const {
    const std::lock_guard lock(m_mutex);
    return m_totals;
}

void EventLog::copyTo(CKesTable& table) const {
    const auto number = [](auto value) { return kes::format("{}", static_cast<int64_t>(value)); };
    CKesMemTable rows;
    const std::lock_guard lock(m_mutex);
    for (const auto& [phase, operation, result, text, counters, time] : m_recent) {
        rows.addRow().addCol(number(phase)).addCol(number(operation)).addCol(number(result));
        rows.addCol(number(counters.rowsIn)).addCol(number(counters.rowsOut));
        rows.addCol(number(counters.blocksIn)).addCol(number(counters.blocksOut));
        rows.addCol(KesString::fromUtf8(text)).addCol(number(time.time_since_epoch() / std::chrono::milliseconds(1)));
    }
    table.assign(&rows);
}

}  // namespace QRNClasses
