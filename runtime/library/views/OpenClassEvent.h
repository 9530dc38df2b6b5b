#pragma once

#include <cstdint>
#include <memory>

#include "runtime/library/LibraryClass.h"
#include "runtime/shell/events/Event.h"

namespace pardo {

/// Opens a class when it runs: the opener of its code (200 the method editor, 400 and 500 the layout designs, 700 a
/// window instance, 900 the report run, ...) gets the class and the argument. A code that no opener has beeps. The
/// class operations post one to the main event queue, so that what they open opens after the work that asked.
/// A report run that cannot run at once (no data file to read, say) runs again behind application command 52, which
/// opens the library's data file; when it still cannot run then, the opening was cancelled or failed, and it ends.
class OpenClassEvent final : public Event {
public:
    static constexpr int32_t kNoArgument = -1;
    static constexpr int32_t kReportRun = 900;
    static constexpr int32_t kOpenDataFileCommand = 52;

    OpenClassEvent(int32_t code, const ClassRef& ref, int32_t argument = kNoArgument, bool deferred = false);

    int32_t code() const { return m_code; }
    const ClassRef& classRef() const { return m_ref; }
    int32_t argument() const { return m_argument; }

    std::unique_ptr<Event> clone() const override;

    /// Posts one behind the events of the main queue.
    static void post(int32_t code, const ClassRef& ref, int32_t argument = kNoArgument);

protected:
    void perform(std::unique_ptr<Event>& self) override;

private:
    /// A report run that waits once for the data file to open.
    void defer() const;

    int32_t m_code;
    ClassRef m_ref;
    int32_t m_argument;
    bool m_deferred;
};

}  // namespace pardo
