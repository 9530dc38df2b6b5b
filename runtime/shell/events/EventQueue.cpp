#include "runtime/shell/events/EventQueue.h"

#include "platform/Immortal.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/events/WaitEvent.h"

namespace pardo {

namespace {

EventQueue* runningMethodQueue = nullptr;

}  // namespace

EventQueue::EventQueue(bool keep) : Event(EventKind::Queue), m_keep(keep) {}

EventQueue::~EventQueue() {
    clear();
}

void EventQueue::unlink(Event& event) {
    Event* previous = nullptr;
    for (Event* e = m_first; e; previous = e, e = e->m_next) {
        if (e != &event) continue;
        (previous ? previous->m_next : m_first) = e->m_next;
        if (m_last == e) m_last = previous;
        e->m_next = nullptr;
        e->m_queue = nullptr;
        return;
    }
}

void EventQueue::postFront(std::unique_ptr<Event> event) {
    if (!event || event->isNull()) return;
    Event* e = event.release();  // the queue owns it until it runs or is cleared
    e->m_queue = this;
    e->m_next = m_first;
    m_first = e;
    if (!m_last) m_last = e;
}

void EventQueue::postBack(std::unique_ptr<Event> event) {
    if (!event || event->isNull()) return;
    Event* e = event.release();  // the queue owns it until it runs or is cleared
    e->m_queue = this;
    Event* previous = nullptr;
    Event* windowOpen = m_first;
    while (windowOpen && windowOpen->kind() != EventKind::WindowOpen) {
        previous = windowOpen;
        windowOpen = windowOpen->m_next;
    }
    e->m_next = windowOpen;
    (previous ? previous->m_next : m_first) = e;
    if (!windowOpen) m_last = e;
}

bool EventQueue::hasReady() const {
    for (Event* e = m_first; e; e = e->m_next)
        if (e->ready()) return true;
    return false;
}

std::unique_ptr<Event> EventQueue::remove(Event& event) {
    if (event.m_queue != this) return nullptr;
    unlink(event);
    return std::unique_ptr<Event>(&event);
}

bool EventQueue::runOne() {
    // The queue keeps its order: a waiting event holds up those behind it.
    if (!m_first || !m_first->ready()) return false;
    Event::run(remove(*m_first));
    return true;
}

void EventQueue::clear() {
    while (m_first) remove(*m_first).reset();
}

size_t EventQueue::size() const {
    size_t count = 0;
    for (Event* e = m_first; e; e = e->m_next) ++count;
    return count;
}

std::unique_ptr<Event> EventQueue::clone() const {
    auto copy = std::make_unique<EventQueue>(m_keep);
    for (Event* e = m_first; e; e = e->m_next)
        if (std::unique_ptr<Event> c = e->clone()) copy->postBack(std::move(c));
    return copy;
}

void EventQueue::perform(std::unique_ptr<Event>& self) {
    while (runOne()) {
    }
    if (m_keep) (void)self.release();  // a kept queue belongs to whoever made it
}

EventQueue& mainEventQueue() {
    static platform::Immortal<EventQueue> queue;
    return queue.value;
}

EventQueue& methodQueue() {
    if (runningMethodQueue) return *runningMethodQueue;
    static platform::Immortal<EventQueue> queue;
    return queue.value;
}

void setRunningMethodQueue(EventQueue* queue) {
    runningMethodQueue = queue;
}

EventQueue& postingQueue() {
    return runningMethodQueue ? *runningMethodQueue : mainEventQueue();
}

WaitEvent::WaitEvent(Condition condition, const bool* flag)
    : Event(EventKind::Wait),
      m_condition(condition),
      m_flag(flag),
      m_window(frontWindow() ? frontWindow()->handle() : 0),
      m_windowSerial(frontWindow() ? frontWindow()->serial() : 0) {}

bool WaitEvent::ready() const {
    switch (m_condition) {
        case Condition::MethodQueueIdle: return !methodQueue().hasReady();
        case Condition::FlagSet: return m_flag && *m_flag;
        case Condition::CurrentWindowChanged: return (frontWindow() ? frontWindow()->handle() : 0) != m_window;
        case Condition::WindowSerialChanged: return (frontWindow() ? frontWindow()->serial() : 0) != m_windowSerial;
    }
    return true;
}

std::unique_ptr<Event> WaitEvent::clone() const {
    return std::make_unique<WaitEvent>(m_condition, m_flag);
}

}  // namespace pardo
