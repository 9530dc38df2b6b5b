#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/FramePainter.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using kit::Desk;
using kit::KitWindow;

constexpr uint16_t kDocument = static_cast<uint16_t>(WindowKind::Document) | kSystemMenu;
constexpr uint16_t kFloatingTool = static_cast<uint16_t>(WindowKind::Tool) | kSystemMenu;
constexpr uint32_t kColourBits = 0x00FFFFFF;
constexpr int kTab = 0x09;

/// Two document windows that overlap and a floating tool window over both, each with two fields.
class ThreeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        a = &openWith("A", {20, 20, 320, 260}, 0xE0E0FF, kDocument);
        b = &openWith("B", {200, 120, 500, 360}, 0xE0FFE0, kDocument, kRightFieldLeft);
        tool = &openWith("T", {420, 40, 600, 200}, 0xFFE0E0, kFloatingTool);
        a->setPassesClicks(true);
        b->setPassesClicks(true);
        desk.run();
        desk.log.clear();
    }

    /// The fields lie at `fieldLeft` in the window, where no other window covers them.
    NativeWindow& openWith(const std::string& name, const ScreenRect& frame, uint32_t colour, uint16_t type,
                           int fieldLeft = kFieldLeft) {
        auto object = std::make_unique<KitWindow>(name, colour, desk.log);
        object->addField(name + "1", 1, {fieldLeft, 10, fieldLeft + 50, 30}, 0x808000);
        object->addField(name + "2", 2, {fieldLeft, 40, fieldLeft + 50, 60}, 0x008080);
        return desk.open(std::move(object), frame, type);
    }
    ScreenPoint inField(const NativeWindow& window, int number) const {
        const ScreenRect client = windowManager().clientRect(window.handle());
        const int left = &window == b ? kRightFieldLeft : kFieldLeft;
        return {client.left + left + 10, client.top + (number == 1 ? 15 : 45)};
    }

    static constexpr int kFieldLeft = 10;
    static constexpr int kRightFieldLeft = 120;
    uint32_t pixel(ScreenPoint p) { return desk.grab().pixel(p.x, p.y) & kColourBits; }

    Desk desk;
    NativeWindow* a = nullptr;
    NativeWindow* b = nullptr;
    NativeWindow* tool = nullptr;
};

TEST_F(ThreeWindows, ClicksBringWindowsToTheFrontBelowTheToolWindow) {
    for (NativeWindow* window : {a, b, a}) {
        desk.click(inField(*window, 1));
        desk.run();
        EXPECT_EQ(frontWindow(), window);
        const std::vector<WindowId>& order = windowManager().zOrder();
        EXPECT_EQ(order.front(), tool->handle());  // the floating window stays above
        EXPECT_EQ(order[1], window->handle());
    }
    // What shows is that order, pixel for pixel: where all three overlap the tool window, where the documents
    // overlap the front one.
    const ScreenPoint overlap{250, 200};
    const ScreenRect toolClient = windowManager().clientRect(tool->handle());
    EXPECT_EQ(pixel(overlap), 0xE0E0FFu);
    EXPECT_EQ(pixel({toolClient.left + 5, toolClient.bottom - 5}), 0xFFE0E0u);
    desk.click(inField(*b, 2));
    desk.run();
    EXPECT_EQ(pixel(overlap), 0xE0FFE0u);
    // Every pixel of the client areas shows what the order T, B, A says: the first window whose frame holds it.
    const Image& screen = desk.grab();
    const std::pair<NativeWindow*, uint32_t> order[] = {{tool, 0xFFE0E0u}, {b, 0xE0FFE0u}, {a, 0xE0E0FFu}};
    int checked = 0;
    int wrong = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const ScreenPoint p{x, y};
            for (const auto& [window, background] : order) {
                if (!window->getRect().contains(p)) continue;
                const ScreenRect client = window->getFrameRect();
                bool inField = false;
                for (const auto& field : static_cast<KitWindow*>(window->windowObject())->children())
                    inField = inField || field->rect().translated(client.topLeft()).contains(p);
                if (client.contains(p) && !inField) {
                    ++checked;
                    wrong += (screen.pixel(x, y) & kColourBits) != background;
                }
                break;
            }
        }
    }
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS")) screen.savePng(std::string(folder) + "/three.png");
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(wrong, 0);
    const FrameLayout layout(NativeWindow::stylesForType(kDocument), b->getRect().width(), b->getRect().height());
    const ScreenPoint caption = b->getRect().topLeft() + ScreenPoint{layout.caption.left + 40, layout.caption.top + 3};
    EXPECT_EQ(pixel(caption), FrameColours::kActiveCaption);
}

