#include "kesbase/foundation/app/service/ServiceSetup.h"

#include <fmt/format.h>

#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "kesbase/foundation/app/service/ServiceKey.h"
#include "platform/Path.h"
#include "platform/service/ServiceManager.h"
#include "platform/settings/Registry.h"

namespace kes {
namespace {

constexpr size_t kMaxOptionsSize = 2047;
constexpr const char* kNoManager = "Cannot open service manager.";
constexpr const char* kNoKey = "Can't open registry key.";
constexpr const char* kNoValue = "Can't get registry key.";
constexpr const char* kNotWritten = "Can't write registry key.";

/// Runs a step, and puts `failure` in front of the system's reason when it fails.
template <class Step>
auto attempt(const std::string& failure, Step step) {
    try {
        return step();
    } catch (const std::system_error& reason) {
        throw std::runtime_error(failure + ' ' + reason.what());
    }
}

platform::Registry machineRegistry() {
    return platform::Registry(platform::RegistryRoot::LocalMachine);
}

std::string joined(ServiceSetup::Words options) {
    std::string text = fmt::to_string(fmt::join(options, " "));
    if (text.size() > kMaxOptionsSize)
        throw std::runtime_error(fmt::format("{} The options are too long.", kNotWritten));
    return text;
}

}  // namespace

ServiceSetup::ServiceSetup(std::string name, std::string displayName, std::string description)
    : m_name(std::move(name)),
      m_displayName(std::move(displayName)),
      m_description(std::move(description)),
      m_keyPath(serviceKeyPath(m_name)) {}

void ServiceSetup::installService(Words options) const {
    const std::string parameters = joined(options);
    const std::string program = attempt("Cannot get module file name.", platform::programPath);
    const auto manager = attempt(kNoManager, [] { return platform::ServiceManager(); });
    attempt(fmt::format("Cannot create service '{} ({})'.", m_name, m_displayName), [&] {
        manager.install({m_name, fmt::format("{} - {}", m_displayName, m_description), {program, "service"}});
    });
    storeOptions(parameters);
    attempt("Can't open service description key.",
            [&] { machineRegistry().setValue(m_keyPath, kServiceDescriptionValue, m_description); });
}

void ServiceSetup::removeService() const {
    attempt(kNoManager, [&] {
        platform::ServiceManager().remove(m_name);
        machineRegistry().removeKey(m_keyPath);
    });
}

std::string ServiceSetup::readOptions() const {
    requireKey();
    const auto options = attempt(kNoValue, [&] { return machineRegistry().value(m_keyPath, kServiceParametersValue); });
    if (!options || options->size() > kMaxOptionsSize) throw std::runtime_error(kNoValue);
    return *options;
}

std::vector<std::string> ServiceSetup::readOptionWords() const {
    std::istringstream options(readOptions());
    return {std::istream_iterator<std::string>(options), {}};
}

void ServiceSetup::writeOptions(Words options) const {
    requireKey();
    storeOptions(joined(options));
}

void ServiceSetup::requireKey() const {
    if (!attempt(kNoKey, [&] { return machineRegistry().hasKey(m_keyPath); })) throw std::runtime_error(kNoKey);
}

void ServiceSetup::storeOptions(const std::string& options) const {
    attempt(kNotWritten, [&] { machineRegistry().setValue(m_keyPath, kServiceParametersValue, options); });
}

}  // namespace kes
