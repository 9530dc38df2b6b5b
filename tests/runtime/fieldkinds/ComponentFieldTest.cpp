#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/objects/WindowObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// A component that notes its messages and answers as it is told.
class Component final : public ComponentCalls {
public:
    // Notes the message before answering. Opening has a second reply besides the returned number:
    // firstAnswer in the field's state, which tells whether the component drew itself.
    int32_t callComponent(ComponentObjectField& field, ComponentMessage message) override {
        messages.push_back(static_cast<int32_t>(message));
        if (message == ComponentMessage::Opened) field.state().firstAnswer = drawsOnOpening;
        return answer;
    }
    void stateChanged(const ComponentObjectField& /*field*/, bool shownAndEnabled) override {
        states.push_back(shownAndEnabled);
    }
    std::vector<int32_t> messages;
    std::vector<bool> states;
    // Returned for each message. With 1 the component takes a mouse action, with 0 it leaves it
    // alone.
    int32_t answer = 0;
    uint8_t drawsOnOpening = 0;
};

/// The definition of a field of item kind 10 in the rectangle.
FieldDefinition componentDefinition(const ScreenRect& rect) {
    FieldDefinition definition;
    definition.itemKind = ComponentObjectField::kFieldType;
    definition.rect = rect;
    return definition;
}

class ExternalField : public ::testing::Test {
protected:
    // The order matters: the component must exist before the scope that installs it and outlive
    // it, and the field goes first at the end. The field starts closed, so a test that needs it
    // open calls open() itself.
    kit::Desk desk;
    Component component;
    Service<ComponentCalls>::Scope scope{component};
    ComponentObjectField field{componentDefinition({0, 0, 100, 20}), "Picker"};
};

TEST(ComponentFieldMessages, MouseActionsCountFromAHundredOrAThousand) {
    // Up to action 46 the message is the action plus 100, from 47 on plus 1000. Action 50 plus 100
    // would be 150, the number that asks for the cursor.
    const std::pair<int, int32_t> cases[] = {{2, 102}, {3, 103}, {8, 108}, {46, 146}, {47, 1047}, {50, 1050}};
    for (const auto& [action, message] : cases)
        EXPECT_EQ(static_cast<int32_t>(ComponentObjectField::mouseMessage(action)), message) << action;
}

TEST(ComponentFieldNames, ComeFromTheClassItemOrAreEmpty) {
    ComponentObjectField unnamed(componentDefinition({0, 0, 10, 10}), "");
    EXPECT_EQ(unnamed.name(), "");
    // A name that is too long is cut at kLongestName instead of being refused.
    ComponentObjectField longName(componentDefinition({0, 0, 10, 10}), std::string(300, 'x'));
    EXPECT_EQ(longName.name().size(), ComponentObjectField::kLongestName);
    EXPECT_EQ(longName.objectKind(), ComponentObjectField::kObjectKind);
}

TEST_F(ExternalField, OpeningAsksForARedrawUnlessTheComponentDrewItself) {
    field.open();
    EXPECT_EQ(component.messages, std::vector<int32_t>{148});
    EXPECT_TRUE(field.redrawPending());

    component.drawsOnOpening = 1;
    // Takes a fresh field, since the first one already has its redraw pending.
    ComponentObjectField drawn(componentDefinition({0, 0, 10, 10}), "");
    drawn.open();
    EXPECT_FALSE(drawn.redrawPending());
}

TEST_F(ExternalField, EachHappeningSendsItsMessage) {
    field.open();
    // Drops the 148 from opening, so the list below holds just what the calls here send.
    component.messages.clear();
    field.gotFocus();
    field.lostFocus();
    field.textChanged(false);
    field.redisplayValue();
    field.setDisabled(true);
    AppEvent key(AppEventCode::Key, nullptr, {}, KeyCode(65));
    EventSlot slot;
    field.processEvent(key, slot);
    // In the order of the calls: focus gained and lost, then 156 both for the changed text and for
    // the redisplayed value, then disabling and the key.
    EXPECT_EQ(component.messages, (std::vector<int32_t>{152, 153, 156, 156, 158, 101}));
    // The key is left in the field's state, where a component can find it, as the message itself
    // is only a number.
    EXPECT_EQ(field.state().key.bits(), 65u);
}

