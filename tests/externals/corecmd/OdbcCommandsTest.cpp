#include <gtest/gtest.h>

#include "platform/Environment.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/DataSources.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

constexpr int16_t kConfigureDataSource = 26;

class OdbcCommands : public ExternalTest {
protected:
    OdbcCommands() : ExternalTest(test::installedPath("external/corecmd.so")) {}

    void SetUp() override {
        test::addDataSource("unused", {{"Driver", test::kSqliteDriver}});  // the test's own driver and source files
        ExternalTest::SetUp();
    }
    void configure(const std::string& request, const std::string& driver, const std::string& attributes) {
        run(kConfigureDataSource, {text(request), text(driver), text(attributes)});
    }
    std::string sources() { return test::readFile(platform::environmentVariable("ODBCINI")); }
};

TEST_F(OdbcCommands, ASourceIsAddedChangedAndRemoved) {
    const std::string database = (test::home() / "orders.sqlite").string();
    configure("Add", test::kSqliteDriver, "DSN=corext;Database=" + database);
    expectSuccess();
    EXPECT_NE(sources().find("[corext]"), std::string::npos) << sources();
    EXPECT_NE(sources().find(database), std::string::npos);
    configure("config", test::kSqliteDriver, "DSN=corext;Database=/elsewhere.sqlite");
    expectSuccess();
    EXPECT_NE(sources().find("/elsewhere.sqlite"), std::string::npos) << sources();
    configure("remove", test::kSqliteDriver, "DSN=corext");
    expectSuccess();
    EXPECT_EQ(sources().find("[corext]"), std::string::npos) << sources();
}

TEST_F(OdbcCommands, BadRequestsAreRefused) {
    configure("sysadd", test::kSqliteDriver, "DSN=x");
    expectError(123, "Invalid request.");
    configure("add", "No Such Driver", "DSN=x");
    EXPECT_EQ(errorCode(), 123);
    EXPECT_TRUE(errorText().starts_with("Cannot create datasource. ")) << errorText();
    EXPECT_GT(errorText().size(), std::string("Cannot create datasource. ").size());
}

}  // namespace
}  // namespace externals::testing
