#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <utility>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/options/CKesRegistry.h"
#include "platform/ScopeExit.h"
#include "tests/support/ProcessLog.h"

namespace {

using testing::HasSubstr;
using testing::Not;

TEST(INIFile, FallsThroughToTheDefaults) {
    test::writeFile(CKesInstance::getApplicationINIFileName().toUtf8(), "[S]\nOwn=1\nEmpty=\n");
    test::writeFile(test::home() / "etc/default.INI", "[S]\nOwn=2\nEmpty=2\nShared=2\n");
    const CKesINIFile settings;
    EXPECT_EQ(settings.readString("s", "own", "0"), "1");
    EXPECT_EQ(settings.readString("S", "Empty", "0"), "2");
    EXPECT_EQ(settings.readString("S", "Shared", "0"), "2");
    EXPECT_EQ(settings.readString("Language", "Default", ""), "English_USA");  // from the installation
    KesString value;
    EXPECT_FALSE(settings.read("S", "Missing", "0", value));
    EXPECT_EQ(value, "0");
    std::filesystem::remove(test::home() / "etc/default.INI");
}

TEST(INIFile, ReadsBackWhatItWrote) {
    CKesINIFile settings("Written.ini");
    const std::pair<const char*, int32_t> numbers[] = {
        {" 42", 42}, {"-7", -7}, {"12abc", 12}, {"abc", 0}, {"99999999999", INT_MAX}};
    for (const auto& [text, number] : numbers) {
        ASSERT_TRUE(settings.write("S", "Number", text));
        EXPECT_EQ(settings.readLong("S", "Number", "1"), number) << text;
    }
    settings.write("S", "Path", u"/data/K\u00F6ln/\u20AC");
    EXPECT_EQ(settings.readString("S", "Path", "").toUtf8(), "/data/Köln/€");
    settings.write("S", "Long", KesString(std::string(2000, 'x')));
    EXPECT_EQ(settings.readString("S", "Long", "").length(), 1023U);
}

TEST(INIFile, AFailedWriteKeepsItsReasonButNoPassword) {
    const test::ProcessLog log(5);
    CKesINIFile settings("missing\\folder.ini");
    EXPECT_FALSE(settings.write("Db", "Password", "hunter2"));
    EXPECT_EQ(settings.getLastErrorText(), "Cannot write to 'missing\\folder.ini' values [Db] Password=***\n");
    EXPECT_THAT(log.text(), Not(HasSubstr("hunter2")));
}

TEST(KesRegistry, TellsAMissingKeyFromAMissingValue) {
    const test::ProcessLog log;
    const platform::ScopeExit removeKeys([] { std::filesystem::remove(test::home() / "registry/user.ini"); });
    CKesRegistry registry(CKesRegistry::Root::CurrentUser);
    EXPECT_EQ(registry.getStringValue("Software\\A", "Name"), nullptr);
    EXPECT_THAT(log.text(), HasSubstr("Could not open Key 'Software\\A'"));

    ASSERT_TRUE(registry.setStringValue("Software\\\\A\\B\\", "Name", "value"));
    EXPECT_STREQ(registry.getStringValue("Software\\A\\B", "Name"), "value");
    EXPECT_STREQ(registry.getStringValue("Software\\A", "Name"), "");
    registry.setStringValue("Software", "Long", std::string(1024, 'x').c_str());
    EXPECT_STREQ(registry.getStringValue("Software", "Long"), "");
}

TEST(KesRegistry, ReportsAFailedWrite) {
    std::filesystem::create_directories(test::home() / "registry/machine.ini");
    EXPECT_FALSE(CKesRegistry(CKesRegistry::Root::LocalMachine).setStringValue("Software", "Name", "value"));
    std::filesystem::remove(test::home() / "registry/machine.ini");
}

}  // namespace
