#pragma once

#include <cstdint>
#include <memory>

#include "runtime/library/LibraryClass.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

/// The event through which a menu line, the DDE server or an external starts a method of a class: running it posts
/// a new instance of the method at the front of the method queue.
class MethodCallEvent : public Event {
public:
    /// A method whose number word has this bit empties the method queue before it starts.
    static constexpr int32_t kEmptiesQueue = 0x1000;

    MethodCallEvent(Library* library, ClassNumber classNumber, int32_t method);

    std::unique_ptr<Event> clone() const override;
    /// Another handler has taken the event over: it runs no method.
    void markTaken() { m_suppressed = true; }
    void setKeyState(KeyCode key) override { m_key = key; }
    Library* library() const { return m_library; }

protected:
    /// Runs the method; with Shift held (but for Shift and a function key) it opens the method in the method editor
    /// instead, while the current library may be designed.
    void perform(std::unique_ptr<Event>& self) override;

private:
    bool asksForEditor() const;

    Library* m_library;
    ClassNumber m_class;
    int32_t m_method;
    KeyCode m_key;
    bool m_suppressed = false;
};

}  // namespace pardo
