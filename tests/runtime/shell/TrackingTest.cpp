#include <gtest/gtest.h>
#include <deque>

#include "PaneFixture.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo {
namespace {

using panes::LabelField;
using panes::NestedWindow;

/// Hands the window manager one scripted input each time it collects input, as the platform would while a
/// tracking loop waits.
class ScriptedInput : public ScreenLink {
public:
    ScriptedInput() : m_previous(nullptr) { windowManager().setScreenLink(this); }
    ~ScriptedInput() override { windowManager().setScreenLink(nullptr); }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    void add(RawInput input) { m_script.push_back(input); }
    void press(ScreenPoint at) {
        add({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = at});
    }
    void move(ScreenPoint at) { add({.kind = RawInput::Kind::MouseMove, .point = at}); }
    void release(ScreenPoint at) {
        add({.kind = RawInput::Kind::ButtonRelease, .button = RawInput::Button::Left, .point = at});
    }
    bool isDone() const { return m_script.empty(); }

    void collectInput(std::optional<uint64_t> /*timeout*/) override {
        if (m_script.empty()) return;
        windowManager().feed(m_script.front());
        m_script.pop_front();
    }
    void present(const Image& /*image*/, const RectList& /*changed*/) override {}

private:
    ScreenLink* m_previous;
    std::deque<RawInput> m_script;
};

/// A field that records each step of a press with the cell under it.
class TrackedField : public LabelField {
public:
    using LabelField::LabelField;
    /// Shows one numbered line per row, from the row at the top of the pane.
    void paintPane(const PaneView& view, const ScreenRect& clip) override {
        constexpr int kLines = 40;
        NativeDrawing* record = drawing();
        if (!record) return;
        DrawingPass pass(*record, clip);
        const ScreenRect pane = view.path.own->rect.translated(view.offset);
        const int rowHeight = getScrollSteps().unitY;
        for (int row = view.position.y; row < kLines && (row - view.position.y) * rowHeight < pane.height(); ++row)
            record->drawText(pane.left + 2, pane.top + (row - view.position.y) * rowHeight - 2,
                             "Row " + std::to_string(row), attributes().font, 0, kBlackColour);
    }
    void mouseAction(int code, ScreenPoint /*point*/, int32_t column, int32_t row, KeyCode /*key*/,
                     bool /*secondButton*/, EventSlot& /*reply*/) override {
        actions.push_back({code, column, row});
    }
    struct Action {
        int code;
        int32_t column, row;
        bool operator==(const Action&) const = default;
    };
    std::vector<Action> actions;
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const Action& a : actions)
            if (out.empty() || out.back() != a.code) out.push_back(a.code);
        return out;
    }
};

/// The height of a row of the tracked field.
constexpr int kRowHeight = 14;

struct TrackingDesk {
    TrackingDesk() {
        field = &nested.inner->add(std::make_unique<TrackedField>(60, ScreenRect{30, 170, 180, 300}, 0xFFFFFF));
        field->open();
        field->setScrollSteps(1, kRowHeight, 1, 1);
        field->setScrollRange(0, 0, 0, 100);
        nested.inner->setScrollRange(0, 0, 0, 400);
        desk.run();
    }
    /// A point of the window's client area in the main window's coordinates, where input arrives.
    ScreenPoint inMain(ScreenPoint client) const { return nested.native->toMainClient(client); }

    bool display = kit::openOffscreenDisplay();
    kit::Desk desk;
    NestedWindow nested{desk};
    TrackedField* field = nullptr;
};