TEST_F(ExternalField, TabAndShiftTabMoveOnAfterTheComponentHeardThem) {
    field.open();
    struct Case {
        KeyCode key;
        int32_t next;
    };
    const Case cases[] = {
        {makeVirtualKeyCode(KeyNumber::Tab), kUiNextField},
        {makeVirtualKeyCode(KeyNumber::Tab, {.shift = true}), kUiPreviousField},
        {makeVirtualKeyCode(KeyNumber::Down), kUiNothing},
    };
    // The component gets message 101 for each key, Tab included; the move to another field is an
    // extra answer in the slot, not a replacement.
    for (const Case& c : cases) {
        component.messages.clear();
        AppEvent key(AppEventCode::Key, nullptr, {}, c.key);
        EventSlot slot;
        field.processEvent(key, slot);
        EXPECT_EQ(component.messages, std::vector<int32_t>{101});
        const auto* moved = dynamic_cast<const UiEvent*>(slot.get());
        // An empty slot gives a null pointer here and counts as kUiNothing, which is what Down
        // expects.
        EXPECT_EQ(moved ? moved->code() : kUiNothing, c.next) << c.key.bits();
    }
}

TEST_F(ExternalField, AKeyOfTheUserInterfaceIsHandledByTheFieldOnlyWhenNothingAnsweredYet) {
    field.open();
    component.messages.clear();
    UiEvent key(kUiClassFieldEntered, {}, KeyCode(), &field, nullptr);
    key.setSubCode(kUiKey);
    EventSlot answered;
    // Null is an answer of its own and differs from an empty slot, so the first call finds the
    // event already handled and sends nothing.
    answered.setNull();
    field.processEvent(key, answered);
    EventSlot slot;
    field.processEvent(key, slot);
    EXPECT_TRUE(slot.holdsNull());
    // Checked after both calls: a single 117 shows that the call with the answered slot stayed
    // silent.
    EXPECT_EQ(component.messages, std::vector<int32_t>{117});  // a field event, sent once
}

TEST_F(ExternalField, AReleaseThatTheComponentTakesBecomesAClickOnTheField) {
    // The component's answer is still 0, so the release is sent to it but leaves the slot empty.
    EventSlot ignored;
    field.mouseAction(ScreenObject::kReleasedInside, {}, 0, 0, KeyCode(), false, ignored);
    EXPECT_TRUE(ignored.isEmpty());

    component.answer = 1;
    EventSlot reply;
    field.mouseAction(ScreenObject::kPressed, {}, 0, 0, KeyCode(), false, reply);
    EXPECT_TRUE(reply.isEmpty());  // only a release is answered
    // Uses the same slot again, which works because the press before it left it empty.
    field.mouseAction(ScreenObject::kReleasedInside, {}, 0, 0, KeyCode(), false, reply);
    auto* click = dynamic_cast<UiEvent*>(reply.get());
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->code(), kUiNothing);
    EXPECT_EQ(click->target(), &field);
    // The release that was not taken is counted too: 102 for it, 103 for the press and 102 for the
    // second release.
    EXPECT_EQ(component.messages, (std::vector<int32_t>{102, 103, 102}));
}

TEST_F(ExternalField, ADoubleClickThatTheComponentTakesBecomesADoubleClickOnTheField) {
    field.open();
    component.answer = 1;
    // A taken click comes back as an event with the code kUiNothing, while a double click keeps
    // its code; both name the field as their target.
    for (const auto& [code, given] : {std::pair{kUiClick, kUiNothing}, {kUiDoubleClick, kUiDoubleClick}}) {
        UiEvent press(code, ScreenObject::kNoPoint, KeyCode(), &field, nullptr);
        EventSlot reply;
        field.processEvent(press, reply);
        auto* click = dynamic_cast<UiEvent*>(reply.get());
        ASSERT_NE(click, nullptr) << code;
        EXPECT_EQ(click->code(), given);
        EXPECT_EQ(click->target(), &field);
    }
}

TEST_F(ExternalField, TheCursorIsTheComponentsChoiceOutsideADrag) {
    field.state().cursorIndex = static_cast<int32_t>(CursorShape::Cross);
    EXPECT_EQ(field.showCursorAt({5, 5}, false), CursorShape::Cross);
    // An index that gives no cursor of its own falls back to the arrow.
    field.state().cursorIndex = 17;
    EXPECT_EQ(field.showCursorAt({5, 5}, false), CursorShape::Arrow);
    // During a drag the component isn't asked, so its index plays no part and no third 150 is
    // noted.
    EXPECT_EQ(field.showCursorAt({5, 5}, true), CursorShape::FirstOwn);
    EXPECT_EQ(component.messages, (std::vector<int32_t>{150, 150}));  // none during the drag
}

