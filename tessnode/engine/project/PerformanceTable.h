#pragma once

#include <chrono>

#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// Condenses the events of components into the table that clients receive. Its columns and their order are an external
/// format: see docs/performance-table.md.
class PerformanceTable {
public:
    /// The two clocks at the same moment, by which the events get their time of day.
    PerformanceTable(std::chrono::system_clock::time_point startTime, Event::Clock::time_point startTick);

    /// Appends a row for each pair of phase and operation that the component has been through.
    void add(const CComponent& component);
    const CKesMemTable& rows() const { return m_rows; }

private:
    void addStart(const Event& first);
    void addActivity(const CComponent& component, const EventTotal& total);
    void addIdentity(const CComponent& component);
    void addTraffic(const CComponent& component, const EventTotal& total);
    void addNumber(int64_t number);

    std::chrono::system_clock::time_point m_startTime;
    Event::Clock::time_point m_startTick;
    KesString m_host;
    CKesMemTable m_rows;
};

}  // namespace QRNClasses
