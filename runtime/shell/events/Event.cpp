/*
 * Numbers events, runs them, and moves them through slots that tell an empty answer from a null
 * one, meaning handled with nothing to run.
 */
#include "runtime/shell/events/Event.h"

#include "platform/Immortal.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

namespace {

/// The serial number of the last event made; the first event gets 1.
uint32_t eventSerial = 0;

/// The null event runs to nothing and is never freed.
class NullEvent final : public Event {
public:
    NullEvent() : Event(EventKind::Null) {}

protected:
    // Lets go of the pointer without deleting, because the one null event is shared.
    void perform(std::unique_ptr<Event>& self) override { (void)self.release(); }
};

}  // namespace

Event::Event(EventKind kind) : m_kind(kind), m_serial(++eventSerial) {}

Event::~Event() {
    if (m_linked) m_queue->unlink(*this);
}

void resetEventSerials() {
    eventSerial = 0;
}

Event& nullEvent() {
    static platform::Immortal<NullEvent> event;
    return event.value;
}

bool Event::isNull() const {
    return this == &nullEvent();
}

void Event::run(std::unique_ptr<Event> event) {
    if (!event) return;
    if (event->isNull()) {
        (void)event.release();
        return;
    }
    // `perform` gets the owning pointer by reference and may move the event elsewhere; otherwise
    // it is freed when this returns.
    Event* running = event.get();
    running->perform(event);
}

void EventSlot::release(std::unique_ptr<Event> event) {
    // The shared null event must not be stored in `m_event`, which would delete it later; the flag
    // stands for it.
    if (event && event->isNull()) {
        (void)event.release();
        setNull();
        return;
    }
    m_null = false;
    m_event = std::move(event);
}

void EventSlot::setNull() {
    m_event.reset();
    m_null = true;
}

std::unique_ptr<Event> EventSlot::take() {
    m_null = false;
    return std::move(m_event);
}

void runSlot(EventSlot& slot) {
    if (std::unique_ptr<Event> event = slot.take()) Event::run(std::move(event));
}

}  // namespace pardo
