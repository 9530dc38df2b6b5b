#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "kesbase/foundation/app/service/CNTService.h"
#include "kesbase/foundation/options/CKesRegistry.h"
#include "tests/support/ServiceManagerStandIn.h"

namespace {

using testing::HasSubstr;

class Service : public CNTService {
public:
    bool OnInit() override { return canStart; }
    void Run() override {
        // Stays false if no stop request arrives before the wait gives up.
        wasStopped = test::eventually([&] { return !isRunning(); });
    }
    bool OnUserControl(uint32_t control) override { return control == kFirstUserControl; }

    bool canStart = true;
    bool wasStopped = false;
};

class ServiceFrame : public testing::Test {
protected:
    ServiceFrame() {
        ::setenv("QUELVANE_UNIT_DIR", m_manager.unitFolder().c_str(), 1);
        ::setenv("NOTIFY_SOCKET", m_manager.reportAddress().c_str(), 1);
        // Percent sign, line break and backslash have a meaning in unit files, so this text shows
        // whether it is escaped there and still read back unchanged.
        m_service.setServiceInfo("Sample", "100% a\nsample\\");
    }

    test::ServiceManagerStandIn m_manager;
    Service m_service;
};

TEST_F(ServiceFrame, InstallsAndUninstallsOnce) {
    ASSERT_TRUE(m_service.Install());
    const auto check =
        test::run({{"systemd-analyze", "verify", "--man=no", m_manager.unitFolder() / "Sample.service"}});
    EXPECT_EQ(check.exitCode, 0);
    // The verifier may complain about other units of the machine, so only messages that name this
    // one count.
    EXPECT_THAT(check.errors, testing::Not(HasSubstr("Sample")));
    EXPECT_STREQ(CKesRegistry(CKesRegistry::Root::LocalMachine)
                     .getStringValue(R"(SYSTEM\CurrentControlSet\Services\Sample)", "Description"),
                 "100% a\nsample\\");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_service.Install());
    EXPECT_TRUE(m_service.Uninstall());
    EXPECT_FALSE(m_service.Uninstall());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: The service is already installed.\nERROR: The service is not installed.\n");

    // The name becomes a file name, and this one would lead out of the unit folder.
    m_service.setServiceInfo("../Sample", "");
    EXPECT_FALSE(m_service.Install());
}

TEST_F(ServiceFrame, RunsUntilItIsAskedToStop) {
    // A second service must not take the place of the first as the one that static code reaches
    // through m_pThis.
    const Service second;
    EXPECT_EQ(CNTService::m_pThis, &m_service);
    // StartServiceA() blocks until the service stops, so the manager's side needs its own thread.
    // It waits for READY=1 before it raises the signal, so that the service is up when the stop
    // request comes.
    std::jthread manager([&] {
        EXPECT_TRUE(m_manager.receives("READY=1"));
        std::raise(SIGTERM);
        EXPECT_TRUE(m_manager.receives("Stopped"));
    });
    EXPECT_TRUE(m_service.StartServiceA());
    EXPECT_TRUE(m_service.wasStopped);
}

TEST_F(ServiceFrame, DoesNotRunWithoutItsManagerOrItsInitialisation) {
    m_service.canStart = false;
    // The start counts as successful because the manager was reached, even though OnInit() refused
    // and Run() was never entered.
    EXPECT_TRUE(m_service.StartServiceA());
    EXPECT_EQ(m_service.status(), CNTService::State::Stopped);
    EXPECT_FALSE(m_service.wasStopped);
    ::unsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(m_service.StartServiceA());
}

TEST_F(ServiceFrame, ReportsUnsupportedControls) {
    // Control 200 reaches the override of OnUserControl(), which accepts just the first user
    // control.
    const std::pair<uint32_t, bool> cases[] = {{0, false}, {2, true}, {6, false}, {128, true}, {200, false}};
    for (const auto& [control, supported] : cases) {
        testing::internal::CaptureStderr();
        CNTService::Handler(control);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  supported ? "" : "ERROR: The service received an unsupported request.\n");
    }
}

}  // namespace
