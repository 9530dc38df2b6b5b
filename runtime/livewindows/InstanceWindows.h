#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/notation/live/LiveObjects.h"

namespace pardo {

class WindowInstance;

namespace live_windows {
class InstanceWindow;
}  // namespace live_windows

/// The open window instances as the notation reaches them. Each open window gets one LiveWindow for as long as it
/// stays open; once it closes, that LiveWindow is dropped, so that a window opened later at the same address is a
/// new one to every item.
class InstanceWindows final : public paths::LiveWindows {
public:
    InstanceWindows();
    ~InstanceWindows() override;
    InstanceWindows(const InstanceWindows&) = delete;
    InstanceWindows& operator=(const InstanceWindows&) = delete;

    std::vector<paths::LiveWindow*> openWindows() override;
    paths::LiveWindow* findOpenWindowOfClass(const Library* library, int32_t classNumber) override;
    paths::LiveWindow* openWindowOfClass(Library& library, int32_t classNumber) override;
    bool closeWindow(paths::LiveWindow& window) override;
    FieldPlace currentField() override;
    int32_t standardMenuNamed(std::string_view name) override;
    std::string standardMenuName(int32_t number) override;

    /// The LiveWindow of an open window instance.
    paths::LiveWindow& of(WindowInstance& window);

private:
    /// Drops the LiveWindows of windows that have closed.
    void forgetClosed();

    std::unordered_map<const WindowInstance*, std::unique_ptr<live_windows::InstanceWindow>> m_windows;
};

}  // namespace pardo
