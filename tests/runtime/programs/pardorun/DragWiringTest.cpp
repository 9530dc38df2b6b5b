#include <gtest/gtest.h>

#include "ProgramServices.h"

#include "platform/desktop/Display.h"
#include "runtime/desktop/windows/DesktopHost.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/widgets/dragging/DragDrop.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// A field that follows its presses as screen objects do and may be moved by dragging it.
class MovableField final : public ScreenObject, public DragParticipant {
public:
    explicit MovableField(const ScreenRect& rect) : ScreenObject(kTextField, 0, nullptr, rect) { setNumber(1); }
    bool canEnter() const override { return true; }
    DragKind dragMode() const override { return DragKind::MoveField; }
    RectList dragRegion(DragKind /*mode*/) const override { return RectList(rect()); }
    void mouseAction(int /*code*/, ScreenPoint /*point*/, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                     bool /*secondButton*/, EventSlot& /*reply*/) override {
        ++actions;
    }
    int actions = 0;
};

/// A press held still on a field that may be dragged starts its drag through pardorun's wiring: the drag start
/// check of the press, the library's drag start event, then the drag itself, which moves the field.
TEST(DragWiring, APressHeldOnAMovableFieldDragsItToWhereTheButtonIsLetGo) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk(640, 480, kit::Desk::Road::Desktop);
    DesktopHost host;  // ticks come from the desk's clock
    const Service<Host>::Scope hostScope(host);
    FieldDragging dragging;
    const Service<ObjectDragging>::Scope draggingScope(dragging);
    NativeWindow& native =
        desk.open(std::make_unique<kit::KitWindow>("window", 0xF0F0F0, desk.log), {10, 10, 300, 300}, 0);
    auto& field = static_cast<MovableField&>(
        desk.windowObjectOf(native).insertChild(std::make_unique<MovableField>(ScreenRect{20, 20, 120, 40})));
    field.open();
    desk.run();

    // Held still for the double-click time, longer than the half that starts a drag, then moved by (50, 100) and
    // let go.
    const ScreenPoint press = native.toMainClient({30, 30});
    const ScreenPoint to = native.toMainClient({80, 130});
    desk.press(press);
    desk.hold(platform::desktop::Display::doubleClickMilliseconds());
    desk.move(to);
    desk.release(to);
    desk.run();

    EXPECT_EQ(field.actions, 0);  // the press became the drag, not a click
    EXPECT_EQ(field.rect(), (ScreenRect{70, 120, 170, 140}));
}

}  // namespace
}  // namespace pardo
