/*
 * Reads and writes record files through FTP and HTTP addresses, with the peers' folder m_root on
 * disk to prepare and check them. One splitter serves a whole test, and setFile points it at the
 * next address while its options stay.
 */
#include <gtest/gtest.h>

#include "kesbase/parse/split/CKesFileSplitter.h"
#include "tests/support/FileTesting.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Tables.h"

using namespace test;

namespace {

class RemoteRecordFile : public WithPeers {
protected:
    RemoteRecordFile() { splitter.setOption("header", "1"); }

    void writeTwice(const KesString& url) {
        const CKesMemTable block = tableOf({{"1"}}, {"A"});
        splitter.setFile(url);
        // Two blocks but one header line. The close ends the transfer before the test looks at the
        // file.
        EXPECT_TRUE(splitter.write(block, 0) && splitter.write(block, 0) && splitter.close());
    }

    CKesFileSplitter splitter;
    CKesMemTable table;
};

TEST_F(RemoteRecordFile, IsReadAsAStream) {
    writeFile(m_root / "a", "\xEF\xBB\xBFx\n1\n2\n");
    splitter.setOption("byteskip", "3");
    for (const KesString& url : {ftp("a"), http("a")}) {
        splitter.setFile(url);
        ASSERT_TRUE(splitter.read(table, 0));
        EXPECT_EQ(table.getColLogName(0), "x");
        EXPECT_EQ(rowsOf(table), (Rows{{"1"}, {"2"}}));
    }
}

TEST_F(RemoteRecordFile, IsReplacedOrAppendedTo) {
    writeFile(m_root / "a", "old\n");
    writeTwice(ftp("a"));
    EXPECT_EQ(readFile(m_root / "a"), "A\n1\n1\n");

    splitter.setOption("append", "1");
    writeTwice(ftp("a"));
    EXPECT_EQ(readFile(m_root / "a"), "A\n1\n1\n1\n1\n");
    const ProcessLog log;
    // Appending to a file that does not exist yet creates it, header included.
    writeTwice(ftp("€"));
    EXPECT_EQ(readFile(m_root / "€"), "A\n1\n1\n");
    EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("error"))) << "a new file is no failure";
}

TEST_F(RemoteRecordFile, AFailedDownloadNeverTurnsIntoAnEndOfFile) {
    splitter.setFile(ftp("missing"));
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_FAILURE(splitter.read(table, 0), "FTP read error");

    writeFile(m_root / "dropped", "x\n1\n" + std::string(1000, '2'));
    splitter.setFile(ftp("dropped"));
    EXPECT_FAILURE(splitter.read(table, 0), "FTP read error");
    // The unfinished line of twos could pass for a last row without a line end, but it is not
    // handed out. Counting the header, it is record 3.
    EXPECT_EQ(rowsOf(table), (Rows{{"1"}}));
    EXPECT_FALSE(splitter.read(table, 0));
    EXPECT_THAT(splitter.getLastErrorText().toUtf8(), testing::HasSubstr("record 3"));
}

}  // namespace
