/*
 * Shows dialogs from templates and checks how they take input, where they stand and how they end.
 * A test's script runs inside the Init message, when the window exists but its loop has not yet
 * read input; what the script clicks, types or posts is handled after it returns. The chosen
 * button's number goes through DialogWindow::end and comes back from showDialogFromTemplate. The
 * tests then look at what is left: modal state, windows, messages handed on and a quit still asked
 * for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "DialogKeys.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/dialogs/TemplateDialog.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

// The template that AlertDialog picks for a Yes/No question without an icon. Its default button is
// Yes, so a plain Return gives 6.
constexpr int32_t kYesNoTemplate = 29003;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
using namespace dialog_keys;

/// A dialog object that runs a script once it is set up, and ends with the button chosen.
class ScriptedDialog final : public DialogObject {
public:
    // May be left empty; Init then just sets the dialog up.
    std::function<void(DialogWindow&)> script;
    // Noted during Init, because the state is over again when the test gets control back.
    bool modalWhileShown = false;
    // Counts button choices, which tells a click that did nothing from one that was handled twice.
    int commands = 0;

    void dialogMessage(DialogWindow& dialog, const DialogMessage& message) override {
        switch (message.kind) {
            case DialogMessageKind::Init:
                // Comes before the script, which already looks up controls and the native window.
                initDialogObject(*this, dialog, message);
                modalWhileShown = isModalDialogShowing();
                if (script) script(dialog);
                return;
            case DialogMessageKind::Command:
                ++commands;
                // The number given here is what showDialogFromTemplate returns. Without this call
                // the dialog would stay open.
                dialog.end(message.control);
                return;
            case DialogMessageKind::Paint: return;
        }
    }
};

class TemplateDialogShown : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }
    // The pump is shared by the tests, so a quit asked for in one of them would otherwise end the
    // dialogs of the next.
    ~TemplateDialogShown() override { messagePump().reset(); }

    /// The middle of a control, in the main window's client coordinates.
    static ScreenPoint middleOf(const DialogWindow& dialog, int32_t id) {
        // The control is used without a check, so `id` must be in the template. Its rectangle is
        // relative to the dialog: edges 10 and 50 give 30, which is then moved to where the dialog
        // stands.
        const ScreenRect r = dialog.control(id)->rect;
        return dialog.nativeWindow()->toMainClient({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    kit::Desk desk;
};

TEST_F(TemplateDialogShown, AClickChoosesAButtonOnlyWhenItIsReleasedOnIt) {
    ScriptedDialog dialog;
    dialog.script = [&](DialogWindow& shown) {
        desk.press(middleOf(shown, kNo));
        desk.release(middleOf(shown, kYes));  // slid off: nothing
        desk.click(middleOf(shown, kYes));
    };
    EXPECT_EQ(showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{0}, dialog), kYes);
    // The press on No that was let go over Yes must count for neither button, so the full click on
    // Yes is the one command.
    EXPECT_EQ(dialog.commands, 1);
    EXPECT_TRUE(dialog.modalWhileShown);
    EXPECT_FALSE(isModalDialogShowing());
}

TEST_F(TemplateDialogShown, OtherWindowsTakeNoInputWhileItShows) {
    auto orders = std::make_unique<kit::KitWindow>("orders", 0x80C0FF, desk.log);
    orders->addField("line", 1, {10, 10, 90, 30}, 0xFFFFFF);
    NativeWindow& other = desk.open(std::move(orders), {300, 300, 500, 400}, 0);
    // Lies inside the field, which covers 10 to 90 across and 10 to 30 down, so a click that got
    // through would show in the log under "line".
    const ScreenPoint onOther = other.toMainClient({20, 20});
    ScriptedDialog dialog;
    dialog.script = [&](DialogWindow&) {
        desk.click(onOther);
        desk.tap(kReturn);
    };
    // Drops what opening the window logged, so that the checks below see just what happens from
    // here on.
    desk.log.clear();
    EXPECT_EQ(showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{0}, dialog), kYes);
    // Handles whatever is still queued. A click that had been put off instead of dropped would
    // reach the field now.
    desk.run();
    // The window becomes active again afterwards, but the click waited out the dialog and was dropped.
    for (const std::string& line : desk.log.starting("line")) EXPECT_NE(line, "line 3/0");
    EXPECT_TRUE(desk.log.starting("line released").empty());
}

TEST_F(TemplateDialogShown, ItsTitleComesFromATextAndItsPlaceStaysOnTheScreen) {
    ScriptedDialog dialog;
    // Too far left and far below the screen, so the place has to be corrected in both directions.
    dialog.position = ScreenPoint{-200, 10'000};
    ScreenRect frame;
    std::string title;
    dialog.script = [&](DialogWindow& shown) {
        frame = shown.nativeWindow()->getRect();
        title = shown.nativeWindow()->getTitle();
    };
    constexpr TextId kProgramName{1};
    EXPECT_EQ(showDialogFromTemplate(nullptr, kYesNoTemplate, kProgramName, dialog), kYes);  // the default
    EXPECT_EQ(title, resourceText(kProgramName));
    EXPECT_TRUE(windowManager().mainClient().contains(frame));
}

/// The docks of a runtime with toolbars take a band along the top and one along the left.
class DockedHooks final : public WindowSystemHooks {
public:
    // Takes 34 pixels from the left and 32 from the top; the right and bottom edges stay as they
    // are.
    ScreenRect freeClientArea(const ScreenRect& main) const override {
        return {main.left + 34, main.top + 32, main.right, main.bottom};
    }
};

TEST_F(TemplateDialogShown, ItKeepsClearOfTheDockedToolbars) {
    DockedHooks docks;
    Service<WindowSystemHooks>::Scope hooks{docks};
    ScriptedDialog dialog;
    ScreenRect frame;
    dialog.script = [&](DialogWindow& shown) { frame = shown.nativeWindow()->getFrameRect(); };
    // The first place lies under both bands, so the frame must move at least 34 right and 32 down.
    // The second lies far outside and must end up within the same limits.
    for (const ScreenPoint asked : {ScreenPoint{0, 0}, ScreenPoint{-500, -10'000}}) {
        dialog.position = asked;
        (void)showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{1}, dialog);
        EXPECT_GE(frame.top, 32) << asked.x << "," << asked.y;
        EXPECT_GE(frame.left, 34);
    }
    dialog.position.reset();  // centred in what the docks leave
    (void)showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{1}, dialog);
    EXPECT_GE(frame.top, 32);
}

/// Hears what the pump hands on to the windows while it is installed.
class HandedOn final : public MessageDispatcher {
public:
    // install gives back the dispatcher that was there before. It is kept, not owned, so that
    // messages can still reach the windows.
    HandedOn() : m_next(Service<MessageDispatcher>::install(this)) {}
    // A copy would put the old dispatcher back a second time, at the wrong moment.
    HandedOn(const HandedOn&) = delete;
    HandedOn& operator=(const HandedOn&) = delete;
    // Must put the old one back, or the service would point to a destroyed object.
    ~HandedOn() override { Service<MessageDispatcher>::install(m_next); }

    int count(MessageKind kind) const { return static_cast<int>(std::ranges::count(m_kinds, kind)); }
    // Notes the kind and then passes the message on, as the dialog under test still needs its keys
    // and clicks.
    void dispatch(const Message& message) override {
        m_kinds.push_back(message.kind);
        m_next->dispatch(message);
    }

private:
    MessageDispatcher* m_next;
    std::vector<MessageKind> m_kinds;
};

TEST_F(TemplateDialogShown, ClosingTheMainWindowWaitsItOut) {
    const HandedOn handedOn;
    ScriptedDialog dialog;
    dialog.script = [&](DialogWindow&) {
        windowManager().post({.kind = MessageKind::Close, .window = kMainWindow});
        // Tab and Return give No. As the default is Yes, that result shows that the keys behind
        // the Close message were still handled.
        desk.tap(kTab);
        desk.tap(kReturn);
    };
    EXPECT_EQ(showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{0}, dialog), kNo);
    // Zero means that the pump kept the message from the windows while the dialog was up.
    EXPECT_EQ(handedOn.count(MessageKind::Close), 0);
}

TEST_F(TemplateDialogShown, ItsCaptionHelpButtonStartsNoHelpMode) {
    const HandedOn handedOn;
    ScriptedDialog dialog;
    dialog.script = [&](DialogWindow& shown) {
        // Posted as the system would send it for the help button in the caption; the pump must
        // deal with it before it reaches a window.
        windowManager().post({.kind = MessageKind::SysCommand,
                              .window = shown.nativeWindow()->handle(),
                              .value = static_cast<uint32_t>(SystemCommand::ContextHelp)});
        desk.tap(kReturn);
    };
    EXPECT_EQ(showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{0}, dialog), kYes);
    EXPECT_EQ(handedOn.count(MessageKind::SysCommand), 0);
}

TEST_F(TemplateDialogShown, ItsOwnerMayCloseWhileItShows) {
    auto orders = std::make_unique<kit::KitWindow>("orders", 0x80C0FF, desk.log);
    NativeWindow& owner = desk.open(std::move(orders), {300, 300, 500, 400}, 0);
    // Taken while the owner is open. After the script has closed it, `owner` refers to nothing and
    // the id is what can still be asked about.
    const WindowId ownerId = owner.handle();
    ScriptedDialog dialog;
    dialog.script = [&](DialogWindow&) {
        // From here on the dialog has to run without its owner, and it must still take Tab and
        // Return and give No.
        owner.closeWindow(true);
        desk.tap(kTab);
        desk.tap(kReturn);
    };
    EXPECT_EQ(showDialogFromTemplate(&owner, kYesNoTemplate, TextId{0}, dialog), kNo);
    EXPECT_EQ(nativeWindowOf(ownerId), nullptr);
}

TEST_F(TemplateDialogShown, AQuitEndsItWithCancelAndStaysAsked) {
    ScriptedDialog dialog;
    dialog.script = [](DialogWindow&) { windowManager().postQuit(); };
    EXPECT_EQ(showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{0}, dialog), DialogWindow::kCancelButton);
    // The dialog uses the quit to end itself but must leave it standing, so that the loops outside
    // it end too.
    EXPECT_TRUE(messagePump().quitRequested());
}

TEST_F(TemplateDialogShown, AFatalErrorThatUnwindsItTakesItsWindowAway) {
    /// Fails as soon as a button is chosen.
    class FailingDialog final : public DialogObject {
    public:
        // Kept as a number, because the window can be looked up by it after the error has taken
        // the window away.
        WindowId shown = 0;
        void dialogMessage(DialogWindow& dialog, const DialogMessage& message) override {
            if (message.kind == DialogMessageKind::Init) shown = dialog.nativeWindow()->handle();
            // Throws out of the message handler and through the dialog's loop, so the cleaning up
            // must happen while the stack unwinds.
            if (message.kind == DialogMessageKind::Command) fatalError(ErrorCode::OutOfMemory, "while answering");
        }
    };
    FailingDialog dialog;
    desk.tap(kReturn);
    EXPECT_THROW((void)showDialogFromTemplate(nullptr, kYesNoTemplate, TextId{0}, dialog), FatalError);
    // Makes sure that a window was really there; otherwise the next check would pass for a dialog
    // that had not been shown.
    EXPECT_NE(dialog.shown, 0u);
    EXPECT_EQ(nativeWindowOf(dialog.shown), nullptr);
    EXPECT_FALSE(isModalDialogShowing());
}

TEST_F(TemplateDialogShown, AMissingTemplateShowsNothing) {
    ScriptedDialog dialog;
    // The result -1 differs from the Yes, No and Cancel numbers, so a caller can tell a missing
    // template from an answer.
    EXPECT_EQ(showDialogFromTemplate(nullptr, 29999, TextId{0}, dialog), -1);
    EXPECT_EQ(dialog.commands, 0);
}

}  // namespace
}  // namespace pardo