TEST(Tracking, APressInsideAndAReleaseOutsideMovesInsideThenOutsideAndScrollsThePaneOnTheWay) {
    TrackingDesk t;
    ScriptedInput script;
    const ScreenRect lower = t.nested.inner->panes()[1]->rect;
    script.press(t.inMain({60, 200}));
    script.move(t.inMain({60, 230}));
    script.move(t.inMain({60, lower.bottom + 25}));  // below the inner box's lower pane
    script.move(t.inMain({60, lower.bottom + 30}));
    script.release(t.inMain({60, lower.bottom + 30}));
    t.desk.run();
    ASSERT_TRUE(script.isDone());
    ASSERT_FALSE(t.field->actions.empty());
    EXPECT_EQ(t.field->codes(), (std::vector<int>{ScreenObject::kPressed, ScreenObject::kMovedInside,
                                                  ScreenObject::kMovedOutside, ScreenObject::kReleasedOutside}));
    // The press hit row 2 of the field's pane: (200 - 171) / 14, with rows of 14 pixels.
    EXPECT_EQ(t.field->actions.front(), (TrackedField::Action{ScreenObject::kPressed, 29, 2}));
    // The drag below the field scrolled the field's own pane, at least one step per move outside.
    EXPECT_GE(t.field->getScrollPosition().row, 2);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        windowManager().mainImage().savePng(std::string(folder) + "/tracked-press.png");
    EXPECT_EQ(t.nested.pixels(), [&] {
        windowManager().invalidateAll(t.nested.handle());
        t.desk.run();
        return t.nested.pixels();
    }());
}

TEST(Tracking, AKeyboardClickPressesAndReleasesTheCentreCellOfTheCurrentPane) {
    TrackingDesk t;
    EventSlot reply;
    t.field->getScrollPosition().row = 4;
    t.field->trackPress(ScreenObject::kLeftButton, ScreenObject::kNoPoint, KeyCode(), reply);
    const ScreenRect pane = t.field->getScrollPosition().rect;
    const int32_t column = pane.width() / 2, row = 4 + pane.height() / (2 * kRowHeight);
    EXPECT_EQ(t.field->actions, (std::vector<TrackedField::Action>{{ScreenObject::kPressedWithShift, column, row},
                                                                   {ScreenObject::kReleasedInside, column, row}}));
}

TEST(Tracking, APressBesideEveryPaneWaitsForTheReleaseAndReportsNothing) {
    TrackingDesk t;
    ScriptedInput script;
    script.release({0, 0});
    EventSlot reply;
    // The inner box scrolled its lower pane away from the field's top rows; a point beside the field is in no pane.
    t.field->trackPress(ScreenObject::kLeftButton, {5, 5}, KeyCode(), reply);
    EXPECT_TRUE(t.field->actions.empty());
}

TEST(Tracking, ADataDragScrollsThePaneFromJustBeyondItOnceItsFirstTicksHavePassed) {
    TrackingDesk t;
    TrackedField& field = *t.field;
    // The press that starts the drag makes the panes under it current.
    ScreenPoint pressed{60, 200};
    PaneView underPress;
    int32_t column = 0, row = 0;
    ASSERT_TRUE(field.paneAt(pressed, underPress, column, row));
    field.setPanePath(underPress.path);
    const PaneView view = field.mainPaneRect();
    const ScreenRect shown = view.path.own->rect.translated(view.offset).intersected(view.clip);
    const uint64_t started = windowManager().clock().milliseconds();
    const ScreenPoint below{shown.left + 10, shown.bottom + 2};
    struct Case {
        ScreenPoint at;
        uint64_t after;
        int32_t rows;  // the row of the pane afterwards
    };
    const Case cases[] = {
        {below, 0, 0},                                   // too early
        {{shown.left + 10, shown.top + 10}, 200, 0},     // inside the pane
        {{shown.left + 10, shown.bottom + 40}, 200, 0},  // beyond the band
        {below, 200, 1},                                 // 12 pixels are one row of 14
        {{shown.left + 10, shown.top - 3}, 400, 0},      // back up, just above
        {{shown.left + 10, shown.top - ScreenObject::kDragScrollBand - 1}, 400, 0},
    };
    uint64_t elapsed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.y);
        t.desk.clock.advance(c.after - elapsed);
        elapsed = c.after;
        (void)field.autoScrollDrag(c.at, started);
        EXPECT_EQ(field.getScrollPosition().row, c.rows);
    }
}

/// Notes the drag-start checks of presses and the drags that run; a check proves a drag when told to.
class NotedDragging final : public ObjectDragging {
public:
    bool checkDragStart(ScreenObject& object, bool leftButton, ScreenPoint point) override {
        checks.push_back({&object, leftButton, point});
        return drags;
    }
    void startDrag(ScreenObject& object) override { dragged.push_back(&object); }

    struct Check {
        ScreenObject* object;
        bool leftButton;
        ScreenPoint point;
        bool operator==(const Check&) const = default;
    };
    std::vector<Check> checks;
    std::vector<ScreenObject*> dragged;
    bool drags = false;

private:
    Service<ObjectDragging>::Scope m_scope{*this};
};

