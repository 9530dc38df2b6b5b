#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/system/KeyCode.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

class ScreenObject;

/// What a library's method learns of the event that it handles. A poster fills one, a kind-17 event carries a copy
/// to the head of the method queue, and running that event makes the copy the application's current parameters,
/// from which the items of group 100 read. Copies are deep: each holds its own clone of the detail event.
class EventParameters {
public:
    static constexpr size_t kLongestText = 255;
    static constexpr int32_t kResetCode = 1;

    EventParameters() = default;
    EventParameters(const EventParameters& other) { assign(other); }
    EventParameters& operator=(const EventParameters& other) {
        if (this != &other) assign(other);
        return *this;
    }
    ~EventParameters();

    /// Back to an unused record; the key and the extra number are kept.
    void reset();
    /// Deletes the detail event and clears the value.
    void release();
    void assign(const EventParameters& other);

    const std::string& text() const { return m_text; }
    /// Cut to the record's capacity.
    void setText(std::string_view text);

    Value value;
    /// The code that the event had for the library; data entry and methods may change it.
    int32_t eventCode = kResetCode;
    /// The code as it was when the record became current; the items that test the code read this one.
    int32_t currentCode = kResetCode;
    /// The family of the parameters that the poster gives (13 for application events, 8 for method calls, ...).
    int32_t kind = 0;
    int32_t itemNumber = 0;
    Handle<ScreenObject> object;
    /// A clone of the event that the parameters describe, or null.
    std::unique_ptr<Event> detail;
    KeyCode key;
    int32_t extra = 0;

private:
    std::string m_text;
};

/// Carries parameters to the head of the method queue, where running it makes them current just before the method
/// that handles them starts.
class EventParametersEvent final : public Event {
public:
    explicit EventParametersEvent(const EventParameters& parameters)
        : Event(EventKind::EventParameters), m_parameters(parameters) {}

    const EventParameters& parameters() const { return m_parameters; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<EventParametersEvent>(m_parameters); }

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    EventParameters m_parameters;
};

}  // namespace pardo
