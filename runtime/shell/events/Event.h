#pragma once

#include <cstdint>
#include <memory>

#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

class EventParameters;
class EventQueue;
class EventSlot;
class ScreenObject;

/// The kinds of events; each class below says which it makes.
enum class EventKind : uint8_t {
    Null = 0,
    Command = 1,
    Application = 2,
    UserInterface = 3,
    Queue = 4,
    Wait = 5,
    OpenClass = 6,
    ObjectCall = 7,
    MethodCall = 8,
    MethodInstance = 9,
    MethodQueue = 10,
    WindowOpen = 11,  ///< the enter-data event of a window instance
    RecordCommand = 12,
    FileClassEditor = 13,
    PrintRequest = 14,
    Dde = 16,
    EventParameters = 17,
    BuiltInWindow = 18,
};

/// What an event says of itself to the library: the family of the event, the library's event code for it, the item
/// it concerns and the key.
struct EventDescription {
    int32_t category = 0;
    int32_t eventNumber = 0;
    int32_t item = 0;
    KeyCode key;
};

/// The base of every event: its kind, the queue that holds it and a serial number from one counter. Events are owned
/// by whoever holds their `unique_ptr`: a queue, a pending slot, or the code that runs them. Running an event ends
/// it, unless its run hands the event on (to a queue, say) through `self`.
class Event {
public:
    explicit Event(EventKind kind);
    virtual ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventKind kind() const { return m_kind; }
    uint32_t serial() const { return m_serial; }
    EventQueue* queue() const { return m_queue; }
    Event* next() const { return m_next; }
    bool isNull() const;

    /// Runs the event; it is deleted afterwards unless its run moved it elsewhere.
    static void run(std::unique_ptr<Event> event);

    /// Whether it may run now; a wait event waits for its condition.
    virtual bool ready() const { return true; }
    /// What the application sees of it; false when it is not reported.
    virtual bool describe(EventDescription& /*out*/) const { return false; }
    /// A method set the event number: the event becomes what that number says.
    virtual void setResultCode(int32_t /*number*/) {}
    /// A copy with every field; null for events that cannot be copied.
    virtual std::unique_ptr<Event> clone() const { return nullptr; }
    /// The key that the event's parameters take when they become current: a command's first argument, an
    /// application event's value, a user-interface event's key; none for other events.
    virtual KeyCode keyState() const { return {}; }
    /// Records the keyboard's state as the user chose what the event stands for; only events that act on it keep it.
    virtual void setKeyState(KeyCode /*key*/) {}
    /// The command number that the event carries, 0 for none.
    virtual int32_t tellCommand() const { return 0; }
    /// Gives the parameters what the event tells the libraries when they hear of it (its value, text and item
    /// number); false, and the parameters untouched, for an event that tells nothing beside its code.
    virtual bool describeParameters(EventParameters& /*out*/) const { return false; }
    virtual void notify(uint32_t /*flags*/, uint32_t /*point*/, KeyCode /*key*/) {}

protected:
    /// The work of the event. `self` holds the event; moving it away keeps the event alive.
    virtual void perform(std::unique_ptr<Event>& self) = 0;

private:
    friend class EventQueue;

    EventKind m_kind;
    uint32_t m_serial;
    EventQueue* m_queue = nullptr;
    Event* m_next = nullptr;
    Event* m_previous = nullptr;
    /// Whether the event is linked into `m_queue` now; the queue is kept after it is taken out.
    bool m_linked = false;
};

/// The one event that means "handled, nothing more to do". It is never deleted.
Event& nullEvent();

/// The pending-event slot through which every handler answers: empty (not handled, the offer goes on), the null
/// event (handled), or an event to run when the offer is over.
class EventSlot {
public:
    EventSlot() = default;
    ~EventSlot() = default;
    EventSlot(const EventSlot&) = delete;
    EventSlot& operator=(const EventSlot&) = delete;

    bool isEmpty() const { return !m_null && !m_event; }
    bool holdsNull() const { return m_null; }
    /// The event held, null for an empty slot; the null event for a handled one.
    Event* get() const { return m_null ? &nullEvent() : m_event.get(); }

    /// Deletes what the slot held and stores `event`.
    void release(std::unique_ptr<Event> event);
    void setNull();
    void clear() { release(nullptr); }
    /// Takes the held event out; the slot is empty afterwards. The null event comes out as null.
    std::unique_ptr<Event> take();

private:
    std::unique_ptr<Event> m_event;
    bool m_null = false;
};

/// Deletes the event in the slot, unless it is the null event, and stores the new one.
inline void releaseEventSlot(EventSlot& slot, std::unique_ptr<Event> event) {
    slot.release(std::move(event));
}

/// Runs what a slot holds once the offer is over: anything but the null event.
void runSlot(EventSlot& slot);

/// Resets the serial counter, so that the next event gets 1.
void resetEventSerials();

}  // namespace pardo
