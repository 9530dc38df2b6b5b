#include "tessnode/engine/project/CProject.h"

#include <system_error>
#include <thread>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/Dump.h"
#include "tessnode/engine/project/PerformanceTable.h"

namespace QRNClasses {

/// One of a component's life-cycle steps, and the event that reports it.
struct CProject::Step {
    bool (CComponent::*run)();
    Phase phase;
    Operation operation;
    const char* text;

    /// An exception fails the component, so that the error says whose it was.
    bool runOn(CComponent& component) const {
        bool succeeded = false;
        try {
            succeeded = (component.*run)();
        } catch (const kes::Exception& error) {
            component.fail(error.text());
        } catch (const std::exception& error) {
            component.fail(KesString::fromUtf8(error.what()));
        }
        if (!succeeded && !component.hasError()) component.fail(kes::format("Could not {}.", text));
        component.recordEvent(phase, operation, succeeded ? Result::Succeeded : Result::Failure, text);
        return succeeded;
    }
};

/// Keeps clear() away from the components for as long as it lives.
class CProject::ActivePhase {
public:
    explicit ActivePhase(CProject& project) : m_project(project) {
        const std::lock_guard lock(m_project.m_mutex);
        ++m_project.m_activePhases;
    }
    ActivePhase(const ActivePhase&) = delete;
    ActivePhase& operator=(const ActivePhase&) = delete;
    ~ActivePhase() {
        const std::lock_guard lock(m_project.m_mutex);
        --m_project.m_activePhases;
        m_project.m_phaseEnded.notify_all();
    }

private:
    CProject& m_project;
};

namespace {

constexpr const char* kConfiguring = "configure project component";
constexpr const char* kPreparing = "perform project component pre-processing";
constexpr const char* kFinishing = "perform project component post-processing";
constexpr std::chrono::seconds kCleanUpPatience{11};

void collectError(KesString& errors, const CInterface& object) {
    if (object.hasError()) errors << object.getLastErrorText() << '\n';
}

}  // namespace

CProject::CProject() {
    declareOption("Type", "Project");
    declareOption("Engine", "GRID");
    declareOption("Class", "Project");
}

CProject::~CProject() = default;

CComponent* CProject::addComponent(std::unique_ptr<CComponent> component) {
    KES_ASSERT_AS(component, "pComponent != NULL");
    KES_TRACE(1, "addComponent(): %s", component->getName());
    const std::lock_guard lock(m_mutex);
    CComponent* added = m_components.emplace_back(std::move(component)).get();
    m_componentsByName[added->getName()] = added;
    return added;
}

CComponent* CProject::getComponent(const KesString& name) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_componentsByName.find(name);
    return found == m_componentsByName.end() ? nullptr : found->second;
}

CConnection* CProject::connect(CComponent& source, int outputPort, CComponent& target, int inputPort) {
    KES_TRACE(1, "connect() %s port %d with %s port %d", source.getName(), outputPort, target.getName(), inputPort);
    CPort* out = source.getOutputPort(outputPort);
    CPort* in = target.getInputPort(inputPort);
    if (!in->isPortCompatible(out)) return nullptr;
    const std::lock_guard lock(m_mutex);
    CConnection* connection = m_connections.emplace_back(std::make_unique<CConnection>()).get();
    connection->connect(out, in);
    return connection;
}

bool CProject::getOptions(CKesMemTable& namesAndValues) const {
    return getOptions()->getOptionList(namesAndValues);
}

bool CProject::setOption(const KesString& name, const KesString& value) {
    return getOptions()->addWithCheck(name, value) || conclude(getOptions()->getLastError());
}

bool CProject::bind() {
    static constexpr Step kSteps[] = {
        {&CComponent::bind_pre, Phase::Init, Operation::Configure, kConfiguring},
        {&CComponent::bind, Phase::Init, Operation::Configure, kConfiguring},
        {&CComponent::bind_post, Phase::Init, Operation::Configure, kConfiguring},
    };
    const ActivePhase phase(*this);
    for (const auto& component : m_components) component->setParentOptions(getOptions());
    return runSteps(kSteps);
}

bool CProject::prepare() {
    static constexpr Step kSteps[] = {
        {&CComponent::prepare_pre, Phase::Init, Operation::Configure, kConfiguring},
        {&CComponent::prepare, Phase::Perform, Operation::Prepare, kPreparing},
        {&CComponent::prepare_post, Phase::Perform, Operation::Prepare, kPreparing},
    };
    KES_TRACE(1, "prepare()");
    const ActivePhase phase(*this);
    return runSteps(kSteps);
}

bool CProject::finish() {
    static constexpr Step kSteps[] = {
        {&CComponent::finish_pre, Phase::Perform, Operation::Finish, kFinishing},
        {&CComponent::finish, Phase::Perform, Operation::Finish, kFinishing},
        {&CComponent::finish_post, Phase::Finish, Operation::Close, "close project component"},
    };
    const ActivePhase phase(*this);
    if (isCancelled()) return conclude("Unable to finish a cancelled project");
    if (m_state == EProjectState::Error) return conclude("Unable to finish a project with errors");
    if (!runSteps(kSteps)) return false;

    const std::lock_guard lock(m_mutex);
    if (!isCancelled() && m_state != EProjectState::Error) m_state = EProjectState::Finished;
    return true;
}

