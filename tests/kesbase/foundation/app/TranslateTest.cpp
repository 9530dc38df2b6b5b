/*
 * Checks the translator with the shipped language and with small files that the fixture writes
 * into the language folder and removes after each test. Failures show up in the last error text,
 * missing entries in the process log.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <string>

#include "kesbase/foundation/app/CKesTranslate.h"
#include "kesbase/foundation/app/Folders.h"
#include "tests/support/ProcessLog.h"

namespace {

using testing::HasSubstr;

/// Language files are only read from the installation, so each test process puts one of its own there for a while.
class Translate : public testing::Test {
protected:
    // Writes the header as empty lines, since only their number matters: eight are accepted, seven
    // are not.
    KesString writeLanguage(size_t headerLines, const std::string& entries) {
        test::writeFile(m_file, std::string(headerLines, '\n') + entries);
        return KesString::fromUtf8(m_name);
    }
    // Removing a file that was never written does nothing, so this also suits tests without one.
    void TearDown() override { std::filesystem::remove(m_file); }

    // The process number keeps test processes that run side by side apart. This member must stay
    // before m_file, whose initialiser uses it.
    std::string m_name = "Test_" + std::to_string(::getpid());
    std::filesystem::path m_file = kes::folderPath(kes::Folder::Language) / (m_name + ".lang");
    CKesTranslate m_translator;
};

TEST_F(Translate, TheShippedLanguageLoadsWithoutComplaint) {
    const test::ProcessLog log;
    EXPECT_EQ(CKesTranslate().getLanguage(), "ENGLISH_USA");
    EXPECT_EQ(log.text(), "");
}

TEST_F(Translate, ReadsEntriesOnce) {
    // The later of two entries for Cancel wins, quotes are stripped, a line starting with // is
    // skipped and a third column is ignored.
    const KesString name = writeLanguage(8,
                                         "Cancel;early\n\"Cancel\";\"Abbrechen\"\r\n//Skip;x\n\n"
                                         "Close;Schließen ;ignored\nNothing;\n");
    ASSERT_TRUE(m_translator.switchTo(name));
    // With the file gone, switching away and back works only if the entries were kept in memory.
    std::filesystem::remove(m_file);
    ASSERT_TRUE(m_translator.switchTo("english_usa") && m_translator.switchTo(name));

    const test::ProcessLog log;
    EXPECT_EQ(m_translator.translate("Cancel"), "Abbrechen");
    EXPECT_EQ(m_translator.translate("Close").toUtf8(), "Schließen");
    // An entry with an empty translation gives an empty text, not its key.
    EXPECT_EQ(m_translator.translate("Nothing"), "");
    EXPECT_EQ(m_translator.translate("//Skip"), "//Skip");
    // Keys are case-sensitive, and a key without an entry comes back as it is and is logged.
    EXPECT_EQ(m_translator.translate("CANCEL"), "CANCEL");
    EXPECT_THAT(log.text(), HasSubstr("No translation available for 'CANCEL' in language 'TEST_"));
}

TEST_F(Translate, AFailedSwitchKeepsTheNameAndMayBeRepeated) {
    EXPECT_FALSE(m_translator.switchTo("Klingon"));
    EXPECT_EQ(m_translator.getLastErrorText(), "Cannot switch to language 'KLINGON'. The language file is missing.\n");
    EXPECT_FALSE(m_translator.switchTo(writeLanguage(7, "")));
    EXPECT_THAT(m_translator.getLastErrorText().toUtf8(), HasSubstr("Invalid language file"));
    EXPECT_EQ(m_translator.getLanguage(), "ENGLISH_USA");
    // The same name failed just before, so a failure must not be remembered.
    EXPECT_TRUE(m_translator.switchTo(writeLanguage(8, "")));
}

}  // namespace
