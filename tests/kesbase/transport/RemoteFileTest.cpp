#include <vector>

#include "kesbase/foundation/app/Folders.h"
#include "tests/support/FileTesting.h"

namespace {

namespace fs = std::filesystem;
using kes::kFullAccess;
using kes::kSequentialAccess;
using test::load;
using test::store;
using testing::IsEmpty;

class RemoteFile : public test::WithPeers {
protected:
    RemoteFile() { fs::remove_all(kes::folderPath(kes::Folder::Temp)); }

    static std::vector<fs::path> caches() { return {fs::directory_iterator(kes::folderPath(kes::Folder::Temp)), {}}; }

    CKesFile m_file;
};

TEST_F(RemoteFile, UploadsAndAppendsArriveIntact) {
    for (const size_t size : {0, 4096, 8192, 50000000}) {
        SCOPED_TRACE(size);
        const std::string bytes = test::noise(size);
        for (const int level : {kSequentialAccess, kFullAccess}) {
            test::writeFile(m_root / "a", "old");
            store(ftp("a"), eFileMode::Write, bytes, level);
            EXPECT_TRUE(test::readFile(m_root / "a") == bytes);
        }
        store(ftp("a"), eFileMode::Append, bytes);
        EXPECT_TRUE(test::readFile(m_root / "a") == bytes + bytes);
    }
    EXPECT_THAT(caches(), IsEmpty());
}

TEST_F(RemoteFile, TheCacheIsPrivateAndOffersFullAccess) {
    test::writeFile(m_root / "a", "one\ntwo\n");
    m_file.open(ftp("a"), eFileMode::ReadWrite);
    EXPECT_EQ(m_file.nativeLevel(), kSequentialAccess);
    EXPECT_EQ(m_file.size(), 8u);
    ASSERT_EQ(caches().size(), 1u);
    EXPECT_EQ(fs::status(caches().front()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    KesString line;
    EXPECT_TRUE(m_file.readLine(line));
    m_file.writeBytes("TWO");
    EXPECT_FAILURE(m_file.remove(), "remove not supported");
    m_file.close();
    EXPECT_EQ(test::readFile(m_root / "a"), "one\nTWO\n");

    m_file.open();
    m_file.truncate();
    m_file.close();
    EXPECT_EQ(test::readFile(m_root / "a"), "");
    EXPECT_THAT(caches(), IsEmpty());
}

TEST_F(RemoteFile, OnlyAMissingFileStartsAnEmptyCache) {
    store(ftp("new"), eFileMode::Append, "first");
    EXPECT_EQ(test::readFile(m_root / "new"), "first");
    EXPECT_FAILURE(load(ftp("missing")), "FTP read error");

    const std::string bytes = test::noise(100000);
    for (const char* name : {"dropped", "unreadable"}) {
        test::writeFile(m_root / name, bytes);
        EXPECT_FAILURE(store(ftp(name), eFileMode::Append, "more"), "FTP read error");
        EXPECT_FAILURE(store(ftp(name), eFileMode::ReadWrite, "more"), "FTP read error");
        EXPECT_TRUE(test::readFile(m_root / name) == bytes) << name;
    }
    EXPECT_FAILURE(m_file.open(kes::format("ftp://127.0.0.1:{}/a", test::freePort()), eFileMode::Append),
                   "Could not connect.");
    EXPECT_THAT(caches(), IsEmpty());
}

TEST_F(RemoteFile, ARefusalAtTheEndOfAnUploadIsAnErrorAndKeepsTheCache) {
    EXPECT_FAILURE(store(ftp("quota"), eFileMode::Write, "data", kSequentialAccess), "The FTP upload failed");
    EXPECT_FAILURE(store(ftp("quota"), eFileMode::Write, "data"), "The FTP upload failed");
    ASSERT_EQ(caches().size(), 1u);
    EXPECT_EQ(test::readFile(caches().front()), "data");
}

TEST_F(RemoteFile, AWriteBackThatCannotStartCanBeTriedAgain) {
    test::writeFile(m_root / "locked", "");
    m_file.open(ftp("a"), eFileMode::Write);
    m_file.writeBytes("one");
    EXPECT_FAILURE(m_file.close(), "Can not write to FTP connection");

    fs::remove(m_root / "locked");
    m_file.writeBytes("two");
    m_file.close();
    EXPECT_EQ(test::readFile(m_root / "a"), "onetwo");
    EXPECT_THAT(caches(), IsEmpty());
}

TEST_F(RemoteFile, CachedModeStaysForLaterNames) {
    m_file.open(ftp("a"), eFileMode::Write);
    m_file.open(test::nameOf(m_root / "local"), eFileMode::Append);
    m_file.writeBytes("x");
    EXPECT_FALSE(fs::exists(m_root / "local"));
    m_file.open("pipe://a", eFileMode::Read);
    EXPECT_EQ(test::readFile(m_root / "local"), "x");
    EXPECT_FALSE(fs::exists(m_root / "a")) << "nothing was written to it";
}

TEST_F(RemoteFile, AStreamDeliversEverythingBeforeItsEnd) {
    const std::string text(10000, 'x');
    test::writeFile(m_root / "a", text);
    m_file.setLevel(kSequentialAccess);
    for (const KesString& url : {ftp("a"), http("a")}) {
        m_file.open(url, eFileMode::Read);
        EXPECT_TRUE(m_file.exists());
        std::string received;
        for (CKesBuffer bytes; !m_file.eof() && m_file.read(bytes, 7);) received += bytes.view();
        EXPECT_TRUE(received == text);
        EXPECT_FAILURE(m_file.seek(0), "seek not supported");
        EXPECT_FAILURE(m_file.size(), "Could not retrieve file size");

        m_file.open();
        KesString all;
        EXPECT_TRUE(m_file.read(all, 0));
        EXPECT_TRUE(all.bytes() == text);
        EXPECT_FALSE(m_file.read(all, 0));
    }
    EXPECT_FAILURE(m_file.open(ftp("a"), eFileMode::Append), "FTP can only read or write");
    EXPECT_FAILURE(m_file.open(http("a"), eFileMode::Write), "HTTP can only read or write");
    EXPECT_THAT(caches(), IsEmpty());
}

TEST_F(RemoteFile, ABrokenOrRefusedDownloadIsNeverTheFile) {
    for (const int level : {kSequentialAccess, kFullAccess}) {
        EXPECT_FAILURE(load(http("dropped"), level), "HTTP read error");
        EXPECT_FAILURE(load(http("missing"), level), "status 404");
        EXPECT_FAILURE(load(http("status/500"), level), "status 500");
        EXPECT_FAILURE(load(http("status/301"), level), "status 301");
    }
    m_file.setLevel(kSequentialAccess);
    m_file.open(http("dropped"), eFileMode::Read);
    CKesBuffer bytes;
    EXPECT_TRUE(m_file.read(bytes, 100));
    EXPECT_EQ(bytes.view(), "half");
    EXPECT_FALSE(m_file.eof());
    EXPECT_FAILURE(m_file.read(bytes, 100), "HTTP read error");
}

TEST_F(RemoteFile, ExistsAsksTheServer) {
    test::writeFile(m_root / "empty", "");
    test::writeFile(m_root / "large", test::noise(10000000));
    for (const std::string_view name : {"empty", "large", "missing", "no/folder"}) {
        EXPECT_EQ(CKesFile(ftp(name)).exists(), fs::exists(m_root / name)) << name;
        EXPECT_EQ(CKesFile(http(name)).exists(), fs::exists(m_root / name)) << name;
    }
}

}  // namespace