/// A component stops at its first failing step; the other components still get their turn, so that one run reports
/// all that is wrong.
bool CProject::runSteps(std::span<const Step> steps) {
    const bool isPreparing = steps.front().run == &CComponent::prepare_pre;
    KesString errors;
    for (const auto& component : m_components) {
        const bool isDoomed = !errors.isEmpty() || m_state == EProjectState::Error;
        if (isPreparing && isDoomed && component->changesDataWhilePreparing()) continue;
        for (const Step& step : steps) {
            if (isCancelled()) return false;
            if (step.runOn(*component)) continue;
            collectError(errors, *component);
            break;
        }
    }
    return !isCancelled() && conclude(errors) && m_state != EProjectState::Error;
}

bool CProject::execute() {
    const ActivePhase phase(*this);
    std::unique_lock lock(m_mutex);
    if (isCancelled()) return false;
    m_state = EProjectState::Running;
    m_executing = true;
    lock.unlock();

    const KesString errors = runThreads();

    lock.lock();
    m_executing = false;
    const bool wasCancelled = isCancelled();
    const bool succeeded = conclude(errors);
    if (wasCancelled) m_state = EProjectState::Cancelled;
    return succeeded && !wasCancelled;
}

/// Answers the errors of the run.
KesString CProject::runThreads() {
    KesString errors;
    std::vector<std::jthread> threads;
    std::vector<uint8_t> completed(m_components.size());
    try {
        for (size_t i = 0; i < m_components.size(); ++i) {
            threads.emplace_back([this, i, &completed] { completed[i] = m_components[i]->process(); });
        }
    } catch (const std::system_error& error) {
        errors = KES_LOG_ERROR("Cannot start the thread of a component. %s", error.what());
        forEachComponent(&CInterface::cancel);
    }
    threads.clear();

    for (size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i]->hasError())
            KES_LOG_ERROR("Thread '%s' (%s) exited with error.", i + 1, m_components[i]->getName());
        collectError(errors, *m_components[i]);
    }
    if (errors.isEmpty() && !isCancelled()) {
        if (const CComponent* quitter = firstToGiveUp(completed))
            errors = kes::format("Component '{}' stopped before its work was done.\n", quitter->getName());
    }
    return errors;
}

/// Null when every component completed. The neighbours of one that gave up stop too, but are not the cause.
const CComponent* CProject::firstToGiveUp(const std::vector<uint8_t>& completed) const {
    const CComponent* first = nullptr;
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (completed[i]) continue;
        if (!m_components[i]->followedNeighbour()) return m_components[i].get();
        if (!first) first = m_components[i].get();
    }
    return first;
}

bool CProject::cancel() {
    KES_TRACE(1, "cancel()");
    const std::lock_guard lock(m_mutex);
    if (m_state == EProjectState::Cancelled) return true;
    if (m_state != EProjectState::Error) m_state = m_executing ? EProjectState::Cancelling : EProjectState::Cancelled;
    return CInterface::cancel() && forEachComponent(&CInterface::cancel);
}

bool CProject::commit() {
    KES_TRACE(1, "commit()");
    return forEachComponent(&CInterface::commit);
}

bool CProject::rollback() {
    KES_TRACE(1, "rollback()");
    return forEachComponent(&CInterface::rollback);
}

bool CProject::clear() {
    std::unique_lock lock(m_mutex);
    if (!m_phaseEnded.wait_for(lock, kCleanUpPatience, [this] { return m_activePhases == 0; })) {
        return conclude("Some project components are still active. Cannot clean up project.");
    }
    const bool cleared = forEachComponent(&CInterface::clear);
    for (const auto& connection : m_connections) connection->clear();
    m_componentsByName.clear();
    m_components.clear();
    m_connections.clear();
    return cleared;
}

bool CProject::forEachComponent(bool (CInterface::*operation)()) {
    const std::lock_guard lock(m_mutex);
    KesString errors;
    try {
        for (const auto& component : m_components) {
            if (!(*component.*operation)()) errors << component->getLastErrorText() << '\n';
        }
    } catch (const KesException& error) {
        errors = error.text();
    }
    return conclude(errors);
}

/// True without errors; else they become the project's.
bool CProject::conclude(const KesString& errors) {
    if (!errors.isEmpty()) setError(errors);
    return errors.isEmpty();
}

void CProject::setError(const KesString& text) {
    const std::lock_guard lock(m_mutex);
    CInterface::setError(text);
    m_state = EProjectState::Error;
}

bool CProject::isCancelled() const {
    const EProjectState state = m_state;
    return state == EProjectState::Cancelling || state == EProjectState::Cancelled;
}

bool CProject::getPerformanceData(CKesMemTable& table) const {
    const std::lock_guard lock(m_mutex);
    if (m_components.empty()) return true;
    PerformanceTable performance(m_startTime, m_startTick);
    for (const auto& component : m_components) performance.add(*component);
    table.assign(&performance.rows());
    KES_TRACE(5, "%s", dumpTable(table));
    return true;
}

bool CProject::getLogDelta(CKesMemTable& table) const {
    return table.resizeTable(0, 0);
}

}  // namespace QRNClasses
