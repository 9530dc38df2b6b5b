#include "kesbase/foundation/app/service/CNTService.h"

#include <csignal>
#include <optional>
#include <system_error>

#include "kesbase/foundation/app/SignalHandlers.h"
#include "kesbase/foundation/app/service/ServiceKey.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesRegistry.h"
#include "platform/Path.h"
#include "platform/settings/Registry.h"

std::atomic<CNTService*> CNTService::m_pThis = nullptr;

namespace {

using platform::ServiceManager;

bool succeed(const char* text) {
    CKesSystemLog::info(text);
    return true;
}

bool fail(const char* text) {
    CKesSystemLog::error(text);
    return false;
}

std::optional<ServiceManager> openManager() {
    try {
        return ServiceManager();
    } catch (const std::system_error&) {
        fail("Cannot open Service Manager.");
        return std::nullopt;
    }
}

/// False, with the system's reason in the process log, when the step throws.
template <class Step>
bool attempt(Step step) {
    try {
        step();
        return true;
    } catch (const std::system_error& failure) {
        KES_LOG_ERROR("%s", failure.what());
        return false;
    }
}

bool receiveStopRequests() {
    static const bool registered = kes::SignalHandlers::instance().add(
        SIGTERM, [](int, void*) { CNTService::Handler(CNTService::kStop); }, nullptr);
    return registered;
}

}  // namespace

CNTService::CNTService() {
    CNTService* none = nullptr;
    m_pThis.compare_exchange_strong(none, this);
}

CNTService::~CNTService() {
    CNTService* self = this;
    m_pThis.compare_exchange_strong(self, nullptr);
}

void CNTService::setServiceInfo(const char* name, const char* description) {
    m_name = name;
    m_description = description;
}

bool CNTService::IsInstalled() const {
    const auto manager = openManager();
    bool installed = false;
    return manager && attempt([&] { installed = manager->isInstalled(m_name); }) && installed;
}

bool CNTService::Install() {
    const auto manager = openManager();
    if (!manager) return false;
    if (IsInstalled()) return fail("The service is already installed.");
    const std::string& title = m_description.empty() ? m_name : m_description;
    if (!attempt([&] { manager->install({m_name, title, {platform::programPath()}}); })) return false;
    CKesRegistry(CKesRegistry::Root::LocalMachine)
        .setStringValue(kes::serviceKeyPath(m_name).c_str(), kes::kServiceDescriptionValue, m_description.c_str());
    return succeed("The service has been installed successfully.");
}

bool CNTService::Uninstall() {
    const auto manager = openManager();
    if (!manager) return false;
    if (!IsInstalled()) return fail("The service is not installed.");
    const bool removed = attempt([&] {
        manager->remove(m_name);
        platform::Registry(platform::RegistryRoot::LocalMachine).removeKey(kes::serviceKeyPath(m_name));
    });
    return removed ? succeed("The service has been removed successfully.") : fail("The service could not be removed.");
}

bool CNTService::StartServiceA() {
    if (!ServiceManager::startedThisProcess()) return false;
    ServiceMain();
    return true;
}

void CNTService::ServiceMain() {
    CNTService* service = m_pThis;
    if (!service) return;
    service->m_state = State::StartPending;
    service->m_running = true;  // Before the handler, so that a stop request during the start is not lost.
    if (!receiveStopRequests()) {
        service->m_running = false;
        fail("The control handler could not be installed.");
        return;
    }
    if (service->Initialize()) service->Run();
    kes::SignalHandlers::instance().waitUntilIdle();
    service->m_running = false;
    service->SetStatus(State::Stopped);
}

bool CNTService::Initialize() {
    SetStatus(State::StartPending);
    const bool started =
        OnInit() ? succeed("The service has been started.") : fail("The initialization process failed.");
    SetStatus(started ? State::Running : State::Stopped);
    return started;
}

void CNTService::SetStatus(State state) {
    m_state = state;
    ServiceManager::report(state);
}

void CNTService::Handler(uint32_t control) {
    CNTService* service = m_pThis;
    if (!service) return;
    if (!service->handle(control)) fail("The service received an unsupported request.");
    ServiceManager::report(service->m_state);
}

bool CNTService::handle(uint32_t control) {
    switch (control) {
        case kStop:
            SetStatus(State::StopPending);
            OnStop();
            m_running = false;
            return succeed("The service has been stopped.");
        case kPause: OnPause(); return true;
        case kContinue: OnContinue(); return true;
        case kInterrogate: OnInterrogate(); return true;
        case kShutdown: OnShutdown(); return true;
        default: return control >= kFirstUserControl && control <= kLastUserControl && OnUserControl(control);
    }
}
