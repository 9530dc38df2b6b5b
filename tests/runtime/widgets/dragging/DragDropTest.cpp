/*
 * Drives real field drags across two offscreen kit windows, and checks on their own the rules for
 * what accepts a drop, when a press becomes a drag and how a dragged rectangle changes.
 * FieldDragDesk builds the windows, and its drag() feeds a press, scripts the mouse and runs the
 * drag to its end. Results are then read from child lists, rectangles, pixels and the shared kit
 * log, to which the fields, windows and copies all write. Tests that drag more than once advance
 * the clock in between, so that the next press does not count as a double-click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ScriptedInput.h"
#include "platform/desktop/Display.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/widgets/dragging/DragDrop.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using widgets::ScriptedInput;

/// A text field of the kit that can be dragged and dropped on.
class DragField : public kit::KitField, public DragParticipant {
public:
    DragField(std::string name, const ScreenRect& rect, kit::Log& log, DragKind mode, uint32_t accepts)
        : KitField(std::move(name), 0, rect, 0xD0FFD0, log), m_mode(mode), m_accepts(accepts) {}
    DragKind dragMode() const override { return m_mode; }
    uint32_t acceptWord() const override { return m_accepts; }
    RectList dragRegion(DragKind /*mode*/) const override { return RectList(rect()); }
    // The factory below makes each copy with no drag mode and a zero accept word, so this is where
    // a copy can take over the settings of its source.
    void takeDragSettings(const DragParticipant& from) override {
        m_mode = from.dragMode();
        m_accepts = from.acceptWord();
    }

private:
    DragKind m_mode;
    uint32_t m_accepts;
};

/// A window instance of the kit that accepts drops of some kinds and lets its fields go to other windows.
class DropWindow : public kit::KitWindow, public DragParticipant {
public:
    DropWindow(std::string name, kit::Log& log, uint32_t accepts)
        : KitWindow(std::move(name), 0xF0F0F0, log), m_accepts(accepts) {}
    uint32_t acceptWord() const override { return m_accepts; }
    bool dropsIntoOtherWindows() const override { return true; }
    RectList dragRegion(DragKind /*mode*/) const override { return {}; }
    std::vector<ScreenObject*> selectedObjects() const override { return selected; }

    std::vector<ScreenObject*> selected;

private:
    uint32_t m_accepts;
};

/// Makes copies of dragged fields, or none when told to fail.
class CopyingFactory : public FieldFactory {
public:
    explicit CopyingFactory(kit::Log& log) : m_log(log) {}
    bool makesFields() const override { return true; }
    ScreenObject* copyField(const ScreenObject& source, WindowObject& window, const ScreenRect& rect) override {
        if (fails) return nullptr;
        auto copy = std::make_unique<DragField>("copy", rect, m_log, DragKind::None, 0);
        // The offset makes a copy findable beside its source: field 1 gives copy 101. A second
        // copy of the same source gets the same number, so count children to tell them apart.
        copy->setNumber(source.number() + 100);
        ScreenObject& made = window.insertChild(std::move(copy));
        made.open();
        return &made;
    }
    // Read at each copy, so a test can switch it between two drags on the same desk.
    bool fails = false;

private:
    kit::Log& m_log;
};

// Two windows side by side: the left one accepts no drops and holds the draggable field, the right
// one accepts text fields and holds a target with accept word 1.
struct FieldDragDesk {
    FieldDragDesk() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        auto first = std::make_unique<DropWindow>("first", desk.log, 0);
        auto second = std::make_unique<DropWindow>("second", desk.log, 1);  // takes text fields
        DropWindow* a = first.get();
        DropWindow* b = second.get();
        left = &desk.open(std::move(first), {10, 10, 300, 300}, 0);
        right = &desk.open(std::move(second), {320, 10, 620, 300}, 0);
        field = &static_cast<DragField&>(a->insertChild(
            std::make_unique<DragField>("field", ScreenRect{20, 20, 120, 40}, desk.log, DragKind::CopyField, 0)));
        target = &static_cast<DragField&>(b->insertChild(
            std::make_unique<DragField>("target", ScreenRect{20, 100, 200, 120}, desk.log, DragKind::None, 1)));
        field->setNumber(1);
        target->setNumber(2);
        field->open();
        target->open();
        // Opening the windows and fields logs events too; they are run and dropped here so that a
        // test sees just what its own drags cause.
        desk.run();
        desk.log.clear();
    }
    /// Drags the field from a point of it through points of the main window and lets it go at the last.
    void drag(DragKind mode, ScreenPoint from, std::initializer_list<ScreenPoint> via) {
        windowManager().feed({.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = from});
        windowManager().peek();
        // With no points in `via`, the release falls where the press was.
        ScreenPoint last = from;
        // The moves and the release are scripted before the drag runs, since nothing else can
        // supply them once runFieldDrag has control.
        for (ScreenPoint point : via) script.move(last = point);
        script.release(last);
        runFieldDrag(*field, mode);
        desk.run();
    }
    WindowObject& windowOf(NativeWindow* native) { return *static_cast<WindowObject*>(native->windowObject()); }
    ScreenPoint inMain(NativeWindow* native, ScreenPoint client) { return native->toMainClient(client); }

    kit::Desk desk;
    ScriptedInput script;
    // Declaration order matters: the factory keeps a reference to the desk's log, and the scope
    // refers to the factory. Members are destroyed in reverse, so the scope ends first and the
    // desk last.
    CopyingFactory factory{desk.log};
    Service<FieldFactory>::Scope factoryScope{factory};
    NativeWindow* left = nullptr;
    NativeWindow* right = nullptr;
    DragField* field = nullptr;
    DragField* target = nullptr;
};

