/*
 * Shows modal alerts on an offscreen display and checks what they answer, where they stand and
 * what they leave behind. The call that shows an alert does not return until it has ended, so the
 * tests put their keys and callbacks in place first, and the alert finds them waiting. Some tests
 * go through the ready-made questions and look at the returned answer; others wrap the alert in a
 * dialog object that notes texts and rectangles at the first command, while the window still
 * exists, and then passes the message on. The template numbers are checked on their own, without a
 * display.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DialogKeys.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/shell/app/BreakModeWatch.h"
#include "runtime/shell/app/MessageBoxLook.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/dialogs/AlertDialog.h"
#include "runtime/widgets/menus/MenuBarView.h"
#include "runtime/widgets/menus/Menus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using namespace dialog_keys;

// GoogleTest builds this anew for each test, so keys left waiting on one desk are not meant for
// another test. The tests do not name `alerts`; it is here to live as long as the test does.
class AlertShown : public ::testing::Test {
protected:
    // Runs once, ahead of the first fixture object, so the display is open by the time a desk is
    // built.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }

    kit::Desk desk;
    TemplateAlerts alerts;
};

TEST_F(AlertShown, AnswersFromTheKeysOrTakesItsDefaultButton) {
    using Keys = std::function<void(kit::Desk&)>;
    struct Case {
        const char* what;
        AlertButtons buttons;
        Keys keys;
        // True for Yes and for the OK of an OK/Cancel alert. An alert with OK alone has nothing to
        // decide and gives false even when Return presses its button.
        bool answer;
    };
    // Leaves no key waiting, so the alert must end by itself with its default button instead of
    // hanging the test.
    const Keys nothing = [](kit::Desk&) {};
    const Case cases[] = {
        {"Return on Yes/No", AlertButtons::YesNo, [](kit::Desk& d) { d.tap(kReturn); }, true},
        {"Return on Yes/No with No as default", AlertButtons::YesNoDefaultNo, [](kit::Desk& d) { d.tap(kReturn); },
         false},
        {"Tab to No, then Return", AlertButtons::YesNo, [](kit::Desk& d) { d.tap(kTab), d.tap(kReturn); }, false},
        {"an arrow from No to Yes, then Space", AlertButtons::YesNoDefaultNo,
         [](kit::Desk& d) { d.tap(kRight), d.tap(kSpace); }, true},
        {"the letter of No", AlertButtons::YesNo, [](kit::Desk& d) { d.type("n"); }, false},
        {"the letter of Yes", AlertButtons::YesNoDefaultNo, [](kit::Desk& d) { d.type("y"); }, true},
        {"Escape", AlertButtons::YesNo, [](kit::Desk& d) { d.tap(kEscape); }, false},
        {"no answer: the default Yes", AlertButtons::YesNo, nothing, true},
        {"no answer: the default No", AlertButtons::YesNoDefaultNo, nothing, false},
        {"OK", AlertButtons::Ok, [](kit::Desk& d) { d.tap(kReturn); }, false},
        {"Return on OK/Cancel", AlertButtons::OkCancel, [](kit::Desk& d) { d.tap(kReturn); }, true},
        {"Tab to Cancel, then Return", AlertButtons::OkCancel, [](kit::Desk& d) { d.tap(kTab), d.tap(kReturn); },
         false},
        {"Escape on OK/Cancel", AlertButtons::OkCancel, [](kit::Desk& d) { d.tap(kEscape); }, false},
        {"no answer: the default OK", AlertButtons::OkCancel, nothing, true},
    };
    for (const Case& c : cases) {
        // The keys must wait before showAlert is called, as it blocks until there is an answer. In
        // the row with Tab, the focus goes from Yes to No and Return then presses No, which gives
        // false.
        c.keys(desk);
        EXPECT_EQ(showAlert({.buttons = c.buttons}, 0, "Delete the order?"), c.answer) << c.what;
        // The rows share one desk, so an alert left over from one row would take the keys of the
        // next.
        EXPECT_FALSE(isAlertShowing()) << c.what;
    }
}

// With three answers a bool is not enough: Escape must give Cancel here, where it gives false, the
// same as No, on a Yes/No alert.
TEST_F(AlertShown, TheSaveQuestionAnswersYesNoOrCancel) {
    using Keys = std::function<void(kit::Desk&)>;
    const struct {
        const char* what;
        Keys keys;
        AlertChoice answer;
    } cases[] = {
        {"Return", [](kit::Desk& d) { d.tap(kReturn); }, AlertChoice::Yes},
        {"Tab to No, then Return", [](kit::Desk& d) { d.tap(kTab), d.tap(kReturn); }, AlertChoice::No},
        {"Tab twice to Cancel, then Return", [](kit::Desk& d) { d.tap(kTab), d.tap(kTab), d.tap(kReturn); },
         AlertChoice::Cancel},
        {"Escape", [](kit::Desk& d) { d.tap(kEscape); }, AlertChoice::Cancel},
        {"no answer: the default Yes", [](kit::Desk&) {}, AlertChoice::Yes},
    };
    // The focus starts on Yes, so one Tab reaches No and two reach Cancel before Return presses
    // the button.
    for (const auto& c : cases) {
        c.keys(desk);
        EXPECT_EQ(askYesNoCancel(0, "Save the changes?"), c.answer) << c.what;
        EXPECT_FALSE(isAlertShowing()) << c.what;
    }
}

/// A debugger that answers the next alert itself.
class AnsweringDebugger final : public BreakModeWatch {
public:
    // Gives the flag's old value and clears it in one step, so setting it once answers one alert
    // and the next is asked in the usual way.
    bool answersAlert() override { return std::exchange(answerNext, false); }
    bool answerNext = false;
};

/// The debugger's answer is the default button, whatever keys wait, and it answers only the alert it was asked for.
TEST_F(AlertShown, TheDebuggerAnswersAnAlertWithItsDefaultButton) {
    AnsweringDebugger debugger;
    // Declared after the debugger, so it is destroyed first and the service does not outlive the
    // object it points to.
    const Service<BreakModeWatch>::Scope scope(debugger);
    const std::pair<AlertButtons, bool> defaults[] = {
        {AlertButtons::YesNo, true},
        {AlertButtons::YesNoDefaultNo, false},
        {AlertButtons::Ok, false},
        {AlertButtons::OkCancel, true},
    };
    for (const auto& [buttons, answer] : defaults) {
        debugger.answerNext = true;
        // This key must stay unread by the first alert. If it were read, Yes/No would give false
        // instead of the expected true.
        desk.tap(kEscape);
        // The second alert below tells whether the key was kept: with nothing waiting, Yes/No
        // would take its default and give true, so false means that Escape was still there.
        EXPECT_EQ(showAlert({.buttons = buttons}, 0, "Delete the order?"), answer);
        EXPECT_FALSE(isAlertShowing());
        // The key that waited answers the next alert.
        EXPECT_FALSE(showAlert({.buttons = AlertButtons::YesNo}, 0, "Delete the order?"));
    }
}

/// The alert, watched: what it shows when its first button is chosen.
class WatchedAlert final : public DialogObject {
public:
    explicit WatchedAlert(const AlertRequest& alert) : m_alert(alert) {}

    // Notes first and passes on afterwards, because the wrapped alert may end the dialog when it
    // gets the command. `shown` is filled by the first command, which keeps later ones from
    // overwriting the notes.
    void dialogMessage(DialogWindow& dialog, const DialogMessage& message) override {
        if (message.kind == DialogMessageKind::Command && shown.empty()) {
            for (const DialogControl& control : dialog.controls()) shown.push_back(control.text);
            // Copied now, as the native window is gone by the time showDialogFromTemplate returns.
            client = dialog.nativeWindow()->getFrameRect();
            // Runs with the dialog still open and its command not yet passed on, so a callback can
            // measure controls or even show another alert from here.
            if (onCommand) onCommand(dialog);
            // A picture is written just when the environment variable names a folder. The result
            // is ignored, so a failed write does not fail the test.
            if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
                (void)windowManager().mainImage().savePng(std::string(folder) + "/alert.png");
        }
        m_alert.dialogMessage(dialog, message);
    }

    AlertDialog m_alert;
    std::vector<std::string> shown;
    ScreenRect client;
    std::function<void(DialogWindow&)> onCommand;
};

TEST_F(AlertShown, ShowsItsTextOnLinesWithItsButtonsNearTheBottom) {
    const AlertRequest request{.style = {.buttons = AlertButtons::YesNoDefaultNo},
                               .text = "The order has lines.\r\nDelete it all the same?"};
    WatchedAlert alert(request);
    // The watcher, not the alert inside it, is handed to showDialogFromTemplate, so the place that
    // the alert worked out has to be copied over.
    alert.position = alert.m_alert.position;
    // Return presses No, the default of this style, which is why the result below is the number of
    // No.
    desk.tap(kReturn);
    EXPECT_EQ(showDialogFromTemplate(nullptr, alert.m_alert.templateNumber(), TextId{0}, alert),
              AlertDialog::kNoButton);
    EXPECT_TRUE(alert.m_alert.isClosed());
    // One control has no text and comes first. The message keeps its line end as given, and the
    // buttons keep the "&" before their letter.
    const std::vector<std::string> expected{"", request.text, "&Yes", "&No"};
    EXPECT_EQ(alert.shown, expected);
    const ScreenRect main = windowManager().mainClient();
    EXPECT_EQ(alert.client.left, main.left + AlertDialog::kLeft);
    // The offset is added to the bottom edge, so its sign decides on which side of the edge the
    // alert ends.
    EXPECT_EQ(alert.client.bottom, main.bottom + AlertDialog::kAboveBottom);
}

TEST_F(AlertShown, StandsThirtyPixelsFromTheLeftOfTheMainClientAreaAndFortyFromItsTopOrTwentyFiveAboveItsBottom) {
    // The left edge is the same in both rounds; `atTop` decides whether the top or the bottom edge
    // is the one held at a fixed distance.
    for (const bool atTop : {true, false}) {
        WatchedAlert alert({.style = {.atTop = atTop, .buttons = AlertButtons::Ok}, .text = "The order is saved."});
        alert.position = alert.m_alert.position;
        desk.tap(kReturn);
        (void)showDialogFromTemplate(nullptr, alert.m_alert.templateNumber(), TextId{0}, alert);
        // The dialog's client area, below its caption, stands there; `client` is where the dialog showed it.
        const ScreenRect main = windowManager().mainClient();
        EXPECT_EQ(alert.client.left, main.left + AlertDialog::kLeft) << atTop;
        if (atTop) {
            EXPECT_EQ(alert.client.top, main.top + AlertDialog::kTop);
        } else {
            EXPECT_EQ(alert.client.bottom, main.bottom + AlertDialog::kAboveBottom);
        }
    }
}

TEST_F(AlertShown, ALongTextGrowsItSoThatEveryLineShowsAboveItsButtons) {
    std::string text;
    // Lines end in every way that texts end them.
    for (const char* end : {"\r\n", "\n", "\r", "\r\n", "\n", "\r"}) text += "A line of the message" + std::string(end);
    text += "The last line";
    WatchedAlert alert({.style = {.buttons = AlertButtons::Ok}, .text = text});
    ScreenRect message;
    ScreenRect ok;
    ScreenRect client;
    // Control rectangles are relative to the dialog, so they are compared with the dialog's own
    // rectangle, taken at the same moment, and not with the main window's.
    alert.onCommand = [&](DialogWindow& dialog) {
        message = dialog.control(AlertDialog::kMessageControl)->rect;
        ok = dialog.control(DialogWindow::kOkButton)->rect;
        client = dialog.rect();
    };
    desk.tap(kReturn);
    (void)showDialogFromTemplate(nullptr, alert.m_alert.templateNumber(), TextId{0}, alert);
    // Six line ends and the last line make seven lines. A kind of line end that was not recognised
    // would join two lines and leave the message too low.
    EXPECT_GE(message.height(), 7 * message_box::kLineHeight);
    EXPECT_GE(ok.top, message.bottom);
    EXPECT_TRUE(client.contains(ok));
    EXPECT_TRUE(windowManager().mainClient().contains(alert.client));
}

TEST_F(AlertShown, AVeryLongTextKeepsItsButtonsOnTheScreen) {
    // The sentence has 36 characters, so the loop stops after 112 of them, at 4032 characters,
    // with no line end among them: the height comes from wrapping alone.
    std::string text;
    while (text.size() < 4000) text += "The stock of this article runs low. ";
    WatchedAlert alert({.style = {.buttons = AlertButtons::Ok}, .text = text});
    alert.position = alert.m_alert.position;
    ScreenRect ok;
    alert.onCommand = [&](DialogWindow& dialog) {
        // Moves the button's rectangle by the place of the dialog's corner, so that it can be
        // compared with the main client area below.
        ok = dialog.control(DialogWindow::kOkButton)->rect.translated(dialog.nativeWindow()->toMainClient({0, 0}));
    };
    desk.tap(kReturn);
    EXPECT_EQ(showDialogFromTemplate(nullptr, alert.m_alert.templateNumber(), TextId{0}, alert),
              DialogWindow::kOkButton);
    EXPECT_TRUE(windowManager().mainClient().contains(ok));
}

TEST_F(AlertShown, AWordTooWideForALineIsCutOverSeveral) {
    // Grows ten characters at a time from 10 to exactly 200, without a space at which a line could
    // be broken.
    std::string path = "/srv/stock";
    while (path.size() < 200) path += "/warehouse";
    WatchedAlert alert({.style = {.buttons = AlertButtons::Ok}, .text = "Cannot open " + path});
    ScreenRect message;
    alert.onCommand = [&](DialogWindow& dialog) { message = dialog.control(AlertDialog::kMessageControl)->rect; };
    desk.tap(kReturn);
    (void)showDialogFromTemplate(nullptr, alert.m_alert.templateNumber(), TextId{0}, alert);
    // Breaking at spaces alone would give two lines, "Cannot open" and the path. A third line
    // shows that the path itself was cut.
    EXPECT_GE(message.height(), 3 * message_box::kLineHeight);
}

TEST_F(AlertShown, AnAlertInsideAnotherIsAnsweredFirst) {
    WatchedAlert outer({.style = {.buttons = AlertButtons::YesNo}, .text = "Save the order?"});
    // Starts as true so that false at the end can come from nowhere but the inner alert's Escape.
    bool inner = true;
    outer.onCommand = [&](DialogWindow&) {
        // Put in while the outer alert is handling its command, after Return was used up, so the
        // inner alert is the one that takes it.
        desk.tap(kEscape);
        inner = askYesNo(0, "Print it too?");
    };
    desk.tap(kReturn);
    EXPECT_EQ(showDialogFromTemplate(nullptr, outer.m_alert.templateNumber(), TextId{0}, outer),
              AlertDialog::kYesButton);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(isAlertShowing());
    // Both levels must have undone their modal state; a count or flag left by the inner alert
    // would show here.
    EXPECT_FALSE(isModalDialogShowing());
}

TEST_F(AlertShown, AnEmptyTextStillShowsItsButtons) {
    // Yes is the default, so the expected false also shows that Tab moved the focus between the
    // buttons of an alert without text.
    desk.tap(kTab);
    desk.tap(kReturn);
    EXPECT_FALSE(showAlert({.buttons = AlertButtons::YesNo}, 0, ""));
}

TEST_F(AlertShown, TheMenuBarIsBroughtUpToDateFirst) {
    /// Counts the bar's redraws.
    class Bar final : public MenuBarView {
    public:
        int redraws = 0;
        void redraw() override { ++redraws; }
    };
    Bar bar;
    const Service<MenuBarView>::Scope scope(bar);
    // Marks the bar as out of date, which the alert must settle before it waits for an answer: one
    // redraw, and the mark cleared.
    menuTable().barChanged = true;
    desk.tap(kReturn);
    alertMessage(0, "The order is saved.");
    EXPECT_EQ(bar.redraws, 1);
    EXPECT_FALSE(menuTable().barChanged);
}

TEST_F(AlertShown, AMinimisedMainWindowComesBackForIt) {
    platform::desktop::MainWindow main;
    main.setState(platform::desktop::WindowState::Minimized);
    // Stops here if the window did not get minimised, since the last check would then pass without
    // the alert having done anything.
    ASSERT_EQ(main.state(), platform::desktop::WindowState::Minimized);
    desk.tap(kReturn);
    alertMessage(0, "The order is saved.");
    EXPECT_EQ(main.state(), platform::desktop::WindowState::Normal);
}

// Needs no fixture, as the number is worked out from the style without showing a window.
TEST(AlertTemplates, FollowTheIconAndTheButtons) {
    struct Case {
        AlertStyle style;
        int32_t number;
    };
    const Case cases[] = {
        {{.noIcon = false, .buttons = AlertButtons::YesNo}, 29001},
        {{.noIcon = false, .buttons = AlertButtons::Ok}, 29002},
        {{.noIcon = true, .buttons = AlertButtons::YesNoDefaultNo}, 29003},
        {{.noIcon = true, .buttons = AlertButtons::Ok}, 29004},
    };
    // Two questions pick the number: icon or none, and a Yes/No pair or OK alone. Which of the two
    // buttons is the default makes no difference between the rows of a pair.
    for (const Case& c : cases) EXPECT_EQ(AlertDialog({.style = c.style}).templateNumber(), c.number) << c.number;
}

}  // namespace
}  // namespace pardo
