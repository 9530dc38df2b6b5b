/*
 * Installs, starts and deletes services through corecmd.so and checks the unit files that this
 * leaves behind. The fixture points the unit folder at a temporary directory, so the tests can
 * look for the files there. The first test takes a small helper program through the whole life of
 * a service; the others cover empty names, unknown services and a program that does not exist.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/Environment.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

// Counts on from 17, so ServiceDelete is 18 and ServiceStart 19.
enum ServiceCommand : int16_t { ServiceInstall = 17, ServiceDelete, ServiceStart };

class ServiceCommands : public ExternalTest {
protected:
    ServiceCommands() : ExternalTest(test::installedPath("external/corecmd.so")) {}

    void SetUp() override {
        ExternalTest::SetUp();
        ASSERT_TRUE(platform::setEnvironmentVariable("QUELVANE_UNIT_DIR", units.path().string()));
    }

    test::TempDir units;
};

TEST_F(ServiceCommands, AnInstalledServiceStartsReportsRunningAndIsDeleted) {
    const test::TempDir folder;
    const auto pidFile = folder / "pid";
    // Both paths are quoted, so that a space in either does not split the command into more
    // arguments.
    const std::string command = "\"" + std::string(QUELVANE_READY_SERVICE) + "\" \"" + pidFile.string() + "\"";
    run(ServiceInstall, {text("quelvane-test"), text("A test service"), text(command)});
    expectSuccess();
    EXPECT_TRUE(std::filesystem::exists(units / "quelvane-test.service"));
    run(ServiceStart, {text("quelvane-test")});
    expectSuccess();
    // The helper writes its process id before it reports that it runs, so the file must be there
    // once the start has succeeded. The assertion stops the test otherwise, since reading a number
    // from a missing file would fail in the next step.
    ASSERT_TRUE(std::filesystem::exists(pidFile));
    ::kill(std::stoi(test::readFile(pidFile)), SIGTERM);
    run(ServiceDelete, {text("quelvane-test")});
    expectSuccess();
    EXPECT_FALSE(std::filesystem::exists(units / "quelvane-test.service"));
}

TEST_F(ServiceCommands, MissingServicesAndNamesAreRefused) {
    const std::pair<ServiceCommand, std::string> cases[] = {
        {ServiceDelete, "Missing service name."},
        {ServiceStart, "Missing service name."},
    };
    for (const auto& [command, message] : cases) {
        run(command, {text("")});
        expectError(123, message);
    }
    run(ServiceDelete, {text("no-such-service")});
    expectError(123, "Cannot find specified service");
    run(ServiceStart, {text("no-such-service")});
    expectError(123, "Cannot find specified service");
    // An empty name is refused on installing as well, but with a text of its own, whose trailing
    // space is part of the comparison.
    run(ServiceInstall, {text(""), text("x"), text("/bin/true")});
    expectError(123, "Cannot create Service ");
}

TEST_F(ServiceCommands, AServiceWhoseProgramIsMissingDoesNotStart) {
    // Installing does not look at the program; the missing file is noticed on starting. The entry
    // exists all the same and can be deleted afterwards.
    run(ServiceInstall, {text("quelvane-missing"), text("A lost service"), text((units / "gone/program").string())});
    expectSuccess();
    run(ServiceStart, {text("quelvane-missing")});
    expectError(123, "The service binary file could not be found");
    run(ServiceDelete, {text("quelvane-missing")});
    expectSuccess();
}

}  // namespace
}  // namespace externals::testing
