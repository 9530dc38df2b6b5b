#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../shell/methods/ApplicationHarness.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/system/Keyboard.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {

class FieldObject;
class LibraryFile;
class WindowInstance;

/// Notes the number and text of each alert and answers with its default.
class NotedAlerts : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override {
        texts.push_back(alert.text);
        return std::nullopt;
    }
    std::vector<std::string> texts;
};

/// A library built from its text and opened in an application on the offscreen desk, with the window commands and
/// field kinds registered: methods run, windows open, and scripted input reaches their fields.
class WindowTestbed : public ::testing::Test {
protected:
    /// Presses and keys come through the desktop's events, as a person's do, unless `road` says otherwise.
    explicit WindowTestbed(kit::Desk::Road road = kit::Desk::Road::Desktop);
    ~WindowTestbed() override;

    /// Builds the text as library `name` and opens it.
    void openLibrary(const std::string& text, const std::string& name = "app");
    /// Opens a library file built already as the application's.
    void openBuiltLibrary(const std::filesystem::path& built);
    /// Runs method `number` of the class and whatever it queues.
    void runMethod(const std::string& className, int32_t number);
    /// Runs what the method queue holds that is ready.
    void runQueuedMethods();
    /// The value of a variable, as text, seen from the class.
    std::string variable(const std::string& className, const std::string& name);

    /// The top window instance, failing the test when there is none.
    WindowInstance& top();
    /// A point inside field n of the top window where it shows now, in the main window's client coordinates.
    ScreenPoint pointIn(int32_t field);
    void clickField(int32_t field);
    void typeText(std::string_view text);
    void tab();
    /// Presses and releases a key (Tab, Return, Escape, an arrow, Page Up or Down, Home or End) on the keyboard.
    void pressKey(KeyNumber key);
    /// The errors that methods reported since the last call, which the test then expects.
    std::vector<int32_t> takeErrors();
    /// With QUELVANE_WINDOW_SHOTS set, writes the main window's image there as NAME.png, for a person to look at.
    void saveShot(const std::string& name);

    /// Opened before the desk, whose captions show their titles only when it finds a display open.
    bool displayOpen = kit::openOffscreenDisplay();
    kit::Desk desk;
    test::TempDir folder;
    NotedAlerts alerts;
    LibraryFile* library = nullptr;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace pardo
