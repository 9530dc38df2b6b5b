/*
 * Feeds mouse, key and wheel input to a desk and checks what the window procedures make of it. The
 * fixture registers a PaintingHost as their host for the length of a test: they ask it whether
 * input is held and whether help exists, and tell it of new sizes, wheel turns and help requests.
 * A test feeds input, calls desk.run() to have it dispatched, and then reads the desk's log, the
 * host's records or the window manager's state. Two of the tests also register a hook that sees
 * messages before the window does.
 */
#include "runtime/desktop/app/WindowProcedures.h"

#include <gtest/gtest.h>

#include "runtime/desktop/windows/FramePainter.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/shell/events/Focus.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using kit::Desk;
using kit::KitWindow;

constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;
// Drops the top byte of a grabbed pixel, so that the comparison does not depend on its alpha.
constexpr uint32_t kColourBits = 0x00FFFFFF;
constexpr uint32_t kBackground = 0xE0E0FF;
constexpr int kF4 = 0x73;
constexpr int kControl = 0x11;

/// Paints the shell's objects, as the program's host does.
class PaintingHost : public WindowProcedureHost {
public:
    void paintObject(DesktopObject& object, const ScreenRect& area) override {
        // An object that is no ScreenObject gives null here and is passed over.
        if (auto* screenObject = dynamic_cast<ScreenObject*>(&object)) screenObject->paint(area);
    }
    bool isExchangeLocked() const override { return locked; }
    bool isHelpAvailable() const override { return helpAvailable; }
    bool helpsWithFocusField() const override { return focusFieldHelp; }
    void startHelpMode(bool withTip) override { helpModes.push_back(withTip); }
    void noteHelpClick() override { ++helpClicks; }
    void mainWindowResized() override { ++mainResizes; }
    bool wheelTurned(bool forward) override {
        wheelTurns.push_back(forward);
        return true;
    }

    // The first three are answers that a test sets, the others record what the procedures
    // reported. Each test has a host of its own, so the records start empty.
    bool locked = false;
    bool helpAvailable = false;
    bool focusFieldHelp = false;
    std::vector<bool> helpModes;
    int helpClicks = 0;
    int mainResizes = 0;
    std::vector<bool> wheelTurns;
};