TEST(DragDrop, AcceptWordsHaveABitPerSourceKind) {
    kit::Log log;
    const kit::KitField text("text", 1, {}, 0, log);
    // A bare object that differs just in its kind, which is what the accept word is checked
    // against.
    struct Kind : ScreenObject {
        explicit Kind(int32_t kind) : ScreenObject(kind, 0, nullptr, {}) {}
    };
    const Kind button(ScreenObject::kButtonField), grid(ScreenObject::kGridField), other(1100);
    EXPECT_TRUE(acceptsDropFrom(DragParticipant::kAcceptsAll, button));
    EXPECT_TRUE(acceptsDropFrom(DragParticipant::kAcceptsAll, other));
    EXPECT_FALSE(acceptsDropFrom(0, text));
    EXPECT_TRUE(acceptsDropFrom(1, text));
    EXPECT_FALSE(acceptsDropFrom(1, button));
    EXPECT_TRUE(acceptsDropFrom(128, grid));
    // A kind without a bit of its own is taken through kAcceptsAll alone: the other fifteen bits
    // together still refuse it.
    EXPECT_FALSE(acceptsDropFrom(0xFFFF & ~DragParticipant::kAcceptsAll, other));
}

TEST(DragDrop, APressHeldStillPastHalfTheDoubleClickTimeStartsADrag) {
    FieldDragDesk t;
    const ScreenPoint press{30, 30};
    const uint32_t half = ticksOfMilliseconds(platform::desktop::Display::doubleClickMilliseconds()) / 2;
    windowManager().feed(
        {.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = t.inMain(t.left, press)});
    windowManager().peek();
    // At 60 ticks a second the division gives 16, and one more makes 17 ms, just over the 16.67 ms
    // of a tick. Each look therefore passes at least one tick, and the wait ends close to its
    // deadline.
    t.script.passTime(t.desk.clock, 1000 / kTicksPerSecond + 1);  // a little over a tick at each look
    const uint32_t start = tickCount60ths();
    ASSERT_TRUE(detectDragStart(*t.field, true, press));
    EXPECT_GT(ticksSince(start), half);  // not at the deadline itself
    // The two spare ticks allow for the clock advancing in steps that do not meet the deadline
    // exactly.
    EXPECT_LE(ticksSince(start), half + 2);
    t.desk.run();
    ASSERT_FALSE(t.desk.log.starting("field").empty());
    EXPECT_EQ(t.desk.log.starting("field").front(), "field 62/63");

    // A move of 3 pixels keeps waiting, one of 4 lets the press be a click; so does a release.
    struct Case {
        int dx;
        bool drags;
    };
    for (const auto& [dx, drags] : {Case{3, true}, Case{4, false}}) {
        // Ends the press left over from the previous round, so that each case starts from a fresh
        // one.
        windowManager().feed({.kind = RawInput::Kind::ButtonRelease,
                              .button = RawInput::Button::Left,
                              .point = t.inMain(t.left, press)});
        t.desk.run();
        t.desk.clock.advance(1000);
        windowManager().feed(
            {.kind = RawInput::Kind::ButtonPress, .button = RawInput::Button::Left, .point = t.inMain(t.left, press)});
        windowManager().peek();
        t.script.move(t.inMain(t.left, {press.x + dx, press.y}));
        EXPECT_EQ(detectDragStart(*t.field, true, press), drags) << dx;
    }
    t.script.release(t.inMain(t.left, press));
    EXPECT_FALSE(detectDragStart(*t.field, true, press));
}

