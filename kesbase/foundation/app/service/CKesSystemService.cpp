#include "kesbase/foundation/app/service/CKesSystemService.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/app/service/ServiceSetup.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "platform/Immortal.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/service/ServiceManager.h"

namespace {

using kes::ServiceSetup;
using platform::ServiceManager;
using platform::ServiceState;
using Kind = CKesSystemLog::Kind;
using Words = ServiceSetup::Words;

constexpr std::chrono::seconds kTimeToEndInProcess{2};
constexpr int kNoExitHandlerStatus = -1;

/// What the process knows about its life as a service.
struct HostState {
    std::atomic<bool> isService = false;
    std::atomic<bool> isStopping = false;
    std::atomic<bool> hasStopped = false;
    std::vector<std::string> storedOptions;
    std::vector<char*> mergedArguments;
};

HostState& state() {
    static platform::Immortal<HostState> host;
    return host.value;
}

/// A first argument that administers the service and ends the process.
struct CommandWord {
    std::string_view longForm;
    std::string_view shortForm;
    void (*action)(const ServiceSetup& service, Words options);
};

constexpr CommandWord kCommandWords[] = {
    {"--install", "-inst",
     [](const ServiceSetup& service, Words options) {
         service.installService(options);
         CKesSystemLog::write(Kind::Ok, "Successfully set up as System Service.");
     }},
    {"--remove", "-rm",
     [](const ServiceSetup& service, Words) {
         service.removeService();
         CKesSystemLog::write(Kind::Ok, "Successfully removed from System Services.");
     }},
    {"--getoptions", "-go", [](const ServiceSetup& service, Words) { fmt::print("{}\n", service.readOptions()); }},
    {"--setoptions", "-so", [](const ServiceSetup& service, Words options) { service.writeOptions(options); }},
};

/// Makes the arguments: the program, the stored options, then `rest`.
void mergeOptions(const ServiceSetup& service, Words rest, int* argc, char*** argv) {
    state().storedOptions = service.readOptionWords();
    std::vector<char*> merged = {(*argv)[0]};
    for (std::string& option : state().storedOptions) merged.push_back(option.data());
    merged.insert(merged.end(), rest.begin(), rest.end());
    *argc = static_cast<int>(merged.size());
    merged.push_back(nullptr);
    state().mergedArguments = std::move(merged);
    *argv = state().mergedArguments.data();
}

void startShutdownProcessIfStillRunning() {
    std::this_thread::sleep_for(kTimeToEndInProcess);
    if (state().hasStopped) return;
    try {
        std::vector<std::string> command = {platform::programPath(), "--shutdown"};
        command.insert(command.end(), state().storedOptions.begin(), state().storedOptions.end());
        platform::startProcess(command);
    } catch (const std::exception&) {
        ServiceManager::report(ServiceState::Stopped);
        CKesSystemLog::write(Kind::Fatal, "Cannot create termination process. Terminating forced.");
        kes::exitAtOnce(EXIT_FAILURE);
    }
}

void stopService(int /*signal*/, void* /*data*/) {
    if (state().isStopping.exchange(true)) return;
    ServiceManager::report(ServiceState::StopPending);
    CKesInstance::terminateAllInstances();
    std::thread(startShutdownProcessIfStillRunning).detach();
}

void reportStopped() {
    state().isStopping = true;
    if (state().isService && !state().hasStopped.exchange(true)) ServiceManager::report(ServiceState::Stopped);
}

void startService(const ServiceSetup& service, Words rest, int* argc, char*** argv) {
    constexpr const char* kNoDispatcher = "Cannot start service control dispatcher.";
    if (!ServiceManager::startedThisProcess()) throw std::runtime_error(kNoDispatcher);
    mergeOptions(service, rest, argc, argv);
    if (!CKesInstance::registerHandler(stopService, nullptr, SIGTERM) ||
        !ServiceManager::report(ServiceState::StartPending))
        throw std::runtime_error(kNoDispatcher);
    state().isService = true;
    CKesSystemLog::setEchoAll(false);  // A service's standard error ends up in the system log too.
}

void actOnCommandWord(const ServiceSetup& service, int* argc, char*** argv) {
    const Words arguments(*argv + 1, *argv + *argc);
    const std::string_view word = arguments.front();
    for (const CommandWord& command : kCommandWords) {
        if (word != command.longForm && word != command.shortForm) continue;
        command.action(service, arguments.subspan(1));
        std::exit(EXIT_SUCCESS);
    }
    if (word == "run") mergeOptions(service, arguments, argc, argv);
    if (word == "service") startService(service, arguments.subspan(1), argc, argv);
}

[[noreturn]] void fail(std::string_view reason) {
    CKesSystemLog::error(reason);
    std::exit(EXIT_FAILURE);
}

}  // namespace

CKesSystemService::~CKesSystemService() {
    reportStopped();
}

void CKesSystemService::setup(int* argc, char*** argv, const char* name, const char* displayName,
                              const char* description) {
    try {
        if (*argc > 1) actOnCommandWord(ServiceSetup(name, displayName, description), argc, argv);
    } catch (const std::runtime_error& failure) {
        fail(failure.what());
    }
}

void CKesSystemService::registerExitHandler() {
    if (std::atexit(reportStopped) != 0) std::exit(kNoExitHandlerStatus);
}

bool CKesSystemService::reportRunning() {
    if (!isRunningAsService()) return false;
    if (!ServiceManager::report(ServiceState::Running)) fail("Cannot report to the service manager.");
    return true;
}

bool CKesSystemService::isRunningAsService() {
    return state().isService;
}

bool CKesSystemService::isStopping() {
    return state().isService && state().isStopping;
}
