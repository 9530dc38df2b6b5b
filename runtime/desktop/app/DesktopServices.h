#pragma once

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/system/Desktop.h"

namespace pardo {

class AppPlatform;

/// The screen, the keyboard and the mouse as the foundation asks for them, answered by the desktop.
class DesktopServices final : public Desktop {
public:
    explicit DesktopServices(const AppPlatform& platform) : m_platform(platform) {}

    Metrics metrics() const override;
    void beep() override;
    bool hasHostWindow() const override;
    void showCursor(CursorShape shape) override;
    bool isHelpMode() const override;
    bool frontIsWindowInstance() const override;
    bool isKeyDown(VirtualKey key) const override;

private:
    const AppPlatform& m_platform;
};

/// What data files ask of the application: its settings, portable pictures, and the alerts. On a display without a
/// screen an alert goes to standard error and a question takes its default answer, no.
class DesktopDataFileHost final : public DataFileHost {
public:
    explicit DesktopDataFileHost(const AppPlatform& platform) : m_platform(platform) {}

    bool confirm(std::string_view question) override;
    void alert(std::string_view message) override;
    bool convertPictureToBitmap(MemHandle& picture) override;
    std::string readSetting(std::string_view section, std::string_view key) override;
    void writeSetting(std::string_view section, std::string_view key, std::string_view value) override;

private:
    const AppPlatform& m_platform;
};

}  // namespace pardo
