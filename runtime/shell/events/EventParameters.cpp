/*
 * Clears, copies and cuts the records that describe a handled event, and hands a carried copy to
 * the host as the current one when its event runs.
 */
#include "runtime/shell/events/EventParameters.h"

#include "runtime/shell/ShellHost.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

EventParameters::~EventParameters() = default;

void EventParameters::reset() {
    m_text.clear();
    value.clear();
    kind = 0;
    eventCode = kResetCode;
    currentCode = kResetCode;
    itemNumber = 0;
    object = {};
    detail.reset();
}

void EventParameters::release() {
    detail.reset();
    value.clear();
}

void EventParameters::assign(const EventParameters& other) {
    m_text = other.m_text;
    value = other.value;
    eventCode = other.eventCode;
    currentCode = other.currentCode;
    kind = other.kind;
    itemNumber = other.itemNumber;
    object = other.object;
    key = other.key;
    extra = other.extra;
    // The clone keeps each record the only owner of its detail; a detail that cannot be copied
    // becomes null here.
    detail = other.detail ? other.detail->clone() : nullptr;
}

void EventParameters::setText(std::string_view text) {
    // A text of 300 bytes keeps its first 255.
    m_text = text.substr(0, kLongestText);
}

void EventParametersEvent::perform(std::unique_ptr<Event>& /*self*/) {
    shellHost().setCurrentEventParameters(m_parameters);
}

}  // namespace pardo