TEST(Tracking, AFirstButtonPressThatProvesADragMakesNoMouseActions) {
    TrackingDesk t;
    NotedDragging dragging;
    const ScreenPoint point{60, 200};
    struct Case {
        int button;
        bool drags;
        size_t checks;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {.button = ScreenObject::kLeftButton, .drags = true, .checks = 1, .codes = {}},
        {.button = ScreenObject::kLeftButton, .drags = false, .checks = 1, .codes = {ScreenObject::kPressed}},
        {.button = ScreenObject::kRightButton, .drags = true, .checks = 0, .codes = {ScreenObject::kPressed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button * 10 + c.drags);
        dragging.checks.clear();
        dragging.drags = c.drags;
        t.field->actions.clear();
        EventSlot reply;
        t.field->trackPress(c.button, point, KeyCode(), reply);
        ASSERT_EQ(dragging.checks.size(), c.checks);
        if (c.checks > 0) {
            EXPECT_EQ(dragging.checks[0], (NotedDragging::Check{t.field, true, point}));
        }
        std::vector<int> codes = t.field->codes();
        if (!codes.empty()) codes.resize(1);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(Tracking, TheDragStartEventRunsTheDragOfItsLiveObjectOnly) {
    TrackingDesk t;
    NotedDragging dragging;
    auto start = [&](ScreenObject* target) {
        auto event = std::make_unique<UiEvent>(kUiDragStart, ScreenPoint{60, 200}, KeyCode(), nullptr, t.nested.native);
        event->setTarget(target, true);
        event->setDirect(true);
        methodQueue().postBack(std::move(event));
        t.desk.run();
    };
    start(t.field);
    EXPECT_EQ(dragging.dragged, (std::vector<ScreenObject*>{t.field}));

    // An object made again at the place of one that has gone is not the event's object.
    auto gone = std::make_unique<TrackedField>(61, ScreenRect{30, 10, 80, 30}, 0xFFFFFF);
    auto event = std::make_unique<UiEvent>(kUiDragStart);
    event->setTarget(gone.get(), true);
    event->setDirect(true);
    gone.reset();
    methodQueue().postBack(std::move(event));
    t.desk.run();
    EXPECT_EQ(dragging.dragged.size(), 1u);
}

/// Scroll bars along an object's right edge that note the presses they take.
class NotedScrollBars final : public PaneScrollBars {
public:
    explicit NotedScrollBars(const ScreenObject& object) : m_object(object) {}
    void paneScrolled(const PanePath& /*path*/) override {}
    void layout() override {}
    void paint(const PaneView& /*view*/, const ScreenRect& /*clip*/) override {}
    bool press(ScreenPoint point, KeyCode /*key*/) override {
        const ScreenRect shown = m_object.visibleRect();
        if (!ScreenRect{shown.right - kWidth, shown.top, shown.right, shown.bottom}.contains(point)) return false;
        presses.push_back(point);
        return true;
    }
    static constexpr int kWidth = 12;
    std::vector<ScreenPoint> presses;

private:
    const ScreenObject& m_object;
};

/// A tracked field whose scroll bar takes the right edge of its content.
class BarredField final : public TrackedField {
public:
    using TrackedField::TrackedField;
    ScreenRect contentRectOf(const ScreenRect& rect) const override {
        ScreenRect content = TrackedField::contentRectOf(rect);
        content.right -= NotedScrollBars::kWidth;
        return content;
    }
};

TEST(Tracking, ADisabledObjectWithScrollBarsScrollsButTakesNoOtherPress) {
    TrackingDesk t;
    auto& field = static_cast<BarredField&>(
        t.nested.window->insertChild(std::make_unique<BarredField>(70, ScreenRect{440, 20, 490, 200}, 0xFFFFFF)));
    field.open();
    auto owned = std::make_unique<NotedScrollBars>(field);
    NotedScrollBars& bars = *owned;
    field.setScrollBars(std::move(owned));
    field.setDisabled(true);
    t.desk.run();
    const ScreenRect shown = field.visibleRect();
    const ScreenPoint onBar{shown.right - 4, shown.top + 20};
    const ScreenPoint inPane{shown.left + 10, shown.top + 20};
    t.desk.click(t.inMain(onBar));
    t.desk.run();
    EXPECT_EQ(bars.presses, (std::vector<ScreenPoint>{onBar}));
    // The rest of it stays out of reach while it is disabled.
    t.desk.click(t.inMain(inPane));
    t.desk.run();
    EXPECT_TRUE(field.actions.empty());
    EXPECT_EQ(bars.presses.size(), 1u);
    // Without scroll bars a disabled object is passed over by presses.
    t.nested.fields[1]->setDisabled(true);
    const ScreenRect f2 = t.nested.fields[1]->visibleRect();
    EXPECT_NE(t.nested.window->objectAt({f2.left + 5, f2.top + 5}, HitMode::Press), t.nested.fields[1]);
}

TEST(Tracking, AWindowsOwnScrollBarsTakeThePressesOnThem) {
    TrackingDesk t;
    WindowObject& window = *t.nested.window;
    auto owned = std::make_unique<NotedScrollBars>(window);
    NotedScrollBars& bars = *owned;
    window.setScrollBars(std::move(owned));
    const ScreenRect shown = window.visibleRect();
    const ScreenPoint onBar{shown.right - 4, shown.top + 30};
    t.desk.click(t.inMain(onBar));
    t.desk.run();
    EXPECT_EQ(bars.presses, (std::vector<ScreenPoint>{onBar}));
    // A press on a field goes to the field, and a secondary press on the bar to the window's context handling.
    t.desk.click(t.inMain({60, 200}));
    t.desk.click(t.inMain(onBar), true);
    t.desk.run();
    EXPECT_EQ(bars.presses.size(), 1u);
    EXPECT_FALSE(t.field->actions.empty());
}

TEST(Tracking, TabWalksTheFieldsOfNestedBoxesInOrder) {
    TrackingDesk t;
    const ScreenRect first = t.nested.fields[0]->rect();
    t.desk.click(t.inMain({first.left + 4, first.top + 4}));
    t.desk.run();
    ASSERT_EQ(currentField(), t.nested.fields[0]);
    std::vector<int32_t> visited;
    for (int i = 0; i < 4; ++i) {
        t.desk.tap(static_cast<int>(VirtualKey::Tab), '\t');
        t.desk.run();
        visited.push_back(currentField() ? currentField()->number() : -1);
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{2, 3, 4, 5}));
}

TEST(Tracking, HitTestsFindTheObjectThatShowsUnderThePointThroughThePanes) {
    TrackingDesk t;
    const ScreenRect f1 = t.nested.fields[0]->rect();
    EXPECT_EQ(t.nested.window->objectAt({f1.left + 5, f1.top + 5}, HitMode::Press), t.nested.fields[0]);
    // The right box shows in the outer box's right pane.
    auto* right = t.nested.right->children().front().get();
    const ScreenRect r1 = right->rect();
    EXPECT_EQ(t.nested.window->objectAt({r1.left + 5, r1.top + 5}, HitMode::Press), right);

    // A field in a scrolled pane is found where it shows, not where its rectangle says.
    t.field->setVisible(false);
    t.nested.inner->scrollPaneTo(*t.nested.inner->panes()[1], 0, 30);
    const ScreenRect f7 = t.nested.fields[7]->rect();
    EXPECT_EQ(t.nested.window->objectAt({f7.left + 5, f7.top + 5 - 30}, HitMode::Press), t.nested.fields[7]);

    // Disabled, a field takes neither presses nor events; hidden by its own flag, it takes no event.
    LabelField& f2 = *t.nested.fields[1];
    const ScreenPoint inF2{f2.rect().left + 5, f2.rect().top + 5};
    f2.setDisabled(true);
    EXPECT_NE(t.nested.window->objectAt(inF2, HitMode::Press), &f2);
    EXPECT_EQ(t.nested.window->objectAt(inF2, HitMode::Area), &f2);
    EXPECT_FALSE(f2.wantsEvent(kUiClick));
    f2.setDisabled(false);
    EXPECT_TRUE(f2.wantsEvent(kUiClick));
    f2.setVisible(false);
    EXPECT_FALSE(f2.wantsEvent(kUiClick));
}

}  // namespace
}  // namespace pardo