TEST_F(ExternalField, TheMouseMovingOverTheFieldInItsWindowAsksTheComponentForTheCursor) {
    // Stops the test here if there is no display, since the window opened next needs one.
    ASSERT_TRUE(kit::openOffscreenDisplay());
    NativeWindow& native =
        desk.open(std::make_unique<kit::KitWindow>("window", 0xF0F0F0, desk.log), {10, 10, 300, 300}, 0);
    // The window takes over the field, and the reference stays usable as long as the window keeps
    // it.
    auto& shown = static_cast<ComponentObjectField&>(desk.windowObjectOf(native).insertChild(
        std::make_unique<ComponentObjectField>(componentDefinition({20, 20, 120, 40}), "Picker")));
    shown.open();
    desk.run();
    shown.state().cursorIndex = static_cast<int32_t>(CursorShape::Cross);
    // Opening and the first run send messages of their own, which must not mix with those of the
    // move.
    component.messages.clear();
    // The point lies inside the field's rectangle from 20,20 to 120,40; the later one at 200,200
    // is outside it but still within the window.
    appEventRunner().runAppEvent({AppEventCode::MouseMove, &native, {30, 30}, KeyCode()});
    EXPECT_EQ(component.messages, std::vector<int32_t>{150});
    EXPECT_EQ(currentCursorShape(), CursorShape::Cross);

    // Beside the field the window shows the arrow again.
    appEventRunner().runAppEvent({AppEventCode::MouseMove, &native, {200, 200}, KeyCode()});
    EXPECT_EQ(currentCursorShape(), CursorShape::Arrow);
}

TEST_F(ExternalField, ThePlugInHearsWhenTheBoxThatHoldsTheFieldIsHiddenAndShown) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    NativeWindow& native =
        desk.open(std::make_unique<kit::KitWindow>("window", 0xF0F0F0, desk.log), {10, 10, 300, 300}, 0);
    auto& box = static_cast<WindowObject&>(
        desk.windowObjectOf(native).insertChild(std::make_unique<WindowObject>(0, 1101, ScreenRect{10, 10, 200, 200})));
    auto& shown = static_cast<pardo::ComponentField&>(
        box.insertChild(std::make_unique<pardo::ComponentField>(componentDefinition({20, 20, 120, 40}), "Picker")));
    box.open();
    desk.run();
    // A state is noted when the field's own showing changes: hiding the box gives false, showing
    // it true, and hiding the field false. The box's second round adds nothing, because the field
    // stays hidden, and the last call gives true.
    box.setVisible(false);
    box.setVisible(true);
    shown.setVisible(false);
    box.setVisible(false);
    box.setVisible(true);  // the field itself stays hidden
    shown.setVisible(true);
    EXPECT_EQ(component.states, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(shown.objectKind(), ScreenObject::kComponentField);
}

TEST_F(ExternalField, AnExternalsFieldTellsNoPlugInOfItsStateAndTheComponentFieldCallsNoExternal) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    NativeWindow& native =
        desk.open(std::make_unique<kit::KitWindow>("window", 0xF0F0F0, desk.log), {10, 10, 300, 300}, 0);
    WindowObject& window = desk.windowObjectOf(native);
    auto& external = static_cast<ComponentObjectField&>(
        window.insertChild(std::make_unique<ComponentObjectField>(componentDefinition({20, 20, 120, 40}), "Picker")));
    auto& plugged = static_cast<pardo::ComponentField&>(
        window.insertChild(std::make_unique<pardo::ComponentField>(componentDefinition({20, 60, 120, 80}), "Shot")));
    window.open();
    desk.run();
    EXPECT_EQ(external.objectKind(), ComponentObjectField::kObjectKind);
    EXPECT_FALSE(component.messages.empty());
    external.setVisible(false);
    // The change above reached no plug-in, as this kind of field reports nothing through
    // stateChanged.
    EXPECT_TRUE(component.states.empty());
    // Counted after the external field's own change, so whatever that sent is not blamed on the
    // other field.
    const size_t sent = component.messages.size();
    plugged.setVisible(false);
    // Adds no second state, because the hidden field already counts as not shown and enabled. It
    // sends no message either, where a ComponentObjectField would send 158.
    plugged.setDisabled(true);
    EXPECT_EQ(component.states, std::vector<bool>{false});
    EXPECT_EQ(component.messages.size(), sent);
}

}  // namespace
}  // namespace pardo
