#pragma once

/// Helpers for tests that link the class library: whole files through CKesFile, and servers to keep them on.

#include <gmock/gmock.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/transport/file/CKesFile.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

/// Expects a KesException whose text contains `text`.
#define EXPECT_FAILURE(statement, text) \
    EXPECT_THAT([&] { statement; }, testing::ThrowsMessage<KesException>(testing::HasSubstr(text)))

namespace test {

inline KesString nameOf(const std::filesystem::path& path) {
    return KesString::fromUtf8(path.native());
}

/// Bytes in which a lost, repeated or misplaced block shows.
inline std::string noise(size_t size) {
    constexpr size_t kPeriod = 100003;
    std::string period(kPeriod, '\0');
    std::mt19937 random(size);
    for (char& byte : period) byte = static_cast<char>(random());
    std::string bytes;
    while (bytes.size() < size) bytes.append(period, 0, size - bytes.size());
    return bytes;
}

inline void store(const KesString& name, eFileMode mode, std::string_view bytes, int level = kes::kFullAccess) {
    CKesFile file;
    file.setLevel(level);
    file.open(name, mode);
    file.writeBytes(bytes);
    file.close();
}

inline std::string load(const KesString& name, int level = kes::kFullAccess) {
    CKesFile file;
    file.setLevel(level);
    file.open(name, eFileMode::Read);
    CKesBuffer bytes;
    file.read(bytes, 0);
    return std::string(bytes.view());
}

/// An FTP and an HTTP server for one folder; peers.py says which names make them misbehave.
struct Peers {
    /// Waits until both servers listen; false if they do not.
    [[nodiscard]] bool await() {
        return eventually([this] { return servers.output().ends_with('\n') || !servers.isRunning(); }) &&
               static_cast<bool>(std::istringstream(servers.output()) >> ftpPort >> httpPort);
    }

    KesString ftp(std::string_view name) const {
        return kes::format("ftp://user:s3cret@127.0.0.1:{}/{}", ftpPort, name);
    }
    KesString http(std::string_view name) const { return kes::format("http://127.0.0.1:{}/{}", httpPort, name); }

    TempDir root;
    Subprocess servers{{.arguments = {"/usr/bin/python3", sourcePath("tests/support/peers.py"), root.path()}}};
    int ftpPort = 0;
    int httpPort = 0;
};

/// A test with its own peers.
class WithPeers : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_peers.await()) << m_peers.servers.errors(); }

    KesString ftp(std::string_view name) const { return m_peers.ftp(name); }
    KesString http(std::string_view name) const { return m_peers.http(name); }

    Peers m_peers;
    const TempDir& m_root = m_peers.root;
    const int& m_ftpPort = m_peers.ftpPort;
    const int& m_httpPort = m_peers.httpPort;
};

}  // namespace test
