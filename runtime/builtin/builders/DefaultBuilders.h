#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/builtin/builders/ClassBuilderWindow.h"

namespace pardo {

/// Windows 3600 and 3700: the library's file classes; accepting one opens the window builder (3600) or the report
/// builder (3700) for it. A file class made meanwhile shows as soon as the window comes to the front again.
class FileClassChooserWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowChooser = 3600;
    static constexpr int32_t kReportChooser = 3700;
    static constexpr int32_t kList = 1;
    static constexpr int32_t kNewFileClass = 253;

    using BuiltInWindow::BuiltInWindow;

protected:
    void build() override { fill(); }
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void fill();
};

/// Window 3610 on template 1510: a name and a description for a new file class, which is made and opened in its
/// editor. The window stays open while the name is missing or refused.
class NewFileClassWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 3610;
    static constexpr int32_t kName = 3;
    static constexpr int32_t kDescription = 4;
    static constexpr size_t kLongestDescription = 240;

    using BuiltInWindow::BuiltInWindow;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// True when the class was made and the window may close.
    bool makeFileClass();
};

/// Window 3800: the options of a window class made from a file class's fields. Rebuilding a window class that
/// exists starts from its options.
class DefaultWindowBuilder final : public ClassBuilderWindow {
public:
    static constexpr int32_t kWindowId = 3800;
    static constexpr int32_t kSource = 10;
    static constexpr int32_t kClassName = 14;
    static constexpr int32_t kFirstKind = 37, kLastKind = 41;
    static constexpr int32_t kFirstOption = 61, kLastOption = 66;

    DefaultWindowBuilder(const BuiltInWindowRow& row, Library* library, std::string fileClass,
                         std::optional<std::string> givenName, bool openedByCommand);

    void addDefaultWindowMethods(Library& library, ClassNumber made) override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;
    void accepted() override;

private:
    void readExistingOptions();
    void readControls();
    void fillControls();

    bool m_nameGiven;
    int32_t m_kindChoice = kFirstKind;
};

/// Window 3900: the settings of a report class made from a file class's fields, in two records that the user
/// switches between; each keeps what was typed into it.
class DefaultReportBuilder final : public ClassBuilderWindow {
public:
    static constexpr int32_t kWindowId = 3900;
    static constexpr int32_t kFirstText = 10;
    static constexpr int32_t kClassName = 14;
    static constexpr int32_t kShowA = 80, kShowB = 81;

    DefaultReportBuilder(const BuiltInWindowRow& row, Library* library, std::string fileClass,
                         std::optional<std::string> givenName, bool openedByCommand);

protected:
    void build() override { fillControls(); }
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;
    void accepted() override;

private:
    void readControls();
    void fillControls();
    void show(size_t which);

    bool m_nameGiven;
    size_t m_shown = 0;
};

/// Application commands 3600 and 3700.
int16_t openFileClassChooser(int32_t windowId, Library* library);
/// Opens the window or the report builder for a file class of the library; null when none could be made.
ClassBuilderWindow* openDefaultBuilder(bool report, Library& library, std::string fileClass,
                                       std::optional<std::string> givenName, bool openedByCommand);

/// The file class and the name of the class to make, as commands 395 and 396 take them from one text: a "/" parts
/// them (a "//" does not); the file class is what stands before the first, the name what stands between the first
/// and the second.
struct BuilderRequest {
    std::string fileClass;
    std::string name;
};
BuilderRequest splitBuilderRequest(std::string_view text);

/// Commands 395 (a window builder) and 396 (a report builder), which a method runs. Before the command table is
/// built.
void registerClassBuilderCommands();

}  // namespace pardo
