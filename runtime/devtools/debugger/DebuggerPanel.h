#pragma once

#include <cstdint>

#include "runtime/devtools/debugger/MethodDebugger.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {

class MethodEditorWindow;

/// Window 1900: the strip across the top of a method editor in debug mode, with the debugger's menus, the reason of
/// the last stop and the run button, which resumes in the mode it shows (Alt and a click step through the modes).
/// It lives as the editor's child 91, above the editor's lines, which it pushes down by its height.
class DebuggerPanel final : public WindowObject {
public:
    static constexpr int32_t kWindowId = 1900;
    static constexpr int32_t kEditorChild = 91;
    static constexpr int32_t kMenuBar = 1;
    static constexpr int32_t kStatus = 2;
    static constexpr int32_t kRunButton = 3;

    explicit DebuggerPanel(const ScreenRect& rect);

    /// Puts the panel into the editor (on) or takes it out; nothing when that is done already.
    static void attach(MethodEditorWindow& editor, bool on);
    static DebuggerPanel* of(const MethodEditorWindow& editor);
    /// The break keys' test reads a click on it as the request to stop.
    static bool isStopButton(const ScreenObject& field);

    /// Shows the status text, and the run mode on the button when it changed or when forced.
    void refresh(bool force);
    RunMode shownMode() const { return m_shownMode; }

    void minimumSize(int& width, int& height) const override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void defaultEventAction(Event& event, EventSlot& slot) override;

private:
    void runButtonClicked();

    RunMode m_shownMode = RunMode::None;
};

}  // namespace pardo
