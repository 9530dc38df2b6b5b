#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct ServiceDefinition {
    std::string name;
    std::string description;
    std::vector<std::string> command;  ///< The program's absolute path and its arguments.
};

enum class ServiceState { Stopped, StartPending, Running, StopPending };

/// The system's services, which are systemd units in /etc/systemd/system or in the folder that QUELVANE_UNIT_DIR
/// names. A service runs in the foreground, reports its state, and takes SIGTERM as the request to stop.
/// Failures are std::system_error.
class ServiceManager {
public:
    /// Throws when the unit folder does not exist.
    ServiceManager();

    bool isInstalled(const std::string& name) const;
    /// Writes the unit and enables it for the next boot. The service finds its settings where this process does.
    /// Throws when the service exists.
    void install(const ServiceDefinition& service) const;
    /// Throws when the service does not exist.
    void remove(const std::string& name) const;

    /// Whether this process was started as a service.
    static bool startedThisProcess();
    /// Tells the manager that started this process how the service is; false when it cannot be reached.
    static bool report(ServiceState state);

private:
    std::filesystem::path m_unitFolder;
};

}  // namespace platform
