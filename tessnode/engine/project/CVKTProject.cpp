#include "tessnode/engine/project/CVKTProject.h"

namespace QRNClasses {
namespace {

constexpr const char* kPhaseCall = "bind";

bool put(CKesOptions* store, const KesString& name, const KesString& value) {
    return store && store->setValue(name, value);
}

bool put(CKesOptions* store, const KesString& name, const CKesMemTable& table) {
    return store && store->add(name.c_str(), table);
}

bool take(const CKesOptions* store, const KesString& name, KesString& value) {
    if (store && store->isOptionAvailable(name)) value = store->getText(name);
    return store != nullptr;
}

bool take(const CKesOptions* store, const KesString& name, CKesMemTable& table) {
    if (store) store->getValue(name.c_str(), table);
    return store != nullptr;
}

}  // namespace

bool CVKTProject::bind() {
    return waitUntilCallExecution(kPhaseCall, {});
}

bool CVKTProject::prepare() {
    return waitUntilCallExecution(kPhaseCall, {});
}

bool CVKTProject::step(int64_t stepCount) {
    CKesOptions parameters;
    parameters.set("stepCount", stepCount);
    return waitUntilCallExecution(kPhaseCall, std::move(parameters));
}

bool CVKTProject::finish() {
    return waitUntilCallExecution(kPhaseCall, {});
}

bool CVKTProject::cancel() {
    declareOption("Cancel", "1");
    return true;
}

EProjectState CVKTProject::getState() const {
    const std::lock_guard lock(m_callMutex);
    return static_cast<EProjectState>(static_cast<int32_t>(m_variables.get("State")));
}

bool CVKTProject::waitUntilCallExecution(const KesString& name, CKesOptions parameters) {
    const std::lock_guard turn(m_postingTurn);
    std::unique_lock lock(m_callMutex);
    m_callName = name;
    m_parameters = &parameters;
    m_callChanged.notify_all();
    const bool finished = m_callChanged.wait_for(lock, m_patience, [this] { return !m_parameters; });
    m_callName.clear();
    m_parameters = nullptr;
    return finished;
}

bool CVKTProject::waitForCall() {
    std::unique_lock lock(m_callMutex);
    return m_callChanged.wait_for(lock, m_patience, [this] { return m_parameters != nullptr; });
}

KesString CVKTProject::getCallName() const {
    const std::lock_guard lock(m_callMutex);
    return m_callName;
}

bool CVKTProject::finishCall() {
    const std::lock_guard lock(m_callMutex);
    m_callName.clear();
    m_parameters = nullptr;
    m_callChanged.notify_all();
    return true;
}

bool CVKTProject::setParam(const KesString& name, const KesString& value) {
    const std::lock_guard lock(m_callMutex);
    return put(m_parameters, name, value);
}

bool CVKTProject::setParam(const KesString& name, const CKesMemTable& table) {
    const std::lock_guard lock(m_callMutex);
    return put(m_parameters, name, table);
}

bool CVKTProject::getParam(const KesString& name, KesString& value) const {
    const std::lock_guard lock(m_callMutex);
    return take(m_parameters, name, value);
}

bool CVKTProject::getParam(const KesString& name, CKesMemTable& table) const {
    const std::lock_guard lock(m_callMutex);
    return take(m_parameters, name, table);
}

bool CVKTProject::setVar(const KesString& name, const KesString& value) {
    const std::lock_guard lock(m_callMutex);
    return put(&m_variables, name, value);
}

bool CVKTProject::setVar(const KesString& name, const CKesMemTable& table) {
    const std::lock_guard lock(m_callMutex);
    return put(&m_variables, name, table);
}

bool CVKTProject::getVar(const KesString& name, KesString& value) const {
    const std::lock_guard lock(m_callMutex);
    return take(&m_variables, name, value);
}

bool CVKTProject::getVar(const KesString& name, CKesMemTable& table) const {
    const std::lock_guard lock(m_callMutex);
    return take(&m_variables, name, table);
}

}  // namespace QRNClasses
