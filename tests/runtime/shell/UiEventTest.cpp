/*
 * Sends events through pending slots, queues and screen objects, and checks the codes, targets,
 * event numbers and order that come out. A slot or queue owns the events given to it, so the tests
 * look at them afterwards through plain pointers and casts. Describing an event can also change
 * state, such as the flags on a radio button, so the order of the calls matters. The method queue
 * and the current field are reached through global functions; tests that inspect events left in
 * that queue clear it before they go on.
 */
#include <gtest/gtest.h>

#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/events/WaitEvent.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

constexpr int32_t kCommand = 212;
constexpr int32_t kArgument = 77;

TEST(PendingSlot, ACommandWrappedAndUnwrappedComesBackTheSame) {
    EventSlot slot;
    slot.release(std::make_unique<MenuCommandEvent>(kCommand, kArgument));
    // Wrapping turns the command into a UiEvent with the sub-code kUiCommand. Its event number is
    // 11000 plus the command, here 11212.
    convertPendingEvent(kUiClassNavigation, slot);
    auto* wrapped = dynamic_cast<UiEvent*>(slot.get());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->subCode(), kUiCommand);
    EventDescription parameters;
    ASSERT_TRUE(wrapped->describe(parameters));
    EXPECT_EQ(parameters.eventNumber, 11000 + kCommand);
    unwrapPendingEvent(slot);
    auto* command = dynamic_cast<MenuCommandEvent*>(slot.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->command(), kCommand);
    // The argument is no part of the number 11212, so this shows that the wrapper kept it as well
    // and not just the command.
    EXPECT_EQ(command->argument(), kArgument);
}

TEST(PendingSlot, WrappingKeepsOrLeavesTheCodeAsTheClassSays) {
    const struct {
        int32_t code;
        int32_t wrapping;
        int32_t code2;
        // An expected sub-code of 0 goes with an event that keeps its own code; a wrapped one gets
        // the class as its code and its old code as the sub-code.
        int32_t sub;
    } cases[] = {
        {kUiGoToField, kUiClassObject, kUiClassObject, kUiGoToField},  // above 22: wrapped
        {kUiEntered, kUiClassObject, kUiEntered, 0},                   // class 16 leaves codes up to 22
        {kUiTargetAction, kUiClassObject, kUiTargetAction, 0},
        {kUiNextFieldOut, kUiClassNavigation, kUiClassNavigation, kUiNextFieldOut},
        {kUiClassNavigation, kUiClassNavigation, kUiClassNavigation, 0},  // already the class
    };
    for (const auto& c : cases) {
        EventSlot slot;
        slot.release(std::make_unique<UiEvent>(c.code));
        convertPendingEvent(c.wrapping, slot);
        // The unchecked cast relies on the slot holding a UiEvent whether or not the conversion
        // wrapped anything.
        auto* event = static_cast<UiEvent*>(slot.get());
        EXPECT_EQ(event->code(), c.code2) << c.code << " in " << c.wrapping;
        EXPECT_EQ(event->subCode(), c.sub) << c.code << " in " << c.wrapping;
    }
}

TEST(PendingSlot, TheNullEventIsNeverFreedAndOtherEventsAreChained) {
    EventSlot slot;
    // The null event is a shared object that must not be deleted, although it is passed in a
    // unique_ptr here. The slot has to recognise it and give it up without freeing it when the
    // next release replaces it.
    slot.release(std::unique_ptr<Event>(&nullEvent()));
    EXPECT_TRUE(slot.holdsNull());
    slot.release(std::make_unique<WaitEvent>(WaitEvent::Condition::MethodQueueIdle));
    convertPendingEvent(kUiClassNavigation, slot);
    // A wait is neither a UiEvent nor a command, so it cannot be expressed as a code. The wrapper
    // carries the whole event in its chain and marks this with kUiWrapped.
    auto* wrapper = dynamic_cast<UiEvent*>(slot.get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->subCode(), kUiWrapped);
    ASSERT_NE(wrapper->chained(), nullptr);
    EXPECT_EQ(wrapper->chained()->kind(), EventKind::Wait);
}

TEST(EventNumbers, AMethodsNumberTurnsBackIntoTheSameParameters) {
    kit::Desk desk;
    const int32_t numbers[] = {4, 5, 6, 7, 10, 11, 12, 15, 26, 27, 32, 11005};
    for (int32_t number : numbers) {
        UiEvent event(kUiClassNavigation);
        event.setSubCode(kUiNextFieldOut);
        event.setResultCode(number);
        EventDescription parameters;
        ASSERT_TRUE(event.describe(parameters)) << number;
        const bool libraryEvent = number >= 15 && number <= 32;
        if (libraryEvent) {
            // Numbers 15 to 26 give the sub-codes 51 to 62, and 27 to 32 give 64 to 69, so 63 is
            // left out. The remaining numbers in the list come back unchanged as the event number.
            EXPECT_EQ(event.subCode(), number <= 26 ? 51 + number - 15 : 64 + number - 27) << number;
        } else {
            EXPECT_EQ(parameters.eventNumber, number) << number;
        }
    }
}

