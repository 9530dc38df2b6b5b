/*
 * Checks the help system from its codes up to the help line on the screen. A context of kind,
 * numbers and flags becomes a key, the key is looked up in a text source, and the text goes to a
 * display; in help mode the context is instead mapped to a topic and sent to the help host. A
 * recorder plays source, host and display at once, which lets the tests follow both paths. The
 * later tests use an off-screen desk for the tip, the fonts, the help line and its effect on the
 * main window. The help manager is a single shared object, so tests that change it reset it.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarManager.h"
#include "runtime/widgets/help/HelpCode.h"
#include "runtime/widgets/help/HelpLine.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/help/PathText.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

TEST(HelpCodes, PackTheirKindsAndNumbers) {
    struct Case {
        HelpKind kind;
        uint32_t a, b;
        uint8_t flags;
        uint32_t bits;
        std::string key;
    };
    // The number of a command or help code starts at bit 13 and the flags lie in the low bits:
    // command 10 is 10 << 13 = 0x14000, with 0xD0000000 for the kind and 8 for the D flag this
    // makes 0xD0014008. A dialog's first number starts at bit 15, so 5 and 7 give 5 * 32768 + 7 =
    // 163847. A list's starts at bit 20.
    const Case cases[] = {
        {HelpKind::Help, 23200, 0, 0, 0xCB540000, "H23200"},
        {HelpKind::Help, 23200, 0, kHelpFlagD | kHelpFlagC, 0xCB54000C, "H23200/DC"},
        {HelpKind::Dialog, 5, 7, 0, 163847, "D5/7"},
        {HelpKind::Command, 29051, 0, 0, 0xDE2F6000, "M29051"},
        {HelpKind::Command, 29057, 0, 0, 0xDE302000, "M29057"},
        {HelpKind::Command, 29058, 3, 0, 0xDE304003, "M29058"},
        {HelpKind::Command, 10, 0, kHelpFlagD, 0xD0014008, "M10/D"},
        {HelpKind::List, 1, 5, 0, 0x40100005, "L1/5"},
    };
    for (const Case& c : cases) {
        const HelpCode code = HelpCode::make(c.kind, c.a, c.b, c.flags);
        EXPECT_EQ(code.bits(), c.bits) << c.key;
        EXPECT_EQ(code.kind(), c.kind) << c.key;
        EXPECT_EQ(code.a(), c.a) << c.key;
        EXPECT_EQ(code.b(), c.b) << c.key;
        EXPECT_EQ(code.flags(), c.flags) << c.key;
        // The key carries the second number for dialogs and lists, but not for commands: 29058
        // with 3 renders as M29058, although the 3 is kept in the bits.
        EXPECT_EQ(renderKey(c.kind, c.a, c.b, c.flags), c.key);
    }
    // The number is written in decimal and then in hexadecimal, filled up to six digits.
    EXPECT_EQ(renderNumber(HelpCode::make(HelpKind::Dialog, 5, 7)), "163847,0x028007");
    // The top bits of these values belong to no kind, so decoding has to answer None and not a
    // neighbouring kind.
    for (const uint32_t misfit : {0x80000000u, 0xE0000000u, 0xF1234567u})
        EXPECT_EQ(HelpCode(misfit).kind(), HelpKind::None);
    // A field value has no packed form of its own; making one gives the default code.
    EXPECT_EQ(HelpCode::make(HelpKind::FieldValue, 1).bits(), HelpCode::kDefault);
}

TEST(HelpCodes, CommandsMapToTheTopicsThatStandForThem) {
    struct Case {
        HelpCode code;
        HelpCode topic;
        HelpFileChoice file;
    };
    const auto command = [](uint32_t n) { return HelpCode::ofCommand(n); };
    const HelpCode fallback(HelpCode::kDefault);
    // The rows cover commands that share another's topic, commands that lead to a dialog, list or
    // help topic, and codes that have none and get the default. Flags do not reach the topic:
    // command 44 with D maps to plain command 44. The file is chosen along with the topic.
    const Case cases[] = {
        {command(3), command(1), HelpFileChoice::Runtime},
        {HelpCode::make(HelpKind::Command, 44, 0, kHelpFlagD), command(44), HelpFileChoice::Runtime},
        {command(1905), command(1913), HelpFileChoice::Runtime},
        {command(3370), command(3342), HelpFileChoice::Runtime},
        {command(109), HelpCode(0xD0F2C800), HelpFileChoice::Runtime},
        {command(3103), HelpCode::make(HelpKind::Dialog, 1900, 0), HelpFileChoice::Runtime},
        {command(2250), HelpCode::make(HelpKind::List, 1, 5), HelpFileChoice::Runtime},
        {command(7002), command(29057), HelpFileChoice::Design},
        {command(7303), HelpCode::make(HelpKind::Help, 23300), HelpFileChoice::Design},
        {command(7203), fallback, HelpFileChoice::Runtime},
        {HelpCode::make(HelpKind::Help, 23400, 0, kHelpFlagC), HelpCode::make(HelpKind::Help, 23400),
         HelpFileChoice::Design},
        {HelpCode::make(HelpKind::Help, 100), fallback, HelpFileChoice::Runtime},
        {HelpCode::make(HelpKind::Dialog, 12, 3), HelpCode::make(HelpKind::Dialog, 12, 3), HelpFileChoice::Runtime},
    };
    for (const Case& c : cases) {
        const HelpTopic topic = mapForPlatformHelp(c.code);
        EXPECT_EQ(topic.code, c.topic) << std::hex << c.code.bits();
        EXPECT_EQ(topic.file, c.file) << std::hex << c.code.bits();
    }
    // A code of no known kind takes its default from the file asked for: the design file's is
    // command 29057.
    EXPECT_EQ(mapForPlatformHelp(HelpCode(0xE0000000), HelpFileChoice::Design).code, command(29057));
}

/// A help data file's keys, the platform help's requests and what the manager shows.
class Recorder : public HelpTextSource, public HelpHost, public HelpDisplay {
public:
    // A missing key gives no value, which differs from an entry whose text is empty.
    std::optional<std::string> find(std::string_view key) override {
        const auto found = texts.find(std::string(key));
        return found == texts.end() ? std::nullopt : std::optional(found->second);
    }
    bool helpFileExists(HelpFileChoice) const override { return true; }
    // Reports success for each request, so the tests see what was asked for and not how a failure
    // is handled.
    bool showHelpContext(uint32_t context, HelpFileChoice file) override {
        topics.emplace_back(context, file);
        return true;
    }
    void showLineText(std::string_view text) override { lines.emplace_back(text); }

    std::map<std::string, std::string> texts;
    std::vector<std::pair<uint32_t, HelpFileChoice>> topics;
    std::vector<std::string> lines;
};

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        manager.reset();
        manager.setDisplay(&recorder);
    }
    // Runs before the members are destroyed, so the manager lets go of its settings while the
    // recorder it was pointed to still exists.
    void TearDown() override { manager.reset(); }

    HelpManager& manager = HelpManager::instance();
    Recorder recorder;
    // Declared after the recorder, so the host is withdrawn before the recorder goes.
    Service<HelpHost>::Scope hostScope{recorder};
};

// No text source is set, so the key stands in for the text. The second call differs only in its
// point and gives the same text, which is not sent to the display again.
TEST_F(Help, KeysShowAsTheyAreWithoutAHelpFile) {
    manager.setContext(HelpKind::Help, 23200, 0, kHelpFlagD | kHelpFlagC, {1, 1});
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"H23200/DC"}));
    manager.setContext(HelpKind::Help, 23200, 0, kHelpFlagD | kHelpFlagC, {2, 2});  // the same text again
    EXPECT_EQ(recorder.lines.size(), 1u);
}

TEST_F(Help, FlaggedKeysFindTheirRichestVariant) {
    manager.setTextSource(&recorder);
    recorder.texts = {{"M10", "plain"}, {"M10/D", "with D"}, {"H5/C", "with C"}};
    struct Case {
        HelpKind kind;
        uint32_t a;
        uint8_t flags;
        std::string text;
    };
    // Flags are given up until an entry fits: M10 with D and C has no M10/DC and takes M10/D,
    // while M10 with C alone falls back to the plain M10. It does not work the other way: H5
    // without flags does not take H5/C.
    const Case cases[] = {
        {HelpKind::Command, 10, kHelpFlagD | kHelpFlagC, "with D"},
        {HelpKind::Command, 10, kHelpFlagC, "plain"},
        {HelpKind::Command, 10, 0, "plain"},
        {HelpKind::Help, 5, kHelpFlagD | kHelpFlagC, "with C"},
        {HelpKind::Help, 5, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.helpTextOf(c.kind, c.a, 0, c.flags, {}), c.text) << int(c.kind) << c.a << int(c.flags);
    manager.setContext(HelpKind::Help, 5, 0, 0, {});
    // Once a source is set, a key without an entry gives an empty text and not the key.
    EXPECT_TRUE(manager.currentText().empty());
}

TEST_F(Help, AClickInHelpModeAsksForTheMappedTopic) {
    manager.startHelpMode(false);
    manager.noteHelpClick();
    // After the noted click the context goes to the help host as a topic and leaves the help line
    // alone. Command 1905 is asked for as 1913, by the same mapping as above.
    manager.setContext(HelpKind::Command, 1905, 0, 0, {});
    ASSERT_EQ(recorder.topics.size(), 1u);
    EXPECT_EQ(recorder.topics[0].first, HelpCode::ofCommand(1913).bits());
    EXPECT_TRUE(recorder.lines.empty());
    manager.endHelpMode();
    EXPECT_FALSE(manager.isHelpMode());

    manager.helpCommand(29060);
    manager.helpCommand(29057);
    // The click's topic still counts, so two more make three. The assertion is fatal because the
    // next lines index the list.
    ASSERT_EQ(recorder.topics.size(), 3u);
    // This is command 29058 with a second number of 2: 29058 << 13 is 0x0E304000, and the kind
    // adds 0xD0000000.
    EXPECT_EQ(recorder.topics[1].first, 0xDE304002u);
    EXPECT_EQ(recorder.topics[2], std::pair(0xDE302000u, HelpFileChoice::Design));
}

// A tip is placed ten pixels left of and above the point, then moved back onto the screen. From
// 630, 470 the limits are 640 - 200 = 440 and 480 - 40 = 440; from 3, 2 it would start at -7, -8
// and is moved to 0, 0.
TEST(HelpTip, StaysOnTheScreen) {
    const ScreenRect screen{0, 0, 640, 480};
    EXPECT_EQ(placeTip({100, 100}, 200, 40, screen), ScreenRect::ofSize(90, 90, 200, 40));
    EXPECT_EQ(placeTip({630, 470}, 200, 40, screen), ScreenRect::ofSize(440, 440, 200, 40));
    EXPECT_EQ(placeTip({3, 2}, 200, 40, screen), ScreenRect::ofSize(0, 0, 200, 40));
}

TEST(HelpTip, WithoutATextLiesOffTheScreenAndTheActivationOfAWindowEndsIt) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    MenuBarStrip bar;
    HelpLine line(bar);
    const platform::desktop::Font font(platform::desktop::FontRequest{.face = "Liberation Sans", .pixelHeight = 12});
    const ScreenRect screen = windowManager().mainClient();
    // Without lines the frame starts at -200, so nothing of it shows, though the tip still runs.
    EXPECT_EQ(tipFrame({}, font, {300, 200}, screen).left, -200);
    EXPECT_EQ(tipFrame({"Opens a library"}, font, {300, 200}, screen).left, 290);
    // The tip ends at the activation and leaves what follows it waiting.
    constexpr uint32_t kLaterCommand = 77;
    // Both messages are posted beforehand because the tip handles messages itself and the call
    // returns only when it has ended. The first ends it and the second has to be still in the
    // queue.
    windowManager().post({.kind = MessageKind::NcActivate, .value = 1});
    windowManager().post({.kind = MessageKind::Command, .value = kLaterCommand});
    line.showHelpTip("", {300, 200});
    const std::optional<Message> waiting = windowManager().peek();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->value, kLaterCommand);
}

/// Hands messages on to the kit's procedures; the command `switchCommand` stands for a switch to another
/// application.
class SwitchingDispatcher : public MessageDispatcher {
public:
    static constexpr uint32_t kSwitchCommand = 78;
    explicit SwitchingDispatcher(MessageDispatcher& next) : m_next(next) {}
    void dispatch(const Message& message) override {
        // The runtime turns inactive while the message is being handled, before the next
        // dispatcher sees it, so the switch happens in the middle of the tip.
        if (message.kind == MessageKind::Command && message.value == kSwitchCommand) setRuntimeActive(false);
        m_next.dispatch(message);
    }

private:
    MessageDispatcher& m_next;
};

TEST(HelpTip, ASwitchToAnotherApplicationEndsIt) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    MenuBarStrip bar;
    HelpLine line(bar);
    // Takes the dispatcher in force before the scope below replaces it; the other way round it
    // would hand messages on to itself.
    SwitchingDispatcher switching(messageDispatcher());
    Service<MessageDispatcher>::Scope scope(switching);
    // Remembers the state when it is created, before the line below changes it, and restores it on
    // leaving the test, also when a fatal assertion returns early.
    struct ActiveAgain {
        ~ActiveAgain() { setRuntimeActive(before); }
        bool before = isRuntimeActive();
    } activeAgain;
    // The runtime has to be active first, or the switch command would change nothing.
    setRuntimeActive(true);
    constexpr uint32_t kLaterCommand = 77;
    windowManager().post({.kind = MessageKind::Command, .value = SwitchingDispatcher::kSwitchCommand});
    windowManager().post({.kind = MessageKind::Command, .value = kLaterCommand});
    line.showHelpTip("Opens a library", {300, 200});
    const std::optional<Message> waiting = windowManager().peek();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->value, kLaterCommand);
}

// The folder part keeps its backslash or colon, so the two parts joined give the name again. A
// separator is added to a plain name, but not after a drive's colon or to an empty text. An
// extension is added only where there is none and the name holds no wildcard.
TEST(PathTexts, SplitAndCompleteNames) {
    EXPECT_EQ(splitPath("C:\\help\\runtime.hlp"), std::pair(std::string("C:\\help\\"), std::string("runtime.hlp")));
    EXPECT_EQ(splitPath("runtime.hlp"), std::pair(std::string(), std::string("runtime.hlp")));
    EXPECT_EQ(splitPath("A:x"), std::pair(std::string("A:"), std::string("x")));
    EXPECT_EQ(ensureTrailingSeparator("help"), "help\\");
    EXPECT_EQ(ensureTrailingSeparator("A:"), "A:");
    EXPECT_EQ(ensureTrailingSeparator(""), "");
    EXPECT_EQ(defaultExtension("runtime", "hlp"), "runtime.hlp");
    EXPECT_EQ(defaultExtension("runtime.txt", "hlp"), "runtime.txt");
    EXPECT_EQ(defaultExtension("run*", "hlp"), "run*");
    EXPECT_EQ(trimTrailingControls("name \t\r\n"), "name");
    EXPECT_TRUE(hasChar("a?b", '?'));
    LineTable table;
    // Fills the table to its limit, after which a further line is refused. Each text has 100
    // characters, and the check below shows that the table keeps kMaxLineLength of them.
    for (size_t i = 0; i < LineTable::kMaxLines; ++i) EXPECT_TRUE(table.add(std::string(100, 'x')));
    EXPECT_FALSE(table.add("one more"));
    EXPECT_EQ(table.line(0).size(), LineTable::kMaxLineLength);
}

// Text after the semicolon is the size in points; where it is missing or no number, 8 is used.
TEST(HelpFonts, AreAFaceAndASize) {
    EXPECT_EQ(HelpFont::fromText("Arial;10").points, 10);
    EXPECT_EQ(HelpFont::fromText("Arial").points, 8);
    EXPECT_EQ(HelpFont::fromText("Arial").face, "Arial");
    EXPECT_EQ(HelpFont::fromText("Arial;x").points, 8);
}

TEST(HelpFonts, TakeThePitchOfTheDisplaysFontOfTheirFace) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    // The face is found whatever the case of its letters. A face the display does not have counts
    // as variable pitch, as the last of these checks shows.
    EXPECT_EQ(HelpFont::fromText("liberation mono;10").pitchAndFamily, kFixedModern);
    EXPECT_EQ(HelpFont::fromText("Liberation Sans;10").pitchAndFamily, kVariableSwiss);
    EXPECT_EQ(HelpFont::fromText("No Face Of That Name").pitchAndFamily, kVariableSwiss);
    HelpManager::instance().setHelpLineFont("Liberation Mono;9");
    EXPECT_EQ(HelpManager::instance().lineFont().pitchAndFamily, kFixedModern);
    HelpManager::instance().reset();
}

TEST(HelpLines, TakeTheBottomStripOfTheFrame) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    MenuBarStrip bar;
    HelpLine line(bar);
    // Measured before the line is shown, as the reference for both the loss and the return of the
    // space.
    const int height = windowManager().mainClient().height();
    HelpManager::instance().showHelpLine();
    EXPECT_GT(line.height(), 10);
    EXPECT_EQ(windowManager().mainClient().height(), height - line.height());
    HelpManager::instance().setText("Opens a library");
    const Image& shown = desk.grab();
    const ScreenRect strip = windowManager().bottomStrip();
    bool textShows = false;
    // Looks for black pixels near the strip's left end, leaving out its outer edges, whose border
    // lines are not text.
    for (int x = strip.left + 4; x < strip.left + 60; ++x)
        for (int y = strip.top + 6; y < strip.bottom - 2; ++y)
            textShows = textShows || (shown.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(textShows);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        shown.savePng(std::string(folder) + "/help-line.png");
    HelpManager::instance().hideHelpLine();
    EXPECT_EQ(windowManager().mainClient().height(), height);
    HelpManager::instance().reset();
}

/// A toolbar host that counts the layouts of the docks, which ask it for their work area.
struct CountingToolbarHost : ToolbarHost {
    // Counts in a const method, which is why the counter is mutable.
    ScreenRect workArea() const override {
        ++layouts;
        return windowManager().mainClient();
    }
    mutable int layouts = 0;
};

TEST(HelpLines, ShownOrHiddenLayTheToolbarDocksOutAgain) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    MenuBarStrip bar;
    HelpLine line(bar);
    // The manager and the host are both installed before the line is first shown, since that
    // change already has to lay out the docks.
    ToolbarManager manager;
    Service<ToolbarManager>::Scope managerInstalled{manager};
    CountingToolbarHost host;
    Service<ToolbarHost>::Scope hostInstalled{host};
    HelpManager& help = HelpManager::instance();
    help.updateHelpLine(true);
    // One layout may ask for the work area several times, so the test compares counts and expects
    // no exact number.
    const int afterShowing = host.layouts;
    EXPECT_GT(afterShowing, 0);
    help.updateHelpLine(true);  // no change, no layout
    EXPECT_EQ(host.layouts, afterShowing);
    help.updateHelpLine(false);
    EXPECT_GT(host.layouts, afterShowing);
    help.reset();
}

/// A platform that takes the size it is given at once, as the main window tells of its resize.
struct SizingScreen : ScreenLink {
    // Links itself to the shared window manager for its own lifetime; the destructor removes the
    // link, so no pointer to it stays behind.
    SizingScreen() { windowManager().setScreenLink(this); }
    ~SizingScreen() override { windowManager().setScreenLink(nullptr); }
    void collectInput(std::optional<uint64_t> /*timeout*/) override {}
    void present(const Image& /*image*/, const RectList& /*changed*/) override {}
    // Passes the size straight back, so the main image has its new size as soon as the drag has
    // been fed.
    void resizeMainWindow(int width, int height) override { windowManager().resizeMain(width, height); }
};

