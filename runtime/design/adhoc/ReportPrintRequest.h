#pragma once

#include <memory>

#include "runtime/output/destinations/DestinationCode.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

/// A report that its runner has prepared and that waits to learn where it goes. Running the request prints it to
/// the destination it was given, in the output format it was given; a request run with no output only releases what
/// the runner prepared. Whoever holds the request owns it until it is posted or run.
class ReportPrintRequest : public Event {
public:
    /// Output formats count from 1, as the destination window's list does.
    static constexpr int kFirstFormat = 1;

    ReportPrintRequest() : Event(EventKind::PrintRequest) {}

    void setDestination(DestinationCode code, int format) {
        m_code = code;
        m_format = format;
    }
    DestinationCode destination() const { return m_code; }
    int format() const { return m_format; }

protected:
    /// Prints the report, or with NoOutput releases it.
    virtual void print(DestinationCode code, int format) = 0;

private:
    void perform(std::unique_ptr<Event>& /*self*/) final { print(m_code, m_format); }

    DestinationCode m_code = DestinationCode::NoOutput;
    int m_format = kFirstFormat;
};

}  // namespace pardo
