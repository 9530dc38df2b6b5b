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
class WithPeers : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(eventually([this] { return m_servers.output().ends_with('\n') || !m_servers.isRunning(); }));
        ASSERT_TRUE(std::istringstream(m_servers.output()) >> m_ftpPort >> m_httpPort) << m_servers.errors();
    }

    KesString ftp(std::string_view name) const {
        return kes::format("ftp://user:s3cret@127.0.0.1:{}/{}", m_ftpPort, name);
    }
    KesString http(std::string_view name) const { return kes::format("http://127.0.0.1:{}/{}", m_httpPort, name); }

    TempDir m_root;
    Subprocess m_servers{{.arguments = {"/usr/bin/python3", sourcePath("tests/support/peers.py"), m_root.path()}}};
    int m_ftpPort = 0;
    int m_httpPort = 0;
};

}  // namespace test
