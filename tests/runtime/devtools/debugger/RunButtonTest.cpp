#include <gtest/gtest.h>

#include <string>

#include "DebuggerFixture.h"
#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/devtools/debugger/DebuggerPanel.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// The debugger stopped in the calls library, its window's input handled by the runtime's own window procedures,
/// which pass over presses made with Alt held unless a control takes them.
class RunButton : public debugger_test::DebuggerFixture {
protected:
    /// A real press on the run button with the modifiers held.
    void clickWith(bool alt, bool shift) {
        constexpr int kShift = 0x10, kAlt = 0x12;
        const ScreenRect at = button->visibleRect();
        if (alt) desk.key(kAlt);
        if (shift) desk.key(kShift);
        desk.click(editor->nativeWindow()->toMainClient({(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
        if (shift) desk.key(kShift, 0, false);
        if (alt) desk.key(kAlt, 0, false);
        desk.run();
    }
    std::string shownMode() const { return std::string(button->text()); }
    static std::string text(int32_t number) { return std::string(resourceText(TextId{number})); }

    WindowProcedures procedures;
    MethodEditorWindow* editor = stopBeforeTheCallInA();
    ScreenObject* button = editor ? DebuggerPanel::of(*editor)->findChild(DebuggerPanel::kRunButton, false) : nullptr;
};

TEST_F(RunButton, AltWithAClickStepsThroughTheModesAndShiftStepsBack) {
    ASSERT_NE(button, nullptr);
    constexpr int32_t kGo = 20071, kStepInto = 20073, kStepOver = 20074;
    ASSERT_EQ(shownMode(), text(kGo));
    clickWith(true, false);
    EXPECT_EQ(shownMode(), text(kStepInto));
    clickWith(true, false);
    EXPECT_EQ(shownMode(), text(kStepOver));
    clickWith(true, true);
    EXPECT_EQ(shownMode(), text(kStepInto));
    EXPECT_EQ(stoppedAt(), std::make_pair(1, 2)) << "nothing ran";

    clickWith(false, false);
    run();
    EXPECT_EQ(stoppedAt(), std::make_pair(2, 1)) << "a click alone steps into B";
}

}  // namespace
}  // namespace pardo
