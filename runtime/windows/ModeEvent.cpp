/*
 * Data entry is an event that blocks the method queue: ready() stays false until finish() records
 * a code, and then the queue may run and delete it. The work of ending lies in the destructor,
 * which calls restore(), so an entry that is merely dropped restores as well. The static searches
 * walk the method queue from its front and recognise entries by dynamic_cast, so the queue itself
 * is the record of which entry is in force.
 */
#include "runtime/windows/ModeEvent.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {

ModeEvent::ModeEvent(WindowInstance& window, int32_t mode, std::optional<EventParameters> saved, int32_t savedMode)
    : ModeEvent(handleOf(&window), mode, std::move(saved), savedMode) {}

// Takes a handle instead of a window, so that clone() can copy an entry whose window is already
// gone.
ModeEvent::ModeEvent(Handle<ScreenObject> window, int32_t mode, std::optional<EventParameters> saved, int32_t savedMode)
    : Event(EventKind::WindowOpen), m_window(window), m_mode(mode), m_saved(std::move(saved)), m_savedMode(savedMode) {}

ModeEvent::~ModeEvent() {
    restore();
}

WindowInstance* ModeEvent::window() const {
    // Null when the handle no longer leads to an object, or leads to one that is not a window
    // instance.
    return dynamic_cast<WindowInstance*>(m_window.get());
}

void ModeEvent::finish(int32_t code) {
    m_result = code;
    m_finished = true;
}

std::unique_ptr<Event> ModeEvent::clone() const {
    // The copy refers to the same window, which may have closed since.
    std::unique_ptr<ModeEvent> copy(new ModeEvent(m_window, m_mode, m_saved, m_savedMode));
    copy->m_result = m_result;
    copy->m_finished = m_finished;
    return copy;
}

bool ModeEvent::hasWindowOpen() const {
    return showsInLiveWindow(window());
}

ModeEvent* ModeEvent::waitingWithoutWindow() {
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (auto* entry = dynamic_cast<ModeEvent*>(event); entry && !entry->m_finished && !entry->hasWindowOpen())
            return entry;
    return nullptr;
}

ModeEvent* ModeEvent::waitingFor(const WindowInstance& window) {
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (auto* entry = dynamic_cast<ModeEvent*>(event); entry && !entry->m_finished && entry->window() == &window)
            return entry;
    return nullptr;
}

// Finished entries count too, unlike in the two searches for waiting ones.
ModeEvent* ModeEvent::firstQueued() {
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (auto* entry = dynamic_cast<ModeEvent*>(event)) return entry;
    return nullptr;
}

int32_t ModeEvent::queuedMode() {
    const ModeEvent* entry = firstQueued();
    return entry ? entry->m_mode : entry_mode::kNone;
}

void ModeEvent::continueEntry() {
    const ModeEvent* entry = firstQueued();
    if (!entry) return;
    if (AppDialogs* dialogs = appDialogs()) dialogs->setRunMode(entry->m_mode);
    // Setting the mode only when it differs spares the window a needless change at each step.
    if (WindowInstance* top = topWindowInstance(); top && top->entryMode() != entry->m_mode)
        top->setEntryMode(entry->m_mode);
}

void ModeEvent::perform(std::unique_ptr<Event>& /*self*/) {
    // What running it does is done as it is deleted, which follows at once.
}

void ModeEvent::restore() {
    // An application that is closing has nothing to put back.
    AppDialogs* dialogs = appDialogs();
    if (!dialogs) return;
    if (m_saved) shellHost().setCurrentEventParameters(*m_saved);
    dialogs->setRunMode(m_savedMode);
    // A window that is no longer on top keeps its mode; only the application's mode is put back
    // then.
    if (WindowInstance* shown = window(); shown && shown == topWindowInstance()) shown->setEntryMode(m_savedMode);
}

}  // namespace pardo
