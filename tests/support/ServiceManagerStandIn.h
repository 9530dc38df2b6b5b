#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/Descriptor.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace test {

/// Plays systemd's part for a service: it has a unit folder, and receives the service's reports of its state.
class ServiceManagerStandIn {
public:
    ServiceManagerStandIn() : m_socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{.sun_family = AF_UNIX};
        reportAddress().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == -1)
            platform::throwLastError(reportAddress());
    }

    /// The values for QUELVANE_UNIT_DIR and NOTIFY_SOCKET.
    const std::filesystem::path& unitFolder() const { return m_folder.path(); }
    std::string reportAddress() const { return m_folder / "notify"; }

    /// Waits until a report with this text has arrived.
    [[nodiscard]] bool receives(const std::string& text) {
        return eventually([&] {
            std::array<char, 256> report{};
            while (::recv(m_socket.get(), report.data(), report.size() - 1, 0) > 0) {
                m_reports.append(report.data());
                report.fill('\0');
            }
            return m_reports.find(text) != std::string::npos;
        });
    }

private:
    TempDir m_folder;
    platform::Descriptor m_socket;
    std::string m_reports;
};

}  // namespace test
