#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "tessnode/engine/flow/CComponent.h"
#include "tessnode/engine/flow/CConnection.h"
#include "tessnode/engine/model/CInterface.h"

namespace QRNClasses {

enum class EProjectState : int32_t {
    Unknown = 0,
    Setup = 1,
    Running = 2,
    Finished = 3,
    Error = 4,
    Cancelling = 5,
    Cancelled = 6
};

/// One transformation: it owns components and the connections between them, and takes them through the phases bind,
/// prepare, execute and finish. A phase that answers false has left the errors of its components in the last error,
/// unless the project was cancelled.
///
/// One thread builds the project and calls the phases. Meanwhile any other may cancel it, clear it, and read its state,
/// its error and its performance data.
class TESS_API CProject : public CInterface {
public:
    CProject();
    ~CProject() override;
    static std::unique_ptr<CProject> create() { return std::make_unique<CProject>(); }

    // Building

    CComponent* addComponent(std::unique_ptr<CComponent> component);
    /// The component that was added last under that name, or null.
    CComponent* getComponent(const KesString& name) const;
    /// Joins two ports, given by their numbers; throws when a component has no such port.
    CConnection* connect(CComponent& source, int outputPort, CComponent& target, int inputPort);

    using CInterface::getOptions;
    bool getOptions(CKesMemTable& namesAndValues) const;
    bool setOption(const KesString& name, const KesString& value);

    // The phases

    bool bind();
    bool prepare();
    /// Runs every component on a thread of its own and waits for all of them. A failure ends the components that are
    /// connected to the failed one; others run to their end.
    bool execute();
    bool finish();

    /// A cancelled project stays cancelled: no phase starts on it.
    bool cancel() override;
    bool commit() override;
    bool rollback() override;
    /// Deletes components and connections. It waits some seconds for a phase that is under way, and then refuses.
    bool clear() override;

    EProjectState getState() const { return m_state; }
    /// Also puts the project into the state Error.
    void setError(const KesString& text);
    /// One row per component, phase and operation; docs/performance-table.md has the columns.
    bool getPerformanceData(CKesMemTable& table) const;
    /// A project keeps no log entries of its own, so the table is left without rows.
    bool getLogDelta(CKesMemTable& table) const;

private:
    struct Step;
    class ActivePhase;

    bool runSteps(std::span<const Step> steps);
    bool forEachComponent(bool (CInterface::*operation)());
    KesString runThreads();
    const CComponent* firstToGiveUp(const std::vector<uint8_t>& completed) const;
    bool conclude(const KesString& errors);
    bool isCancelled() const;

    /// Guards the lists against clear(), and makes each change of state one step.
    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_phaseEnded;
    int m_activePhases = 0;
    bool m_executing = false;
    std::atomic<EProjectState> m_state = EProjectState::Setup;

    std::vector<std::unique_ptr<CConnection>> m_connections;
    std::vector<std::unique_ptr<CComponent>> m_components;
    std::map<KesString, CComponent*> m_componentsByName;

    const Event::Clock::time_point m_startTick = Event::Clock::now();
    const std::chrono::system_clock::time_point m_startTime = std::chrono::system_clock::now();
};

}  // namespace QRNClasses
