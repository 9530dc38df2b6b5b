/*
 * Holds an Application behind a pointer and installs a shell host that reads and clears its mode
 * flag, so code asking the ShellHost service gets the same flag the tests set through
 * TestApplication.
 */
#include "TestApplication.h"

#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/Application.h"

namespace pardo::debugger_test {
namespace {

class ModeShellHost final : public ShellHost {
public:
    explicit ModeShellHost(Application& app) : m_app(app) {}
    bool modeFlag() const override { return m_app.modeFlag(); }
    bool leaveMode() override {
        m_app.setModeFlag(false, false);
        return !m_app.modeFlag();
    }

private:
    Application& m_app;
};

}  // namespace

// Order matters: the shell refers to app and the scope to shell, so each is destroyed before what
// it uses.
struct TestApplication::Parts {
    explicit Parts(const std::filesystem::path& home) : app(home) {}
    Application app;
    ModeShellHost shell{app};
    Service<ShellHost>::Scope scope{shell};
};

TestApplication::TestApplication(const std::filesystem::path& home) : m_parts(std::make_unique<Parts>(home)) {}

TestApplication::~TestApplication() = default;

bool TestApplication::modeFlag() const {
    return m_parts->app.modeFlag();
}

void TestApplication::setModeFlag(bool on) {
    m_parts->app.setModeFlag(on, false);
}

}  // namespace pardo::debugger_test