TEST_F(ThreeWindows, ActivatingClickReportsTheClassAndIsReplayedAfterTheMethods) {
    desk.click(inField(*b, 2));
    desk.run();
    desk.click(inField(*a, 2));
    desk.run();
    desk.click(inField(*b, 1));
    desk.run();
    std::vector<std::string> activations;
    for (const std::string& line : desk.log.lines())
        if (line.starts_with("app 11/") || line.starts_with("app 12/")) activations.push_back(line);
    // B's first activation enters its first field, A's too; the second of B enters the field its click chose.
    EXPECT_EQ(activations, (std::vector<std::string>{"app 11/1001/1", "app 11/1001/1", "app 12/1002/2"}));
    // Each click on field 2 is reported to the library as a click on that field, and then enters it, as a field
    // that has been reported.
    EXPECT_EQ(desk.log.starting("app 3/2002/2").size(), 2u);
    EXPECT_EQ(desk.log.starting("app 2/3/2").size(), 2u);
    // The presses in inactive windows are reported as activating clicks.
    EXPECT_EQ(desk.log.starting("app 10/9/0").size(), 3u);
    // Each click reaches its field only after the method that the activation started.
    const auto& lines = desk.log.lines();
    auto method = std::find(lines.begin(), lines.end(), "method");
    ASSERT_NE(method, lines.end());
    EXPECT_NE(std::find(method, lines.end(), "B2 3/0"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), method, "B2 3/0"), method);
}

TEST_F(ThreeWindows, TabPastTheLastFieldReportsEventEleven) {
    desk.click(inField(*a, 1));
    desk.run();
    desk.log.clear();
    desk.tap(kTab, '\t');
    desk.run();
    EXPECT_EQ(currentField()->number(), 2);
    desk.tap(kTab, '\t');
    desk.run();
    EXPECT_EQ(desk.log.starting("app 13/11").size(), 1u);
    // Unless the application stops it there, the navigation goes on round to the first field.
    EXPECT_EQ(currentField()->number(), 1);
}

/// A field that opens a context menu on a secondary press: the press makes an event of its own.
class ContextField : public kit::KitField {
public:
    using KitField::KitField;
    std::unique_ptr<Event> trackMouseDown(HitMode mode, ScreenPoint /*point*/, KeyCode /*key*/) override {
        if (mode != HitMode::Context) return nullptr;
        return newTargetEvent(this, kContextAction);
    }
    static constexpr int32_t kContextAction = 91;
};

TEST(SecondaryPress, GoesToTheContextMenuUnlessTheLibraryTakesSecondaryClicks) {
    for (const bool libraryTakesThem : {false, true}) {
        Desk desk;
        desk.host().secondaryMouse = libraryTakesThem;
        auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
        object->insertChild(std::make_unique<ContextField>("F", 1, ScreenRect{10, 10, 100, 40}, 0xC0C0C0, desk.log))
            .setOpen(true);
        NativeWindow& window = desk.open(std::move(object), {20, 20, 300, 200}, kDocument);
        desk.run();
        desk.log.clear();
        desk.click(windowManager().clientRect(window.handle()).topLeft() + ScreenPoint{20, 20}, true);
        desk.run();
        const bool context = !desk.log.starting("F 22/91").empty();
        EXPECT_EQ(context, !libraryTakesThem);
        EXPECT_EQ(!desk.log.starting("F 3/0").empty(), libraryTakesThem);  // then it is a click like any other
    }
}

