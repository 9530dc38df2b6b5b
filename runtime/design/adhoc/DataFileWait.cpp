#include "runtime/design/adhoc/DataFileWait.h"

#include <memory>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {
namespace {

/// Application command 52: open the current library's default data file.
constexpr int32_t kOpenDefaultDataFile = 52;

/// The object's call, made only when a data file is open by the time it runs.
class CallWithDataFile final : public Event {
public:
    CallWithDataFile(ScreenObject& object, int32_t command, int32_t first, int32_t second)
        : Event(EventKind::ObjectCall), m_call(object, command, first, second) {}
    std::unique_ptr<Event> clone() const override { return m_call.clone(); }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {
        if (dataFileIsOpen()) Event::run(m_call.clone());
    }

private:
    ObjectCallEvent m_call;
};

}  // namespace

bool dataFileIsOpen() {
    return applicationLayer().currentDataFile() != nullptr;
}

void runAgainAfterDataFileOpens(ScreenObject& object, int32_t command, int32_t first, int32_t second) {
    mainEventQueue().postFront(std::make_unique<CallWithDataFile>(object, command, first, second));
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(kOpenDefaultDataFile));
}

}  // namespace pardo