TEST(HelpLines, AreABorderOfTheMainWindowWhoseRightEndSizesIt) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    SizingScreen screen;
    MenuBarStrip bar;
    HelpLine line(bar);
    HelpManager::instance().showHelpLine();
    WindowManager& wm = windowManager();
    // Feeds a whole drag and answers with the part of the window the press hit.
    const auto dragInStrip = [&](ScreenPoint from, ScreenPoint to) {
        wm.feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = from});
        wm.feed({.kind = RawInput::Kind::MouseMove, .point = to});
        wm.feed({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = to});
        // Asks for the press alone, past other messages the drag may have queued; the loop after
        // it empties the queue, so the next drag starts with none left over.
        const std::optional<Message> pressed =
            wm.peek({.first = MessageKind::NcButtonDown, .last = MessageKind::NcButtonDown});
        while (wm.peek()) {
        }
        return pressed ? pressed->hit : HitCode::Client;
    };
    // Taken once, before any resize. The points below are all reckoned from this first strip,
    // although the real one moves with the window.
    const ScreenRect strip = wm.bottomStrip();
    const int width = wm.mainImage().width(), height = wm.mainImage().height();
    // Along the strip the frame's border, which moves nothing.
    EXPECT_EQ(dragInStrip({strip.left + 100, strip.top + 3}, {strip.left + 140, strip.top + 23}), HitCode::Border);
    // This drag also went 40 to the right and 20 down, so it is the place of the press that
    // decides whether the window is sized.
    EXPECT_EQ(wm.mainImage().width(), width);
    // Within a scroll bar's width of its right end the corner: the main window follows the mouse.
    EXPECT_EQ(dragInStrip({strip.right - 5, strip.bottom - 3}, {strip.right + 35, strip.bottom + 17}),
              HitCode::BottomRight);
    // From right - 5 to right + 35 is 40 pixels, and from bottom - 3 to bottom + 17 is 20.
    EXPECT_EQ(wm.mainImage().width(), width + 40);
    EXPECT_EQ(wm.mainImage().height(), height + 20);
    // Once let go, the mouse sizes nothing more.
    wm.feed({.kind = RawInput::Kind::MouseMove, .point = {strip.right + 80, strip.bottom + 60}});
    EXPECT_EQ(wm.mainImage().width(), width + 40);
    HelpManager::instance().hideHelpLine();
    HelpManager::instance().reset();
}

}  // namespace
}  // namespace pardo
