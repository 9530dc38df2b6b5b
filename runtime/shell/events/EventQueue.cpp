/*
 * Links events into lists that own them, runs them from the head and decides when a wait lets go.
 * Posts end in `linkBefore`, while `remove` and `runOne` take events out through `unlink`, so
 * these two alone keep the ends and the first enter-data event right. The queues share one
 * redirect: while a method queue runs, what is posted to the main queue lands in the running queue
 * instead. A wait blocks only by being an unready head.
 */
#include "runtime/shell/events/EventQueue.h"

#include "platform/Immortal.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/WaitEvent.h"

namespace pardo {

namespace {

EventQueue* redirectQueue = nullptr;

}  // namespace

EventQueue::EventQueue(bool keep) : EventQueue(EventKind::Queue, keep) {}

EventQueue::EventQueue(EventKind kind, bool keep) : Event(kind), m_keep(keep) {}

EventQueue::~EventQueue() {
    clear();
}

EventQueue* EventQueue::redirected() const {
    // A redirect to the main queue itself is ignored, as the post would otherwise call itself
    // without end.
    return redirectQueue && redirectQueue != this && this == &mainEventQueue() ? redirectQueue : nullptr;
}

void EventQueue::unlink(Event& event) {
    if (!containsEvent(event)) return;
    if (m_firstEnterData == &event) {
        // The next enter-data event behind takes over the role; the search needs `m_next`, so it
        // comes before the links are cleared.
        Event* next = event.m_next;
        while (next && next->kind() != EventKind::WindowOpen) next = next->m_next;
        m_firstEnterData = next;
    }
    (event.m_previous ? event.m_previous->m_next : m_first) = event.m_next;
    (event.m_next ? event.m_next->m_previous : m_last) = event.m_previous;
    event.m_next = event.m_previous = nullptr;
    event.m_linked = false;
}

void EventQueue::linkBefore(Event& event, Event* successor) {
    // Worked out before linking, while `m_first` is still the old head. An enter-data event counts
    // as the first when there is none yet, or when it goes in at the head or directly before the
    // present one.
    const bool firstEnterData = event.kind() == EventKind::WindowOpen &&
                                (!m_firstEnterData || successor == m_firstEnterData || successor == m_first);
    event.m_queue = this;
    event.m_linked = true;
    event.m_next = successor;
    // A null successor means the tail.
    event.m_previous = successor ? successor->m_previous : m_last;
    (event.m_previous ? event.m_previous->m_next : m_first) = &event;
    (successor ? successor->m_previous : m_last) = &event;
    if (firstEnterData) m_firstEnterData = &event;
}

void EventQueue::linkFront(Event& event) {
    linkBefore(event, m_first);
}

void EventQueue::postFront(std::unique_ptr<Event> event) {
    if (!event || event->isNull()) return;
    if (EventQueue* target = redirected()) return target->postFront(std::move(event));
    linkFront(*event.release());  // the queue owns it until it runs or is cleared
}

void EventQueue::postBack(std::unique_ptr<Event> event) {
    if (!event || event->isNull()) return;
    if (EventQueue* target = redirected()) return target->postBack(std::move(event));
    // Goes through the virtual `postFront`, so that the method queue leaves its mode and announces
    // its start for this post too.
    if (isEmpty()) return postFront(std::move(event));
    // With A and the enter-data event W queued, posting B gives A, B, W. With no enter-data event
    // the successor is null and the event goes last.
    linkBefore(*event.release(), m_firstEnterData);  // owned by the queue from here
}

bool EventQueue::ready() const {
    return m_first && m_first->ready();
}

std::unique_ptr<Event> EventQueue::remove(Event& event) {
    if (!containsEvent(event)) return nullptr;
    unlink(event);
    return std::unique_ptr<Event>(&event);
}

bool EventQueue::runOne() {
    // The queue keeps its order: a waiting event holds up those behind it.
    if (!m_first || !m_first->ready()) return false;
    // The head is out of the list before it runs, so what its run posts at the front is next in
    // turn.
    Event::run(remove(*m_first));
    return true;
}

void EventQueue::runReady() {
    while (runOne()) {
    }
}

void EventQueue::clear() {
    while (m_first) remove(*m_first).reset();
}

// Only waits linked directly into this queue are stamped, not those inside a queue that is queued
// here.
void EventQueue::stampWindowSerial() {
    for (Event* e = m_first; e; e = e->m_next)
        if (auto* wait = dynamic_cast<WaitEvent*>(e)) wait->stampWindowSerial();
}

size_t EventQueue::size() const {
    size_t count = 0;
    for (Event* e = m_first; e; e = e->m_next) ++count;
    return count;
}

std::unique_ptr<Event> EventQueue::clone() const {
    // Events that cannot be copied are left out, so the copy may be shorter than the queue.
    auto copy = std::make_unique<EventQueue>(m_keep);
    for (Event* e = m_first; e; e = e->m_next)
        if (std::unique_ptr<Event> c = e->clone()) copy->linkBefore(*c.release(), nullptr);
    return copy;
}

void EventQueue::perform(std::unique_ptr<Event>& self) {
    runReady();
    if (m_keep) (void)self.release();  // a kept queue belongs to whoever made it
}

void MethodQueueHooks::run(EventQueue& queue) {
    // The guard puts the previous redirect back at the end, so a run inside another run leaves the
    // outer one's redirect in place.
    const QueueRedirect redirect(&queue);
    while (queue.runOne()) {
    }
}

bool MethodQueue::ready() const {
    return !shellHost().modeFlag() && EventQueue::ready();
}

void MethodQueue::postFront(std::unique_ptr<Event> event) {
    if (!event || event->isNull()) return;
    if (!shellHost().leaveMode()) return;  // the debugger keeps its mode: the event is dropped
    // Called before the event is linked, so the hook still finds the queue empty.
    if (isEmpty()) Service<MethodQueueHooks>::get().queueStarting();
    linkFront(*event.release());  // the queue owns it until it runs or is cleared
}

void MethodQueue::perform(std::unique_ptr<Event>& self) {
    Service<MethodQueueHooks>::get().run(*this);
    (void)self.release();  // the method queue lives as long as the process
}

EventQueue& mainEventQueue() {
    static platform::Immortal<EventQueue> queue;
    return queue.value;
}

EventQueue& methodQueue() {
    static platform::Immortal<MethodQueue> queue;
    return queue.value;
}

EventQueue* methodQueueRedirect() {
    return redirectQueue;
}

void setMethodQueueRedirect(EventQueue* queue) {
    redirectQueue = queue;
}

WaitEvent::WaitEvent(Condition condition, const bool* flag)
    : Event(EventKind::Wait),
      m_condition(condition),
      m_flag(flag),
      m_window(frontWindow() ? frontWindow()->handle() : 0),
      m_windowSerial(condition == Condition::WindowSerialChanged ? lastWindowSerial() : 0) {}

bool WaitEvent::ready() const {
    switch (m_condition) {
        // The queue is compared first: a wait at the head of the method queue would otherwise ask
        // that queue, which asks its head, the same wait, again.
        case Condition::MethodQueueIdle: return queue() == &methodQueue() || !methodQueue().hasReadyEvent();
        // Without a flag the wait never ends.
        case Condition::FlagSet: return m_flag && *m_flag;
        case Condition::Pause: return true;
        case Condition::CurrentWindowChanged: return (frontWindow() ? frontWindow()->handle() : 0) != m_window;
        case Condition::WindowSerialChanged: {
            const NativeWindow* front = frontWindow();
            // With serial 7 noted, a front window with serial 8 holds the wait; one with 7 or
            // less, or no window, ends it.
            return !front || front->serial() <= m_windowSerial;
        }
    }
    return true;
}

void WaitEvent::stampWindowSerial() {
    if (m_condition == Condition::WindowSerialChanged && m_windowSerial == 0) m_windowSerial = lastWindowSerial();
}

std::unique_ptr<Event> WaitEvent::clone() const {
    auto copy = std::make_unique<WaitEvent>(m_condition, m_flag);
    // The constructor noted the present windows; the copy must wait for the same change as its
    // source, so both values are overwritten.
    copy->m_window = m_window;
    copy->m_windowSerial = m_windowSerial;
    return copy;
}

}  // namespace pardo
