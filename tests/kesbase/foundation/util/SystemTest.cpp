/*
 * Compares the system helpers with what the platform's own commands report, so the expectations
 * fit whichever machine runs them. The identifier, file search and locale tests each lead their
 * subject through several calls, and later expectations build on the state the earlier calls left
 * behind. The file tests work in temporary folders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "kesbase/foundation/util/CKesFindFile.h"
#include "kesbase/foundation/util/CKesGUID.h"
#include "kesbase/foundation/util/CKesLocale.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "tests/support/Subprocess.h"

using testing::MatchesRegex;

namespace {

TEST(SystemHelpers, DescribeTheSystem) {
    // The command ends its output with a line break that the helper's text lacks, so one is added
    // before comparing.
    EXPECT_EQ(GetCurrentUserName() + '\n', test::run({{"id", "-un"}}).output);
    EXPECT_EQ(GetHostComputerName() + '\n', test::run({{"uname", "-n"}}).output);
    EXPECT_EQ(GetOSVersionText() + '\n', test::run({{"uname", "-sr"}}).output);
    EXPECT_THAT(GetOSVersionNumber(), MatchesRegex("[0-9]+\\.[0-9]+"));
    EXPECT_EQ(GetSystemErrorText(ENOENT), "No such file or directory\n");
    EXPECT_EQ(GetSystemErrorText(99999), "");
}

TEST(SystemHelpers, KeepTheLastLibraryError) {
    EXPECT_FALSE(LoadModule("/no/such/module.so"));
    EXPECT_THAT(GetLastLibraryError(), testing::HasSubstr("module.so"));
    kes::ModuleHandle module = LoadModule(test::installedPath("lib/libkesbase.so").string());
    // A successful load clears the text that the failed one left.
    EXPECT_EQ(GetLastLibraryError(), "");
    EXPECT_NE(GetModuleFunction(module, "hexDigit"), nullptr);
    EXPECT_EQ(GetModuleFunction(module, "noSuchFunction"), nullptr);
    EXPECT_TRUE(FreeModule(module));
    // The handle can be released once; a second call on the same variable reports failure.
    EXPECT_FALSE(FreeModule(module));
}

TEST(SystemHelpers, HandleFilesAndPaths) {
    const test::TempDir folder;
    const std::string sub = folder / "sub";
    EXPECT_TRUE(MakeDirectory(sub));
    // All three calls must fail: the folder exists already, a folder is not a file, and the file
    // is not there yet. The later calls run only because the earlier ones return false.
    EXPECT_FALSE(MakeDirectory(sub) || RemoveFile(sub) || RemoveFile(sub + "/file"));
    test::writeFile(sub + "/file", "");
    // A backslash separates folders too, so this removes the file written above with a slash.
    EXPECT_TRUE(RemoveFile(sub + "\\file"));

    const auto [path, name, extension] = SplitPath("a.b\\c/d.tar.gz");
    // Either slash ends the path, and only the last dot of the name starts the extension.
    EXPECT_EQ(path + '|' + name + '|' + extension, "a.b\\c/|d.tar|.gz");
    EXPECT_EQ(SplitPath("a.b/c").extension, "");
}

TEST(CKesGUID, WritesOneIdentifierInFourForms) {
    CKesGUID guid;
    KesString hex = guid.getGUID(EGUIDFormat::Hexadecimal);
    const std::string text = hex.toUtf8();
    ASSERT_THAT(text, MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    // stoul stops at the hyphen, so each start picks one group: eight digits at 0, four each at 9,
    // 14 and 19. The decimal form leaves out the final group of twelve.
    const auto group = [&](size_t start) { return std::stoul(text.substr(start), nullptr, 16); };
    EXPECT_EQ(guid.getGUID(EGUIDFormat::Decimal), kes::format("{}{}{}{}", group(0), group(9), group(14), group(19)));

    CKesBuffer bytes;
    KesString base64;
    // Without its hyphens the text is 32 hexadecimal digits, which decode to the 16 bytes behind
    // the Base64 form.
    hex.replace("-", "");
    CKesCrypto::hex_decode(hex, bytes);
    CKesCrypto::encodeBase64(bytes, base64);
    EXPECT_EQ(guid.getGUID(EGUIDFormat::Base64), base64);
    EXPECT_THAT(guid.getGUID(EGUIDFormat::FileName).toUtf8(), MatchesRegex("[A-Za-z0-9$]{25}"));
    EXPECT_NE(guid.getGUID(EGUIDFormat::Base64, true), base64);
    EXPECT_EQ(guid.getGUID(EGUIDFormat{4}), "");
}

TEST(CKesFindFile, MatchesMasksWithoutRegardToCase) {
    const test::TempDir folder;
    for (const char* name : {"b.dbi", "A.DBI", "a.dbi.old", "plain", "Ärger.txt"}) test::writeFile(folder / name, name);
    const KesString path = KesString::fromUtf8(folder.path().string());
    // A mask must cover the whole name, so *.dbi passes over a.dbi.old, yet plain.* accepts a name
    // without a dot. An empty mask lists everything, the two dot entries included. The names are
    // joined as found, so their order counts as well.
    const std::pair<const char*, const char*> cases[] = {
        {"*.dbi", "A.DBI b.dbi "}, {"?.*.*", "a.dbi.old "}, {"plain.*", "plain "},
        {"är*", "Ärger.txt "},     {"*.xml", ""},           {"", ". .. A.DBI a.dbi.old b.dbi plain Ärger.txt "},
    };
    CKesFindFile finder;
    for (const auto& [mask, expected] : cases) {
        std::string names;
        for (bool found = finder.first(path, KesString::fromUtf8(mask)); found; found = finder.next()) {
            names += finder.getName().toUtf8() + ' ';
        }
        EXPECT_EQ(names, expected) << mask;
        EXPECT_TRUE(finder.eof() && !finder.next());
    }
    // The finder still describes the last entry found after the search has ended, here Ärger.txt.
    // Each file contains its own name, so the size is 10 bytes, two of them for the Ä.
    EXPECT_EQ(finder.getSize(), std::string_view("Ärger.txt").size());
    EXPECT_FALSE(finder.first(kes::concat(path, "/plain"), ""));
}

TEST(CKesLocale, SwitchesByEnglishNamesAndCodes) {
    KesString name;
    EXPECT_TRUE(globalLocale().switchTo("german", "DE", "1252", name));
    EXPECT_EQ(name, "German_Germany.1252");
    EXPECT_FALSE(globalLocale().switchTo("Nonsense", "", "", name));
    EXPECT_FALSE(globalLocale().switchTo("German", "", "no-such-page", name));
    // The refused switches changed neither the name passed in nor the current locale.
    EXPECT_EQ(name, "German_Germany.1252");
    EXPECT_EQ(CKesLocale::getCountry(), "Germany");
    EXPECT_EQ(CKesLocale::languageTag(), "de-DE");

    // Constructing a locale object switches as well: the static getters answer for French from
    // here on.
    const CKesLocale french("fra", "", "");
    EXPECT_EQ(CKesLocale::getLanguage(), "French");
    EXPECT_EQ(CKesLocale::getCodepage(), "");
    EXPECT_TRUE(CKesLocale::switchTo("", "", ""));
}

}  // namespace