/// A field that shows a qualified name in two runs that touch, as a list shows a file class and its field, and a
/// word on a line below.
class NameField : public ContextField {
public:
    using ContextField::ContextField;
    void paint(const ScreenRect& area) override {
        NativeDrawing* record = drawing();
        if (!record) return;
        DrawingPass pass(*record, area);
        const FontSpec& font = attributes().font;
        record->drawText(rect().left, rect().top, kQualifier, font, 0, kBlackColour);
        record->drawText(rect().left + record->textWidth(kQualifier, font, 0), rect().top, "name", font, 0,
                         kBlackColour);
        record->drawText(rect().left, rect().top + kLineStep, "total", font, 0, kBlackColour);
    }
    static constexpr std::string_view kQualifier = "Customers.";
    static constexpr int kLineStep = 20;
};

/// Text picking that notes what it was offered, shows a menu when told to.
class NotedPicking final : public TextPicking {
public:
    bool isOn() const override { return on; }
    bool showItemMenuForCapturedText(ScreenObject& object, std::string_view text, int index,
                                     ScreenPoint /*point*/) override {
        picks.push_back({&object, std::string(text), index});
        return shows;
    }
    struct Pick {
        ScreenObject* object;
        std::string text;
        int index;
        bool operator==(const Pick&) const = default;
    };
    std::vector<Pick> picks;
    bool on = true;
    bool shows = true;

private:
    Service<TextPicking>::Scope m_scope{*this};
};

TEST(TextPicking, AContextPressPicksTheNameUnderItAndItsMenuHandlesThePress) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    Desk desk;
    initDefaultFonts(false);
    NotedPicking picking;
    auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
    auto& field = static_cast<NameField&>(
        object->insertChild(std::make_unique<NameField>("F", 1, ScreenRect{10, 10, 200, 50}, 0xC0C0C0, desk.log)));
    field.setOpen(true);
    NativeWindow& window = desk.open(std::move(object), {20, 20, 300, 200}, kDocument);
    desk.run();
    NativeDrawing& measure = *field.drawing();
    const FontSpec& font = field.attributes().font;
    const int qualifierWidth = measure.textWidth(NameField::kQualifier, font, 0);
    struct Case {
        bool on, shows;
        ScreenPoint at;  // in the field
        std::vector<NotedPicking::Pick> picks;
        bool contextMenu;
    };
    const int firstOfName = static_cast<int>(NameField::kQualifier.size()) + 1;
    const Case cases[] = {
        // On the first letter of the second run: the runs join into one text.
        {true, true, {qualifierWidth + 1, 3}, {{&field, "Customers.name", firstOfName}}, false},
        {true, true, {1, NameField::kLineStep + 3}, {{&field, "total", 1}}, false},
        // No menu was shown: the press goes on to the field's own context menu.
        {true, false, {1, 3}, {{&field, "Customers.name", 1}}, true},
        // Beside every text nothing is picked.
        {true, true, {150, 3}, {}, true},
        {false, true, {1, 3}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " on " << c.on << " shows " << c.shows);
        picking.on = c.on;
        picking.shows = c.shows;
        picking.picks.clear();
        desk.log.clear();
        const ScreenPoint inWindow = field.rect().topLeft() + c.at;
        desk.click(windowManager().clientRect(window.handle()).topLeft() + inWindow, true);
        desk.run();
        EXPECT_EQ(picking.picks, c.picks);
        EXPECT_EQ(!desk.log.starting("F 22/91").empty(), c.contextMenu);
    }
    // Painting shows on the screen again once the press is picked.
    EXPECT_EQ(screenTextCapture(), nullptr);
}

