/*
 * Checks the version record that a module exports, first byte by byte and then through
 * CKesVersionInfo, which is also given a module that cannot be loaded and files that are no
 * modules. The last test covers the parsing of version numbers with four parts.
 */
#include <gmock/gmock.h>

#include <cstddef>
#include <utility>

#include "kesbase/foundation/app/CKesVersionInfo.h"
#include "kesbase/foundation/app/CVersionNumber.h"
#include "platform/SharedLibrary.h"
#include "tests/support/Files.h"

namespace {

TEST(ModuleInfo, TheExportedRecordHasItsFixedLayout) {
    const auto entry = platform::SharedLibrary(SAMPLE_MODULE).find<const char*()>("getVersionInfo");
    ASSERT_NE(entry, nullptr);
    const char* record = entry();
    // Each pair is a byte offset and the text expected there. A field that changes its size moves
    // all fields behind it and fails here.
    const std::pair<size_t, const char*> texts[] = {
        {4, "The Quelvane authors"}, {775, "Quelvanix"}, {1032, "Quelvane"}, {1565, "Flatfile Database"},
        {2079, "1.0.0.0"},           {2850, "SAMPLE"},   {4135, "COMPILER"}, {4396, "DBInterfaces"}};
    for (const auto& [offset, text] : texts) EXPECT_STREQ(record + offset, text);
    const std::pair<size_t, uint32_t> numbers[] = {{0, 2}, {1292, 3}, {1304, 877}, {4656, 0}, {4660, 1}};
    for (const auto& [offset, number] : numbers) EXPECT_EQ(*reinterpret_cast<const uint32_t*>(record + offset), number);
}

TEST(ModuleInfo, ReadsAModuleEvenWhenItCannotBeLoaded) {
    CKesVersionInfo info;
    // Before a file is set, the object describes the central library.
    EXPECT_STREQ(info.getDesc(), "Central Library");
    ASSERT_TRUE(info.setFileName(SAMPLE_MODULE));
    EXPECT_TRUE(info.isLoadable() && info.isGroup("DBInterfaces") && info.getHidden() == 1);
    // The three parts join without separators, so the path keeps its last slash and the extension
    // its dot.
    EXPECT_EQ(std::string(info.getPath()) + info.getFName() + info.getExt(), SAMPLE_MODULE);

    // Success means that the record was read; whether the module can be loaded is a separate
    // answer.
    ASSERT_TRUE(info.setFileName(BROKEN_MODULE));
    EXPECT_STREQ(info.getName(), "SAMPLE");
    EXPECT_FALSE(info.isLoadable());
}

TEST(ModuleInfo, OtherFilesGiveAnEmptyRecord) {
    const test::TempDir folder;
    test::writeFile(folder / "text.dbi", "no library");
    // The first 100 bytes begin like a real library but end long before the record.
    test::writeFile(folder / "cut.dbi", test::readFile(SAMPLE_MODULE).substr(0, 100));
    for (const char* name : {"text.dbi", "cut.dbi", "missing.dbi"}) {
        CKesVersionInfo info;
        EXPECT_FALSE(info.setFileName(folder / name)) << name;
        // A failed read must not leave the default description in place.
        EXPECT_STREQ(info.getDesc(), "");
    }
}

TEST(VersionNumber, ParsesItsText) {
    // Missing parts become 0 and empty parts are skipped. In the last case 65537 wraps to 1 in 16
    // bits, x counts as 0 and the fifth part is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"3,0,0,877", "3,0,0,877"}, {"2", "2,0,0,0"}, {"1,,2", "1,2,0,0"}, {"65537,x,3,4,5", "1,0,3,4"}};
    CVersionNumber version;
    for (const auto& [text, normal] : cases) {
        EXPECT_TRUE(version.setVersionString(text));
        EXPECT_EQ(version.getVersionString(), normal);
    }
    version.setVersionString("3,12");
    EXPECT_FALSE(version.setVersionString(",,"));
    // The failed call leaves 3,12 in place, and the second part counts tenths: 3 + 12 / 10 = 4.2.
    EXPECT_FLOAT_EQ(version.getVersion(), 4.2F);
}

}  // namespace
