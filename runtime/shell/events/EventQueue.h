#pragma once

#include <memory>

#include "runtime/shell/events/Event.h"

namespace pardo {

/// A queue of events, itself an event: running it runs its events from the head for as long as the head is ready.
/// The list is doubly linked and the queue keeps its tail and its first enter-data event, so that posting at either
/// end and taking any event out take constant time. The runtime's two global queues are `mainEventQueue`, which the
/// main loop runs, and `methodQueue`.
class EventQueue : public Event {
public:
    /// A queue without `keep` deletes itself after it has run.
    explicit EventQueue(bool keep = true);
    ~EventQueue() override;

    /// Puts the event first, so that it runs next. Posts to the main queue go to the redirect queue while one is set.
    virtual void postFront(std::unique_ptr<Event> event);
    /// Appends the event behind the others, but before the first enter-data event, which stays behind what later
    /// work posts. Into an empty queue it posts through `postFront`.
    void postBack(std::unique_ptr<Event> event);
    bool isEmpty() const { return m_first == nullptr; }
    /// Whether the head is ready; a waiting head holds up everything behind it.
    bool hasReadyEvent() const { return ready(); }
    /// Runs the head when it is ready. False when it is not, or the queue is empty.
    bool runOne();
    /// Takes the event out without running it; null when it is not queued here.
    std::unique_ptr<Event> remove(Event& event);
    bool containsEvent(const Event& event) const { return event.m_linked && event.m_queue == this; }
    void clear();
    /// Gives every queued wait for the window serial that was made before any window the current serial, so that
    /// it waits for the windows opened from now on.
    void stampWindowSerial();
    size_t size() const;
    Event* first() const { return m_first; }
    bool keeps() const { return m_keep; }

    bool ready() const override;
    std::unique_ptr<Event> clone() const override;

protected:
    /// A queue of another kind (the method queue).
    EventQueue(EventKind kind, bool keep);
    void perform(std::unique_ptr<Event>& self) override;
    /// Runs events from the head while it is ready.
    void runReady();
    /// The plain post at the head, without redirection.
    void linkFront(Event& event);

private:
    friend class Event;
    void unlink(Event& event);
    void linkBefore(Event& event, Event* successor);
    /// The redirect queue when this is the main queue and a redirect is set.
    EventQueue* redirected() const;

    Event* m_first = nullptr;
    Event* m_last = nullptr;
    Event* m_firstEnterData = nullptr;
    bool m_keep;
};

/// What the method engine gives the method queue: its run and the clearing of the method language's flag. The
/// defaults run the queued events in order, posts to the main queue redirected to it meanwhile.
class MethodQueueHooks {
public:
    virtual ~MethodQueueHooks() = default;
    virtual void run(EventQueue& queue);
    /// An event is posted into the empty method queue.
    virtual void queueStarting() {}
};

/// The queue of method instances and the events that run between their lines. It is not ready while the application's
/// mode flag is set, and a post at its head first leaves that mode; when the mode cannot be left (the method debugger
/// holds it) the event is dropped.
class MethodQueue final : public EventQueue {
public:
    MethodQueue() : EventQueue(EventKind::MethodQueue, true) {}

    bool ready() const override;
    void postFront(std::unique_ptr<Event> event) override;

protected:
    void perform(std::unique_ptr<Event>& self) override;
};

/// The first event queue, which the main loop runs.
EventQueue& mainEventQueue();
/// The global method queue.
EventQueue& methodQueue();

/// While set, posts to the main queue go to this queue instead: each run of a method queue sets it to the queue it
/// runs and puts the previous one back at its end. A fatal error clears it.
EventQueue* methodQueueRedirect();
void setMethodQueueRedirect(EventQueue* queue);

/// Sets the redirect for the length of a scope.
class QueueRedirect {
public:
    explicit QueueRedirect(EventQueue* queue) : m_previous(methodQueueRedirect()) { setMethodQueueRedirect(queue); }
    QueueRedirect(const QueueRedirect&) = delete;
    QueueRedirect& operator=(const QueueRedirect&) = delete;
    ~QueueRedirect() { setMethodQueueRedirect(m_previous); }

private:
    EventQueue* m_previous;
};

}  // namespace pardo
