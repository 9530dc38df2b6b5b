#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/desktop/app/HostProtocol.h"
#include "runtime/library/file/LibraryFile.h"

namespace pardo {

/// The libraries that this runtime has open, and its answers to the host protocol until the application shell
/// takes them over. A library's name is its file name without the extension, compared in capitals.
class OpenLibraries : public HostRequests {
public:
    /// The main window is the one that a hand-over brings forward.
    explicit OpenLibraries(const AppPlatform& platform);
    ~OpenLibraries() override;

    int32_t openLibrary(std::string_view path, bool runStartup) override;
    bool closeLibrary(std::string_view name) override;
    void abandonWork() override;
    void bringForward() override;
    bool isAltDown() const override;

    /// What abandonWork() throws for the main loop to catch.
    struct WorkAbandoned {};

private:
    struct Open {
        std::string name;
        std::unique_ptr<LibraryFile> library;
    };

    const AppPlatform& m_platform;
    DataFileServer m_server;
    std::vector<Open> m_libraries;
};

}  // namespace pardo