TEST(DragDrop, ACopiedFieldLandsInTheAcceptingWindowAndAMovedOneLeavesItsOwn) {
    FieldDragDesk t;
    const ScreenPoint from = t.inMain(t.left, {30, 30});
    const ScreenPoint to = t.inMain(t.right, {60, 200});
    t.drag(DragKind::CopyField, from, {t.inMain(t.right, {40, 150}), to});
    WindowObject& right = t.windowOf(t.right);
    ScreenObject* copy = right.findChild(101);
    ASSERT_NE(copy, nullptr);
    // The press lay 10 pixels right of and below the field's corner, so a release at 60,200 puts
    // the copy's corner at 50,190; its size stays 100 by 20.
    EXPECT_EQ(copy->rect(), (ScreenRect{50, 190, 150, 210}));  // moved by the drag, in the target's coordinates
    EXPECT_NE(t.windowOf(t.left).findChild(1), nullptr);
    EXPECT_EQ(t.desk.log.starting("copy"), (std::vector<std::string>{"copy 64/98"}));

    // Moved into the other window, the field goes from its own, but only once the copy was made.
    t.factory.fails = true;
    t.desk.clock.advance(1000);
    t.drag(DragKind::MoveField, from, {to});
    // A failed copy must leave the source in place, or the field would be lost from both windows.
    EXPECT_NE(t.windowOf(t.left).findChild(1), nullptr);
    t.factory.fails = false;
    t.desk.clock.advance(1000);
    t.drag(DragKind::MoveField, from, {to});
    EXPECT_EQ(t.windowOf(t.left).findChild(1), nullptr);
    // The target, the copy from the first drag and the one from the successful move; the failed
    // move added nothing.
    EXPECT_EQ(right.children().size(), 3U);
    // Where it stood, its window shows its background again.
    const ScreenPoint wasThere = t.inMain(t.left, {30, 30});
    // A point of the same window well below the field, which never covered it, serves as the
    // reference for the background colour.
    const ScreenPoint background = t.inMain(t.left, {30, 200});
    EXPECT_EQ(t.desk.grab().pixel(wasThere.x, wasThere.y), t.desk.grab().pixel(background.x, background.y));
}

TEST(DragDrop, ADataDragOntoATextFieldPostsTheDropAtTheReleasePointAndAReleaseAtTheStartDropsNothing) {
    FieldDragDesk t;
    const ScreenPoint from = t.inMain(t.left, {30, 30});
    t.drag(DragKind::Data, from, {from});
    EXPECT_TRUE(t.desk.log.starting("target 64").empty());

    t.desk.clock.advance(1000);
    const ScreenPoint onTarget = t.inMain(t.right, {50, 110});
    t.drag(DragKind::Data, from, {t.inMain(t.right, {45, 105}), onTarget});
    EXPECT_EQ(t.desk.log.starting("target 64"), (std::vector<std::string>{"target 64/1"}));
    // The field stays where it was.
    EXPECT_EQ(t.field->rect(), (ScreenRect{20, 20, 120, 40}));
    // Mode 3 within its own window moves it by the drag.
    t.desk.clock.advance(1000);
    t.drag(DragKind::MoveField, from, {t.inMain(t.left, {80, 130})});
    // The mouse went 50 across and 100 down, so 20,20 becomes 70,120. The window's zero accept
    // word does not prevent a move inside it.
    EXPECT_EQ(t.field->rect(), (ScreenRect{70, 120, 170, 140}));
}

TEST(DragDrop, ADraggedCornerStretchesTheRectangleAndTheInsideMovesIt) {
    using Corner = DragState::Corner;
    const ScreenRect rect{20, 20, 120, 40};
    struct Case {
        Corner corner;
        ScreenPoint offset;
        ScreenRect dragged;
    };
    // Only the edges that meet at the named corner move: TopRight by 10,-5 takes right from 120 to
    // 130 and top from 20 to 15. In the last case right becomes 120 - 110 = 10, left of the 20
    // opposite, so the two change places.
    const Case cases[] = {
        {Corner::Move, {5, 7}, {25, 27, 125, 47}},
        {Corner::TopRight, {10, -5}, {20, 15, 130, 40}},
        {Corner::BottomLeft, {-10, 5}, {10, 20, 120, 45}},
        {Corner::BottomRight, {30, 20}, {20, 20, 150, 60}},
        // Past the opposite edge the rectangle turns over.
        {Corner::BottomRight, {-110, 0}, {10, 20, 20, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draggedRect(rect, c.corner, c.offset), c.dragged) << static_cast<int>(c.corner);
}

TEST(DragDrop, AResizingOutlineDragStretchesTheSelectionFromThePressedCorner) {
    FieldDragDesk t;
    // This drag kind works on the window's selection, so the field has to be listed there first.
    static_cast<DropWindow&>(t.windowOf(t.left)).selected = {t.field};
    // The press is 2 pixels inside the bottom right corner at 120,40; moving by 30,20 takes that
    // corner to 150,60 while the top left stays.
    t.drag(DragKind::OutlineResize, t.inMain(t.left, {118, 38}), {t.inMain(t.left, {148, 58})});
    EXPECT_EQ(t.field->rect(), (ScreenRect{20, 20, 150, 60}));
    // Pressed inside, the same drag moves the selection.
    t.desk.clock.advance(1000);
    // The rectangle is now 20,20 to 150,60, and a press 10 pixels in from its top left counts as
    // inside: all four edges shift by 10.
    t.drag(DragKind::OutlineResize, t.inMain(t.left, {30, 30}), {t.inMain(t.left, {40, 40})});
    EXPECT_EQ(t.field->rect(), (ScreenRect{30, 30, 160, 70}));
}

}  // namespace
}  // namespace pardo