/// A desk whose messages go through the runtime's window procedures instead of the kit's.
class Procedures : public testing::Test {
protected:
    // Opens a document window with one field named after it, so window A holds field A1. The log
    // is cleared once the window has settled, which leaves a test with entries from its own input.
    // A test that closes the window keeps its handle, since the reference does not outlive the
    // window.
    NativeWindow& openWindow(const std::string& name, int32_t templateId = 0) {
        auto object = std::make_unique<KitWindow>(name, kBackground, desk.log);
        object->addField(name + "1", 1, {10, 10, 60, 30}, 0x808000);
        NativeWindow& window = desk.open(std::move(object), {20, 20, 320, 260}, kDocument);
        window.setTemplateId(templateId);
        desk.run();
        desk.log.clear();
        return window;
    }
    ScreenPoint inField(const NativeWindow& window) const {
        const ScreenRect client = windowManager().clientRect(window.handle());
        // The field starts at 10, 10 in the client area, so an offset of 20, 15 lies inside it.
        // The result is in screen coordinates, which the desk's mouse calls take.
        return {client.left + 20, client.top + 15};
    }
    // Control goes down before F4 is tapped and comes up after it, so that input which follows is
    // not taken as a Control combination.
    void controlF4() {
        desk.key(kControl);
        desk.tap(kF4);
        desk.key(kControl, 0, false);
        desk.run();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // procedures go while their host is still registered, and the host outlives the scope that
    // refers to it.
    Desk desk;
    PaintingHost host;
    Service<WindowProcedureHost>::Scope hostScope{host};
    WindowProcedures procedures;
};

TEST_F(Procedures, ClicksAndTypingReachTheField) {
    NativeWindow& window = openWindow("A");
    desk.click(inField(window));
    desk.type("ok");
    desk.run();
    EXPECT_EQ(desk.log.starting("A1 typed"), (std::vector<std::string>{"A1 typed o", "A1 typed k"}));
    EXPECT_EQ(desk.log.starting("A1 released").size(), 1);
    EXPECT_FALSE(desk.log.starting("A1 3/").empty());  // the click
}

/// Takes the typed characters and lets everything else pass.
class CharacterHook : public WindowMessageHook {
public:
    bool takeMessage(const Message& message) override {
        if (message.kind != MessageKind::Char) return false;
        // One byte is enough for the plain ASCII that the test types.
        taken += static_cast<char>(message.value);
        return true;
    }
    std::string taken;
};

TEST_F(Procedures, AMessageThatTheHookTakesNeverReachesTheWindow) {
    NativeWindow& window = openWindow("A");
    CharacterHook hook;
    // Declared after the hook, so the registration ends before the hook is destroyed.
    const Service<WindowMessageHook>::Scope hooked(hook);
    desk.click(inField(window));
    desk.type("ok");
    desk.run();
    EXPECT_EQ(hook.taken, "ok");
    EXPECT_TRUE(desk.log.starting("A1 typed").empty());
    EXPECT_FALSE(desk.log.starting("A1 3/").empty());  // the click went by
}

/// Closes the window of the first typed character and lets the message go on.
class ClosingHook : public WindowMessageHook {
public:
    bool takeMessage(const Message& message) override {
        // After the first character the flag lets later ones pass without looking up a window that
        // is gone.
        if (message.kind != MessageKind::Char || closed) return false;
        closed = true;
        nativeWindowOf(message.window)->closeWindow(true);
        return false;
    }
    bool closed = false;
};

TEST_F(Procedures, AMessageWhoseWindowTheHookClosedGoesNowhere) {
    NativeWindow& window = openWindow("A");
    desk.click(inField(window));
    desk.run();
    ClosingHook hook;
    const Service<WindowMessageHook>::Scope hooked(hook);
    desk.type("o");
    desk.run();
    EXPECT_TRUE(hook.closed);
    // The hook answered false, so it is the closed window and not the hook's answer that stops the
    // character.
    EXPECT_TRUE(desk.log.starting("A1 typed").empty());
}

TEST_F(Procedures, TheShellHearsOfEachNewSizeOfTheMainWindow) {
    WindowManager& wm = windowManager();
    const int width = wm.mainImage().width(), height = wm.mainImage().height();
    wm.resizeMain(width, height);
    desk.run();
    EXPECT_EQ(host.mainResizes, 0);  // the same size is no change
    // One change is in the width alone and the next in the height alone. The counter is not reset
    // between them, so it goes from 1 to 2.
    wm.resizeMain(width + 40, height);
    desk.run();
    EXPECT_EQ(host.mainResizes, 1);
    wm.resizeMain(width + 40, height - 30);
    desk.run();
    EXPECT_EQ(host.mainResizes, 2);
}

TEST_F(Procedures, TheWheelOverAWindowReachesTheShellOnceATurn) {
    NativeWindow& window = openWindow("A");
    desk.click(inField(window));
    desk.run();
    // One notch of a wheel is 120 units, and the sign gives the direction: -120 is recorded as
    // false and 120 as true. The mixed turns show that they are not added up, which would leave a
    // single -120.
    constexpr int kNotch = 120;
    for (const int turn : {-kNotch, kNotch, -kNotch})
        windowManager().feed({.kind = RawInput::Kind::Wheel, .value = turn, .point = inField(window)});
    desk.run();
    EXPECT_EQ(host.wheelTurns, (std::vector<bool>{false, true, false}));
}

TEST_F(Procedures, WindowsPaintWhatWasDamaged) {
    NativeWindow& window = openWindow("A");
    const ScreenRect client = windowManager().clientRect(window.handle());
    // Five pixels in from the lower right corner is clear of the field and shows the window's own
    // background.
    EXPECT_EQ(desk.grab().pixel(client.right - 5, client.bottom - 5) & kColourBits, kBackground);
    EXPECT_EQ(desk.grab().pixel(inField(window).x, inField(window).y) & kColourBits, 0x808000u);
}

TEST_F(Procedures, ControlF4ClosesAWindowUnlessItKeepsTheKey) {
    // The template id 672 is what makes this window keep the key for itself; the window opened
    // below has id 0 and closes.
    NativeWindow& keeps = openWindow("K", 672);
    const WindowId kept = keeps.handle();
    controlF4();
    EXPECT_TRUE(nativeWindowOf(kept));

    NativeWindow& closes = openWindow("C");
    const WindowId closed = closes.handle();
    controlF4();
    EXPECT_FALSE(nativeWindowOf(closed));
    EXPECT_TRUE(nativeWindowOf(kept));
}

TEST_F(Procedures, TheFrameOfAWindowDragsItAndItsCloseBoxClosesIt) {
    NativeWindow& window = openWindow("F");
    const WindowId id = window.handle();
    const ScreenRect frame = windowManager().frameRect(id);
    // The layout is relative to the frame's own corner and follows from its style and size. The
    // frame's left and top are added to get points on the screen, and 4 pixels further in lies
    // within the caption.
    const FrameLayout layout(windowManager().find(id)->style, frame.width(), frame.height());
    const ScreenPoint caption{frame.left + layout.caption.left + 4, frame.top + layout.caption.top + 4};
    constexpr int kDrag = 30;
    const ScreenPoint to{caption.x + kDrag, caption.y + kDrag};
    // The press is dispatched on its own, so the drag has begun at the caption when the move
    // arrives. The release at the same point adds no further distance, and the frame ends up 30
    // pixels further on both ways.
    desk.press(caption);
    desk.run();
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = to});
    desk.release(to);
    desk.run();
    EXPECT_EQ(windowManager().frameRect(id).left, frame.left + kDrag);
    EXPECT_EQ(windowManager().frameRect(id).top, frame.top + kDrag);

    // The drag changed the position but not the size, so the layout still holds and just the
    // corner is read again.
    const ScreenRect moved = windowManager().frameRect(id);
    desk.click({moved.left + layout.closeButton.left + 2, moved.top + layout.closeButton.top + 2});
    desk.run();
    EXPECT_FALSE(nativeWindowOf(id));
}

