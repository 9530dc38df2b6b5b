#pragma once

#include <span>
#include <string>
#include <vector>

namespace kes {

/// The administration of the running program as a service: its unit and its stored start options.
/// Every failure throws std::runtime_error with the text for the system log.
class ServiceSetup {
public:
    using Words = std::span<char* const>;

    ServiceSetup(std::string name, std::string displayName, std::string description);

    void installService(Words options) const;
    /// Removes the stored options too.
    void removeService() const;

    /// The options as they are stored: joined by blanks.
    std::string readOptions() const;
    /// The options split at blanks and tabs; there is no quoting.
    std::vector<std::string> readOptionWords() const;
    /// The service must be installed.
    void writeOptions(Words options) const;

private:
    void requireKey() const;
    void storeOptions(const std::string& options) const;

    std::string m_name;
    std::string m_displayName;
    std::string m_description;
    std::string m_keyPath;
};

}  // namespace kes
