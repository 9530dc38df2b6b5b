/*
 * Tests text files in various encodings, from the characters passed to write down to the bytes on
 * disk and back. The fixture reopens one file object with a new encoding and mode, reads the rest
 * in pieces of a chosen size, or closes it and returns the raw bytes. Encoder and decoder keep
 * state between calls, so characters split across writes or reads must come out whole, and closing
 * is part of writing.
 */
#include "tests/support/FileTesting.h"

namespace {

using namespace std::string_literals;

class FileEncoding : public testing::Test {
protected:
    void open(const char* encoding, eFileMode mode) {
        // The encoding is set while the file is closed, since a change on an open file does not
        // reach its reads.
        m_file.close();
        m_file.setFileEncoding(encoding);
        m_file.open(test::nameOf(m_path), mode);
    }

    std::string readRest(size_t count = 0) {
        KesString all;
        // A count of 0 leaves the size of each piece to the file.
        for (KesString piece; m_file.read(piece, count);) all << piece;
        return all.toUtf8();
    }

    std::string content() {
        // Closing first brings pending output to disk.
        m_file.close();
        return test::readFile(m_path);
    }

    test::TempDir m_folder;
    std::filesystem::path m_path = m_folder / "Größe/Übung.txt";
    CKesFile m_file;
};

TEST_F(FileEncoding, TextSurvivesBeingWrittenAndReadInPieces) {
    const struct {
        const char* encoding;
        std::u16string line;
        std::string mark;
        std::string bytes;
    } cases[] = {
        {"UTF-8", u"aü😀\n", "", "a\xC3\xBC\xF0\x9F\x98\x80\n"},
        {"UTF-16", u"aü😀\n", "\xFF\xFE", "a\0\xFC\0\x3D\xD8\x00\xDE\n\0"s},
        {"UTF-16BE", u"aü\n", "", "\0a\0\xFC\0\n"s},
        {"Shift_JIS", u"a日本ｱ\n", "", "a\x93\xFA\x96\x7B\xB1\n"},
        {"ISO-2022-JP", u"a日本", "", "a\x1B$BF|K\\\x1B(B"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.encoding);
        std::string text;
        std::string bytes = each.mark;
        open(each.encoding, eFileMode::Write);
        for (int line = 0; line < 1000; ++line) {
            // Single units split the emoji into D83D and DE00. The first cannot be encoded alone
            // and has to wait for the next write.
            for (const char16_t unit : each.line) m_file.write(KesString(std::u16string(1, unit)));
            text += KesString(each.line).toUtf8();
            bytes += each.bytes;
        }
        // In ISO-2022-JP the sequence back to ASCII comes before the next a; after the last line
        // only closing can write it. The byte order mark must appear once, not once a line.
        EXPECT_TRUE(content() == bytes);
        for (const size_t count : {1, 3, 4096, 0}) {
            open(each.encoding, eFileMode::Read);
            EXPECT_TRUE(readRest(count) == text) << count;
        }
    }
}

TEST_F(FileEncoding, AppendingAndSeekingFollowTheExistingByteOrderMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF\xFE"
         "a\0"s,
         "b\0"s},
        {"\xFE\xFF"
         "\0a"s,
         "\0b"s},
    };
    for (const auto& [start, appended] : cases) {
        test::writeFile(m_path, start);
        open("UTF-16", eFileMode::Append);
        // The byte order comes from the mark already in the file, and no second mark is added.
        m_file.write(KesString("b"));
        EXPECT_EQ(content(), start + appended);

        open("UTF-16", eFileMode::Read);
        // Two bytes before the end is one UTF-16 unit. The order found at the start must still
        // hold after the jump.
        m_file.seekEnd(-2);
        EXPECT_EQ(readRest(), "b");
        m_file.seek(0);
        // Going back to 0 skips the mark again, so it does not show up in the text.
        EXPECT_EQ(readRest(), "ab");
    }
}

TEST_F(FileEncoding, UnencodableTextThrowsAndLeavesNoTrace) {
    open("iso8859-1", eFileMode::Write);
    EXPECT_FAILURE(m_file.write(KesString(u"a€")), "can not be written in the format 'iso8859-1'");
    m_file.write(KesString(u"ä"));
    // The a before the euro sign could be encoded, but the failed write must leave out both.
    EXPECT_EQ(content(), "\xE4");

    open("UTF-16", eFileMode::Write);
    EXPECT_THROW(m_file.write(KesString(u"a\xDC00")), KesException);
    // D800 is the first half of a pair and might still be completed, so this write succeeds and
    // the error comes at closing. DC00 above is a second half without a first and fails at once.
    m_file.write(KesString(u"b\xD800"));
    EXPECT_THROW(m_file.close(), KesException) << "half a character was left";
    EXPECT_EQ(content(),
              "\xFF\xFE"
              "b\0"s);
}

TEST_F(FileEncoding, MalformedAndCutBytesBecomeTheSubstitute) {
    test::writeFile(m_path,
                    "\xEF\xBB\xBF"
                    "a\xFF"
                    "b\xC3");
    for (const size_t count : {0, 1, 7}) {
        open("UTF-8", eFileMode::Read);
        // C3 opens a two-byte character that the end of the file cuts off. The mark of a UTF-8
        // file is handed on as U+FEFF, unlike that of UTF-16.
        EXPECT_EQ(readRest(count), "\uFEFFa\uFFFDb\uFFFD");
    }
}

TEST_F(FileEncoding, AChangeWhileOpenReachesWritesButNotReads) {
    EXPECT_FAILURE(open("no-such-encoding", eFileMode::Write), "The file encoding is invalid or unsupported");
    // The unknown encoding is reported before the file is created.
    EXPECT_FALSE(m_file.exists());

    test::writeFile(m_path, "");
    open("UTF-8", eFileMode::ReadWrite);
    m_file.write(KesString(u"ä"));
    m_file.setFileEncoding("iso8859-1");
    m_file.write(KesString(u"ä"));
    m_file.seek(0);
    // The second umlaut was written as the single byte E4. Reading goes on in UTF-8, where that
    // byte lacks its continuation and becomes the substitute.
    EXPECT_EQ(readRest(), "ä\uFFFD");
    EXPECT_EQ(content(), "\xC3\xA4\xE4");
}

}  // namespace