TEST_F(Procedures, AnExchangeInProgressHoldsEverythingButPainting) {
    NativeWindow& window = openWindow("A");
    const WindowId id = window.handle();
    // While the host answers that an exchange is running, neither the click nor Control+F4 has an
    // effect. The damage made by invalidateAll is still painted, which is why it is empty after
    // the run.
    host.locked = true;
    desk.click(inField(window));
    controlF4();
    windowManager().invalidateAll(id);
    desk.run();
    EXPECT_TRUE(desk.log.starting("A1 3/").empty());
    EXPECT_TRUE(nativeWindowOf(id));
    EXPECT_TRUE(windowManager().damage(id).isEmpty());

    // Clearing the flag is enough for input to work again; nothing has to be registered anew.
    host.locked = false;
    desk.click(inField(window));
    desk.run();
    EXPECT_FALSE(desk.log.starting("A1 3/").empty());
}

TEST_F(Procedures, TheHelpKeyStartsHelpModeOrAsksForTheTopicUnderTheMouse) {
    // The first three members are the key and the host's answers. The others are the expected
    // reply and what the host should have been told.
    struct Case {
        KeyCode key;
        bool available;
        bool focusFieldHelp;
        AppReply::Kind reply;
        std::vector<bool> helpModes;
        int clicks;
    };
    const KeyCode help = makeVirtualKeyCode(KeyNumber::F1);
    const KeyCode shiftHelp = makeVirtualKeyCode(KeyNumber::F1, {.shift = true});
    // Shift+F1 starts help mode without a tip if help is available. F1 alone needs the host to
    // help with the focus field as well: then the reply is Replaced and one help click is noted,
    // otherwise the key is not handled. F16 passes even with both answers true.
    const Case cases[] = {
        {shiftHelp, true, false, AppReply::Kind::Handled, {false}, 0},
        {shiftHelp, false, true, AppReply::Kind::NotHandled, {}, 0},
        {help, true, false, AppReply::Kind::NotHandled, {}, 0},
        {help, true, true, AppReply::Kind::Replaced, {}, 1},
        {makeVirtualKeyCode(KeyNumber::F16), true, true, AppReply::Kind::NotHandled, {}, 0},
    };
    for (const Case& c : cases) {
        host.helpAvailable = c.available;
        host.focusFieldHelp = c.focusFieldHelp;
        // The cases share one host, so its records are cleared for each of them.
        host.helpModes.clear();
        host.helpClicks = 0;
        const AppReply reply = procedures.handlePlatformEvent({.code = AppEventCode::Key, .key = c.key});
        EXPECT_EQ(reply.kind, c.reply) << c.key.bits();
        EXPECT_EQ(host.helpModes, c.helpModes) << c.key.bits();
        EXPECT_EQ(host.helpClicks, c.clicks) << c.key.bits();
        // A replaced key goes on as a help event that carries the mouse position, from which the
        // topic can be found.
        if (reply.kind == AppReply::Kind::Replaced) {
            EXPECT_EQ(reply.event.code, AppEventCode::HelpKey);
            EXPECT_EQ(reply.event.point, windowManager().cursor());
        }
    }
}

}  // namespace
}  // namespace pardo