TEST(WindowClosing, AWindowClosedByItsOwnHandlerGoesAtTheNextPass) {
    Desk desk;
    auto object = std::make_unique<KitWindow>("C", 0xFFFFFF, desk.log);
    object->setCloseOnClick(true);
    NativeWindow& window = desk.open(std::move(object), {50, 50, 250, 250}, kDocument);
    desk.run();
    const WindowId handle = window.handle();
    desk.click(windowManager().clientRect(handle).topLeft() + ScreenPoint{30, 30});
    for (int pass = 0; pass < 20 && desk.log.starting("C closed itself").empty(); ++pass) runMainLoopPass(false);
    ASSERT_EQ(desk.log.starting("C closed itself").size(), 1u);
    ASSERT_EQ(nativeWindowOf(handle), &window);
    EXPECT_TRUE(window.isClosing());
    NativeWindow* cursor = nullptr;
    EXPECT_FALSE(nextWindow(cursor));  // iterations skip it meanwhile
    runMainLoopPass(false);
    EXPECT_EQ(nativeWindowOf(handle), nullptr);
    EXPECT_FALSE(windowManager().exists(handle));
}

TEST(LongWork, CheckUserBreakReportsTheBreakAndKeepsWhatWasTyped) {
    Desk desk;
    auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
    object->addField("F", 1, {10, 10, 100, 30}, 0xC0C0C0);
    NativeWindow& window = desk.open(std::move(object), {10, 10, 300, 200}, kDocument);
    desk.run();
    const ScreenPoint inside = windowManager().clientRect(window.handle()).topLeft() + ScreenPoint{50, 100};
    desk.press(inside);
    desk.run();
    desk.log.clear();

    const std::string typed = "the quick brown fox jumps over the dog 1";
    ASSERT_EQ(typed.size(), 40u);
    desk.type(typed);
    desk.release(inside);
    MessagePump& pump = messagePump();
    constexpr int kChecks = 1000;
    for (int call = 0; call < kChecks; ++call) EXPECT_FALSE(pump.checkUserBreak(true));
    EXPECT_EQ(pump.heldCharacterCount(), typed.size());
    desk.key(kControlKey);
    desk.tap(kCancelKey);
    EXPECT_TRUE(pump.checkUserBreak(true));
    EXPECT_TRUE(desk.log.lines().empty());  // nothing reached the field during the work
    desk.key(kControlKey, 0, false);
    pump.holdTypeAhead(false);
    desk.run();
    std::vector<std::string> expected;
    for (char c : typed) expected.push_back(std::string("F typed ") + c);
    expected.push_back("F released");
    std::vector<std::string> seen;
    for (const std::string& line : desk.log.lines())
        if (line.starts_with("F typed") || line == "F released") seen.push_back(line);
    EXPECT_EQ(seen, expected);
}

/// Counts the typing-held events that the application layers would run.
class CountingPumpHooks : public PumpHooks {
public:
    void typingHeldChanged(bool held) override { changes.push_back(held); }
    std::vector<bool> changes;
};

TEST(LongWork, DropsTheMainWindowsCloseAndSaysOnceThatTypingIsHeld) {
    Desk desk;
    CountingPumpHooks hooks;
    Service<PumpHooks>::Scope scope(hooks);
    windowManager().feed({.kind = RawInput::Kind::CloseMain});
    MessagePump& pump = messagePump();
    for (int call = 0; call < 5; ++call) EXPECT_FALSE(pump.checkUserBreak(true));
    EXPECT_FALSE(windowManager().hasQueued());  // the close request went without being handled
    pump.holdTypeAhead(true);
    pump.holdTypeAhead(false);
    pump.holdTypeAhead(false);
    EXPECT_EQ(hooks.changes, (std::vector<bool>{true, false}));
}

