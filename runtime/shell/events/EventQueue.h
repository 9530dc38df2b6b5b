#pragma once

#include <memory>

#include "runtime/shell/events/Event.h"

namespace pardo {

/// A queue of events, itself an event: running it runs its ready events in order. The runtime has two that these
/// layers use: the first event queue, which the main loop runs, and the method queue of the running method.
class EventQueue : public Event {
public:
    /// A queue without `keep` deletes itself after it has run.
    explicit EventQueue(bool keep = true);
    ~EventQueue() override;

    /// Puts the event first, so that it runs next.
    void postFront(std::unique_ptr<Event> event);
    /// Appends the event behind the others, but before the first window-open event.
    void postBack(std::unique_ptr<Event> event);
    bool isEmpty() const { return m_first == nullptr; }
    bool hasReady() const;
    /// Runs the first event that is ready. False when none is.
    bool runOne();
    /// Takes the event out without running it.
    std::unique_ptr<Event> remove(Event& event);
    void clear();
    size_t size() const;
    Event* first() const { return m_first; }

    std::unique_ptr<Event> clone() const override;

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    friend class Event;
    void unlink(Event& event);

    Event* m_first = nullptr;
    Event* m_last = nullptr;
    bool m_keep;
};

/// The first event queue. Posts made while a method runs go to the running method's queue.
EventQueue& mainEventQueue();
/// The queue of the method that runs; the main queue's twin while none does.
EventQueue& methodQueue();
/// The method engine names the queue of the method that runs, or none when it ends.
void setRunningMethodQueue(EventQueue* queue);
/// Where posts to the first queue go: the running method's queue while a method runs.
EventQueue& postingQueue();

}  // namespace pardo