TEST(LibraryKeys, TheLibraryHearsOfAKeyBeforeTheKeyTakesEffect) {
    auto key = std::make_unique<UiEvent>(kUiKeyFor);
    key->setKey(KeyCode(65));
    // Ownership moves to the queue below; this pointer stays only to prove that the very same key
    // event ends up third.
    const Event* keyEvent = key.get();
    EventSlot slot;
    ScreenObject::postKeyToMethodQueue(std::move(key), slot);
    // The caller gets the null event as its reply, since the real work now waits in the method
    // queue: the notification with the key, then command 8002, then the key itself.
    EXPECT_TRUE(slot.holdsNull());
    const Event* first = methodQueue().first();
    ASSERT_TRUE(first && first->next() && first->next()->next());
    const auto* notification = dynamic_cast<const UiEvent*>(first);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->code(), kUiLibraryKey);
    EXPECT_EQ(notification->key().bits(), 65u);
    EXPECT_EQ(first->next()->tellCommand(), 8002);
    EXPECT_EQ(first->next()->next(), keyEvent);
    methodQueue().clear();
}

TEST(Objects, AnEventForAnObjectThatHasGoneDoesNothing) {
    kit::Desk desk;
    auto object = std::make_unique<kit::KitWindow>("W", 0xFFFFFF, desk.log);
    auto field = std::make_unique<kit::KitField>("F", 1, ScreenRect{0, 0, 10, 10}, 0, desk.log);
    auto event = std::make_unique<UiEvent>(kUiGoToField);
    event->setTarget(field.get(), true);
    // The field was never inserted into the window, so this destroys it while the event still
    // names it. Running the event must neither change the current field nor reach the log.
    field.reset();
    Event::run(std::move(event));
    EXPECT_EQ(currentField(), nullptr);
    EXPECT_TRUE(desk.log.lines().empty());
}

TEST(Objects, ShiftTabInAWindowWithoutEnterableFieldsDoesNothing) {
    kit::Desk desk;
    auto object = std::make_unique<kit::KitWindow>("W", 0xFFFFFF, desk.log);
    // Taken before the desk receives ownership of the window, because the unique_ptr is empty
    // after that.
    kit::KitWindow& window = *object;
    desk.open(std::move(object), {10, 10, 200, 200}, static_cast<uint16_t>(WindowKind::Document));
    desk.run();
    desk.log.clear();
    UiEvent back(kUiPreviousField);
    EventSlot slot;
    window.processEvent(back, slot);
    // The reply may take several forms; what is ruled out is a request to navigate. The window
    // itself stays the current field, as there is no field to enter.
    EXPECT_TRUE(slot.isEmpty() || slot.holdsNull() || dynamic_cast<UiEvent*>(slot.get())->code() != kUiNavigateTo);
    EXPECT_EQ(currentField(), &window);
}

TEST(Queues, PostingAtTheBackStaysAheadOfWindowOpeningAndWaitsHoldTheQueue) {
    class Marker : public Event {
    public:
        Marker(EventKind kind, std::vector<int>& ran, int id) : Event(kind), m_ran(ran), m_id(id) {}

    protected:
        void perform(std::unique_ptr<Event>&) override { m_ran.push_back(m_id); }

    private:
        // The queue owns the markers, so the vector is declared ahead of it and outlives them.
        std::vector<int>& m_ran;
        int m_id;
    };
    std::vector<int> ran;
    EventQueue queue;
    // The queue holds 1, then 2 before 1 because a window opening lets later back posts pass, then
    // 3 in front of both. That gives the order 3, 2, 1.
    queue.postBack(std::make_unique<Marker>(EventKind::WindowOpen, ran, 1));
    queue.postBack(std::make_unique<Marker>(EventKind::Command, ran, 2));
    queue.postFront(std::make_unique<Marker>(EventKind::Command, ran, 3));
    bool go = false;
    queue.postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::FlagSet, &go));
    // The wait at the front is not ready, so nothing behind it runs either. It keeps a pointer to
    // the flag and sees the change made below.
    EXPECT_FALSE(queue.runOne());
    go = true;
    while (queue.runOne()) {
    }
    EXPECT_EQ(ran, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(queue.isEmpty());
}