TEST(LongWork, ControlBreakWithoutReportOnlyMarksTheBreakPending) {
    Desk desk;
    desk.key(kControlKey);
    desk.tap(kCancelKey);
    MessagePump& pump = messagePump();
    for (int call = 0; call < 10; ++call) EXPECT_FALSE(pump.checkUserBreak(false));
    EXPECT_TRUE(pump.isBreakPending());
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(Tracking, FollowsTheButtonAndAQuitAbandonsIt) {
    kit::Desk desk;
    MessagePump& pump = messagePump();
    desk.press({30, 30});
    desk.run();
    windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = {40, 35}});
    ScreenPoint point;
    EXPECT_TRUE(pump.trackMouseButton(point, true));
    EXPECT_EQ(point, (ScreenPoint{40, 35}));
    EXPECT_EQ(pump.mouseButtonState(97), 1);
    desk.release({45, 36});
    EXPECT_FALSE(pump.trackMouseButton(point, true));
    EXPECT_EQ(point, (ScreenPoint{45, 36}));
    EXPECT_TRUE(windowManager().hasQueued());  // the release waits for its window
    desk.run();
    windowManager().postQuit();
    EXPECT_THROW(pump.trackMouseButton(point, true), TrackingAbandoned);
    EXPECT_TRUE(pump.quitRequested());
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(InstanceEvents, SizingAndMovingAreToldWhenTheApplicationAsks) {
    Desk desk;
    desk.host().windowEvents = true;
    desk.host().moveEvents = true;
    auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
    KitWindow& window = *object;
    NativeWindow& native = desk.open(std::move(object), {20, 20, 300, 200}, kDocument | kSizable);
    desk.run();
    desk.log.clear();
    systemCommandMoveFlag() = true;
    native.moveClient({40, 40, 80, 60});  // smaller than a window may be, and moved too
    desk.run();
    EXPECT_EQ(window.rect(), (ScreenRect{0, 0, 61, 43}));
    const WindowId handle = native.handle();
    auto moved = [&] {
        appEventRunner().runAppEvent({AppEventCode::Moved, nativeWindowOf(handle), {}, KeyCode()});
        desk.run();
    };
    EXPECT_FALSE(systemCommandMoveFlag());  // the move that came with a system command was not told
    moved();
    EXPECT_EQ(desk.log.starting("W 66/0").size(), 1u);
    EXPECT_EQ(desk.log.starting("W 65/0").size(), 1u);
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(HelpMode, APressShowsTheHelpOfTheObjectThereAndEndsHelpMode) {
    Desk desk;
    auto object = std::make_unique<KitWindow>("W", 0xFFFFFF, desk.log);
    object->addField("F", 1, {10, 10, 100, 40}, 0xC0C0C0);
    NativeWindow& window = desk.open(std::move(object), {20, 20, 300, 200}, kDocument);
    desk.run();
    desk.log.clear();
    appEventRunner().runAppEvent({AppEventCode::HelpPress, &window, {20, 20}, KeyCode()});
    EXPECT_EQ(desk.log.starting("F shows its help").size(), 1u);
    EXPECT_EQ(desk.log.starting("help mode ends").size(), 1u);
}

/// A window whose default action notes the events that reach it.
class DefaultHearingWindow final : public KitWindow {
public:
    using KitWindow::KitWindow;
    void defaultEventAction(Event& event, EventSlot& slot) override {
        if (auto* ui = dynamic_cast<UiEvent*>(&event)) heard.push_back(ui->code());
        slot.setNull();
    }
    std::vector<int32_t> heard;
};

constexpr int32_t kHolderKind = 1100;

TEST(Routing, AHolderThatIsNoWindowLeavesWhatItsChildLeavesToItsWindowsOwner) {
    Desk desk;
    auto object = std::make_unique<DefaultHearingWindow>("W", 0xFFFFFF, desk.log);
    DefaultHearingWindow& window = *object;
    desk.open(std::move(object), {10, 10, 200, 200}, kDocument);
    ScreenObject holder(kHolderKind, 0, &window, {10, 10, 100, 100});
    ScreenObject child(kHolderKind, 0, &holder, {20, 20, 40, 40});
    UiEvent event(kUiNextField);
    EventSlot slot;
    holder.childEvent(&child, event, slot);
    EXPECT_EQ(window.heard, std::vector<int32_t>{kUiNextField});
    // The owner itself has no one further to hand it to.
    EventSlot again;
    window.ScreenObject::childEvent(&holder, event, again);
    EXPECT_EQ(window.heard.size(), 1u);
}

}  // namespace
}  // namespace pardo
