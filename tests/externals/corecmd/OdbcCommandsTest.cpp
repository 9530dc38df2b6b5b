/*
 * Runs the data source command of corecmd.so against an ODBC settings file and checks that file
 * after each request. The fixture registers the SQLite driver first, then loads the external;
 * configure sends one request and sources rereads the file that ODBCINI names. The main test takes
 * one source through adding, use in a real database session, changing and removing, so its steps
 * depend on their order. The other test covers refused requests and their texts.
 */
#include <gtest/gtest.h>

#include "kesbase/db/session/CKesDBInterface.h"
#include "platform/Environment.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/DataSources.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"
#include "tests/support/Tables.h"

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
    // Reads the file anew on each call, so a check sees what the latest command left there.
    std::string sources() { return test::readFile(platform::environmentVariable("ODBCINI")); }
};

TEST_F(OdbcCommands, ASourceIsAddedChangedAndRemoved) {
    const std::string database = (test::home() / "orders.sqlite").string();
    // The requests are spelt Add, config and remove here and add in the refusal test, so a change
    // in how the external treats letter case would show.
    configure("Add", test::kSqliteDriver, "DSN=corext;Database=" + database);
    expectSuccess();
    EXPECT_NE(sources().find("[corext]"), std::string::npos) << sources();
    EXPECT_NE(sources().find(database), std::string::npos);
    ASSERT_EQ(test::run({{"sqlite3", database, "create table t(a); insert into t values('row one');"}}).exitCode, 0);
    {
        // The inner scope ends the session and its tables before the source is changed and removed
        // below.
        CKesDBInterface session("dqodbc");
        CKesMemTable settings;
        ASSERT_TRUE(session.connect("corext", "", "", "", settings)) << session.getLastError().toUtf8();
        ASSERT_TRUE(session.prepare("select a from t") && session.execute(0, nullptr))
            << session.getLastError().toUtf8();
        CKesMemTable rows;
        ASSERT_TRUE(session.bind(&rows, nullptr, nullptr) && session.fetch(10, nullptr));
        EXPECT_EQ(test::rowsOf(rows), test::Rows{{"row one"}});
        session.disconnect();
    }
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
    // The text must be longer than its fixed prefix: a reason has to follow it, though its wording
    // is left open.
    EXPECT_GT(errorText().size(), std::string("Cannot create datasource. ").size());
}

}  // namespace
}  // namespace externals::testing