/// A wait for the windows made after it, made before any window, takes the serial of the moment it is stamped; one
/// that already holds a serial keeps it.
TEST(WindowSerialWait, AStampGivesAWaitMadeBeforeAnyWindowTheCurrentSerial) {
    kit::Desk desk;
    const auto openWindow = [&](const char* name) {
        desk.open(std::make_unique<kit::KitWindow>(name, 0xFFFFFF, desk.log), {10, 10, 200, 200},
                  static_cast<uint16_t>(WindowKind::Document));
    };
    EventQueue queue;
    queue.postBack(std::make_unique<WaitEvent>(WaitEvent::Condition::WindowSerialChanged));
    // The queue owns the events, so these references stay good only until it is cleared.
    const Event& beforeAny = *queue.first();
    openWindow("First");
    queue.postBack(std::make_unique<WaitEvent>(WaitEvent::Condition::WindowSerialChanged));
    const Event& afterFirst = *beforeAny.next();
    openWindow("Second");
    EXPECT_FALSE(beforeAny.ready());
    EXPECT_FALSE(afterFirst.ready());
    // The first wait takes the serial as it is after Second, so Second no longer counts as newer.
    // The other keeps the serial it got after First, and Second still holds it back. Opening Third
    // then blocks the first wait again.
    queue.stampWindowSerial();
    EXPECT_TRUE(beforeAny.ready());
    EXPECT_FALSE(afterFirst.ready());
    openWindow("Third");
    EXPECT_FALSE(beforeAny.ready());
    queue.clear();
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

/// A radio button of a group run, as button fields answer.
class GroupedButton : public ScreenObject {
public:
    GroupedButton(int32_t number, int32_t run) : ScreenObject(kButtonField, 0, nullptr, {}), m_run(run) {
        setNumber(number);
    }
    int32_t buttonStyle() const override { return 3; }
    // Buttons with the same run form one group: the test puts numbers 1 and 2 in run 7, and number
    // 3 in run 8.
    int32_t buttonGroupRun() const override { return m_run; }
    bool canEnter() const override { return true; }

private:
    int32_t m_run;
};

TEST(RadioGroups, MovingWithinAGroupIsNotReported) {
    kit::Desk desk;
    auto object = std::make_unique<kit::KitWindow>("W", 0xFFFFFF, desk.log);
    auto& first = static_cast<GroupedButton&>(object->insertChild(std::make_unique<GroupedButton>(1, 7)));
    auto& second = static_cast<GroupedButton&>(object->insertChild(std::make_unique<GroupedButton>(2, 7)));
    auto& elsewhere = static_cast<GroupedButton&>(object->insertChild(std::make_unique<GroupedButton>(3, 8)));
    desk.open(std::move(object), {10, 10, 200, 200}, static_cast<uint16_t>(WindowKind::Document));
    desk.run();
    // Whether a click stays within a group is judged from the current field, so the first button
    // must be current before any event is described.
    setCurrentField(&first);
    EXPECT_FALSE(sameButtonGroup(&first, &elsewhere));
    EventDescription parameters;
    UiEvent click(kUiClassObject);
    click.setSubCode(kUiClickOn);
    click.setTarget(&second);
    EXPECT_FALSE(click.describe(parameters));  // only the selection moved
    // The refusal leaves a trace: describing the click has set this flag on the button that was
    // current, not on the one clicked.
    EXPECT_TRUE(first.groupMoves());
    UiEvent entered(kUiClassFieldEntered);
    entered.setTarget(&second);
    EXPECT_FALSE(entered.describe(parameters));
    click.setTarget(&elsewhere);
    EXPECT_TRUE(click.describe(parameters));  // another group: a click like any other
    // The number carries the field number of the clicked button, 3.
    EXPECT_EQ(parameters.eventNumber, 2003);
    UiEvent key(kUiClassObject);
    key.setSubCode(kUiKeyFor);
    key.setTarget(&first);
    EXPECT_FALSE(key.describe(parameters));  // a radio button's own key sets its key flag instead
    EXPECT_TRUE(first.keyFlag());
    EXPECT_FALSE(first.groupMoves());  // a class aimed at the button clears its flag
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

/// A grid whose pending cell is set from outside, as a grid's own clicks would set it.
class PlainGrid : public ScreenObject {
public:
    PlainGrid() : ScreenObject(kGridField, 0, nullptr, {0, 0, 100, 100}) {}
    bool canEnter() const override { return true; }
    ScreenObject* gridPendingCell() const override { return pending; }
    ScreenObject* gridCurrentCell() const override { return current; }
    // Shell code writes the same pointer that the test sets directly, so the test can watch the
    // shell clear it. The grid does not own the cell.
    void setGridPendingCell(ScreenObject* cell) override { pending = cell; }
    ScreenObject* pending = nullptr;
    ScreenObject* current = nullptr;
};

TEST(Grids, AKeyForAGridWaitsUntilTheGridHasMovedToItsCell) {
    kit::Desk desk;
    auto object = std::make_unique<kit::KitWindow>("W", 0xFFFFFF, desk.log);
    auto& grid = static_cast<PlainGrid&>(object->insertChild(std::make_unique<PlainGrid>()));
    // Lives on the stack and is no child of the grid, which just points to it until the last step
    // resets that pointer.
    kit::KitField cell("C", 5, {}, 0, desk.log);
    desk.open(std::move(object), {10, 10, 200, 200}, static_cast<uint16_t>(WindowKind::Document));
    desk.run();
    // With no current field, the first key has to make the grid current. That happens at once,
    // while the key goes to the queue behind the event for entering the field.
    setCurrentField(nullptr);
    auto key = std::make_unique<UiEvent>(kUiKeyFor);
    key->setTarget(&grid);
    Event::run(std::move(key));
    EXPECT_EQ(currentField(), &grid);
    ASSERT_EQ(methodQueue().size(), 2u);
    EXPECT_EQ(static_cast<UiEvent*>(methodQueue().first())->code(), kUiClassFieldEntered);
    EXPECT_EQ(static_cast<UiEvent*>(methodQueue().first()->next())->code(), kUiKey);
    // The next step again expects exactly two events, so those of this one must go first.
    methodQueue().clear();

    grid.pending = &cell;  // now current, but its pending cell is another than its current one
    key = std::make_unique<UiEvent>(kUiKeyFor);
    key->setTarget(&grid);
    Event::run(std::move(key));
    ASSERT_EQ(methodQueue().size(), 2u);
    auto* moveFirst = static_cast<UiEvent*>(methodQueue().first());
    EXPECT_EQ(moveFirst->code(), kUiClassGridEntered);
    // The move is aimed at the pending cell, not at the grid, and stands ahead of the second event
    // in the queue.
    EXPECT_EQ(moveFirst->target(), &cell);
    methodQueue().clear();

    // A method that names the grid's field number takes the grid there anew.
    grid.setNumber(4);
    UiEvent named(kUiClassNavigation);
    // 1004 names the field numbered 4, which is why the grid gets that number first. Finding it as
    // the target also drops the pending cell.
    named.setResultCode(1004);
    EXPECT_EQ(named.target(), &grid);
    EXPECT_EQ(grid.pending, nullptr);
}

TEST(WaitEvents, AWindowSerialWaitHoldsWhileAWindowMadeAfterItIsInFront) {
    kit::Desk desk;
    const auto open = [&](const char* name) -> NativeWindow& {
        return desk.open(std::make_unique<kit::KitWindow>(name, 0xFFFFFF, desk.log), {10, 10, 200, 100}, 0);
    };
    (void)open("orders");
    const WaitEvent wait(WaitEvent::Condition::WindowSerialChanged);
    EXPECT_TRUE(wait.ready()) << "the window in front was there before";

    NativeWindow& settings = open("settings");
    EXPECT_FALSE(wait.ready());
    // The clone must keep the serial of the original. If it took the current one, settings would
    // count as an older window and the copy would be ready at once.
    const std::unique_ptr<Event> copy = wait.clone();
    EXPECT_FALSE(copy->ready()) << "a copy waits for the same windows";
    // Closing settings puts orders in front again, and both waits become ready: the answer follows
    // the window now in front and is not remembered.
    settings.closeWindow(true);
    EXPECT_TRUE(wait.ready());
    EXPECT_TRUE(copy->ready());
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(Objects, AQueuedClickOnAFieldIsAnsweredWithItsClickAction) {
    constexpr int32_t kComboField = 1030;
    // Returns the sub-code of the answer, or -1 if the answer is missing, is no target action,
    // names another object or has lost the shift key of the click. No expected value is -1, so
    // such a failure cannot pass unnoticed.
    const auto reply = [](int32_t kind, int32_t code) {
        ScreenObject field(kind, 0, nullptr, ScreenRect{0, 0, 50, 20});
        UiEvent click(code);
        click.setTarget(&field, true);
        click.setKey(makeCharKeyCode('\0', {.shift = true}));
        EventSlot slot;
        field.processEvent(click, slot);
        const auto* answer = dynamic_cast<UiEvent*>(slot.get());
        if (!answer || answer->target() != &field || !answer->key().hasShift()) return -1;
        return answer->code() == kUiTargetAction ? answer->subCode() : -1;
    };
    EXPECT_EQ(reply(ScreenObject::kTextField, kUiFieldClick), 2);
    // The same field answers a double click with another action than a single one, 4 instead of 2.
    EXPECT_EQ(reply(ScreenObject::kTextField, kUiFieldDoubleClick), 4);
    EXPECT_EQ(reply(kComboField, kUiFieldClick), 89) << "a combo field chooses";
}

}  // namespace
}  // namespace pardo
