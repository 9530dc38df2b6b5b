/*
 * Checks the reading and editing of INI files, and a registry of keys and values whose user part
 * lies in registry/user.ini under the test's home folder. Edits go through a callback that changes
 * the loaded content. The registry tests write to the same root, so each keeps to a top key of its
 * own.
 */
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/settings/IniFile.h"
#include "platform/settings/Registry.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;
using platform::Registry;
using platform::RegistryRoot;

// Readers::Anyone does not widen the access to an existing file: AnEditKeepsCommentsAndPermissions
// expects the old permissions after three such edits.
void setValue(const fs::path& file, const char* section, const char* key, const char* value) {
    IniFile::edit(file, platform::File::Readers::Anyone, [&](IniFile& ini) { ini.setValue(section, key, value); });
}

TEST(IniFile, ReadsTheUsualSyntax) {
    const test::TempDir folder;
    // The text starts with a UTF-8 byte order mark, has blanks around names and CRLF line ends,
    // and gives the same key twice in different case.
    test::writeFile(folder / "a.ini",
                    "\xEF\xBB\xBF[ One ]\r\n; Gone=1\r\n Key = a=b;c \r\nkey=second\r\nQuoted=\" x \"\r\n[Two]\nKey=2");
    const IniFile ini = IniFile::load(folder / "a.ini");
    // Names match in any case and the first of two equal keys wins. The value begins after the
    // first equals sign, and a semicolon inside it starts no comment.
    EXPECT_EQ(ini.value("ONE", "KEY"), "a=b;c");
    // The quotes are removed, but they protect the blanks that would otherwise be trimmed.
    EXPECT_EQ(ini.value("One", "Quoted"), " x ");
    EXPECT_EQ(ini.value("Two", "Key"), "2");
    EXPECT_EQ(ini.value("One", "; Gone"), std::nullopt);
    EXPECT_EQ(ini.value("Two", "Quoted"), std::nullopt);
}

TEST(IniFile, AnEditKeepsCommentsAndPermissions) {
    const test::TempDir folder;
    const fs::path file = folder / "a.ini";
    test::writeFile(file, "; top\n[One]\n; why\nKey=1\n\n[Two]\n");
    const fs::perms forAGroup = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, forAGroup);
    setValue(file, "one", "Key", "2");
    setValue(file, "One", "Padded", " x");
    setValue(file, "Three", "Key", "3");
    // Key changes in its place under its comment. Padded goes after the last entry of its section,
    // ahead of the blank line, and is quoted because of its leading blank. The new section goes to
    // the end.
    EXPECT_EQ(test::readFile(file), "; top\n[One]\n; why\nKey=2\nPadded=\" x\"\n\n[Two]\n[Three]\nKey=3\n");
    EXPECT_EQ(fs::status(file).permissions(), forAGroup);
}

TEST(IniFile, RefusesWhatWouldChangeOtherEntries) {
    const test::TempDir folder;
    // In turn: a line break in the value, a section name that closes its own bracket, an equals
    // sign in the key, and a key that would read back as a comment.
    const char* const cases[][3] = {
        {"S", "K", "1\n[Other]"}, {"S]\n[T", "K", "1"}, {"S", "K=x", "1"}, {"S", ";K", "1"}};
    for (const auto& [section, key, value] : cases)
        EXPECT_THROW(setValue(folder / "a.ini", section, key, value), std::system_error) << section << key << value;
    // A refused edit does not even create the file.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(Registry, KeepsAnyNameAndValue) {
    const Registry registry(RegistryRoot::CurrentUser);
    // Empty, padded and quoted text, INI syntax, something like an escape, and bytes that are not
    // valid UTF-8 must come back unchanged.
    for (const std::string text : {"", " padded ", "a=b\n[c]", ";%41", "\"quoted\"", "\xFF\xC3\xA4"}) {
        registry.setValue("Odd\\" + text, text, text);
        EXPECT_EQ(registry.value("Odd\\" + text, text), text);
    }
    EXPECT_FALSE(Registry(RegistryRoot::LocalMachine).hasKey("Odd"));
    EXPECT_EQ(fs::status(test::home() / "registry/user.ini").permissions() & fs::perms::others_all, fs::perms::none);
}

TEST(Registry, KeysFormATree) {
    const Registry registry(RegistryRoot::CurrentUser);
    // Leading, doubled and trailing backslashes do not count, so this is the key Tree\A\B.
    registry.setValue("\\Tree\\\\A\\B\\", "Name", "1");
    registry.setValue("Tree\\AB", "Name", "2");
    EXPECT_EQ(registry.value("tree\\a\\b", "NAME"), "1");
    // No value was set in Tree\A itself; it exists because a key lies below it.
    EXPECT_TRUE(registry.hasKey("Tree\\A"));
    // Removal takes the keys below along, but Tree\AB only begins with the same letters and must
    // stay.
    registry.removeKey("Tree\\A");
    EXPECT_FALSE(registry.hasKey("Tree\\A\\B"));
    EXPECT_EQ(registry.value("Tree\\AB", "Name"), "2");
}

TEST(Registry, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 8;
    const Registry registry(RegistryRoot::CurrentUser);
    {
        // The vector joins its threads at the end of this block, so the writes are finished before
        // the values are read.
        std::vector<std::jthread> writers;
        for (int i = 0; i < kWriters; ++i)
            writers.emplace_back([&, i] { registry.setValue("Race", std::to_string(i), "x"); });
    }
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(registry.value("Race", std::to_string(i)), "x") << i;
}

}  // namespace
