#pragma once

#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/DesktopObject.h"

namespace pardo {

/// The shell's answers to what the desktop layer asks of the layers above it: application events run as the
/// shell's event objects, and the window lists reach focus and activation. `install` makes them the ones in use.
class ShellServices final : public AppEventRunner, public WindowSystemHooks {
public:
    ShellServices();
    ~ShellServices() override;
    ShellServices(const ShellServices&) = delete;
    ShellServices& operator=(const ShellServices&) = delete;

    void runAppEvent(const AppInput& event) override;
    void ownerClosing(DesktopObject& owner) override;
    void currentFieldReplaced(DesktopObject* old, DesktopObject* replacement) override;
    void activeOwnerChanged(DesktopObject* owner) override;
    void storeWindowPosition(NativeWindow& window) override;
    bool standardPlacement(int code, ScreenRect& rect, bool& cascade) const override;
    ScreenRect freeClientArea(const ScreenRect& mainClient) const override;

private:
    AppEventRunner* m_previousRunner;
    WindowSystemHooks* m_previousHooks;
};

/// One turn of the main loop, doing the first of these that has work, as the program's own loop does: marked windows
/// go; the ready events of the first queue run; one ready event of the method queue runs; the activation upkeep;
/// one message is taken (waiting for it when `wait`). False once the quit has been asked for, also when it came
/// during the tracking of a button.
bool runMainLoopPass(bool wait);

/// Runs passes without waiting until nothing is left to do: no event is ready, no message waits.
void runUntilIdle();

}  // namespace pardo
