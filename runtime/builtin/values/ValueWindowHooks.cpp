#include "runtime/builtin/values/ValueWindowHooks.h"

#include <memory>

#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

/// A refresh is waiting in the queue; further changes until it runs need no other.
bool refreshPending = false;

/// Runs behind the events that were waiting when a value changed.
class ValueRefreshEvent final : public Event {
public:
    ValueRefreshEvent() : Event(EventKind::BuiltInWindow) {}

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {
        refreshPending = false;
        ValueWindowHooks::refreshValueWindows();
    }
};

}  // namespace

ValueWindowHooks::ValueWindowHooks(ItemHooks& next)
    : ItemHooks({.overridesValues = next.interests().overridesValues, .watchesChanges = true}), m_next(next) {
    s_installed = this;
    updateInterest();
}

ValueWindowHooks::~ValueWindowHooks() {
    if (s_installed == this) s_installed = nullptr;
}

void ValueWindowHooks::updateInterest() {
    setWatchesChanges(m_next.interests().watchesChanges || ValueWindow::anyExists());
}

void ValueWindowHooks::valueWindowsChanged() {
    if (s_installed) s_installed->updateInterest();
}

void ValueWindowHooks::notifyItemChanged(const PlainItem& item) {
    m_next.notifyItemChanged(item);
    if (refreshPending || !ValueWindow::anyExists()) return;
    refreshPending = true;
    mainEventQueue().postBack(std::make_unique<ValueRefreshEvent>());
}

void ValueWindowHooks::refreshValueWindows() {
    std::vector<ValueWindow*> shown;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* window = dynamic_cast<ValueWindow*>(cursor->windowObject()); window && !cursor->isClosing())
            shown.push_back(window);
    for (ValueWindow* window : shown) window->rebuild(false);
}

}  // namespace pardo
